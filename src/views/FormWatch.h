#pragma once
// A watch window: parameters of any device, each shown with its present
// value in the colour of its editing state, refreshed every second. Items
// come from a drop, the "Add to Watch Window" dialog or a watch file; an item
// finds its device by name at every use. The main window sets the caption
// and drives the files (New, Open, Save, Save As); the window adds a "*" to
// the caption while it has unsaved changes.

#include "FormWatchAdd.h"
#include "ProgramEndWindow.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class ClassArvexQXDevices;
class QAction;
class QMenu;
class QMimeData;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class FormWatch : public QWidget, public ProgramEndWindow
{
    Q_OBJECT
public:
    // Columns of the list.
    enum Column { ColTag = 0, ColDeviceName, ColDescription, ColValue, ColDeviceType };

    // The main window's watch Save command (0 Save, 1 Save As) run on a given
    // window; a closing window hands itself over.
    using SaveCommand = std::function<void(FormWatch &window, int index)>;
    static void SetSaveCommand(SaveCommand command);

    explicit FormWatch(QWidget *parent = nullptr);
    ~FormWatch() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    bool Modified() const { return m_modified; }
    qint16 ItemCounter() const { return m_itemCounter; }

    // Inserts an item after the selected one (first in an empty list, last
    // when none is selected); the device key is not used.
    void AddWatch(const QString &deviceType, const QVariant &deviceKey, qint16 param, const QString &deviceName,
                  const QString &description);
    // Removes the item at a 1-based position.
    void DeleteWatch(int index);
    // Reads FileName; a failure shows its description and keeps the items
    // read before it (the window is then modified) but not the file name.
    void OpenWatch();
    // Writes FileName; a failure shows its description and keeps Modified.
    void SaveWatch();
    // Writes the items to `path`, which only once they are written becomes
    // FileName (Save As); a failure shows its description and changes nothing.
    bool SaveWatchAs(const QString &path);

    QTreeWidget *ListView1() const { return m_list; }
    QTimer *TimerUpdateWatch() const { return m_timer; }
    // The item's key ("Key1", ...).
    static QString ItemKey(const QTreeWidgetItem *item);
    // The pop-up menu once built (nullptr before the first right click).
    QMenu *PopupMenu() const { return m_popup; }
    QAction *PopupAction(int id) const;
    // The add dialog while it is open.
    FormWatchAdd *AddDialog() const { return m_addDialog; }

    void TimerUpdateWatch_Timer();
    // Double click, Enter and the pop-up's Edit.
    void ListView1_DblClick();
    // A drop of drag data; true when a parameter was added.
    bool ListView1_DragDrop(const QMimeData *data);
    // Opens the pop-up menu at a position of the list's viewport.
    void ShowPopupMenu(const QPoint &pos);
    // Runs a pop-up command by its id (0x6000 edit, 0x6001 add, 0x6002 remove, 0x6004 help).
    void PopupCommand(int id);
    void ShowHelp();

    // The key of the first device whose name is exactly `name`; empty when none.
    static QString FindDeviceKey(const QString &name);
    // The collection of a device type; nullptr for any type but "Arvex QX".
    static ClassArvexQXDevices *DeviceCollectionOf(const QString &deviceType);
    static QString NotFoundText() { return QStringLiteral("Device not found!"); }

    // The size a new window opens with: wide enough for every column.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The program's end: the window's question, its Yes saving, before anything closes.
    bool AskAtEnd() override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The close's question: Yes saves (Save As where there is no file), No
    // lets the changes go. False when the window stays: Cancel, no file
    // chosen, or the save failed.
    bool AskToSaveChanges();
    void Form_KeyUp(int key);
    // An item with the next key, not yet in the list.
    QTreeWidgetItem *NewItem(const QString &deviceType, qint16 param, const QString &deviceName,
                             const QString &description);
    // Puts items after the selected one, selects the last and marks the window modified.
    void InsertItems(const QList<QTreeWidgetItem *> &items);
    void SetModified(bool on);
    // The caption the main window gave, with "*" while modified.
    void ShowModified();
    bool EditEnabled() const;
    QTreeWidgetItem *Selected() const;
    QList<struct WatchItemRecord> Records() const;

    QTreeWidget *m_list = nullptr;
    QTimer *m_timer = nullptr;
    QMenu *m_popup = nullptr;
    QPointer<FormWatchAdd> m_addDialog;
    QString m_fileName;
    QString m_caption; // as the main window set it
    bool m_settingCaption = false;
    bool m_modified = false;
    qint16 m_itemCounter = 0;
};
