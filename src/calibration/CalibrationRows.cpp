// The live rows of an assistant: their refresh, volts boxes, editing and
// Up/Down with press-and-hold; the capture buttons and the loadcell
// calculation that write into them.

#include "BlockControls.h"
#include "BlockWindow.h"
#include "CalcText.h"
#include "CalibrationAssistant.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalModifyParamValue.h"
#include "GlobalParamState.h"
#include "HoldButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

using namespace Assistant;

namespace {

constexpr int KeyEnter = 13;
// Default size of a row's value box, used when the design gives the row no place; the other widths
// space the label, volts and arrow controls around that box in the same units.
constexpr int BoxHeight = 285;
constexpr int BoxWidth = 1200;
constexpr int VoltsLabelWidth = 1500;
constexpr int OwnVoltsLabelWidth = 2400;
constexpr int VoltsWidth = 800;
constexpr int ArrowWidth = 300;
constexpr int Spacing = 60;
// The loadcell: the highest status the full load force may give, and the
// margin between that status and the 100% calibration written.
constexpr double MaxLoadcellStatus = 3720.0;
constexpr double CalibrationMargin = 1.1;
// Text colour of the present status and its volts box while the status exceeds the max status
// value or either cannot be read.
const QColor TooHigh(255, 0, 0);

// Sets a widget's text colour; if the palette already has that colour it returns early, so a tick
// that changes nothing sets no palette.
void SetTextColour(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    if (p.color(QPalette::Text) == colour)
        return;
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// The step of a held button: four bands of ten ticks.
int HoldStep(int ticks)
{
    // Ticks 1 to 10 step by 1, 11 to 20 by 10, 21 to 30 by 100 and 31 onward by 1000. For example,
    // the 25th tick of a hold moves the value by 100.
    if (ticks <= 10)
        return 1;
    if (ticks <= 20)
        return 10;
    if (ticks <= 30)
        return 100;
    return 1000;
}

} // namespace

// ---------------------------------------------------------------- building

void CalibrationAssistant::BuildRows()
{
    // One Row for each design row, so row indexes match the design's; a row the design marks as
    // not existing keeps null controls and NoParam, and the accessors and refreshes skip it.
    m_rows = QVector<Row>(m_design.rows.size());
    for (int i = 0; i < m_design.rows.size(); ++i) {
        const RowDesign &d = m_design.rows[i];
        if (!d.exists)
            continue;
        Row &row = m_rows[i];
        const QRect box = d.place.at.isNull() ? QRect(0, 0, BoxWidth, BoxHeight) : d.place.at;
        Place at = d.place;

        row.label = new QLabel(d.caption, m_parking);
        row.label->setObjectName(AssistantDesign::Name(m_design.labelArray, i));
        row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label ends Spacing to the left of the box and takes its own width. For example, with
        // a box at left 2000 and a label 1000 wide, the label spans 940 to 1939.
        at.at = QRect(box.left() - Spacing - d.labelWidth, box.top(), d.labelWidth, box.height());
        PlaceControl(row.label, at);

        row.box = new ParamTextBox(m_parking);
        row.box->setObjectName(AssistantDesign::Name(m_design.boxArray, i));
        row.box->setReadOnly(true);
        at.at = box;
        PlaceControl(row.box, at);
        connect(row.box, &ParamTextBox::Click, this, [this, i] { txtCal_Click(i); });
        connect(row.box, &ParamTextBox::EnterPressed, this, [this, i] { txtCal_KeyPress(i, KeyEnter); });

        // `right` follows the rightmost control placed so far, so the Up/Down pair goes after the
        // volts box when there is one and after the value box otherwise.
        int right = box.right() + 1;
        if (d.volts) {
            const bool ownCaption = !d.voltsCaption.isEmpty();
            const int labelWidth = ownCaption ? OwnVoltsLabelWidth : VoltsLabelWidth;
            row.voltsLabel = new QLabel(ownCaption ? d.voltsCaption : QStringLiteral("Volts:"), m_parking);
            row.voltsLabel->setObjectName(AssistantDesign::Name(QStringLiteral("labVolts"), i));
            row.voltsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            at.at = QRect(right + Spacing, box.top(), labelWidth, box.height());
            PlaceControl(row.voltsLabel, at);
            row.volts = new QLineEdit(m_parking);
            row.volts->setObjectName(AssistantDesign::Name(QStringLiteral("txtVolts"), i));
            row.volts->setReadOnly(true);
            at.at = QRect(right + 2 * Spacing + labelWidth, box.top(), VoltsWidth, box.height());
            PlaceControl(row.volts, at);
            right = at.at.right() + 1;
        }
        if (d.upDown) {
            row.up = new HoldButton(QStringLiteral("\u25B2"), m_parking);
            row.up->setObjectName(AssistantDesign::Name(QStringLiteral("cmdAdjParamUp"), i));
            row.down = new HoldButton(QStringLiteral("\u25BC"), m_parking);
            row.down->setObjectName(AssistantDesign::Name(QStringLiteral("cmdAdjParamDn"), i));
            at.at = QRect(right + Spacing, box.top(), ArrowWidth, box.height());
            PlaceControl(row.up, at);
            at.at.translate(ArrowWidth, 0);
            PlaceControl(row.down, at);
            // Both arrows share the same three handlers, which are told the row and the direction;
            // the row index is captured by value, so each lambda keeps its own row.
            for (const bool up : {true, false}) {
                HoldButton *b = up ? row.up : row.down;
                connect(b, &HoldButton::MouseDown, this, [this, i, up] { cmdAdjParam_MouseDown(i, up); });
                connect(b, &QPushButton::clicked, this, [this, i, up] { cmdAdjParam_Click(i, up); });
                connect(b, &HoldButton::MouseUp, this, [this, up] { cmdAdjParam_MouseUp(up); });
            }
        }
    }
}

void CalibrationAssistant::BuildCaptures()
{
    // An existing control of the same name is reused as the capture button; otherwise a new one is
    // made, placed where the design's places say or else at the capture's own place. The click
    // handler is connected in either case.
    for (const Capture &c : m_design.captures) {
        auto *b = ControlAs<QPushButton>(c.button);
        if (!b) {
            b = new QPushButton(c.caption, m_parking);
            b->setObjectName(c.button);
            PlaceControl(b, m_design.places.contains(c.button) ? m_design.places.value(c.button) : c.place);
        }
        const QString name = c.button;
        connect(b, &QPushButton::clicked, this, [this, name] { Capture_Click(name); });
        // A box-sourced capture needs its source box, which is created when the assistant has not
        // built it.
        if (c.source == Capture::FromBox && !Box(c.box)) {
            auto *box = new QLineEdit(m_parking);
            box->setObjectName(c.box);
            PlaceControl(box, m_design.places.value(c.box));
        }
    }
}

void CalibrationAssistant::BuildLoadcell()
{
    if (!m_design.loadcell)
        return;
    const Loadcell &lc = *m_design.loadcell;
    // Missing loadcell boxes are created; an empty name is skipped.
    for (const QString &name : {lc.fullLoadFrom, lc.fullLoad, lc.force, lc.maxStatus, lc.voltage, lc.setting}) {
        if (name.isEmpty() || Box(name))
            continue;
        auto *box = new QLineEdit(m_parking);
        box->setObjectName(name);
        PlaceControl(box, m_design.places.value(name));
    }
    // The three computed boxes are shown to the user but are not edited by them.
    for (const QString &name : {lc.maxStatus, lc.voltage, lc.setting})
        Box(name)->setReadOnly(true);
    // With computeOnChange set, every edit of either force recomputes the ratio, max status and
    // voltage.
    if (lc.computeOnChange) {
        connect(Box(lc.fullLoad), &QLineEdit::textChanged, this, [this] { LoadcellCompute(); });
        connect(Box(lc.force), &QLineEdit::textChanged, this, [this] { LoadcellCompute(); });
    }
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = ControlAs<QPushButton>(name);
        if (!b) {
            b = new QPushButton(caption, m_parking);
            b->setObjectName(name);
            PlaceControl(b, m_design.places.value(name));
        }
        return b;
    };
    connect(button(lc.button, QStringLiteral("100% Calibration")), &QPushButton::clicked, this,
            [this] { btn100LoadcellCal_Click(); });
    if (!lc.swapButton.isEmpty())
        connect(button(lc.swapButton, QStringLiteral("Swap Bias && Gain Settings")), &QPushButton::clicked, this,
                [this] { btnSwapBiasGain_Click(); });
}

// ---------------------------------------------------------------- access

QLabel *CalibrationAssistant::RowLabel(int row) const
{
    // Each row accessor returns null, an empty tag or NoParam for an index outside the rows, as
    // well as for a row that lacks that control.
    return row >= 0 && row < m_rows.size() ? m_rows[row].label : nullptr;
}

ParamTextBox *CalibrationAssistant::RowBox(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].box : nullptr;
}

QLabel *CalibrationAssistant::VoltsLabel(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].voltsLabel : nullptr;
}

QLineEdit *CalibrationAssistant::VoltsBox(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].volts : nullptr;
}

HoldButton *CalibrationAssistant::UpButton(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].up : nullptr;
}

HoldButton *CalibrationAssistant::DownButton(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].down : nullptr;
}

QString CalibrationAssistant::RowTag(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].tag : QString();
}

int CalibrationAssistant::RowParam(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].param : IODiscovery::NoParam;
}

int CalibrationAssistant::FunctionIO(int entry) const
{
    // Any entry outside the discovery's list, negative ones included, counts as no connection.
    return entry >= 0 && entry < m_io.functionIO.size() ? m_io.functionIO[entry] : 0;
}

// ---------------------------------------------------------------- refresh

void CalibrationAssistant::RefreshRows()
{
    // Each step runs on its own through Quietly, so an error in one hook or refresh does not stop
    // the remaining steps or the later rows.
    for (int i = 0; i < m_rows.size(); ++i) {
        Quietly([&] { BeforeRow(i); });
        if (m_design.rows[i].hideWhenLinked)
            Quietly([&] { ApplyLinkedRule(i); });
        Quietly([&] { RefreshRow(i); });
        Quietly([&] { AfterRow(i); });
    }
}

void CalibrationAssistant::RefreshRow(int row)
{
    const Row &r = m_rows[row];
    // This skips rows without a box or parameter; Device() returns null once the device has gone,
    // so nothing is read after that.
    if (!r.box || r.param == IODiscovery::NoParam || !Device())
        return;
    Global::RefreshParamBox(*m_devices, m_key, *r.box, r.param);
}

void CalibrationAssistant::ApplyLinkedRule(int row)
{
    const Row &r = m_rows[row];
    if (!r.up || r.param == IODiscovery::NoParam || !Device())
        return;
    // While another parameter drives this one as a link destination, both arrows are hidden; they
    // are shown again once the state changes.
    const bool linked = Global::GetParamState(*m_devices, m_key, r.param) == ParamStateLinkedDestination;
    r.up->setVisible(!linked);
    r.down->setVisible(!linked);
}

void CalibrationAssistant::RefreshVolts(int group)
{
    const VoltsGroup &g = m_design.volts[group];
    // A negative entry means the group always shows volts: the values are recomputed but
    // visibility is never changed. Otherwise the function entry's connection must be analog for
    // the boxes to be shown.
    const bool always = g.entry < 0;
    const bool analog = always || IODiscovery::IsAnalog(FunctionIO(g.entry));
    for (int i : g.rows) {
        Quietly([&] {
            const Row &r = m_rows[i];
            if (!r.volts)
                return;
            if (analog) {
                // Volts are only rewritten when the row's box holds a number, so an unreadable
                // value keeps the last volts shown.
                if (const auto counts = CalcText::Number(r.box->text())) {
                    const double volts = CalcText::Volts(*counts);
                    r.volts->setText(g.twoDecimals ? CalcText::Fixed00(volts) : CalcText::Plain(volts));
                }
                if (always)
                    return;
                if (g.withCaption && r.voltsLabel)
                    r.voltsLabel->setVisible(true);
                r.volts->setVisible(true);
            } else {
                if (g.withCaption && r.voltsLabel)
                    r.voltsLabel->setVisible(false);
                r.volts->setVisible(false);
                // A captioned group also clears the hidden volts, so stale volts never reappear
                // when the input becomes analog again.
                if (g.withCaption)
                    r.volts->setText(QString());
            }
        });
    }
}

// ---------------------------------------------------------------- editing

void CalibrationAssistant::txtCal_Click(int row)
{
    const int param = RowParam(row);
    if (param == IODiscovery::NoParam || !Device())
        return;
    // Hands the row's parameter to Global::ModifyParamValue inside Global::RunGuarded; a row
    // without a parameter, or a device that has gone, does nothing.
    Global::RunGuarded([&] { Global::ModifyParamValue(*m_devices, m_key, param, std::nullopt, 0); });
}

void CalibrationAssistant::txtCal_KeyPress(int row, int key)
{
    if (key == KeyEnter)
        txtCal_Click(row);
}

void CalibrationAssistant::cmdAdjParam_MouseDown(int row, bool up)
{
    // The parameter is fixed at the press, and the tick count restarts, so every hold begins with
    // steps of 1. Both timers share this state.
    m_holdParam = RowParam(row);
    m_holdTicks = 0;
    (up ? m_tmrAdjParamUp : m_tmrAdjParamDn)->start();
}

void CalibrationAssistant::cmdAdjParam_MouseUp(bool up)
{
    (up ? m_tmrAdjParamUp : m_tmrAdjParamDn)->stop();
    // Clearing this flag lets the next plain click step by one again.
    m_holdStepped = false;
}

void CalibrationAssistant::cmdAdjParam_Click(int row, bool up)
{
    // The click that ends a press that has repeated adds nothing.
    if (m_holdStepped)
        return;
    const int param = RowParam(row);
    if (param == IODiscovery::NoParam)
        return;
    ClassQXPID *device = Device();
    // Only what the editor would let the user change.
    if (!device || !Global::EditorMayOpen(*m_devices, m_key, param))
        return;
    Quietly([&] {
        // The sum is taken in 64 bits, so v + 1 at the 32-bit maximum cannot overflow; a value
        // already at its limit is left unchanged.
        const qint64 v = device->ParamValue(param);
        if (up && v + 1 <= device->ParamMax(param))
            device->SetParamValue(param, qint32(v + 1));
        else if (!up && v - 1 >= device->ParamMin(param))
            device->SetParamValue(param, qint32(v - 1));
    });
}

void CalibrationAssistant::tmrAdjParamUp_Timer() { HoldTick(true); }

void CalibrationAssistant::tmrAdjParamDn_Timer() { HoldTick(false); }

void CalibrationAssistant::HoldTick(bool up)
{
    m_holdStepped = true;
    // The count stops at 31, the first tick of the 1000 band, so the 16-bit counter cannot
    // overflow however long the button is held.
    if (m_holdTicks < 31)
        ++m_holdTicks;
    const int step = HoldStep(m_holdTicks);
    if (m_holdParam == IODiscovery::NoParam)
        return;
    ClassQXPID *device = Device();
    if (!device || !Global::EditorMayOpen(*m_devices, m_key, m_holdParam))
        return;
    Quietly([&] {
        const qint64 v = device->ParamValue(m_holdParam);
        const qint64 limit = up ? device->ParamMax(m_holdParam) : device->ParamMin(m_holdParam);
        const qint64 next = up ? v + step : v - step;
        // A step that would pass the limit lands on the limit instead. For example, with a value
        // of 995, a max of 1000 and a step of 10, the next value is 1005, so 1000 is written; on
        // the next tick v equals the limit and nothing is written.
        if (up ? next <= limit : next >= limit)
            device->SetParamValue(m_holdParam, qint32(next));
        else if (v != limit)
            device->SetParamValue(m_holdParam, qint32(limit));
    });
}

// ---------------------------------------------------------------- captures

bool CalibrationAssistant::WriteRow(int row, qint32 value)
{
    const int param = RowParam(row);
    if (param == IODiscovery::NoParam)
        return false;
    ClassQXPID *device = Device();
    // Parameters at or beyond the device's software parameter count are not written.
    if (!device || param >= device->ParamCountSoftware())
        return false;
    device->SetParamValue(param, value);
    return true;
}

void CalibrationAssistant::Capture_Click(const QString &button)
{
    const Capture *found = nullptr;
    // The search does not stop at the first match, so if several captures share a button name, the
    // last one is used.
    for (const Capture &c : m_design.captures)
        if (c.button == button)
            found = &c;
    if (!found)
        return;
    const Capture &c = *found;
    // If the target row has no parameter, nothing is captured; the user is told only when the
    // capture is marked `set`.
    if (RowParam(c.target) == IODiscovery::NoParam) {
        if (c.set)
            Global::ShowMessage(QStringLiteral("Nothing was set: the input of this value was not found on the device."),
                                MessageStyle::Exclamation, QString());
        return;
    }
    QString text;
    Quietly([&] {
        switch (c.source) {
        // A row source gives empty text when that row has no parameter. A status source reads the
        // Status property of the input connected to the function entry and formats it with the
        // device's attributes.
        case Capture::FromRow:
            if (RowParam(c.row) != IODiscovery::NoParam)
                text = RowBox(c.row)->text();
            break;
        case Capture::FromBox:
            text = Box(c.box)->text();
            break;
        case Capture::FromStatus: {
            const int connection = FunctionIO(c.entry);
            ClassQXPID *device = Device();
            if (connection != 0 && device) {
                const int status = IODiscovery::InputProperty(connection, Status);
                text = m_devices->QXFormat(device->ParamValue(status), device->ParamAttributes(status), 0);
            }
            break;
        }
        }
    });
    // The value is written only if the text parses as digits, but the target box is given the text
    // regardless, empty text included. The write and the display are separate so that an error in
    // one does not prevent the other.
    Quietly([&] {
        if (const auto value = CalcText::DigitsValue(text))
            WriteRow(c.target, *value);
    });
    Quietly([&] { RowBox(c.target)->setText(text); });
}

// ---------------------------------------------------------------- loadcell

void CalibrationAssistant::CopyFullLoad()
{
    if (!m_design.loadcell)
        return;
    Quietly([&] { Box(m_design.loadcell->fullLoad)->setText(Box(m_design.loadcell->fullLoadFrom)->text()); });
}

void CalibrationAssistant::LoadcellCompute()
{
    if (!m_design.loadcell)
        return;
    Quietly([&] {
        const Loadcell &lc = *m_design.loadcell;
        QLineEdit *maxStatus = Box(lc.maxStatus);
        QLineEdit *voltage = Box(lc.voltage);
        const auto full = CalcText::Number(Box(lc.fullLoad)->text());
        const auto force = CalcText::Number(Box(lc.force)->text());
        // EitherForce clears the results when either force is missing, CalibratingForce only when
        // the calibrating force is missing; in any other mode, missing forces leave the old
        // results in place.
        const bool empty = (lc.empty == Loadcell::EitherForce && (!full || !force))
            || (lc.empty == Loadcell::CalibratingForce && !force);
        if (empty) {
            maxStatus->setText(QString());
            voltage->setText(QString());
            return;
        }
        if (!force || !full || *force <= 0)
            return;
        // For example, a full load of 500 and a calibrating force of 100 give a ratio of 5.00, a
        // max status of 3720 / 5 = 744, and the volts of 744. A ratio that rounds to 0 is still
        // stored, but the boxes are left as they were.
        const double ratio = CalcText::Round(*full / *force, 2);
        SetForceRatio(ratio);
        if (ratio == 0)
            return;
        const auto status = CalcText::ToInt32(MaxLoadcellStatus / ratio);
        if (!status)
            return;
        maxStatus->setText(QString::number(*status));
        voltage->setText(CalcText::Plain(CalcText::Volts(*status)));
    });
}

void CalibrationAssistant::LoadcellTick()
{
    if (!m_design.loadcell)
        return;
    const Loadcell &lc = *m_design.loadcell;
    ParamTextBox *present = RowBox(lc.statusRow);
    if (!present)
        return;
    const auto status = CalcText::Number(present->text());
    Quietly([&] {
        if (!status)
            return;
        // The suggested setting is the present status times the ratio times the margin. For
        // example, a status of 700 with a ratio of 5 gives 700 × 5 × 1.1 = 3850; the box is
        // written only when ToInt16 returns a value.
        if (const auto setting = CalcText::ToInt16(*status * ForceRatio() * CalibrationMargin))
            Box(lc.setting)->setText(QString::number(*setting));
    });
    Quietly([&] {
        const auto maximum = CalcText::Number(Box(lc.maxStatus)->text());
        const auto s16 = status ? CalcText::ToInt16(*status) : std::nullopt;
        const auto m16 = maximum ? CalcText::ToInt16(*maximum) : std::nullopt;
        // If either number cannot be read or converted, the text turns red as well; otherwise it
        // takes the full row's text colour, or the window's when there is no full row.
        const bool red = !s16 || !m16 || *s16 > *m16;
        QColor colour = TooHigh;
        if (!red) {
            ParamTextBox *full = RowBox(lc.fullRow);
            colour = full ? full->palette().color(QPalette::Text) : palette().color(QPalette::Text);
        }
        SetTextColour(present, colour);
        SetTextColour(VoltsBox(lc.statusRow), colour);
    });
}

void CalibrationAssistant::btn100LoadcellCal_Click()
{
    if (!m_design.loadcell)
        return;
    const Loadcell &lc = *m_design.loadcell;
    QLineEdit *maxStatus = Box(lc.maxStatus);
    QLineEdit *setting = Box(lc.setting);
    if (!maxStatus || !setting)
        return;
    const auto maximum = CalcText::Number(maxStatus->text());
    // With a max status and a numeric setting, the setting is written into the full row only if it
    // does not exceed the max status; otherwise the user gets a message.
    if (maximum && CalcText::IsNumber(setting->text())) {
        const auto value = CalcText::DigitsValue(setting->text());
        ParamTextBox *present = RowBox(lc.statusRow);
        const auto status = present ? CalcText::Number(present->text()) : std::nullopt;
        const auto s32 = status ? CalcText::ToInt32(*status) : std::nullopt;
        const auto m32 = CalcText::ToInt32(*maximum);
        // Without a present status there is nothing to compare: nothing is written.
        if (!s32 || !m32 || !value || RowParam(lc.fullRow) == IODiscovery::NoParam)
            return;
        if (*m32 >= *s32) {
            Quietly([&] { WriteRow(lc.fullRow, *value); });
            Quietly([&] { RowBox(lc.fullRow)->setText(setting->text()); });
        } else {
            Global::ShowMessage(QStringLiteral("Input must be less than or equal to Max Status Value"),
                                MessageStyle::OkOnly, QString());
        }
        return;
    }
    QLineEdit *full = Box(lc.fullLoad);
    QLineEdit *force = Box(lc.force);
    // Without a setting to write, the click stays silent when both forces are numbers and
    // otherwise asks for them.
    if (full && force && CalcText::IsNumber(full->text()) && CalcText::IsNumber(force->text()))
        return;
    Global::ShowMessage(QStringLiteral("Please enter Full Load and Calibrating Forces"), MessageStyle::OkOnly,
                        QString());
}

void CalibrationAssistant::btnSwapBiasGain_Click()
{
    // The bias and gain are always rows 6 and 7 of the design.
    constexpr int BiasRow = 6;
    constexpr int GainRow = 7;
    const int bias = RowParam(BiasRow);
    const int gain = RowParam(GainRow);
    ClassQXPID *device = Device();
    if (bias == IODiscovery::NoParam || gain == IODiscovery::NoParam || !device)
        return;
    // Both values are read before either is written, so the swap is exact. For example, a bias of
    // 120 and a gain of 340 become a bias of 340 and a gain of 120.
    const qint32 oldBias = device->ParamValue(bias);
    const qint32 oldGain = device->ParamValue(gain);
    Quietly([&] { device->SetParamValue(bias, oldGain); });
    Quietly([&] { device->SetParamValue(gain, oldBias); });
}
