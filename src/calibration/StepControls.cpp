#include "StepControls.h"

#include "BlockWindow.h"
#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "ClassQXPID.h"
#include "RegisterMap.h"
#include "TextBoxFunctions.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace StepControls {

QLabel *Text(QWidget *parent, const QString &name, const QString &text, const QRect &twips)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(Twips::Px(twips));
    return label;
}

QGroupBox *Frame(QWidget *parent, const QString &name, const QString &caption, const QRect &twips)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(Twips::Px(twips));
    return frame;
}

QLineEdit *Entry(QWidget *parent, const QString &name, const QRect &twips, bool readOnly)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    box->setGeometry(Twips::Px(twips));
    return box;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(Twips::Px(twips));
    return button;
}

namespace {
constexpr int LineHeight = 225;
constexpr int Gap = 45;
}

QLabel *Column::Add(const QString &text, int lines, const QString &name)
{
    QLabel *label = Text(m_parent, name, text, QRect(m_left, m_y, m_width, lines * LineHeight));
    m_y += lines * LineHeight + Gap;
    return label;
}

void LoadcellStep(QWidget *p, int step, const LoadcellBoxes &names)
{
    const QString n = QString::number(step);
    Text(p, QStringLiteral("Label71"),
         QStringLiteral("NOTE: Skip this step! It appears that a loadcell is not being used in this application. "),
         QRect(240, 1500, 9015, 450));
    Column c(p, 240, 300, 9015);
    c.Add(n + QStringLiteral(".1) Remove any loading on the loadcell sensors."), 1, QStringLiteral("Label56"));
    c.Add(n + QStringLiteral(".2) If a loadcell amplifier card is used, adjust it to its minimum unipolar output, "
                             "typically 0.0 VDC."),
          1, QStringLiteral("Label55"));
    c.Add(n + QStringLiteral(".3) Click the 0% Calibration Button."), 1, QStringLiteral("Label34"));
    c.Add(n + QStringLiteral(".4) Apply a known calibrating force* (hung weights) and enter it. With the full load "
                             "force (") + names.fullLoadSource
              + QStringLiteral(") it gives the maximum status value and input voltage, the signal being calibrated "
                               "to 90% of the input range."),
          3, QStringLiteral("Label57"));
    c.Add(n + QStringLiteral(".5) The amplifier output must not exceed the maximum status value and input voltage."),
          1, QStringLiteral("Label58"));
    c.Add(n + QStringLiteral(".6) When the input is so adjusted, click \"100% Calibration\"."), 1,
          QStringLiteral("Label68"));
    const int top = c.Y();
    // The rows' frames span the page, so the volts boxes and the 0% button sit beside their rows;
    // the force boxes follow below in two columns.
    QGroupBox *present = Frame(p, QStringLiteral("Frame5"), QString(), QRect(120, top, FullWidth, 620));
    present->setTitle(QString());
    QGroupBox *zero = Frame(p, QStringLiteral("FrameMinInput(1)"), QString(), QRect(120, top + 650, FullWidth, 620));
    Button(zero, names.zeroButton, QStringLiteral("0% Calibration"), QRect(6600, 200, 1800, 375));
    QGroupBox *max = Frame(p, QStringLiteral("FrameMaxInput(1)"), QString(), QRect(120, top + 1300, FullWidth, 950));
    Text(max, QStringLiteral("Label64"), QStringLiteral("100% Calibration Setting Based on Present Input:"),
         QRect(240, 620, 4700, 285));
    Entry(max, names.setting, QRect(5000, 620, 1000, 285), true);
    Button(max, QStringLiteral("btn100LoadcellCal"), QStringLiteral("100% Calibration"), QRect(6600, 250, 1800, 375));
    QGroupBox *forces = Frame(p, QStringLiteral("Frame4"), QString(), QRect(120, top + 2300, FullWidth, 700));
    const QString labels[4] = {QStringLiteral("Full Load Force:"), QStringLiteral("Calibrating Force:"),
                               QStringLiteral("Max Status Value:"), QStringLiteral("Maximum Input Voltage:")};
    const QString boxes[4] = {names.fullLoad, names.force, names.maxStatus, names.voltage};
    for (int k = 0; k < 4; ++k) {
        const int x = k < 2 ? 120 : 4800;
        const int y = 120 + (k % 2) * 285;
        Text(forces, QString(), labels[k], QRect(x, y, 2400, 255));
        Entry(forces, boxes[k], QRect(x + 2500, y, 1000, 255), k != 1); // only the calibrating force is typed
    }
    Text(p, QStringLiteral("Label18"), QStringLiteral("*Calibrating force: hung weights, not above the full load force."),
         QRect(240, top + 3050, 5700, 225));
    Text(p, QStringLiteral("Label32"), QStringLiteral("**Red indicates values are too high."),
         QRect(6000, top + 3050, 3450, 225));
}

void InputCalibration(QWidget *parent, int y, const InputFrames &f)
{
    QGroupBox *present = Frame(parent, f.present, QString(), QRect(120, y, FullWidth, 620));
    if (!f.presentLabel.isEmpty())
        Text(present, f.presentLabel, QStringLiteral("Present Input:"), QRect(120, 0, 2400, 225));
    QGroupBox *minimum = Frame(parent, f.minimum, QStringLiteral("Input 0% (Minimum) Signal"),
                               QRect(120, y + 650, FullWidth, 620));
    if (!f.minimumButton.isEmpty())
        Button(minimum, f.minimumButton, QStringLiteral("0% Auto"), QRect(6600, 200, 1500, 375));
    QGroupBox *maximum = Frame(parent, f.maximum, f.maximumTitle, QRect(120, y + 1300, FullWidth, 620));
    if (!f.maximumButton.isEmpty())
        Button(maximum, f.maximumButton, f.maximumCaption, QRect(6600, 200, 1500, 375));
}

namespace {
constexpr int MethodCount = 5;
constexpr int OffScreen = -20000;
} // namespace

QVector<QGroupBox *> DiameterFrames(QWidget *page, const QStringList &captions)
{
    QVector<QGroupBox *> frames;
    for (int i = 0; i < MethodCount; ++i) {
        QGroupBox *f = Frame(page, QStringLiteral("fraDiaCalMethod(%1)").arg(i), captions.value(i),
                             QRect(0, 0, 9495, 4935));
        f->move(Twips::Px(OffScreen), 0);
        f->setEnabled(false);
        frames << f;
    }
    return frames;
}

void DiameterMethodTexts(const QVector<QGroupBox *> &method, int step)
{
    Text(method[0], QString(),
         QStringLiteral("The Diameter Select parameter is set to NONE. Please review your settings before "
                        "proceeding."),
         QRect(240, 600, 9000, 450));
    for (int m : {2, 3}) {
        Text(method[m], QString(), QStringLiteral("%1.1) Enter the Material thickness in inches:").arg(step),
             QRect(240, 400, 4000, 285));
        Text(method[m], QString(),
             QStringLiteral("%1.2) Enter the encoder resolution in pulses per revolution.").arg(step),
             QRect(240, 850, 4000, 285));
    }
    Text(method[3], QString(), QStringLiteral("%1.3) Enter the length per revolution in inches:").arg(step),
         QRect(240, 1300, 4000, 285));
}

int DiameterFrameOf(qint32 value) { return value >= 0 && value < MethodCount ? int(value) : -1; }

int DiameterMethodResult(qint32 value) { return DiameterFrameOf(value) < 0 ? 0 : int(value); }

int ShowDiameterMethod(CalibrationAssistant &window)
{
    qint32 value = -1;
    CalibrationAssistant::Quietly([&] {
        if (const ClassQXPID *device = window.Device())
            value = device->ParamValue(DIAMETER_SELECT_PARAM);
    });
    const int shown = DiameterFrameOf(value);
    for (int i = 0; i < MethodCount; ++i) {
        QWidget *frame = window.Control(QStringLiteral("fraDiaCalMethod(%1)").arg(i));
        if (!frame)
            continue;
        frame->move(i == shown ? QPoint(0, 0) : QPoint(Twips::Px(OffScreen), 0));
        frame->setEnabled(i == shown);
        if (i == shown)
            frame->raise();
    }
    return DiameterMethodResult(value);
}

void SetShown(const CalibrationAssistant &window, const QStringList &names, bool shown)
{
    for (const QString &name : names)
        if (QWidget *w = window.Control(name))
            w->setVisible(shown);
}

void SetEnabled(const CalibrationAssistant &window, const QStringList &names, bool enabled)
{
    for (const QString &name : names)
        if (QWidget *w = window.Control(name))
            w->setEnabled(enabled);
}

bool Shown(const CalibrationAssistant &window, const QString &name)
{
    const QWidget *w = window.Control(name);
    return w && !w->isHidden();
}

void SkipMark(CalibrationAssistant &window, int tab)
{
    CalibrationTabStrip *tabs = window.TabStrip();
    if (tabs && tabs->SelectedTab() != tab)
        tabs->SetTabIcon(tab, 2);
}

void ShowSkipped(CalibrationAssistant &window, int tab, const QString &note, const QStringList &content, bool skipped)
{
    SetShown(window, {note}, skipped);
    if (skipped)
        SkipMark(window, tab);
    SetShown(window, content, !skipped);
}

void FocusBox(const CalibrationAssistant &window, const QString &name, bool selectAll)
{
    auto *box = window.ControlAs<QLineEdit>(name);
    if (!box)
        return;
    box->setFocus();
    if (selectAll)
        TextBoxFunctions::SelectAllText(box);
}

} // namespace StepControls
