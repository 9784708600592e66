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
#include "GlobalModifyParamValue.h"
#include "MDIFormFunctions.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace Twips {
int Px(int twips) { return int(std::lround(twips / 15.0)); }
QRect Px(const QRect &t) { return QRect(Px(t.left()), Px(t.top()), Px(t.width()), Px(t.height())); }
QSize Px(const QSize &t) { return QSize(Px(t.width()), Px(t.height())); }
} // namespace Twips

namespace {
// A label too short for its text grows away from the box it names: leftwards
// when it stands right-aligned to the left of the box, else rightwards.
QRect FittedLabel(QRect place, int needed, Qt::Alignment align)
{
    if (needed <= place.width())
        return place;
    if (align & Qt::AlignRight)
        place.setLeft(qMax(0, place.right() + 1 - needed));
    else
        place.setWidth(needed);
    return place;
}
} // namespace

BlockRow BlockRow::Left(const QString &caption, int left, int top, int width, int height, int labelWidth)
{
    return {caption, QRect(left, top, width, height), QRect(left - 60 - labelWidth, top, labelWidth, height),
            Qt::AlignRight | Qt::AlignVCenter};
}

BlockRow BlockRow::Above(const QString &caption, int left, int top, int width, int height, int labelWidth)
{
    return {caption, QRect(left, top, width, height), QRect(left, top - 240, labelWidth, 225),
            Qt::AlignLeft | Qt::AlignBottom};
}

BlockRow BlockRow::Below(const QString &caption, int left, int top, int width, int height, int labelWidth)
{
    return {caption, QRect(left, top, width, height), QRect(left, top + height + 15, labelWidth, 225),
            Qt::AlignLeft | Qt::AlignTop};
}

BlockWindow::BlockWindow(const BlockDesign &design, const QVector<int> &parameters, int instance, QWidget *parent)
    : QWidget(parent)
    , m_design(design)
    , m_instance(instance)
{
    setAttribute(Qt::WA_DeleteOnClose);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(Twips::Px(design.client));

    // Load: caption, then the rows with their parameter numbers and names.
    if (design.instances) {
        m_tag = QString::number(instance);
        setWindowTitle(design.caption + m_tag);
    } else {
        setWindowTitle(design.caption);
    }
    const ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
    for (int i = 0; i < design.rows.size(); ++i) {
        const BlockRow &row = design.rows[i];
        const int param = i < parameters.size() ? parameters[i] : 0;
        auto *label = new BlockLabel(this);
        label->SetTag(param);
        const QString prefix = QStringLiteral("(%1) ").arg(param);
        label->setText(prefix + row.caption);
        const bool named = device && param >= 0 && param < device->ParamCountSoftware();
        label->setToolTip(prefix + (named ? device->ParamName(param) : QString()));
        label->setAlignment(row.labelAlign);
        label->setGeometry(FittedLabel(Twips::Px(row.label.translated(design.origin)), label->sizeHint().width(),
                                       row.labelAlign));
        auto *box = new ParamTextBox(this);
        box->setGeometry(Twips::Px(row.box.translated(design.origin)));
        m_labels.append(label);
        m_boxes.append(box);

        if (design.entry == BoxEntry::MouseDown)
            connect(box, &ParamTextBox::MouseDown, this, [this, i](int button, int shift, int, int) {
                Text1_MouseDown(i, button, shift);
            });
        else
            connect(box, &ParamTextBox::Click, this, [this, i] { Text1_Click(i); });
        connect(box, &ParamTextBox::EnterPressed, this, [this, i] { Text1_KeyPress(i); });
        if (design.labelsLink)
            connect(label, &BlockLabel::MouseDown, this, [this, i](int button, int shift, int x, int y) {
                Label1_MouseDown(i, button, shift, x, y);
            });
    }
    for (const BlockText &t : design.texts) {
        auto *text = new QLabel(t.text, this);
        text->setGeometry(Twips::Px(t.place.translated(design.origin)));
        text->setAlignment(t.align);
    }

    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setGeometry(Twips::Px(QRect(design.closeAt + design.origin, design.buttonSize)));
    connect(m_commandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setGeometry(Twips::Px(QRect(design.helpAt + design.origin, design.buttonSize)));
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });

    // F1 works wherever the focus is in the window.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { TimerUpdateScreen_Timer(); });
    m_timer->start();

    MDIFormFunctions::RegisterForm(this);
}

BlockWindow::~BlockWindow() = default;

BlockLabel *BlockWindow::Label1(int index) const { return m_labels.value(index); }
ParamTextBox *BlockWindow::Text1(int index) const { return m_boxes.value(index); }

void BlockWindow::RefreshRows()
{
    Global::RefreshBlockForm(*this, RowCount() - 1);
}

void BlockWindow::TimerUpdateScreen_Timer()
{
    // A refresh that fails would fail again at every tick: report it once and stop.
    if (!Global::RunGuarded([this] { RefreshRows(); }))
        m_timer->stop();
}

void BlockWindow::CommandHelp_Click()
{
    Global::RunGuarded([this] { Global::Help().HHDisplayTopicURL(this, m_design.helpTopic); });
}

void BlockWindow::CommandClose_Click()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void BlockWindow::EditRow(int index)
{
    const int param = m_labels[index]->Tag();
    Global::RunGuarded([param] { Global::ModifyParamValue(Global::MainDevices().AvxQx(), Global::CurrentDeviceKey(), param); });
}

void BlockWindow::Text1_MouseDown(int index, int button, int shift)
{
    const int param = m_labels[index]->Tag();
    Global::RunGuarded([=] { Global::ParamBoxMouseDown(button, shift, param); });
}

void BlockWindow::Text1_Click(int index) { EditRow(index); }

void BlockWindow::Text1_KeyPress(int index) { EditRow(index); }

void BlockWindow::Label1_MouseDown(int, int, int, int, int) {}

void BlockWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_design.drawing)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(1 / 15.0, 1 / 15.0);
    painter.translate(m_design.origin);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(15);
    painter.setPen(pen);
    QFont f = font();
    f.setPixelSize(11 * 15);
    painter.setFont(f);
    m_design.drawing(painter);
}

bool BlockWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        CommandHelp_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BlockWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        CommandHelp_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}
