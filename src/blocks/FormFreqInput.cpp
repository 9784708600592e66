/*
 * Builds the designs of the two frequency input windows and the window class of input 2. Each
 * design's parameter table is indexed by row, so a table's order must match its row list. A
 * simulator bar for each input writes the input's Status through Simulate. FormFreqInput adds
 * Text2. Text2 joins the two count rows, which are hidden but keep their parameter numbers in
 * their label tags, into one value that RefreshOwn rewrites.
 */
#include "FormFreqInput.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "GlobalDevices.h"
#include "InputBlockLayout.h"
#include "BlockParameters.h"

#include <QPainter>
#include <cmath>

namespace P = BlockParameters;

namespace {

using namespace InputBlockLayout;

// Size of every box in twips; the counter's settings stand 1320 apart, starting at x 2160.
constexpr int BoxWidth = 855, BoxHeight = 285;
// Input 2's count: the low and high word rows and the box that shows both.
constexpr int CountLowRow = 8, CountHighRow = 9;
constexpr QRect Text2Place(2160, 5520, 1215, 285);
// The counter's settings stand in a row above it.
constexpr int CounterTop = 3720;
constexpr QRect Counter(2160, 4440, 4815, 480);

// Input m's parameters of the common rows.

// The bar's V (0 at the bottom to 10000 at the top) as a Status: across the
// 0% Calibration's limits when the Mode is not 0, else from 0 to its upper
// limit; halves go to the even neighbour.
void Simulate(BlockWindow &window, int m, int v)
{
    // Without a current device the bar changes nothing.
    ClassQXPID *device = window.Devices().Item(Global::CurrentDeviceKey());
    if (!device)
        return;
    const int cal = P::FrequencyInput::Calibration0(m);
    const double max = device->ParamMax(cal), min = device->ParamMin(cal);
    // Worked example with the Mode not 0, a 0% Calibration range of 100 to 900 and v 5000: 0.5 ×
    // 800 + 100 = 500. With Mode 0, upper limit 1000 and v 2500, the value is 250.
    const double x =
        device->ParamValue(P::FrequencyInput::Mode(m)) != 0 ? v / 10000.0 * (max - min) + min : v / 10000.0 * max;
    device->SetParamValue(P::FrequencyInput::Status(m), qint32(std::nearbyint(x)));
}

// The lambda captures m, so each window's bar writes only its own input's Status.
BlockSimulator Bar(int m)
{
    return {QStringLiteral("VScrollSim"),
            Qt::Vertical,
            QRect(60, 120, 255, 2880),
            10000,
            0,
            1,
            100,
            [m](BlockWindow &window, int v) { Simulate(window, m, v); }};
}

// Input 2's picture: the common path, then the counter with the wires from its settings and to the
// count and destination boxes.
void DrawCounter(QPainter &p)
{
    using namespace BlockDrawing;
    DrawPath(p, 6);
    // The pulses branch off before the amplifier into the counter.
    Dot(p, QPoint(1080, 2460));
    Wire(p, {{1080, 2460}, {1080, Counter.center().y()}, {Counter.left(), Counter.center().y()}});
    p.drawRect(Counter);
    for (int k = 0; k < 4; ++k) {
        // The middle of the k-th setting box, matching the counter rows' placement; for k 0 it is
        // 2160 + 427 = 2587.
        const int x = 2160 + 1320 * k + BoxWidth / 2;
        Wire(p, {{x, CounterTop + BoxHeight}, {x, Counter.top()}});
    }
    Wire(p, {{Text2Place.center().x(), Counter.bottom()}, {Text2Place.center().x(), Text2Place.top() - 240}});
    Wire(p, {{5467, Counter.bottom()}, {5467, Text2Place.top() - 240}});
    // Joins the Rev Destination box, which starts at 6600, to the right edge of the Destination
    // box at 5040 + 855 = 5895, at Text2's middle height.
    p.drawLine(6600, Text2Place.center().y(), 5040 + BoxWidth, Text2Place.center().y());
}

} // namespace

BlockDesign BlockDesigns::FreqInputOnly()
{
    BlockDesign d =
        Window(QStringLiteral("Frequency Input 1"), 0, QStringLiteral("html\\Frequency Inputs.htm"), QSize(8085, 3450));
    namespace F = P::FrequencyInput;
    // Entry r is the parameter of row r.
    static const int Params[] = {F::Destination(1), F::Filtering(1),    F::Status(1),
                                 F::Mode(1),        F::Calibration0(1), F::Calibration100(1),
                                 F::Bias(1),        F::Gain(1),         F::OutOfRange(1)};
    // Any row outside 0 to 8, including the Destination row 9, gets NoRow.
    d.parameter = [](int, int row) { return row >= 0 && row < 9 ? Params[row] : BlockDesign::NoRow; };
    d.entry = BoxEntry::Click;
    d.rows = {
        Pointer("Destination"),
        Setting("Filtering", 4),
        Status(),
        Setting("Mode", 5),
        Setting("0% Calibration", 0),
        Setting("100% Calibration", 1),
        Setting("Bias", 2),
        Setting("Gain", 3),
        BlockRow::Below(QStringLiteral("Out of Range"), 4200, 2820, BoxWidth, BoxHeight, 1200),
        Destination(),
    };
    // Pairs row 9, the Destination display, with row 0, the Destination pointer.
    d.linked = {{9, 0, 10}};
    d.links = {{[](int) { return P::FrequencyInput::Destination(1); }, PointerLink()}};
    d.buttons = {Calibrate([](int) { return 5; })};
    d.texts = Terminals({"1"}, {"3"});
    d.simulators = {Bar(1)};
    d.drawing = [](QPainter &p) { DrawPath(p, 6); };
    return d;
}

BlockDesign BlockDesigns::FreqInput()
{
    BlockDesign d =
        Window(QStringLiteral("Frequency Input 2"), 0, QStringLiteral("html\\Frequency Inputs.htm"), QSize(8505, 6225));
    namespace F = P::FrequencyInput;
    // Ordered exactly like the rows below. Entries 8 and 9 are the count words that CountLowRow
    // and CountHighRow name, and 14 is the Mode.
    static const int Params[] = {F::Destination(2),    F::Filtering(2), F::Status(2),  F::Calibration0(2),
                                 F::Calibration100(2), F::Bias(2),      F::Gain(2),    F::RevDestination,
                                 F::CountLsw,          F::CountMsw,     F::CountReset, F::CountDirection,
                                 F::PulsesPerRev,      F::CountEnable,  F::Mode(2),    F::OutOfRange(2)};
    // Rows 16 and 17, the two destination displays, fall outside the table and get NoRow.
    d.parameter = [](int, int row) { return row >= 0 && row < 16 ? Params[row] : BlockDesign::NoRow; };
    // Row k of the counter settings stands at x 2160 + 1320k, above the counter. Enable takes k 0
    // even though it is listed last.
    const auto counter = [](const char *caption, int k) {
        return BlockRow::Above(QString::fromLatin1(caption), 2160 + 1320 * k, CounterTop, BoxWidth, BoxHeight, 1200);
    };
    const auto count = [](const char *caption, int top) {
        return BlockRow::Left(QString::fromLatin1(caption), 2160, top, BoxWidth, BoxHeight, 1200);
    };
    d.rows = {
        Pointer("Freq Destination"),
        Setting("Filtering", 4),
        Status(),
        Setting("0% Calibration", 0),
        Setting("100% Calibration", 1),
        Setting("Bias", 2),
        Setting("Gain", 3),
        BlockRow::Above(QStringLiteral("Rev Destination"), 6600, Text2Place.top(), BoxWidth, BoxHeight, 1200),
        // Below the window's lower edge: refreshed like every row, shown as one value in Text2.
        count("Count (LSW)", 6720),
        count("Count (MSW)", 7080),
        counter("Reset", 1),
        counter("Direction", 2),
        counter("Pulses/Rev", 3),
        counter("Enable", 0),
        Setting("Mode", 5),
        BlockRow::Below(QStringLiteral("Out of Range"), 4200, 2820, BoxWidth, BoxHeight, 1200),
        Destination(),
        BlockRow::Above(QStringLiteral("Destination"), 5040, Text2Place.top(), BoxWidth, BoxHeight, 1200),
    };
    // The Freq destination display (16) follows pointer row 0, and the Rev destination display
    // (17) follows pointer row 7.
    d.linked = {{16, 0, 10}, {17, 7, 10}};
    d.links = {{[](int) { return P::FrequencyInput::Destination(2); }, PointerLink()},
               {[](int) { return P::FrequencyInput::RevDestination; }, QPoint(6600 + BoxWidth + 45, Text2Place.top())}};
    d.buttons = {Calibrate([](int) { return 6; })};
    d.texts = Terminals({"2"}, {"3"});
    // The label names both count parameters by number, and its tip repeats the same text.
    BlockText label2(QStringLiteral("(%1, %2) Count").arg(P::FrequencyInput::CountLsw).arg(P::FrequencyInput::CountMsw),
                     QRect(Text2Place.left(), Text2Place.top() - 240, 1800, 225), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("LabelCount"));
    label2.tip = label2.text;
    d.texts.append(label2);
    d.texts.append({QStringLiteral("Revolution Counter"), Counter, Qt::AlignCenter});
    d.simulators = {Bar(2)};
    d.drawing = DrawCounter;
    return d;
}

// Text2 is placed by the design's origin like the rows, with positions converted from twips to
// pixels.
FormFreqInput::FormFreqInput(int instance, QWidget *parent, ClassArvexQXDevices *devices)
    : BlockWindow(Design(), instance, parent, devices)
{
    m_text2 = new ParamTextBox(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setGeometry(Twips::Px(Text2Place.translated(BlockWindow::Design().origin)));
    m_text2->installEventFilter(this); // F1
    // The two count rows lie below the window and show only through Text2.
    for (int row : {CountLowRow, CountHighRow}) {
        // Hidden rather than removed: RefreshOwn still reads their tags.
        Label1(row)->hide();
        Text1(row)->hide();
    }
}

// Without a device the last text stays.
void FormFreqInput::RefreshOwn()
{
    const ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey());
    if (!device)
        return;
    // The parameter numbers come from the hidden rows' tags, not from constants. The low word is
    // formatted with its own attributes and the high word as the third argument.
    const int low = Label1(CountLowRow)->Tag(), high = Label1(CountHighRow)->Tag();
    const QString text =
        Devices().QXFormat(device->ParamValue(low), device->ParamAttributes(low), device->ParamValue(high));
    // The box is written only when the text changes, so an unchanged value leaves the box
    // untouched.
    if (m_text2->text() != text)
        m_text2->setText(text);
}
