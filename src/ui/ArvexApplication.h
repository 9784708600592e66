#pragma once
// The application object: no error thrown by an event handler may reach the
// event loop; it is shown through the message routine instead. It shows the
// busy pointer (BusyPointerDisplay).

#include <QApplication>

class ArvexApplication : public QApplication
{
    Q_OBJECT
public:
    ArvexApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
