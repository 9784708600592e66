/*
 * Shows checkout test 2 as a window built from a block design: status rows for the analog outputs,
 * the frequency/digital outputs and the frequency inputs, plus three framed groups of five level
 * buttons. Choosing a button writes that level's raw value to its auxiliary parameter on the
 * current device, and marks the controller as set when the port is open at that moment. Closing
 * the window chooses the half levels and zero frequency. Restores then lists those same values
 * with their frame titles. LevelTable, Frames and ClosingLevels share one index space of 15
 * levels, five per frame.
 */
#include "FormCheckoutAnalogFreqOutputs.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "ParameterSetHost.h"
#include "BlockParameters.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace P = BlockParameters;

namespace {

// The first two rows sit one in each analog frame. The other four stack in the frequency frame, as
// Design places them.
struct Row
{
    int parameter;
    const char *caption;
};

// Both frequency/digital outputs: the second one's own status, so that it is checked too.
constexpr Row Rows[] = {{P::AnalogOutput::Status(1), "Status"},         {P::AnalogOutput::Status(2), "Status"},
                        {P::FreqDigOutput::Status(1), "Freq Out 1"},    {P::FreqDigOutput::Status(2), "Freq Out 2"},
                        {P::FrequencyInput::Status(1), "Freq Input 1"}, {P::FrequencyInput::Status(2), "Freq Input 2"}};

// One level button: its caption, the auxiliary parameter it writes and the raw value written. Both
// scales reach 10000 at full: +10.0 V gives 10000, and 1250 Hz gives 2500. Indices 0–4, 5–9 and
// 10–14 belong to the three frames in order.
struct Level
{
    const char *caption;
    int parameter;
    qint32 value;
};

// The checkout file links Aux 1 and 2 to the analog outputs, Aux 3 to the frequency output.
constexpr Level LevelTable[FormCheckoutAnalogFreqOutputs::Levels] = {{"+10.0 Volts", P::Aux::Register(1), 10000},
                                                                     {"+7.5 Volts", P::Aux::Register(1), 7500},
                                                                     {"+5.0 Volts", P::Aux::Register(1), 5000},
                                                                     {"+2.5 Volts", P::Aux::Register(1), 2500},
                                                                     {"0 Volts", P::Aux::Register(1), 0},
                                                                     {"+10.0 Volts", P::Aux::Register(2), 10000},
                                                                     {"+7.5 Volts", P::Aux::Register(2), 7500},
                                                                     {"+5.0 Volts", P::Aux::Register(2), 5000},
                                                                     {"+2.5 Volts", P::Aux::Register(2), 2500},
                                                                     {"0 Volts", P::Aux::Register(2), 0},
                                                                     {"0 Hz", P::Aux::Register(3), 0},
                                                                     {"1250 Hz", P::Aux::Register(3), 2500},
                                                                     {"2500 Hz", P::Aux::Register(3), 5000},
                                                                     {"3750 Hz", P::Aux::Register(3), 7500},
                                                                     {"5000 Hz", P::Aux::Register(3), 10000}};

// The three frames, in twips: place and the first level button of each.
struct Frame
{
    const char *title;
    QRect place;
    int firstLevel;
    int levelsTop;
};
// firstLevel indexes LevelTable. levelsTop is the top of the first button inside its frame, and
// LevelStep spaces the next four, e.g. the frequency frame's last button is at 2160 + 4 × 330 =
// 3480.
constexpr Frame Frames[] = {{"Analog Output 1", {120, 120, 2760, 2760}, 0, 900},
                            {"Analog Output 2", {3000, 120, 2760, 2760}, 5, 900},
                            {"Frequency Output", {5880, 120, 3000, 4200}, 10, 2160}};
constexpr int LevelStep = 330;

// Half levels and no frequency stay behind when the window closes.
constexpr int ClosingLevels[] = {2, 7, 10};

// The frame a level button stands in.
const Frame &FrameOf(int level)
{
    // Steps forward while the next frame starts at or before the level. E.g. level 7: frame 1
    // starts at 5 and frame 2 at 10, so f stops at 1. A level past the last start stays in the
    // last frame.
    int f = 0;
    while (f + 1 < int(std::size(Frames)) && level >= Frames[f + 1].firstLevel)
        ++f;
    return Frames[f];
}

} // namespace

// The two analog-output status boxes sit 1260 twips into their frames at one height. The four
// frequency rows start 1680 twips into the third frame and step down 360 each, e.g. Freq Input 2
// (r = 5) is at 480 + 3 × 360 = 1560.
BlockDesign FormCheckoutAnalogFreqOutputs::Design()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Analog & Frequency Outputs"), 0,
                                        QString::fromLatin1(CheckoutTests::HelpTopic), QSize(9000, 5100));
    for (int f = 0; f < 2; ++f)
        d.rows.append(
            BlockRow::Left(QString::fromLatin1(Rows[f].caption), Frames[f].place.left() + 1260, 480, 1200, 285, 1080));
    for (int r = 2; r < int(std::size(Rows)); ++r)
        d.rows.append(BlockRow::Left(QString::fromLatin1(Rows[r].caption), Frames[2].place.left() + 1680,
                                     480 + 360 * (r - 2), 1200, 285, 1500));
    // Each row's parameter is looked up by row index alone; the first argument is ignored.
    d.parameter = [](int, int row) { return Rows[row].parameter; };
    d.entry = BoxEntry::Click;
    d.labelsLink = false;
    d.refresh = RowRefresh::ValuesOnly;
    d.texts.append(BlockText(QStringLiteral("Select each of the Analog and Frequency Output levels and verify output."),
                             QRect(120, 3000, 5640, 600), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("Instructions")));
    d.closeAt = QPoint(7545, 4500);
    return d;
}

// Each frame owns its own button group, so its five levels exclude only one another. A button's id
// and object name carry its LevelTable index.
FormCheckoutAnalogFreqOutputs::FormCheckoutAnalogFreqOutputs(QWidget *parent) : CheckoutTestWindow(Design(), parent)
{
    Fixed(QStringLiteral("Instructions"))->setWordWrap(true);
    for (const Frame &f : Frames) {
        auto *frame = new QGroupBox(QString::fromLatin1(f.title), this);
        frame->setGeometry(Twips::Px(f.place));
        frame->lower(); // behind the rows it frames
        auto *group = new QButtonGroup(frame);
        for (int k = 0; k < 5; ++k) {
            const int i = f.firstLevel + k;
            auto *option = new QRadioButton(QString::fromLatin1(LevelTable[i].caption), frame);
            option->setObjectName(QStringLiteral("OptionLevel(%1)").arg(i));
            option->setGeometry(Twips::Px(QRect(240, f.levelsTop + LevelStep * k, 2400, 285)));
            group->addButton(option, i);
            m_levels[size_t(i)] = option;
            // Only the newly checked button writes. The button unchecked in the same group also
            // emits toggled, with false.
            connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    LevelChosen(i);
            });
        }
        frame->show();
    }
    // The full levels and no frequency to start with.
    for (int i : {0, 5, 10})
        ChooseLevel(i);
}

// Indices outside 0..Levels-1 are ignored. Checking a button that is already checked emits no
// toggle, so nothing is written again.
void FormCheckoutAnalogFreqOutputs::ChooseLevel(int index)
{
    if (index >= 0 && index < Levels)
        m_levels[size_t(index)]->setChecked(true);
}

// Runs inside RunGuarded, and does nothing when no device is current. m_setOnController is set
// only if the port is open at the write, and is never cleared.
void FormCheckoutAnalogFreqOutputs::LevelChosen(int index)
{
    Global::RunGuarded([&] {
        if (ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey())) {
            device->SetParamValue(LevelTable[index].parameter, LevelTable[index].value);
            if (Global::ParameterHost().IsPortOpen())
                m_setOnController = true;
        }
    });
}

// These choices write to the device like any other choice, except in a frame that already shows
// its closing level.
void FormCheckoutAnalogFreqOutputs::Closing()
{
    for (int i : ClosingLevels)
        ChooseLevel(i);
}

// Empty until a level has been written while online, or when no device is current. Otherwise there
// is one entry per closing level, keyed to the current device and named by the frame holding it,
// e.g. level 7 gives Aux 2 at 7500 under "Analog Output 2".
QList<ProgramEndWindow::Restore> FormCheckoutAnalogFreqOutputs::Restores() const
{
    QList<Restore> restores;
    const ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey());
    if (!m_setOnController || !device)
        return restores;
    for (int i : ClosingLevels)
        restores.append(
            {device->Key(), LevelTable[i].parameter, LevelTable[i].value, QString::fromLatin1(FrameOf(i).title)});
    return restores;
}
