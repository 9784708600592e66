#pragma once
// "Input-Output Connections": the function the application builder gave each
// physical I/O point, as recorded in the factory database's I/O listing.
// Filled once when opened; reopening shows a new record.

#include <QWidget>

class QMdiArea;
class QPushButton;
class QTreeWidget;

class FormIOConnections : public QWidget
{
    Q_OBJECT
public:
    explicit FormIOConnections(QWidget *parent = nullptr);

    // The menu item: the open window is shown and focused, else a new one.
    static FormIOConnections *Open(QMdiArea *area);
    // The database the listing is read from: where the builder writes it.
    static QString ListingPath();

    QTreeWidget *ListView1() const { return m_list; }
    QPushButton *CommandClose() const { return m_commandClose; }
    QPushButton *CommandPrint() const { return m_commandPrint; }

    void AddToListView(const QString &point, const QString &function);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Load();

    QTreeWidget *m_list = nullptr;
    QPushButton *m_commandClose = nullptr;
    QPushButton *m_commandPrint = nullptr;
};
