#pragma once
// Shows the program-wide busy pointer (BusyPointer, model/) as the
// application's override cursor, and counts every modal window that opens
// while work holds the pointer as a question: the pointer is normal while one
// is open, whoever opened it (a dialog, a file dialog, the builder). A modal
// window that was open before the work began (a search's own dialog) shows
// the work's pointer.
//
// The program installs it with its application object; tests of windows
// install it themselves (MainWindowFixture does).

#include <QObject>
#include <map>
#include <memory>

namespace BusyPointer {
class Asking;
}

class BusyPointerDisplay : public QObject
{
    Q_OBJECT
public:
    // Once on the running application; it ends with it.
    static void Install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BusyPointerDisplay(QObject *application);
    ~BusyPointerDisplay() override;
    void Watch();
    void Show();
    void StopAsking(const QObject *window);

    struct Question
    {
        std::unique_ptr<BusyPointer::Asking> asking;
        QMetaObject::Connection destroyed;
    };

    bool m_watching = false;
    bool m_overridden = false;
    // The modal windows that opened over work, until they hide or go.
    std::map<const QObject *, Question> m_asking;
};
