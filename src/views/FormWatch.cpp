/*
 * Keeps a watch window: a list of parameters picked from devices, each row showing tag, device
 * name, description, live value and device type. Rows come from drops, the add dialog or a watch
 * file read by OpenWatch; they are inserted after the selection, and each change marks the window
 * modified, shown as a '*' after the caption. A one-second timer finds each row's device again by
 * name and refreshes its value, tool tip and colour. Edits, removal and help come from a double
 * click, Enter, the Delete and F1 keys and a pop-up menu, and closing asks to save through the
 * command given to SetSaveCommand.
 */
#include "FormWatch.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormWatchAdd.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalModifyParamValue.h"
#include "GlobalParamState.h"
#include "MDIFormFunctions.h"
#include "MessageHost.h"
#include "ParamDrop.h"
#include "Twips.h"
#include "WatchFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

// Design sizes below are written in twips and divided by this to get pixels.
constexpr int kPixel = Twips::PerPixel;
const QString kArvexQX = QStringLiteral("Arvex QX");
const QString kHelpTopic = QStringLiteral("html\\Watch Windows.htm");
// Each row's key is kept under this role on column 0, apart from any text shown.
constexpr int kKeyRole = Qt::UserRole + 1;

// A function-local static, so every watch window shares one command; it stays empty until
// SetSaveCommand fills it.
FormWatch::SaveCommand &SaveCommandSlot()
{
    static FormWatch::SaveCommand command;
    return command;
}

// Errors are shown as their description alone, in an OK-only message.
void ReportError(const AppError &e) { Global::ShowMessage(e.Description(), MessageStyle::OkOnly); }

} // namespace

void FormWatch::SetSaveCommand(SaveCommand command) { SaveCommandSlot() = std::move(command); }

FormWatch::FormWatch(QWidget *parent) : QWidget(parent)
{
    // A closed window deletes itself, together with its list and items.
    setAttribute(Qt::WA_DeleteOnClose);
    MDIFormFunctions::RegisterForm(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Device Name"), QStringLiteral("Description"),
                             QStringLiteral("Value"), QStringLiteral("Device Type")});
    // The design's widths, or a caption's where a larger font needs more.
    const int widths[] = {700, 1500, 2500, 1000, 1500};
    // Each column gets the larger of its design width in pixels and the header's size hint for its
    // caption.
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, qMax(widths[c] / kPixel, m_list->header()->sectionSizeHint(c)));
    // Drag events arrive at the viewport, so eventFilter handles drops there; the list itself is
    // filtered for its keys and keyboard pop-up.
    m_list->setAcceptDrops(true);
    m_list->viewport()->setAcceptDrops(true);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    // The window's focus is the list's: its keys and pop-up work from the start.
    setFocusProxy(m_list);
    // A double click edits the selected row, as Enter and the pop-up's Edit item do.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this] { Global::RunGuarded([this] { ListView1_DblClick(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // The size is computed from the column widths, so it must follow the loop that sets them.
    resize(sizeHint());

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    // Each tick refreshes every row; the first tick comes one second after the window opens.
    connect(m_timer, &QTimer::timeout, this, [this] { TimerUpdateWatch_Timer(); });
    m_timer->start();
}

FormWatch::~FormWatch() = default;

// Width adds both frames, a vertical scroll bar and all five columns, with 5000 twips as the
// least; height is always 3000 twips.
QSize FormWatch::sizeHint() const
{
    int width = 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    for (int c = ColTag; c <= ColDeviceType; ++c)
        width += m_list->columnWidth(c);
    return {qMax(5000 / kPixel, width), 3000 / kPixel};
}

QString FormWatch::ItemKey(const QTreeWidgetItem *item)
{
    // A null item gives an empty key.
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem *FormWatch::Selected() const
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // Selection is single, so the first selected item is the only one.
    return selected.isEmpty() ? nullptr : selected.first();
}

void FormWatch::AddWatch(const QString &deviceType, const QVariant &, qint16 param, const QString &deviceName,
                         const QString &description)
{
    InsertItems({NewItem(deviceType, param, deviceName, description)});
}

QTreeWidgetItem *FormWatch::NewItem(const QString &deviceType, qint16 param, const QString &deviceName,
                                    const QString &description)
{
    // The counter only ever grows, so keys stay unique in the window even after rows are removed:
    // the third row made gets "Key3" whatever was deleted before.
    ++m_itemCounter;
    auto *item = new QTreeWidgetItem;
    // The last column first: the item makes room for all columns at once.
    item->setText(ColDeviceType, deviceType);
    item->setData(0, kKeyRole, QStringLiteral("Key%1").arg(m_itemCounter));
    // The tag holds the parameter number as text; Records, the timer and the edit path read it
    // back with toInt.
    item->setText(ColTag, QString::number(param));
    item->setText(ColDeviceName, deviceName);
    item->setText(ColDescription, description);
    return item;
}

void FormWatch::InsertItems(const QList<QTreeWidgetItem *> &items)
{
    // An empty list changes nothing and leaves the modified flag as it was.
    if (items.isEmpty())
        return;
    // After the selected item; first in an empty list; last when none is selected.
    int position = m_list->topLevelItemCount();
    if (QTreeWidgetItem *selected = Selected())
        position = m_list->indexOfTopLevelItem(selected) + 1;
    // All at once: one by one, each insertion and selection costs the length of the list.
    m_list->insertTopLevelItems(position, items);
    // The last new row becomes current and selected, so the next insertion goes after it and
    // repeated adds keep their order.
    m_list->setCurrentItem(items.last());
    items.last()->setSelected(true);
    SetModified(true);
}

void FormWatch::DeleteWatch(int index)
{
    // The index counts from 1, so callers pass indexOfTopLevelItem plus one.
    delete m_list->takeTopLevelItem(index - 1);
    SetModified(true);
}

void FormWatch::SetModified(bool on)
{
    m_modified = on;
    ShowModified();
}

void FormWatch::ShowModified()
{
    // For a plain caption "Watch1", a modified window shows "Watch1*" while m_caption keeps
    // "Watch1".
    const QString caption = m_modified ? m_caption + QLatin1Char('*') : m_caption;
    if (windowTitle() == caption)
        return;
    // The flag tells changeEvent this title is the window's own, so it is not taken as a new plain
    // caption.
    m_settingCaption = true;
    setWindowTitle(caption);
    m_settingCaption = false;
}

void FormWatch::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A caption from outside (New, Open, Save As) is the new plain caption.
    if (event->type() == QEvent::WindowTitleChange && !m_settingCaption) {
        m_caption = windowTitle();
        // Puts the '*' back when the window is still modified.
        ShowModified();
    }
}

void FormWatch::OpenWatch()
{
    // A number is checked against the item's own device; one of a device not
    // here (or of another type) only against what the format holds.
    const auto parameters = [](const WatchItemRecord &r) {
        ClassArvexQXDevices *devices = DeviceCollectionOf(r.deviceType);
        const QString key = devices ? FindDeviceKey(r.deviceName) : QString();
        const ClassQXPID *device = key.isEmpty() ? nullptr : devices->Item(key);
        return device ? int(device->ParamCountSoftware()) : 0;
    };
    QList<WatchItemRecord> records;
    std::optional<AppError> damage;
    try {
        WatchFile::Read(m_fileName, records, parameters);
    } catch (const AppError &e) {
        damage = e;
    }
    // What was read before any damage is kept; the window stays modified then.
    QList<QTreeWidgetItem *> items;
    items.reserve(records.size());
    for (const WatchItemRecord &r : std::as_const(records))
        items.append(NewItem(r.deviceType, r.param, r.deviceName, r.description));
    InsertItems(items);
    if (damage) {
        // Only part of the file is here: the window keeps no file name, so that
        // a save asks where to write and never replaces the file by default.
        m_fileName.clear();
        // With nothing read, the error is shown as it is; otherwise a note says a save will ask
        // for a name.
        ReportError(records.isEmpty()
                        ? *damage
                        : AppError(damage->Number(),
                                   damage->Description() + QStringLiteral("\r\nSave asks for a new file name.")));
        return;
    }
    // A whole file read cleanly leaves the window unmodified even though InsertItems marked it.
    SetModified(false);
}

QList<WatchItemRecord> FormWatch::Records() const
{
    QList<WatchItemRecord> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        WatchItemRecord r;
        // Each row is rebuilt from its text; the tag goes through toInt and is cut to qint16, and
        // the value column is not saved.
        r.param = qint16(item->text(ColTag).toInt());
        r.deviceName = item->text(ColDeviceName);
        r.description = item->text(ColDescription);
        r.deviceType = item->text(ColDeviceType);
        out.append(r);
    }
    return out;
}

void FormWatch::SaveWatch() { SaveWatchAs(m_fileName); }

bool FormWatch::SaveWatchAs(const QString &path)
{
    // On failure the error is shown, false is returned, and the file name and modified flag stay
    // as they were.
    try {
        WatchFile::Write(path, Records());
    } catch (const AppError &e) {
        ReportError(e);
        return false;
    }
    m_fileName = path;
    SetModified(false);
    return true;
}

QString FormWatch::FindDeviceKey(const QString &name)
{
    // A linear search over the main devices; with duplicate names the first match wins, and no
    // match gives an empty key.
    for (const ClassQXPID *device : Global::MainDevices().AvxQx().NewEnum())
        if (device->Name() == name)
            return device->Key();
    return QString();
}

ClassArvexQXDevices *FormWatch::DeviceCollectionOf(const QString &deviceType)
{
    // Only the type "Arvex QX" maps to a collection; any other type has none, so its rows show as
    // not found.
    return deviceType == kArvexQX ? &Global::MainDevices().AvxQx() : nullptr;
}

void FormWatch::TimerUpdateWatch_Timer()
{
    try {
        // Each setter runs only when its value differs, so rows that did not change cause no
        // repaint.
        bool recoloured = false;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_list->topLevelItem(i);
            const int param = item->text(ColTag).toInt();
            ClassArvexQXDevices *devices = DeviceCollectionOf(item->text(ColDeviceType));
            const QString key = devices ? FindDeviceKey(item->text(ColDeviceName)) : QString();
            const ClassQXPID *device = key.isEmpty() ? nullptr : devices->Item(key);
            // Another type, an unknown name or a number beyond the device: not found, tip and colour kept.
            if (!device || param < 0 || param >= device->ParamCountSoftware()) {
                if (item->text(ColValue) != NotFoundText())
                    item->setText(ColValue, NotFoundText());
                continue;
            }
            const QString text = devices->QXFormat(device->ParamValue(param), device->ParamAttributes(param), 0);
            if (item->text(ColValue) != text)
                item->setText(ColValue, text);
            // One state drives both the tool tip and the colour.
            const qint32 state = Global::GetParamState(*devices, key, param);
            const QString tip = Global::GetParamStateText(*devices, key, param, state);
            // Only column 0's tip is compared, since all five columns are always set together.
            if (item->toolTip(0) != tip)
                for (int c = 0; c < 5; ++c)
                    item->setToolTip(c, tip);
            const QColor colour = Global::StateColour(state);
            // A new row has no foreground brush yet, so its first pass sets the colour even when
            // it matches the default.
            if (item->foreground(0).color() != colour || item->foreground(0).style() == Qt::NoBrush) {
                for (int c = 0; c < 5; ++c)
                    item->setForeground(c, colour);
                recoloured = true;
            }
        }
        // One viewport update covers all rows recoloured in this pass.
        if (recoloured)
            m_list->viewport()->update();
    } catch (const AppError &e) {
        ReportError(e);
    }
}

// Rows shown as not found, or whose device type or name no longer matches, do nothing; otherwise
// the collection, key and parameter number go to ModifyParamValue.
void FormWatch::ListView1_DblClick()
{
    QTreeWidgetItem *item = Selected();
    if (!item || item->text(ColValue) == NotFoundText())
        return;
    ClassArvexQXDevices *devices = DeviceCollectionOf(item->text(ColDeviceType));
    const QString key = FindDeviceKey(item->text(ColDeviceName));
    if (!devices || key.isEmpty())
        return;
    Global::ModifyParamValue(*devices, key, item->text(ColTag).toInt());
}

// The dropped parameter is always taken from the current device of the Arvex QX collection;
// without a parameter in the data or a current device it returns false, and the drop is not
// accepted.
bool FormWatch::ListView1_DragDrop(const QMimeData *data)
{
    const std::optional<int> param = ParamDrop::ParamOf(data);
    ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    const ClassQXPID *device = devices.Item(Global::CurrentDeviceKey());
    if (!param || !device)
        return false;
    AddWatch(kArvexQX, device->Key(), qint16(*param), device->Name(), device->ParamName(*param));
    return true;
}

// Editing is offered only for read-write and ICR read-write states of a row whose device can be
// found.
bool FormWatch::EditEnabled() const
{
    const QTreeWidgetItem *item = Selected();
    if (!item || item->text(ColValue) == NotFoundText())
        return false;
    ClassArvexQXDevices *devices = DeviceCollectionOf(item->text(ColDeviceType));
    const QString key = devices ? FindDeviceKey(item->text(ColDeviceName)) : QString();
    if (key.isEmpty())
        return false;
    const qint32 state = Global::GetParamState(*devices, key, item->text(ColTag).toInt());
    return state == ParamStateReadWrite || state == ParamStateIcrReadWrite;
}

QAction *FormWatch::PopupAction(int id) const
{
    // Before the menu is first built there are no actions to find.
    if (!m_popup)
        return nullptr;
    for (QAction *a : m_popup->actions())
        if (a->data().toInt() == id)
            return a;
    return nullptr;
}

void FormWatch::ShowPopupMenu(const QPoint &pos)
{
    // The menu is built once, on first use, with each command id kept in its action's data.
    if (!m_popup) {
        m_popup = new QMenu(this);
        const struct
        {
            int id;
            const char *caption;
        } items[] = {{0x6000, "&Edit value..."},
                     {0x6001, "&Add a parameter..."},
                     {0x6002, "&Remove parameter"},
                     {0x6004, "&Help"}};
        for (const auto &it : items) {
            QAction *a = m_popup->addAction(QString::fromLatin1(it.caption));
            a->setData(it.id);
            const int id = it.id;
            // The id is copied into each lambda, so each action runs its own command.
            connect(a, &QAction::triggered, this, [this, id] { Global::RunGuarded([&] { PopupCommand(id); }); });
        }
    }
    // Edit and Remove are enabled afresh on every showing, from the list as it is now.
    const bool any = m_list->topLevelItemCount() > 0;
    PopupAction(0x6000)->setEnabled(any && EditEnabled());
    PopupAction(0x6002)->setEnabled(any);
    // Focus goes to the window and so, through the focus proxy, to the list.
    setFocus();
    m_popup->popup(m_list->viewport()->mapToGlobal(pos));
}

void FormWatch::PopupCommand(int id)
{
    switch (id) {
    case 0x6000:
        ListView1_DblClick();
        break;
    case 0x6001:
        // The add dialog is made once and reused; each later request shows and raises it again.
        if (!m_addDialog) {
            m_addDialog = new FormWatchAdd(this);
            m_addDialog->SetParentFrm(this);
        }
        m_addDialog->show();
        m_addDialog->raise();
        break;
    case 0x6002:
        if (QTreeWidgetItem *item = Selected())
            DeleteWatch(m_list->indexOfTopLevelItem(item) + 1);
        break;
    case 0x6004:
        ShowHelp();
        break;
    default:
        break;
    }
}

void FormWatch::ShowHelp()
{
    Global::RunGuarded([this] { Global::Help().HHDisplayTopicURL(this, kHelpTopic); });
}

// Delete removes the selected row and F1 opens help; other keys do nothing.
void FormWatch::Form_KeyUp(int key)
{
    if (key == Qt::Key_Delete) {
        if (QTreeWidgetItem *item = Selected())
            DeleteWatch(m_list->indexOfTopLevelItem(item) + 1);
    } else if (key == Qt::Key_F1) {
        ShowHelp();
    }
}

void FormWatch::keyReleaseEvent(QKeyEvent *event)
{
    Form_KeyUp(event->key());
    QWidget::keyReleaseEvent(event);
}

bool FormWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        // The keyboard's pop-up (the Menu key, Shift+F10) opens below the
        // selected item, in an empty list at its top.
        const auto popupByKeyboard = [this] {
            QPoint at(0, 0);
            if (QTreeWidgetItem *item = Selected())
                at = m_list->visualItemRect(item).bottomLeft();
            // A selected row scrolled out of view lies outside the viewport; for a viewport 200
            // pixels high and a row bottom at 350, y becomes 199.
            at.setY(qBound(0, at.y(), m_list->viewport()->height() - 1));
            Global::RunGuarded([&] { ShowPopupMenu(at); });
        };
        if (event->type() == QEvent::ContextMenu
            && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
            popupByKeyboard();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *press = static_cast<QKeyEvent *>(event);
            const int key = press->key();
            // The keypad modifier is ignored, so keypad keys match like the main keys.
            const Qt::KeyboardModifiers modifiers = press->modifiers() & ~Qt::KeypadModifier;
            if ((key == Qt::Key_Menu && modifiers == Qt::NoModifier)
                || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
                popupByKeyboard();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Global::RunGuarded([this] { ListView1_DblClick(); });
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            // The window sees its keys before the list.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Auto-repeated releases are skipped, so holding Delete removes only one row.
            if (!key->isAutoRepeat())
                Global::RunGuarded([&] { Form_KeyUp(key->key()); });
            // The release is consumed here, so Form_KeyUp runs once for each key the list
            // receives.
            return true;
        }
        return false;
    }
    if (watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            // Only data that holds a parameter can be dropped; anything else is refused while it
            // is dragged.
            if (ParamDrop::ParamOf(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            bool added = false;
            Global::RunGuarded([&] { added = ListView1_DragDrop(drop->mimeData()); });
            if (added)
                drop->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton)
                Global::RunGuarded([&] { ShowPopupMenu(mouse->position().toPoint()); });
            // The release is passed on, so the list still handles the click as usual.
            return false;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool FormWatch::AskToSaveChanges()
{
    try {
        if (!m_modified)
            return true;
        const int answer = Global::ShowMessage(m_caption + QStringLiteral(" has been modified.\r\n\r\nSave Changes?"),
                                               MessageStyle::YesNoCancel + MessageStyle::Question,
                                               QStringLiteral("Save Watch Window Changes"));
        if (answer == MessageStyle::Cancel)
            return false;
        if (answer == MessageStyle::Yes) {
            // The command gets 1 when the window has no file name, else 0; whether it saved is
            // judged by the name and the modified flag afterwards.
            if (SaveCommandSlot())
                SaveCommandSlot()(*this, m_fileName.isEmpty() ? 1 : 0);
            // No file chosen, or the save failed: the window stays.
            if (m_fileName.isEmpty() || m_modified)
                return false;
        }
        // Reached when there was nothing to save, on No, or after a save that succeeded.
        return true;
    } catch (const AppError &e) {
        ReportError(e);
        return false;
    }
}

// Asks the same question as a close does.
bool FormWatch::AskAtEnd() { return AskToSaveChanges(); }

void FormWatch::closeEvent(QCloseEvent *event)
{
    // Asked already by the program's end, the answer holds.
    if (!EndAnswered() && !AskToSaveChanges()) {
        event->ignore();
        return;
    }
    // The timer stops before the window is accepted and deleted, so no refresh runs on a closing
    // window.
    m_timer->stop();
    event->accept();
}
