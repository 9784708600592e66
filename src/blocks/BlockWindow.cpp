/*
 * Builds a block-diagram window from a BlockDesign: rows of parameter label and value box, link
 * icons, buttons, fixed texts, double-click areas and simulator scroll bars, all placed in twips
 * plus the design origin. The design's callbacks supply parameter numbers and actions, and they
 * run through Global::RunGuarded. A 500 ms timer refreshes tags, rows, buttons and pictures, and
 * it stops at the first failure. The Global overloads at the end turn a window, a control kind and
 * an index into the control that the link handlers act on.
 */
#include "BlockWindow.h"
#include "BlockControls.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalLinks.h"
#include "GlobalModifyParamValue.h"
#include "MDIFormFunctions.h"
#include "ParameterSetHost.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {
// A label too short for its text grows away from the box it names: leftwards
// when it stands right-aligned to the left of the box, both ways when it is
// centred, else rightwards.
QRect FittedLabel(QRect place, int needed, Qt::Alignment align)
{
    // Worked example for a place from 100 to 199 (width 100) that needs 150. Right-aligned, it
    // becomes 50..199. Centred, its centre 149 gives 74..223. Otherwise it becomes 100..249. The
    // left edge never goes below 0.
    if (needed <= place.width())
        return place;
    if (align & Qt::AlignRight)
        place.setLeft(qMax(0, place.right() + 1 - needed));
    else if (align & Qt::AlignHCenter)
        place = QRect(qMax(0, place.center().x() - needed / 2), place.top(), needed, place.height());
    else
        place.setWidth(needed);
    return place;
}
} // namespace

BlockRow BlockRow::Left(const QString &caption, int left, int top, int width, int height, int labelWidth)
{
    // The label ends 60 twips left of the box and shares its top and height.
    return {caption, QRect(left, top, width, height), QRect(left - 60 - labelWidth, top, labelWidth, height),
            Qt::AlignRight | Qt::AlignVCenter};
}

BlockRow BlockRow::Above(const QString &caption, int left, int top, int width, int height, int labelWidth)
{
    // A 225-high label whose bottom leaves a 15-twip gap above the box.
    return {caption, QRect(left, top, width, height), QRect(left, top - 240, labelWidth, 225),
            Qt::AlignLeft | Qt::AlignBottom};
}

BlockRow BlockRow::Below(const QString &caption, int left, int top, int width, int height, int labelWidth)
{
    // The label starts 15 twips below the box.
    return {caption, QRect(left, top, width, height), QRect(left, top + height + 15, labelWidth, 225),
            Qt::AlignLeft | Qt::AlignTop};
}

BlockRow::Column BlockRow::LeftColumn(int left, int width, int height, int labelWidth)
{
    // Fixes left, width, height and label width so that a column of rows needs only a caption and
    // a top.
    return [=](const char *caption, int top) {
        return Left(QString::fromLatin1(caption), left, top, width, height, labelWidth);
    };
}

BlockText BlockText::Sign(const char *sign, int left, int top)
{
    return {QString::fromLatin1(sign), QRect(left, top, 165, 240), Qt::AlignCenter};
}

BlockText BlockText::Terminal(const char *name, const QStringList &numbers, int left, int top)
{
    BlockText t{QString(), QRect(left, top, 375, 240), Qt::AlignCenter};
    t.name = QString::fromLatin1(name);
    t.byInstance = numbers;
    return t;
}

BlockText BlockText::Absolute(int left, int top)
{
    BlockText t{QStringLiteral("X"), QRect(left, top, 195, 240), Qt::AlignCenter};
    t.tip = QStringLiteral("Absolute Value Function");
    return t;
}

QString BlockText::Text(int instance) const
{
    if (byInstance.isEmpty())
        return text;
    // Entry instance − 1, or the last entry when the list is shorter. With {"1","2"}, instance 3
    // shows "2".
    return byInstance.value(instance - 1, byInstance.last());
}

BlockDesign BlockDesign::Window(const QString &caption, int instances, const QString &helpTopic, QSize client,
                                QPoint origin)
{
    BlockDesign d;
    d.caption = caption;
    d.instances = instances;
    d.helpTopic = helpTopic;
    d.client = client;
    d.origin = origin;
    return d;
}

QString BlockDesign::Caption(int instance) const
{
    // Per-instance captions win, falling back to the shared caption. Without them, a
    // multi-instance design appends the number, so "Loop" for instance 2 reads "Loop2".
    if (!captions.isEmpty())
        return captions.value(instance - 1, caption);
    return instances > 0 ? caption + QString::number(instance) : caption;
}

// Without a parameter callback every row gets 0.
int BlockDesign::Parameter(int instance, int row) const { return parameter ? parameter(instance, row) : 0; }

BlockWindow::BlockWindow(const BlockDesign &design, int instance, QWidget *parent, ClassArvexQXDevices *devices)
    : QWidget(parent)
    , m_design(design)
    , m_devices(devices ? devices : &Global::MainDevices().AvxQx())
    , m_instance(instance)
{
    // The window is deleted on close, which also deletes its timer and controls.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    // The size is fixed, since every control has an absolute place taken from the design.
    setFixedSize(Twips::Px(design.client));

    // Load: caption, then the rows with their parameter numbers and names.
    if (design.instances > 0)
        m_tag = QString::number(instance);
    setWindowTitle(design.Caption(instance));
    const ClassQXPID *device = m_devices->Item(Global::CurrentDeviceKey());
    // Every design row gets a label and a box, hidden rows included, so row indices stay equal to
    // design indices for Label1, Text1 and RowHidden.
    for (int i = 0; i < design.rows.size(); ++i) {
        const BlockRow &row = design.rows[i];
        const bool linked = std::any_of(design.linked.begin(), design.linked.end(),
                                        [i](const BlockLinkedRow &l) { return l.row == i; });
        // A linked row starts with no parameter. RefreshLinkedTags fills in its tag from the
        // pointer at each tick.
        const int param = linked ? BlockDesign::NoRow : design.Parameter(instance, i);
        // Only an unlinked row whose callback gives NoRow is hidden. A linked row stays visible
        // even while it names nothing.
        const bool hidden = !linked && param == BlockDesign::NoRow;
        auto *label = new BlockLabel(this);
        label->SetTag(param);
        if (linked) {
            // The first tick names the parameter; until then the row does nothing.
            label->setText(row.caption);
        } else if (!hidden) {
            const QString prefix = QStringLiteral("(%1) ").arg(param);
            label->setText(prefix + row.caption);
            // The tooltip gives the device's name only for a number below its software parameter
            // count. Otherwise it shows just the prefix.
            const bool named = device && param >= 0 && param < device->ParamCountSoftware();
            label->setToolTip(prefix + (named ? device->ParamName(param) : QString()));
        }
        label->setAlignment(row.labelAlign);
        label->setGeometry(
            FittedLabel(Twips::Px(row.label.translated(design.origin)), label->sizeHint().width(), row.labelAlign));
        auto *box = new ParamTextBox(this);
        box->setGeometry(Twips::Px(row.box.translated(design.origin)));
        m_labels.append(label);
        m_boxes.append(box);
        m_hidden.append(hidden);
        if (hidden) {
            label->hide();
            box->hide();
        }
        // Passive rows only show a value: they get no edit, key or link handlers.
        if (row.passive) {
            box->setReadOnly(true);
            continue;
        }

        // The design picks whether a press or a full click opens the editor. Enter opens it in
        // either case.
        if (design.entry == BoxEntry::MouseDown)
            connect(box, &ParamTextBox::MouseDown, this,
                    [this, i](int button, int shift, int, int) { Text1_MouseDown(i, button, shift); });
        else
            connect(box, &ParamTextBox::Click, this, [this, i] { Text1_Click(i); });
        connect(box, &ParamTextBox::EnterPressed, this, [this, i] { Text1_KeyPress(i); });
        if (design.labelsLink)
            ConnectLinks(label, int(Global::LinkControl::Label1), i);
    }
    for (const BlockLink &link : design.links) {
        auto *icon = new BlockLinkIcon(this);
        icon->SetTag(link.pointer ? link.pointer(instance) : 0);
        icon->move(Twips::Px(QRect(link.at + design.origin, QSize())).topLeft());
        // The index is the icon's position in m_links, matching LinkLine(index) in ControlOf.
        ConnectLinks(icon, int(Global::LinkControl::LinkLine), int(m_links.size()));
        m_links.append(icon);
    }
    for (int i = 0; i < design.buttons.size(); ++i) {
        auto *button = new QPushButton(design.buttons[i].caption, this);
        button->setGeometry(Twips::Px(design.buttons[i].place.translated(design.origin)));
        // The click reads m_design when pressed, so the window's own copy of the design is used.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (const auto &click = m_design.buttons[i].click)
                Global::RunGuarded([&] { click(*this); });
        });
        m_buttons.append(button);
    }
    for (const BlockText &t : design.texts) {
        auto *text = new QLabel(t.text, this);
        text->setText(t.Text(instance));
        // The object name lets Fixed find this label later.
        text->setObjectName(t.name);
        text->setToolTip(t.tip);
        text->setGeometry(Twips::Px(t.place.translated(design.origin)));
        text->setAlignment(t.align);
    }
    for (const BlockArea &a : design.areas) {
        auto *area = new QWidget(this);
        area->setObjectName(a.name);
        area->setGeometry(Twips::Px(a.place.translated(design.origin)));
        area->setToolTip(a.tip);
        // Areas draw nothing. Their double-clicks reach Area_DblClick through eventFilter.
        area->setCursor(Qt::PointingHandCursor);
        m_areas.append(area);
    }
    for (int i = 0; i < design.simulators.size(); ++i) {
        const BlockSimulator &s = design.simulators[i];
        auto *bar = new SimScrollBar(s.orientation, s.from, s.to, this);
        bar->setObjectName(s.name);
        bar->setGeometry(Twips::Px(s.place.translated(design.origin)));
        bar->setSingleStep(s.step);
        bar->setPageStep(s.page);
        // Placed before it is connected: opening writes nothing.
        bar->SetValue(0);
        // Shown only while the port is closed. The timer keeps this in step afterwards.
        bar->setVisible(!Global::ParameterHost().IsPortOpen());
        connect(bar, &SimScrollBar::Moved, this, [this, i](int value) {
            // Online the controller owns the input, also before the tick hides the bar.
            if (Global::ParameterHost().IsPortOpen() || !m_design.simulators[i].move)
                return;
            Global::RunGuarded([&] { m_design.simulators[i].move(*this, value); });
        });
        m_simulators.append(bar);
    }

    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    // Close and Help share the design's button size. Help defaults to 480 twips below Close.
    m_commandClose->setGeometry(Twips::Px(QRect(design.closeAt + design.origin, design.buttonSize)));
    connect(m_commandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    const QPoint helpAt = design.helpAt.value_or(design.closeAt + QPoint(0, 480));
    m_commandHelp->setGeometry(Twips::Px(QRect(helpAt + design.origin, design.buttonSize)));
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });

    // F1 works wherever the focus is in the window.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { TimerUpdateScreen_Timer(); });
    // The first refresh comes one interval after opening, not at once.
    m_timer->start();

    MDIFormFunctions::RegisterForm(this);
}

BlockWindow::~BlockWindow() = default;

// The accessors return null, or false, for an index out of range.
BlockLabel *BlockWindow::Label1(int index) const { return m_labels.value(index); }
ParamTextBox *BlockWindow::Text1(int index) const { return m_boxes.value(index); }
BlockLinkIcon *BlockWindow::LinkLine(int index) const { return m_links.value(index); }
bool BlockWindow::RowHidden(int index) const { return m_hidden.value(index); }
QWidget *BlockWindow::Area(int index) const { return m_areas.value(index); }
SimScrollBar *BlockWindow::Simulator(int index) const { return m_simulators.value(index); }

QLabel *BlockWindow::Fixed(const QString &name) const
{
    // Searches direct children only. Fixed texts are plain QLabels, and an empty name gives
    // nullptr at once.
    return name.isEmpty() ? nullptr : findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
}

void BlockWindow::SetPicture(const QString &name, const QVariant &value)
{
    // Unchanged values skip update(), so a tick that changes no picture causes no repaint.
    if (m_pictures.value(name) == value)
        return;
    m_pictures.insert(name, value);
    update();
}

void BlockWindow::Area_DblClick(int index)
{
    // Indices out of range and areas without a handler are ignored.
    if (index < 0 || index >= m_design.areas.size() || !m_design.areas[index].doubleClick)
        return;
    Global::RunGuarded([&] { m_design.areas[index].doubleClick(*this); });
}

void BlockWindow::RefreshLinkedTags()
{
    const ClassQXPID *device = m_devices->Item(Global::CurrentDeviceKey());
    for (const BlockLinkedRow &l : m_design.linked) {
        // The source row's tag is a pointer parameter, and its value is the number of the
        // parameter this row follows.
        const int source = Label1(l.source)->Tag();
        // An out-of-range pointer, or no current device, leaves the row with NoRow.
        const bool inSet = device && source >= 0 && source < device->ParamCountSoftware();
        Label1(l.row)->SetTag(inSet ? device->ParamValue(source) : BlockDesign::NoRow);
    }
}

void BlockWindow::RefreshLinkedLabels()
{
    const ClassQXPID *device = m_devices->Item(Global::CurrentDeviceKey());
    for (const BlockLinkedRow &l : m_design.linked) {
        BlockLabel *label = Label1(l.row);
        const int param = label->Tag();
        const bool named = device && param >= 0 && param < device->ParamCountSoftware();
        const QString tip =
            QStringLiteral("(%1) %2").arg(Text1(l.source)->text(), named ? device->ParamName(param) : QString());
        label->setToolTip(tip);
        // Cut to l.cut characters plus "...": with cut 10, "(12) Setpoint gain" becomes "(12)
        // Setpo...".
        const QString caption = tip.size() <= l.cut ? tip : tip.left(l.cut) + QStringLiteral("...");
        // Set only on change, which avoids relayout at every tick.
        if (label->text() != caption)
            label->setText(caption);
    }
}

QPushButton *BlockWindow::Button(int index) const { return m_buttons.value(index); }

void BlockWindow::RefreshRows()
{
    // A design callback replaces the default row refresh entirely.
    if (m_design.refreshRows) {
        m_design.refreshRows(*this);
        return;
    }
    // ValuesOnly updates the boxes only. The other mode also refreshes the label's colour through
    // RefreshRow.
    if (m_design.refresh == RowRefresh::ValuesOnly) {
        for (int i = 0; i < RowCount(); ++i)
            if (!RowHidden(i))
                Global::RefreshParamBox(*m_devices, *Text1(i), Label1(i)->Tag());
    } else {
        for (int i = 0; i < RowCount(); ++i)
            if (!RowHidden(i))
                RefreshRow(i, true);
    }
}

qint32 BlockWindow::RefreshRow(int index, bool labelColour)
{
    return Global::RefreshBlockRow(*m_devices, *Label1(index), *Text1(index), labelColour);
}

void BlockWindow::RefreshButtons()
{
    // Buttons without an enabled callback keep whatever state they have.
    for (int i = 0; i < m_buttons.size(); ++i)
        if (const auto &enabled = m_design.buttons[i].enabled)
            m_buttons[i]->setEnabled(enabled(*this));
}

void BlockWindow::TimerUpdateScreen_Timer()
{
    // A refresh that fails would fail again at every tick: report it once and stop.
    const bool done = Global::RunGuarded([this] {
        // Linked tags come first so that rows and labels below read this tick's parameter numbers.
        RefreshLinkedTags();
        RefreshTags();
        RefreshButtons();
        RefreshRows();
        RefreshLinkedLabels();
        for (const BlockFollower &f : m_design.followers)
            SetPicture(f.picture, Text1(f.row)->text() == f.text ? f.when : f.otherwise);
        const bool offline = !Global::ParameterHost().IsPortOpen();
        for (SimScrollBar *bar : std::as_const(m_simulators))
            bar->setVisible(offline);
        RefreshOwn();
        if (m_design.refreshOwn)
            m_design.refreshOwn(*this);
    });
    if (!done)
        m_timer->stop();
}

void BlockWindow::CommandHelp_Click()
{
    Global::RunGuarded([this] { Global::Help().HHDisplayTopicURL(this, m_design.helpTopic); });
}

void BlockWindow::CommandClose_Click() { close(); }

void BlockWindow::EditRow(int index)
{
    // The row's tag is read at call time, so a linked row edits whatever parameter it follows now.
    const int param = m_labels[index]->Tag();
    // A negative tag names no parameter, so there is nothing to edit.
    if (param < 0)
        return;
    Global::RunGuarded([this, param] { Global::ModifyParamValue(*m_devices, Global::CurrentDeviceKey(), param); });
}

void BlockWindow::Text1_MouseDown(int index, int button, int shift)
{
    const int param = m_labels[index]->Tag();
    // The parameter is captured when the press happens, before the guarded call.
    Global::RunGuarded([=] { Global::ParamBoxMouseDown(*m_devices, button, shift, param); });
}

void BlockWindow::Text1_Click(int index) { EditRow(index); }

void BlockWindow::Text1_KeyPress(int index) { EditRow(index); }

void BlockWindow::ConnectLinks(BlockLabel *control, int kindNumber, int index)
{
    const auto kind = Global::LinkControl(kindNumber);
    // Linking lets the control take drops. It starts a drag only when LinkMouseDown accepts the
    // press and arms it.
    control->SetLinking(true);
    // A row whose parameter follows a pointer names none before the first
    // tick: until then it neither starts nor takes a link.
    connect(control, &BlockLabel::MouseDown, this, [=](int button, int shift, int x, int y) {
        if (control->Tag() < 0)
            return;
        Global::RunGuarded([&] {
            // Arms the drag at the press point only when the link handler accepts the press.
            if (Global::LinkMouseDown(*this, kind, index, button, shift, QPoint(x, y)))
                control->ArmDrag(QPoint(x, y));
        });
    });
    connect(control, &BlockLabel::DragStart, this, [=] { StartDrag(control, kindNumber); });
    connect(control, &BlockLabel::DragOver, this, [=](const Global::LinkDragData &dragged, int state, QString *icon) {
        if (control->Tag() < 0)
            return;
        Global::RunGuarded([&] {
            // An empty answer leaves the icon unchanged: LinkArrowNo on entry, ignored on moves.
            if (const std::optional<QString> chosen = Global::LinkDragOver(*this, kind, index, dragged, state))
                *icon = *chosen;
        });
    });
    connect(control, &BlockLabel::DragDrop, this, [=](const Global::LinkDragData &dragged) {
        if (control->Tag() < 0)
            return;
        Global::RunGuarded([&] { Global::LinkDragDrop(*this, kind, index, dragged); });
    });
}

void BlockWindow::StartDrag(BlockLabel *control, int kind)
{
    Global::LinkDragData data;
    data.param = control->Tag();
    data.kind = Global::LinkControl(kind);
    // Parented to the source control, so the drag object goes with it.
    auto *drag = new QDrag(control);
    drag->setMimeData(data.ToMime());
    // Two accepted actions so that every drop on a label or icon is decided by
    // the drop rule; the icon before the first target is LinkArrowNo.
    drag->setDragCursor(BlockDrag::Picture(Global::LinkArrow), Qt::LinkAction);
    drag->setDragCursor(BlockDrag::Picture(Global::LinkArrowNo), Qt::CopyAction);
    drag->setDragCursor(BlockDrag::Picture(Global::LinkArrowNo), Qt::IgnoreAction);
    // Runs a nested event loop until the drop or cancel. Copy is the default action.
    drag->exec(Qt::LinkAction | Qt::CopyAction, Qt::CopyAction);
}

void BlockWindow::DrawDiagram(QPainter &painter)
{
    // The static diagram is drawn first, then the moving parts, which read the window's state.
    if (m_design.drawing)
        m_design.drawing(painter);
    if (m_design.moving)
        m_design.moving(painter, *this);
}

void BlockWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter is scaled so that the design's twip coordinates and the origin offset apply
    // directly.
    painter.scale(1.0 / Twips::PerPixel, 1.0 / Twips::PerPixel);
    painter.translate(m_design.origin);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(15);
    painter.setPen(pen);
    QFont f = font();
    // The font size is given in the scaled twip space, as is the 15-twip pen.
    f.setPixelSize(11 * 15);
    painter.setFont(f);
    DrawDiagram(painter);
}

bool BlockWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click on an area runs its handler and is consumed before the area sees it.
        const int area = m_areas.indexOf(static_cast<QWidget *>(watched));
        if (area >= 0) {
            Area_DblClick(area);
            return true;
        }
    }
    // F1 on any filtered child opens help and is consumed there.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        CommandHelp_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BlockWindow::keyPressEvent(QKeyEvent *event)
{
    // Covers F1 when the window itself has focus and no filtered child does.
    if (event->key() == Qt::Key_F1) {
        CommandHelp_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace Global {

namespace {
BlockLabel *ControlOf(BlockWindow &window, LinkControl kind, int index)
{
    // LinkLine kinds map to link icons and every other kind to row labels, so the index is read in
    // that kind's list.
    return kind == LinkControl::LinkLine ? static_cast<BlockLabel *>(window.LinkLine(index)) : window.Label1(index);
}
} // namespace

bool LinkMouseDown(BlockWindow &window, LinkControl kind, int index, int button, int, QPoint at)
{
    // The shift state is not passed on. The device-level handler gets the window's devices and the
    // control itself.
    return LinkMouseDown(window.Devices(), window, ControlOf(window, kind, index), kind, button, at);
}

std::optional<QString> LinkDragOver(BlockWindow &window, LinkControl kind, int index, const LinkDragData &dragged,
                                    int state)
{
    return LinkDragOver(window.Devices(), ControlOf(window, kind, index), dragged, state);
}

void LinkDragDrop(BlockWindow &window, LinkControl kind, int index, const LinkDragData &dragged)
{
    LinkDragDrop(window.Devices(), ControlOf(window, kind, index), dragged);
}

} // namespace Global
