/*
 * Implements the process-order window: slot boxes in up to three columns of 16 on the left, and a
 * pool of block codes held in no slot on the right. OrderLabel arms a drag on a left press of a
 * slot box or pool item, encodes kind and index in a private MIME format, and on drop defers to
 * FormProcessOrder::Drop. Drop turns the target and source into a ProcessOrderEdit operation, and
 * Apply writes it to the device only after checking every value against the device's range. A 500
 * ms timer redraws the slot texts, rereads the order on a device change or after a communication
 * error clears, and shows the window on its first tick.
 */
#include "FormProcessOrder.h"
#include "AppError.h"
#include "BlockWindow.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "MDIFormFunctions.h"
#include "ParameterDefines.h"
#include "ProcessOrderState.h"

#include <QApplication>
#include <QDrag>
#include <QFrame>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <cmath>

using namespace ProcessOrderEdit;

namespace {

// Only this file writes this format, and Decode turns anything else into an Other item.
const char *const kMime = "application/x-arvexqx-process-order";

// A QPointer, so it turns null when the window is deleted on close, and Open can then make a new
// one.
QPointer<FormProcessOrder> g_loaded;

// Design places in twips.
constexpr int kSlotLeft[3] = {1320, 4020, 6840};
constexpr int kCaptionRight[3] = {1275, 3990, 6795};
constexpr int kBoxWidth = 1575;
constexpr int kBoxHeight = 285;
constexpr int kRowTop = 1020;
constexpr int kRowStep = 300;
constexpr int kClientHeight = 6465;

// Slots 1 to 16 go in column 0, 17 to 32 in column 1, and the rest in column 2. Slot 17 is row 0,
// and slot 46 is row (45 % 16) = 13.
int SlotColumn(int slot) { return slot <= 16 ? 0 : (slot <= 32 ? 1 : 2); }
int SlotRow(int slot) { return (slot - 1) % 16; }

QByteArray Encode(const FormProcessOrder::DragItem &item)
{
    // Written as "kind:index", so a SlotBox drag of slot 5 carries "2:5".
    return QByteArray::number(int(item.kind)) + ':' + QByteArray::number(item.index);
}

// A drag from another window (or of another kind) is an "other" control.
FormProcessOrder::DragItem Decode(const QMimeData *mime, QObject *source, const FormProcessOrder *form)
{
    FormProcessOrder::DragItem item;
    auto *widget = qobject_cast<QWidget *>(source);
    // Rejects any drag whose source widget is not inside this form.
    if (!mime || !mime->hasFormat(QLatin1String(kMime)) || !widget || widget->window() != form->window()
        || !form->isAncestorOf(widget))
        return item;
    const QList<QByteArray> parts = mime->data(QLatin1String(kMime)).split(':');
    if (parts.size() != 2)
        return item;
    const int kind = parts[0].toInt();
    // Only the kind is checked here. Accepts checks a slot index for pool targets, and
    // BlockLabel_DragDrop checks a pool code.
    if (kind == FormProcessOrder::DragItem::PoolItem || kind == FormProcessOrder::DragItem::SlotBox) {
        item.kind = FormProcessOrder::DragItem::Kind(kind);
        item.index = parts[1].toInt();
    }
    return item;
}

// The two drag pictures: an arrow where a drop is taken, a barred circle where not.
QPixmap ArrowPointer()
{
    // Drawn at run time as 32 × 32 pictures and set as the drag's cursors for a taken and an
    // ignored drop.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(2, 2);
    arrow.lineTo(2, 24);
    arrow.lineTo(8, 18);
    arrow.lineTo(13, 28);
    arrow.lineTo(17, 26);
    arrow.lineTo(12, 16);
    arrow.lineTo(20, 16);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    p.setBrush(QColor(0x1F, 0x5F, 0xBF));
    p.drawRect(18, 20, 12, 9);
    return pm;
}

QPixmap NoDrop()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC0, 0, 0), 4));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    p.drawLine(QPointF(8.5, 23.5), QPointF(23.5, 8.5));
    return pm;
}

} // namespace

// ------------------------------------------------------------------ OrderLabel

OrderLabel::OrderLabel(FormProcessOrder *form, Kind kind, int index, QWidget *parent)
    : QLabel(parent), m_form(form), m_kind(kind), m_index(index)
{
    // Every kind takes drops, so the pool and order areas behind the items are also targets. Only
    // boxes and items are framed.
    setAcceptDrops(true);
    if (kind == SlotBox || kind == PoolItem) {
        setFrameShape(QFrame::Box);
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
    }
}

void OrderLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a slot box or pool item arms a drag, so the two areas never start one.
    m_pressed = event->button() == Qt::LeftButton && (m_kind == SlotBox || m_kind == PoolItem);
    m_pressAt = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void OrderLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // Disarmed first, so one press starts at most one drag.
    m_pressed = false;
    FormProcessOrder::DragItem item;
    item.kind = m_kind == SlotBox ? FormProcessOrder::DragItem::SlotBox : FormProcessOrder::DragItem::PoolItem;
    item.index = m_index;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kMime), Encode(item));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setDragCursor(ArrowPointer(), Qt::MoveAction);
    drag->setDragCursor(NoDrop(), Qt::IgnoreAction);
    // Runs its own event loop until the drop or cancel.
    drag->exec(Qt::MoveAction);
}

void OrderLabel::dragEnterEvent(QDragEnterEvent *event)
{
    const auto item = Decode(event->mimeData(), event->source(), m_form);
    // Deciding on both enter and move lets the cursor switch between arrow and barred circle as
    // the drag crosses targets.
    if (m_form->Accepts(m_kind, item))
        event->acceptProposedAction();
    else
        event->ignore();
}

void OrderLabel::dragMoveEvent(QDragMoveEvent *event)
{
    const auto item = Decode(event->mimeData(), event->source(), m_form);
    if (m_form->Accepts(m_kind, item))
        event->acceptProposedAction();
    else
        event->ignore();
}

void OrderLabel::dropEvent(QDropEvent *event)
{
    const auto item = Decode(event->mimeData(), event->source(), m_form);
    event->acceptProposedAction();
    // The drag's own event loop is still running: act once it has ended.
    QPointer<FormProcessOrder> form(m_form);
    const Kind kind = m_kind;
    const int index = m_index;
    QTimer::singleShot(0, m_form, [form, kind, index, item] {
        if (form)
            Global::RunGuarded([&] { form->Drop(kind, index, item); });
    });
}

// ------------------------------------------------------------ FormProcessOrder

const std::array<int, SlotCount + 1> &FormProcessOrder::PoolOrder()
{
    // Built once. Position 0 is unused, and positions 1 on hold each code 1 to 46 once, in the
    // order 1, 46, 20–39, 3, 41–44, 12–15, 2, 45, 4–11, 16–19, 40.
    static const std::array<int, SlotCount + 1> order = [] {
        std::array<int, SlotCount + 1> o{};
        int k = 1;
        auto add = [&](int from, int to) {
            for (int c = from; c <= to; ++c)
                o[size_t(k++)] = c;
        };
        add(1, 1);
        add(46, 46);
        add(20, 39);
        add(3, 3);
        add(41, 44);
        add(12, 15);
        add(2, 2);
        add(45, 45);
        add(4, 11);
        add(16, 19);
        add(40, 40);
        return o;
    }();
    return order;
}

QPair<int, int> FormProcessOrder::ColumnCounts(int n)
{
    // Returns (order columns, pool columns). For example, 20 visible pool items give 2 order
    // columns and 2 pool columns, while 40 give 1 and 3.
    if (n <= 14)
        return {3, 1};
    if (n <= 16)
        return {2, 1};
    if (n <= 30)
        return {2, 2};
    if (n <= 32)
        return {1, 2};
    return {1, 3};
}

// Twips are scaled by m_widen, rounded, and then turned into pixels.
int FormProcessOrder::Across(int twips) const { return Twips::Px(int(std::lround(twips * m_widen))); }

QRect FormProcessOrder::Place(int left, int top, int width, int height) const
{
    // The width comes from converting both edges, so rectangles that meet in the design still meet
    // after rounding.
    return QRect(Across(left), Twips::Px(top), Across(left + width) - Across(left), Twips::Px(height));
}

FormProcessOrder *FormProcessOrder::Loaded() { return g_loaded.data(); }

FormProcessOrder *FormProcessOrder::Open(QMdiArea *area)
{
    if (g_loaded)
        return nullptr;
    auto *form = new FormProcessOrder;
    form->m_loadingPointer.Take(Qt::WaitCursor);
    // Kept hidden until the first timer tick shows it.
    if (QMdiSubWindow *sub = MDIFormFunctions::AddFixedChild(area, form))
        sub->hide();
    return form;
}

FormProcessOrder::FormProcessOrder(QWidget *parent) : QWidget(parent)
{
    // Set first, so Loaded returns the window from construction on.
    g_loaded = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Process Order"));
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    m_frame = new QFrame(this);
    m_shape1 = new QFrame(m_frame);
    m_shape1->setFrameShape(QFrame::Box);
    m_shape1Image = new OrderLabel(this, OrderLabel::OrderArea, 0, m_frame);
    m_label2Image = new OrderLabel(this, OrderLabel::PoolArea, 0, m_frame);
    m_line1 = new QFrame(m_frame);
    m_line1->setFrameShape(QFrame::VLine);

    m_label4 = new QLabel(QStringLiteral("Block Processing Order"), m_frame);
    QFont heading = font();
    heading.setPixelSize(16);
    heading.setBold(true);
    m_label4->setFont(heading);
    m_label5 = new QLabel(QStringLiteral("Processed Blocks"), m_frame);
    m_label3 = new QLabel(QStringLiteral("Block Pool"), m_frame);

    // Slot boxes and pool items as wide as the longest name needs; every
    // horizontal place and width grows with them.
    int widest = 0;
    for (int c = 1; c <= SlotCount; ++c)
        widest = qMax(widest, fontMetrics().horizontalAdvance(ParameterDefines::BlockNames(c)));
    // Room for the widest name, two spaces and 4 px. If the design box were 105 px and names
    // needed 126, m_widen would be 1.2, and every Across value would grow 20%.
    const int boxNeeds = widest + 2 * fontMetrics().horizontalAdvance(QLatin1Char(' ')) + 4;
    m_widen = qMax(1.0, double(boxNeeds) / Twips::Px(kBoxWidth));
    // Place reads m_widen, so no geometry may be set before it is computed.
    m_label4->setGeometry(Place(240, 120, 6000, 360));
    m_label5->setGeometry(Place(420, 600, 2400, 285));

    QFont captionFont = font();
    captionFont.setPixelSize(10);
    for (int i = 1; i <= SlotCount; ++i) {
        const int col = SlotColumn(i);
        const int top = kRowTop + kRowStep * SlotRow(i);
        auto *box = new OrderLabel(this, OrderLabel::SlotBox, i, m_frame);
        box->setGeometry(Place(kSlotLeft[col], top, kBoxWidth, kBoxHeight));
        m_blockLabel[size_t(i)] = box;
        // The caption ends where the design's does; it grows to the left so
        // "(394)  Block1" is never cut.
        auto *caption = new QLabel(m_frame);
        caption->setFont(captionFont);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Right-aligned in a 1125-twip box that ends at the caption's right edge.
        caption->setGeometry(Place(kCaptionRight[col] - 1125, top + 45, 1125, 195));
        m_label1[size_t(i)] = caption;
    }
    for (int c = 1; c <= SlotCount; ++c) {
        auto *item = new OrderLabel(this, OrderLabel::PoolItem, c, m_frame);
        item->setText(ParameterDefines::BlockNames(c));
        // Only sized here; ArrangeLayout places the pool items.
        item->resize(Place(0, 0, kBoxWidth, kBoxHeight).size());
        m_label2[size_t(c)] = item;
    }

    m_btnClear = new QPushButton(QStringLiteral("Clear Processed Blocks"), this);
    m_btnClear->setGeometry(Place(240, 5970, 1875, 375));
    connect(m_btnClear, &QPushButton::clicked, this, [this] { btnClearBlocks_Click(); });
    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setGeometry(Place(2160, 5970, 1335, 375));
    connect(m_commandClose, &QPushButton::clicked, this, [this] { close(); });
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setGeometry(Place(3540, 5970, 1335, 375));
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });

    // Sends F1 on any child built above to the help topic through eventFilter.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    // Load: the order of the current device, then the pool laid out.
    ReadProcessOrder();

    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    // When RunGuarded reports a failure, the timer stops, so a failing tick is not repeated every
    // 500 ms.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!Global::RunGuarded([this] { TimerUpdateScreen_Timer(); }))
            m_timer->stop();
    });
    m_timer->start();
    m_showPending = true;
    MDIFormFunctions::RegisterForm(this);
}

FormProcessOrder::~FormProcessOrder() = default;

QWidget *FormProcessOrder::Label2Image() const { return m_label2Image; }
QWidget *FormProcessOrder::Shape1Image() const { return m_shape1Image; }

ClassQXPID *FormProcessOrder::CurrentDevice() const
{
    return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
}

void FormProcessOrder::ReadProcessOrder()
{
    ClassQXPID *device = CurrentDevice();
    // Records the device that was read, which the timer and Apply compare against the current one.
    m_readDevice = device;
    // Every read starts from an empty order, so the window shows exactly what is stored.
    m_slots.fill(0);
    for (int i = 1; i <= SlotCount; ++i) {
        const int param = BlockParameters::ProcessOrder::Slot(i);
        QLabel *caption = m_label1[size_t(i)];
        caption->setProperty("Tag", QString::number(param));
        caption->setText(QStringLiteral("(%1)  Block%2").arg(param).arg(i));
        // A slot parameter past the device's software count stays 0 and gets no name in its
        // tooltip.
        const bool named = device && param < device->ParamCountSoftware();
        caption->setToolTip(QStringLiteral("(%1) ").arg(param) + (named ? device->ParamName(param) : QString()));
        if (device && param < device->ParamCountSoftware())
            m_slots[size_t(i)] = device->ParamValue(param);
    }
    UpdatePool();
}

void FormProcessOrder::UpdatePool()
{
    // Pool items whose code is held by any slot are hidden.
    const auto inSlots = InSlots(m_slots);
    for (int c = 1; c <= SlotCount; ++c)
        m_label2[size_t(c)]->setVisible(!inSlots[size_t(c)]);
    ArrangeLayout();
}

void FormProcessOrder::ArrangeLayout()
{
    // The frame is hidden while it is rebuilt and shown again at the end.
    m_frame->hide();
    int n = 0;
    for (int c = 1; c <= SlotCount; ++c)
        if (!m_label2[size_t(c)]->isHidden())
            ++n;
    const auto [a, b] = ColumnCounts(n);
    // For 20 visible pool items (2, 2): divider 5820, pool width 3360, order width 5640, pool left
    // 5940 and window width 9500 twips.
    const int divider = a * 2760 + 300;
    const int poolWidth = b * 1590 + 180;
    const int orderWidth = a * 2760 + 120;
    const int poolLeft = divider + 120;
    const int width = poolWidth + orderWidth + 500;

    m_line1->setGeometry(Across(divider) - 1, Twips::Px(540), 3, Twips::Px(5880 - 540));
    m_label2Image->setGeometry(Place(divider + 60, 480, poolWidth, 5415));
    m_shape1Image->setGeometry(Place(150, 540, orderWidth, 5355));
    m_label3->setGeometry(Place(poolLeft, 600, 1575, 285));
    m_shape1->setGeometry(Place(120, 450, width - 360, 5520));

    int k = 0;
    // Visible items fill pool columns of 16 in PoolOrder order. The 17th item (k 16) starts a
    // second column, 1620 twips to the right.
    for (int pos = 1; pos <= SlotCount; ++pos) {
        QLabel *item = m_label2[size_t(PoolOrder()[size_t(pos)])];
        if (item->isHidden())
            continue;
        const int d = k < 16 ? 0 : (k < 32 ? 1 : 2);
        const int e = k - 16 * d;
        item->move(Across(poolLeft + 1620 * d), Twips::Px(kRowTop + kRowStep * e));
        ++k;
    }
    const QSize size(Across(width), Twips::Px(kClientHeight));
    m_frame->setGeometry(QRect(QPoint(0, 0), size));
    // The window's fixed size follows the column counts, and a parent MDI frame is then resized to
    // fit.
    setFixedSize(size);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->adjustSize();
    m_frame->show();
}

void FormProcessOrder::TimerUpdateScreen_Timer()
{
    // A controller that answered again after a failure: read the order on the
    // second tick after the flag has cleared.
    if (ProcessOrderState::ActvComErr()) {
        // While the error lasts, no reread is scheduled. The first tick without it sets the
        // pending flag, and the next tick reads.
        m_commErrorSeen = true;
    } else if (m_commErrorSeen) {
        m_reloadPending = true;
        m_commErrorSeen = false;
    } else if (m_reloadPending) {
        m_reloadPending = false;
        ReadProcessOrder();
    }
    // Another current device shows its own order, never the old one's.
    if (CurrentDevice() != m_readDevice.data())
        ReadProcessOrder();

    for (int i = 1; i <= SlotCount; ++i) {
        QLabel *box = m_blockLabel[size_t(i)];
        const int code = m_slots[size_t(i)];
        // An empty slot shows no text. A code IsUnknown rejects shows its number, and any other
        // code shows its block name.
        if (code == 0)
            box->setText(QString());
        else if (IsUnknown(m_slots, i))
            box->setText(QStringLiteral("Unknown Block (%1)").arg(code));
        else
            box->setText(ParameterDefines::BlockNames(code));
        const bool visible = SlotVisible(m_slots, i);
        box->setVisible(visible);
        m_label1[size_t(i)]->setVisible(visible);
    }

    // Only on the first tick: shows and activates the window, gives it focus, and releases the
    // wait cursor taken in Open.
    if (m_showPending) {
        m_showPending = false;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->show();
            if (QMdiArea *area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        } else {
            show();
            raise();
            activateWindow();
        }
        setFocus();
        m_loadingPointer.Release();
    }
}

bool FormProcessOrder::Accepts(OrderLabel::Kind target, const DragItem &source) const
{
    switch (target) {
    case OrderLabel::SlotBox:
        // A slot box takes any item, including Other, which BlockLabel_DragDrop then ignores.
        return true;
    case OrderLabel::PoolItem:
    case OrderLabel::PoolArea:
        // The pool takes only a slot box dragged from a filled slot between 1 and SlotCount.
        return source.kind == DragItem::SlotBox && source.index >= 1 && source.index <= SlotCount
            && m_slots[size_t(source.index)] != 0;
    case OrderLabel::OrderArea:
        return false;
    }
    return false;
}

void FormProcessOrder::Drop(OrderLabel::Kind target, int index, const DragItem &source)
{
    // Drops on the order area are ignored.
    if (target == OrderLabel::SlotBox)
        BlockLabel_DragDrop(index, source);
    else if (target == OrderLabel::PoolItem || target == OrderLabel::PoolArea)
        Label2Image_DragDrop(source);
}

// t is the target slot. A pool item is placed there, and a dragged slot box moves its slot's block
// to t.
void FormProcessOrder::BlockLabel_DragDrop(int t, const DragItem &source)
{
    if (source.kind == DragItem::PoolItem) {
        // Only a pool item that is in the pool can be placed.
        if (!IsBlockCode(source.index) || m_label2[size_t(source.index)]->isHidden())
            return;
        Apply(DropPoolItem(m_slots, source.index, t));
    } else if (source.kind == DragItem::SlotBox) {
        Apply(DropSlot(m_slots, source.index, t));
    }
}

void FormProcessOrder::Label2Image_DragDrop(const DragItem &source)
{
    if (source.kind == DragItem::SlotBox)
        Apply(ReturnToPool(m_slots, source.index));
}

void FormProcessOrder::btnClearBlocks_Click() { Apply(Clear(m_slots)); }

void FormProcessOrder::Apply(const Result &result)
{
    // An operation with no writes changes nothing, not even the shown order.
    if (result.writes.isEmpty())
        return;
    ClassQXPID *device = CurrentDevice();
    if (!device)
        return;
    // A device that has become current since the last tick is read first, so
    // an operation never moves one device's blocks by another's order.
    if (device != m_readDevice.data()) {
        ReadProcessOrder();
        return;
    }
    // Every write is checked before any is made, so a refused value leaves the device and the
    // shown order as they were, reread from the device.
    for (const Write &w : result.writes) {
        if (w.param >= device->ParamCountSoftware() || w.value < device->ParamMin(w.param)
            || w.value > device->ParamMax(w.param)) {
            // The set refuses it with its own message; nothing else is written.
            if (w.param < device->ParamCountSoftware())
                device->SetParamValue(w.param, w.value);
            ReadProcessOrder();
            return;
        }
    }
    // Only after all values pass are they written, the operation's order is taken, and the pool is
    // rebuilt.
    for (const Write &w : result.writes)
        device->SetParamValue(w.param, w.value);
    m_slots = result.order;
    UpdatePool();
}

void FormProcessOrder::CommandHelp_Click()
{
    Global::RunGuarded(
        [this] { Global::Help().HHDisplayTopicURL(this, QStringLiteral("html\\Processing Order.htm")); });
}

void FormProcessOrder::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        CommandHelp_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FormProcessOrder::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the child from also handling F1.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        CommandHelp_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
