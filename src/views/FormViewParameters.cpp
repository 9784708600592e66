/*
 * Lists the current device's parameters in a window that is only ever opened once, in one of three
 * views: all of them, those changed from their preset, or the read/write ones compared with a
 * parameter file. Each view clears and rebuilds the tree row by row, then applies again the sort
 * chosen by the last header click. A 2-second timer then updates only the Value text, tool tips
 * and colours of the rows already listed. The comparison is read from a database file into a
 * scratch copy, and is kept in file-scope state only when the whole read succeeds. That state
 * outlives the window until ResetCompare.
 */
#include "FormViewParameters.h"
#include "AppError.h"
#include "BusyPointer.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FileDialogHost.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalModifyParamValue.h"
#include "GlobalParamState.h"
#include "MDIFormFunctions.h"
#include "MessageHost.h"
#include "BlockParameters.h"
#include "ParameterNumbers.h"
#include "PathFunctions.h"
#include "ScopedConnection.h"
#include "Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int kPixel = Twips::PerPixel;
// The three view options, one below the other, with a margin under the last.
constexpr int kPanelHeight = 1110;
// Each row's "Key<n>" string is stored under this role in column 0, outside the display role, and
// ItemKey reads it back.
constexpr int kKeyRole = Qt::UserRole + 1;
const QString kCompareTip = QStringLiteral("Compare Read/Write parameters to a file");

// Integer division truncates, so a twips value smaller than one pixel gives 0.
int Px(int twips) { return twips / kPixel; }

// A QPointer, so Loaded() gives null once the window is deleted, even before the destructor's own
// check runs.
QPointer<FormViewParameters> &LoadedSlot()
{
    static QPointer<FormViewParameters> form;
    return form;
}

// Holds the comparison for every window: values are indexed by parameter number, and loaded turns
// true only after a complete read.
struct CompareState
{
    QVector<CompareRecord> values;
    bool loaded = false;
};

CompareState &Compare()
{
    static CompareState state;
    return state;
}

// Filled by SetPrintCommand; while it is empty the Print button does nothing.
std::function<void()> &PrintSlot()
{
    static std::function<void()> command;
    return command;
}

ClassArvexQXDevices &Collection() { return Global::MainDevices().AvxQx(); }
// May be null when no device answers the current key; the list builders and RefreshList then leave
// the list empty or unchanged.
ClassQXPID *Current() { return Collection().Item(Global::CurrentDeviceKey()); }

// The tag right-aligned in three characters, so that the text sorts in numeric order.
QString TagText(int n) { return QStringLiteral("%1").arg(n, 3); }

// Thrown and caught only inside ReadCompareFile; its detail becomes the second line of the
// rejection message.
struct NotCompared
{
    QString detail;
};

} // namespace

void FormViewParameters::SetPrintCommand(std::function<void()> command) { PrintSlot() = std::move(command); }

const QVector<CompareRecord> &FormViewParameters::CompareValues() { return Compare().values; }
bool FormViewParameters::CompareFileLoaded() { return Compare().loaded; }
// Back to an empty, unloaded comparison, so the compare view lists nothing until a file is read
// again.
void FormViewParameters::ResetCompare() { Compare() = CompareState(); }

FormViewParameters *FormViewParameters::Loaded() { return LoadedSlot().data(); }

// formArgument matters only when no window is loaded and a new one has to be made.
FormViewParameters *FormViewParameters::Show(QMdiArea *area, int formArgument)
{
    return MDIFormFunctions::FindOrOpen(area, Loaded(),
                                        [formArgument] { return new FormViewParameters(formArgument); });
}

FormViewParameters::FormViewParameters(int formArgument, QWidget *parent) : QWidget(parent)
{
    // Registered before any child is built, so Loaded() already finds this window while the first
    // view is listed.
    LoadedSlot() = this;
    // Closing deletes the window, and the destructor then clears the slot.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("View Parameters"));
    MDIFormFunctions::RegisterForm(this);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Description"), QStringLiteral("Preset"),
                             QStringLiteral("Value"), QStringLiteral("File"), QStringLiteral("Type")});
    // Column widths in twips, turned into pixels through Px.
    const int widths[] = {700, 3500, 2000, 3000, 1000, 1000};
    for (int c = 0; c < 6; ++c)
        m_list->setColumnWidth(c, Px(widths[c]));
    m_list->header()->setSectionsClickable(true);
    // Header sections count from 0; the handler takes a 1-based column and subtracts one again.
    connect(m_list->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { Global::RunGuarded([&] { ListView1_ColumnClick(section + 1); }); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ListView1_ItemClick(item); });
    // The click handler runs first so that m_clickedItem is the double-clicked row when
    // ListView1_DblClick reads it.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        ListView1_ItemClick(item);
        Global::RunGuarded([this] { ListView1_DblClick(); });
    });

    m_picture1 = new QWidget(this);
    const struct
    {
        const char *caption;
        const char *tip;
    } options[] = {{"&All Parameters", "Display all parameters"},
                   {"Changed from &Default", "Display parameters changed from default value"},
                   {"&Compare to File", "Compare Read/Write parameters to a file"}};
    for (int i = 0; i < 3; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(options[i].caption), m_picture1);
        option->setToolTip(QString::fromLatin1(options[i].tip));
        option->setGeometry(Px(120), Px(360 * i), Px(2400), Px(330));
        // The index is captured by value, so button i always selects view i, matching its place in
        // m_options.
        connect(option, &QRadioButton::clicked, this, [this, i] { Global::RunGuarded([&] { OptionView_Click(i); }); });
        m_options[size_t(i)] = option;
    }
    m_checkHide = new QCheckBox(QStringLiteral("Hide Linked Destination Parameters"), m_picture1);
    m_checkHide->setToolTip(QStringLiteral("Hides parameters whose value is controlled by another parameter"));
    m_checkHide->setGeometry(Px(2640), Px(360), m_checkHide->sizeHint().width(), Px(330));
    // Reruns whichever view is chosen, although the box is enabled only in view 1.
    connect(m_checkHide, &QCheckBox::clicked, this,
            [this] { Global::RunGuarded([this] { OptionView_Click(SelectedView()); }); });
    m_checkDifferences = new QCheckBox(QStringLiteral("Show Only Differences"), m_picture1);
    m_checkDifferences->setToolTip(QStringLiteral("Show only parameters whose value are different from selected file"));
    m_checkDifferences->setGeometry(Px(2640), Px(720), m_checkDifferences->sizeHint().width(), Px(330));
    // Always rebuilds the compare view; the box is enabled only there.
    connect(m_checkDifferences, &QCheckBox::clicked, this,
            [this] { Global::RunGuarded([this] { OptionView_Click(2); }); });
    m_commandFile = new QPushButton(QStringLiteral("&File..."), m_picture1);
    m_commandFile->setToolTip(QStringLiteral("Open file for comparison"));
    connect(m_commandFile, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandFile_Click(); }); });
    m_commandPrint = new QPushButton(QStringLiteral("&Print"), m_picture1);
    connect(m_commandPrint, &QPushButton::clicked, this, [] {
        if (PrintSlot())
            Global::RunGuarded(PrintSlot());
    });
    m_commandClose = new QPushButton(QStringLiteral("Close"), m_picture1);
    connect(m_commandClose, &QPushButton::clicked, this, [this] { close(); });
    m_labelTotal = new QLabel(QStringLiteral("Total:"), m_picture1);
    m_labelTotal->setGeometry(Px(6480), Px(60), Px(2000), Px(285));

    m_timer = new QTimer(this);
    m_timer->setInterval(2000);
    // Each timeout runs guarded, so a failure during a refresh is handled there instead of leaving
    // the slot.
    connect(m_timer, &QTimer::timeout, this, [this] { Global::RunGuarded([this] { TimerUpdate_Timer(); }); });

    // Narrower, the buttons at the right would lie on the check boxes; lower,
    // the list shows too little. A frame smaller than that scrolls the window.
    setMinimumSize(
        qMax(Px(11000), qMax(m_checkHide->geometry().right(), m_checkDifferences->geometry().right()) + Px(4820 + 60)),
        Px(3000));
    // Starts at the computed minimum width and 6000 twips high; Layout is then called by hand
    // because no resize event has placed the children yet.
    resize(minimumWidth(), Px(6000));
    Layout();
    // An argument of 1 opens the "changed from default" view; any other value opens all
    // parameters.
    const int view = formArgument == 1 ? 1 : 0;
    m_options[size_t(view)]->setChecked(true);
    Global::RunGuarded([&] { OptionView_Click(view); });
    // The timer starts only after the first list is built, so the first refresh finds rows to
    // update.
    m_timer->start();
}

FormViewParameters::~FormViewParameters()
{
    // Cleared only when the slot still points here, so a newer window's registration is left
    // alone.
    if (LoadedSlot() == this)
        LoadedSlot() = nullptr;
}

// A null item gives an empty string.
QString FormViewParameters::ItemKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// When neither of the first two options is checked, the compare view (2) is assumed.
int FormViewParameters::SelectedView() const
{
    if (m_options[0]->isChecked())
        return 0;
    return m_options[1]->isChecked() ? 1 : 2;
}

// ---------------------------------------------------------------- views

void FormViewParameters::OptionView_Click(int index)
{
    // Shows the wait cursor while the list is rebuilt.
    const BusyPointer::Hold busy(Qt::WaitCursor);
    // Checked here as well, so calls from the check boxes, F5 and the constructor keep the radio
    // buttons matching the view shown.
    m_options[size_t(index)]->setChecked(true);
    m_checkHide->setEnabled(index == 1);
    m_checkDifferences->setEnabled(index == 2);
    m_commandFile->setEnabled(index == 2);
    // The File column is visible only in the compare view, and its width is set again each time
    // that view is chosen.
    m_list->setColumnHidden(ColFile, index != 2);
    if (index == 2)
        m_list->setColumnWidth(ColFile, Px(1000));
    if (index == 0)
        ListAllParameters();
    else if (index == 1)
        ListChangedParameters();
    else if (Compare().loaded)
        ListFileComparison();
}

void FormViewParameters::ListAllParameters()
{
    m_list->clear();
    // clear() deletes every item, so the stored click would point at a freed row.
    m_clickedItem = nullptr;
    if (const ClassQXPID *device = Current())
        for (int n = 0; n < device->ParamCountSoftware(); ++n)
            AddParameterRow(n, false);
    Rebuilt();
}

void FormViewParameters::ListChangedParameters()
{
    m_list->clear();
    m_clickedItem = nullptr;
    if (const ClassQXPID *device = Current()) {
        const bool hideLinked = m_checkHide->isChecked();
        for (int n = 0; n < device->ParamCountSoftware(); ++n) {
            // Read-only parameters and those still equal to their preset are left out.
            if (device->IsType(AttrReadOnly, n) || device->ParamValue(n) == device->ParamPreset(n))
                continue;
            // A nonzero source marks a parameter whose value comes from another one; with the box
            // checked, it is hidden.
            if (hideLinked && device->ParamSource(n) != 0)
                continue;
            AddParameterRow(n, false);
        }
    }
    Rebuilt();
}

void FormViewParameters::ListFileComparison()
{
    m_list->clear();
    m_clickedItem = nullptr;
    if (const ClassQXPID *device = Current()) {
        const QVector<CompareRecord> &compare = Compare().values;
        const bool onlyDifferences = m_checkDifferences->isChecked();
        for (int n = 0; n < device->ParamCountSoftware(); ++n) {
            // Skips read-only parameters and the whole range from Ramp::Bypass(2) through
            // Ramp::Threshold(2), both ends included.
            if (device->IsType(AttrReadOnly, n)
                || (n >= BlockParameters::Ramp::Bypass(2) && n <= BlockParameters::Ramp::Threshold(2)))
                continue;
            // A parameter the file has no record for counts as undefined.
            const CompareRecord record = n < compare.size() ? compare.at(n) : CompareRecord{0, 0, true};
            // With "Show Only Differences", a matching value drops the row (device 5, file 5), but
            // an undefined record always stays listed.
            if (onlyDifferences && !record.Undefined && device->ParamValue(n) == record.Value)
                continue;
            AddParameterRow(n, true);
        }
    }
    Rebuilt();
}

void FormViewParameters::AddParameterRow(int n, bool withFile)
{
    try {
        const ClassQXPID *device = Current();
        ClassArvexQXDevices &devices = Collection();
        auto *item = new QTreeWidgetItem;
        // Parameter 7 gets the key "Key7".
        item->setData(0, kKeyRole, QStringLiteral("Key%1").arg(n));
        item->setText(ColTag, TagText(n));
        item->setTextAlignment(ColTag, Qt::AlignRight | Qt::AlignVCenter);
        const QString name = device->ParamName(n);
        // The name is the first tool tip; the timer replaces it with the parameter's state text.
        for (int c = 0; c < 6; ++c)
            item->setToolTip(c, name);
        item->setText(ColDescription, name);
        // Preset and value are formatted with the device's attributes, but the file column uses
        // the attributes stored in the file's record.
        item->setText(ColPreset, devices.QXFormat(device->ParamPreset(n), device->ParamAttributes(n), 0));
        item->setText(ColValue, devices.QXFormat(device->ParamValue(n), device->ParamAttributes(n), 0));
        if (withFile) {
            const QVector<CompareRecord> &compare = Compare().values;
            const CompareRecord record = n < compare.size() ? compare.at(n) : CompareRecord{0, 0, true};
            item->setText(ColFile,
                          record.Undefined ? QStringLiteral("Undefined")
                                           : devices.QXFormat(record.Value, record.Attributes, 0));
        }
        // Read-only rows are marked "RO" and greyed in every column except File (4); stop-only
        // ones are marked "ICR" and keep their colour.
        if (device->IsType(AttrReadOnly, n)) {
            item->setText(ColType, QStringLiteral("RO"));
            const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
            for (int c : {0, 1, 2, 3, 5})
                item->setForeground(c, grey);
        } else if (device->IsType(AttrStopOnly, n)) {
            item->setText(ColType, QStringLiteral("ICR"));
        }
        m_list->addTopLevelItem(item);
        // The total is written after each row, so it counts up while a long list is built.
        m_labelTotal->setText(QStringLiteral("Total: %1").arg(m_list->topLevelItemCount()));
    } catch (const AppError &e) {
        Global::ShowMessage(e.Description(), MessageStyle::OkOnly);
    }
}

void FormViewParameters::Rebuilt()
{
    // Until a header has been clicked, rows stay in the order added, which is ascending parameter
    // number.
    if (m_sorted)
        m_list->sortItems(m_sortColumn, m_sortOrder);
    m_labelTotal->setText(QStringLiteral("Total: %1").arg(m_list->topLevelItemCount()));
}

// ---------------------------------------------------------------- refresh

void FormViewParameters::TimerUpdate_Timer()
{
    // Stopping first means the next 2 seconds count from the end of this refresh, so slow
    // refreshes cannot pile up.
    m_timer->stop();
    RefreshList();
    m_timer->start();
}

void FormViewParameters::RefreshList()
{
    const ClassQXPID *device = Current();
    ClassArvexQXDevices &devices = Collection();
    const QVariant key = Global::CurrentDeviceKey();
    if (!device)
        return;
    bool recoloured = false;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        // The parameter number is read back from the padded tag text; rows outside the device's
        // current count are skipped.
        const int n = item->text(ColTag).trimmed().toInt();
        if (n < 0 || n >= device->ParamCountSoftware())
            continue;
        const qint32 state = Global::GetParamState(devices, key, n);
        const QString text = devices.QXFormat(device->ParamValue(n), device->ParamAttributes(n), 0);
        // Text and tool tips are written only when they differ, so an unchanged row is not touched
        // every 2 seconds.
        if (item->text(ColValue) != text)
            item->setText(ColValue, text);
        const QString tip = Global::GetParamStateText(devices, key, n, state);
        if (item->toolTip(0) != tip)
            for (int c = 0; c < 6; ++c)
                item->setToolTip(c, tip);
        const QColor colour = Global::StateColour(state);
        // A row not yet coloured has no brush, so the first refresh colours every row that is not
        // read-only, even if the colours compare equal.
        if (item->foreground(0).color() != colour || item->foreground(0).style() == Qt::NoBrush) {
            for (int c : {0, 1, 2, 3})
                item->setForeground(c, colour);
            // The Type column takes the state colour only for the two ICR states; otherwise it
            // keeps the colour it has.
            if (state == ParamStateIcrReadWrite || state == ParamStateIcrReadOnly)
                item->setForeground(ColType, colour);
            recoloured = true;
        }
    }
    // One viewport repaint after the loop covers all rows recoloured in this pass.
    if (recoloured)
        m_list->viewport()->update();
    m_labelTotal->setText(QStringLiteral("Total: %1").arg(m_list->topLevelItemCount()));
}

// ---------------------------------------------------------------- list events

void FormViewParameters::ListView1_ItemClick(QTreeWidgetItem *item) { m_clickedItem = item; }

void FormViewParameters::ListView1_DblClick()
{
    // The clicked row must still be in the list, since a rebuild or refresh may have replaced it
    // since the click.
    if (!m_clickedItem || m_list->indexOfTopLevelItem(m_clickedItem) < 0)
        return;
    Global::ModifyParamValue(Collection(), Global::CurrentDeviceKey(), m_clickedItem->text(ColTag).trimmed().toInt());
}

void FormViewParameters::ListView1_ColumnClick(int column)
{
    // Clicking the same column again flips the order (Tag: ascending, then descending); a new
    // column always starts ascending.
    const int key = column - 1;
    if (m_sorted && key == m_sortColumn) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortColumn = key;
        m_sortOrder = Qt::AscendingOrder;
    }
    m_sorted = true;
    m_list->sortItems(m_sortColumn, m_sortOrder);
}

// ---------------------------------------------------------------- compare file

void FormViewParameters::CommandFile_Click()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Open QX File For Comparison");
    // The filter is a list of description|pattern pairs: all files first, then the AQX parameter
    // files.
    options.filter = QStringLiteral("All Files (*.*)|*.*|") + QStringLiteral("Arvex QX Parameter Files")
        + QStringLiteral(" (*.") + QStringLiteral("AQX") + QStringLiteral(")|*.") + QStringLiteral("AQX");
    options.filterIndex = 2;
    options.defaultExt = QStringLiteral("AQX");
    options.fileMustExist = true;
    const ClassQXPID *device = Current();
    const QString deviceFile = device ? device->FileName() : QString();
    // Starts at the device's own file when its path has a folder, otherwise in the program folder.
    options.fileName =
        !PathFunctions::FolderOf(deviceFile).isEmpty() ? deviceFile : Global::ProgramFolder() + QLatin1Char('/');
    const QString path = Global::FileDialogs().GetOpenFileName(this, options);
    // A null path means the dialog was cancelled; nothing changes.
    if (path.isNull())
        return;
    // Only a complete read replaces the comparison, the list and the tool tip.
    if (!ReadCompareFile(path))
        return;
    ListFileComparison();
    // The compare option's tool tip then names the file in use.
    m_options[2]->setToolTip(QStringLiteral("Compare Read/Write parameters to file: ") + path);
}

bool FormViewParameters::ReadCompareFile(const QString &path)
{
    const ClassQXPID *device = Current();
    if (!device)
        return false;
    const int count = device->ParamCountSoftware();
    // Native separators, made unbreakable, are used only inside the messages.
    const QString shown = PathFunctions::Unbreakable(QDir::toNativeSeparators(path));
    // Opening must never create the file.
    if (!QFileInfo(path).isFile()) {
        Global::ShowMessage(QStringLiteral("Could not find file '%1'. The comparison was not changed.").arg(shown),
                            MessageStyle::OkOnly);
        return false;
    }
    // Records go into this scratch copy first; every throw below returns before the shared
    // comparison is replaced, so the earlier one stays in force.
    QVector<CompareRecord> scratch(count);
    int records = 0;
    try {
        ScopedConnection connection(path, true);
        QSqlDatabase db = connection.Database();
        if (!db.open())
            throw NotCompared{db.lastError().text()};
        {
            QSqlQuery check(db);
            // The check has to return a first row reading exactly "ok"; a failed query or any
            // other answer rejects the file.
            if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()
                || check.value(0).toString() != QLatin1String("ok"))
                throw NotCompared{QStringLiteral("It is not a database, or the database is damaged.")};
        }
        // The table name is matched without regard to case.
        if (!db.tables(QSql::Tables).contains(QStringLiteral("Settings"), Qt::CaseInsensitive))
            throw NotCompared{QStringLiteral("It has no table \"Settings\".")};
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Reading in rowid order gives each record its position, and that position is the
        // parameter number.
        if (!q.exec(QStringLiteral("SELECT * FROM \"Settings\" ORDER BY rowid")))
            throw NotCompared{q.lastError().text()};
        const QSqlRecord layout = q.record();
        const int value = layout.indexOf(QStringLiteral("Value"));
        const int attributes = layout.indexOf(QStringLiteral("Attributes"));
        const int tag = layout.indexOf(QStringLiteral("Tag"));
        // Value and Attributes are required; Tag is optional, and only when it is present does
        // each record's tag have to match its position.
        if (value < 0 || attributes < 0)
            throw NotCompared{QStringLiteral("Its table \"Settings\" has no field \"Value\" or \"Attributes\".")};
        while (q.next()) {
            // Every record is counted, including those past the device's count, which are skipped
            // unchecked. With 120 records and 100 parameters, records 100 to 119 are counted and
            // the warning names parameter 100.
            const int n = records++;
            if (n >= count)
                continue;
            // Records are taken by position; a record in another place would compare another parameter.
            if (tag >= 0 && q.value(tag).toLongLong() != n)
                throw NotCompared{QStringLiteral("Its record %1 holds parameter %2; the records are not in order.")
                                      .arg(n + 1)
                                      .arg(q.value(tag).toString())};
            bool okValue = false, okAttributes = false;
            const qint64 v = q.value(value).toLongLong(&okValue);
            const qint64 a = q.value(attributes).toLongLong(&okAttributes);
            // Both fields must be integers that fit in 32 bits; 4294967295, for example, becomes a
            // different qint32 and rejects the file.
            if (!okValue || !okAttributes || v != qint32(v) || a != qint32(a))
                throw NotCompared{QStringLiteral("Record %1 holds no 32-bit value or attribute word.").arg(n + 1)};
            scratch[n] = CompareRecord{qint32(v), qint32(a), false};
        }
        if (records == 0)
            throw NotCompared{QStringLiteral("Its table \"Settings\" holds no records.")};
    } catch (const NotCompared &e) {
        Global::ShowMessage(
            QStringLiteral("\"%1\" is not a parameter file that can be compared.\n%2\nThe comparison was not changed.")
                .arg(shown, e.detail),
            MessageStyle::OkOnly);
        return false;
    }
    if (records > count)
        Global::ShowMessage(QStringLiteral("The file you have selected was created by a LATER version\r\n"
                                           "of the Arvex QX software than this version. Thus, parameters\r\n"
                                           "%1 and higher will not be compared.")
                                .arg(count),
                            MessageStyle::Information);
    // Parameters past the file's last record are marked undefined: with 80 records and 100
    // parameters, 80 to 99 are undefined.
    for (int j = records; j < count; ++j)
        scratch[j].Undefined = true;
    // The comparison is committed only here, after the whole file has been read without a
    // rejection.
    Compare().values = scratch;
    Compare().loaded = true;
    return true;
}

// ---------------------------------------------------------------- keys, help and layout

void FormViewParameters::ShowHelp()
{
    Global::RunGuarded(
        [this] { Global::Help().HHDisplayTopicURL(this, QStringLiteral("html\\List All Parameters.htm")); });
}

void FormViewParameters::keyPressEvent(QKeyEvent *event)
{
    // F1 opens help. F5 rebuilds the chosen view completely, unlike the timer, which only updates
    // rows already listed.
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        Global::RunGuarded([this] { OptionView_Click(SelectedView()); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormViewParameters::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Layout is skipped while the window is minimized, since its tiny size would squeeze the list
    // and panel.
    if (!isMinimized())
        Layout();
}

void FormViewParameters::Layout()
{
    const int w = width();
    const int h = height();
    // The list keeps at least 10 pixels of height; the option panel always takes the bottom
    // kPanelHeight twips.
    m_list->setGeometry(0, 0, w - Px(100), qMax(10, h - Px(kPanelHeight)));
    m_picture1->setGeometry(0, h - Px(kPanelHeight), w, Px(kPanelHeight));
    const QSize button(Px(1335), Px(375));
    // The buttons are anchored to the right edge 1440 twips apart; the File button's 4820 matches
    // the margin used in the minimum-width calculation.
    m_commandClose->setGeometry(w - Px(1940), Px(480), button.width(), button.height());
    m_commandPrint->setGeometry(w - Px(3380), Px(480), button.width(), button.height());
    m_commandFile->setGeometry(w - Px(4820), Px(480), button.width(), button.height());
}
