/*
 * Keeps the table of block windows and the find-or-open calls built on it. MakeRows lists each
 * window once, with its kind, factory, menu place and block names, and expands numbered names into
 * one per instance; Rows builds that table on first use and keeps it. Captions and instance counts
 * are read from each row's design function whenever they are asked for. Open and Show look for an
 * open window by its caption before making one, while OpenApart always makes one, and Present puts
 * a new window inside the MDI area when it can.
 */
#include "BlockWindows.h"
#include "AppError.h"
#include "BlockWindow.h"
#include "FormAnalogInputs.h"
#include "FormAnalogOutputs.h"
#include "FormAppCalcs.h"
#include "FormAux.h"
#include "FormDigitalInputs.h"
#include "FormBrakeLetoff.h"
#include "FormFreqDigOutput.h"
#include "FormFreqInput.h"
#include "FormLEDout.h"
#include "FormLengthCalculator.h"
#include "FormInternalLinks.h"
#include "FormLogicGate.h"
#include "FormLogicSwitch.h"
#include "FormPIDQXRefSel.h"
#include "FormPIDQXSetpointSum.h"
#include "FormQXAccelDecel.h"
#include "FormQXPIDLoop.h"
#include "FormQXTurretLogic.h"
#include "FormRelayOutputs.h"
#include "FormSystem.h"
#include "FormThresholds.h"
#include "FormTimer.h"
#include "InputBlockLayout.h"
#include "MDIFormFunctions.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace BlockWindows {

namespace {

// Block names "pattern" with %1 the instance, for every instance of the row.
QVector<BlockName> Numbered(const char *pattern) { return {{QString::fromLatin1(pattern), -1, 0}}; }

// Ties a form class to its row: the row's design pointer is the form's static Design, and its
// factory is a capture-free lambda, which converts to the plain function pointer the row stores.
template <class Form>
Row Of(Kind kind, MenuPlace menu, QVector<BlockName> blocks)
{
    return {kind, &Form::Design, [](int instance) -> BlockWindow * { return new Form(instance); }, menu,
            std::move(blocks)};
}

// The rows keep this list's order, and RowOf returns the first match, so a kind should appear
// once.
QVector<Row> MakeRows()
{
    // The parent menus shared by many rows.
    const char *blocks = "mnuFlavorBlocks", *inputs = "mnuBlockInputs", *outputs = "mnuBlockOutputs";
    // One row a window: its kind, its menu place and the block names it shows.
    QVector<Row> rows = {
        Of<FormQXPIDLoop>(
            PidLoop, {"mnuPIDLoop", "PID Loop &%1", blocks, "mnuPIDLoops", "PI&D Loops", "mnuPIDLoopsBoth", "&Both"},
            Numbered("PID%1")),
        Of<FormPIDQXSetpointSum>(SetpointSum,
                                 {"mnuPIDQXBlockSum", "Summing &%1", blocks, "mnuPIDQXBlockSumming", "&Summing",
                                  "mnuPIDQXBlockSumBoth", "&Both"},
                                 Numbered("Sum %1")),
        Of<FormQXAccelDecel>(AccelDecel,
                             {"mnuQXAccelDecel", "Accel/Decel &%1", blocks, "mnuPIDQXAccelDecel", "&Accel/Decel",
                              "mnuPIDQXAccelDecelBoth", "&Both"},
                             Numbered("Accel/Decel %1")),
        Of<FormAux>(Aux, {"mnuAux", "Au&xillary Parameters", blocks}, {{QStringLiteral("Auxillary")}}),
        Of<FormSystem>(System, {}, {}),
        Of<FormAnalogOutputs>(AnalogOutput,
                              {"mnuBlockAnalogOutput", "Analog Output &%1", outputs, "mnuBlockAnalogOut",
                               "&Analog Outputs", "mnuBlockAnalogOutputsAll", "&All"},
                              Numbered("Analog Output %1")),
        Of<FormRelayOutputs>(RelayOutput,
                             {"mnuBlockRelayOutput", "Relay Output &%1", outputs, "mnuBlockRelayOutputs",
                              "&Relay Outputs", "mnuBlockRelayOutputsAll", "&Both"},
                             Numbered("Relay Output %1")),
        Of<FormLEDout>(
            LedOutput,
            {"mnuLEDitem", nullptr, outputs, "mnuPIDLEDIndicators", "&LED Indicators", "mnuLEDboth", "&Both"},
            {{QStringLiteral("LED-Run"), 1}, {QStringLiteral("LED-Fault"), 2}}),
        Of<FormFreqDigOutput>(FreqDigOutput1,
                              {"mnuBlockFreqDigOutput", "Frequency/Digital Output &1", outputs, "mnuPIDFreqDigOut",
                               "&Frequency/Digital Outputs", "mnuPIDFreqDigOutBoth", "&Both"},
                              {{QStringLiteral("Freq/Digital Output 1")}}),
        Of<FormFreqDigOutput2>(FreqDigOutput2,
                               {"mnuBlockDigOutput", "Frequency/Digital Output &2", outputs, "mnuPIDFreqDigOut",
                                "&Frequency/Digital Outputs", "mnuPIDFreqDigOutBoth", "&Both"},
                               {{QStringLiteral("Freq/Digital Output 2")}}),
        // A link's own block is followed to its source, not opened.
        Of<FormInternalLinks>(InternalLinks, {"mnuInternalLinks", "Internal &Links", blocks}, {}),
        Of<FormThresholds>(Threshold,
                           {"mnuPIDBlockThreshold", "Threshold &%1", blocks, "mnuPIDBlockThresholds", "&Thresholds",
                            "mnuPIDBThreshAll", "&All"},
                           Numbered("Threshold %1")),
        Of<FormTimer>(
            Timer,
            {"mnuPIDOptTimer", "Timer &%1", blocks, "mnuPIDOptionsTimers", "Ti&mers", "mnuPIDOptTimersAll", "&All"},
            Numbered("Timer %1")),
        Of<FormLogicSwitch>(LogicSwitch,
                            {"mnuLogicSwitch", "Logic Switch &%1", blocks, "mnuLogicSwitches", "Logic S&witches",
                             "mnuLogicSwAll", "&All"},
                            Numbered("Logic Switch %1")),
        Of<FormAnalogInputs>(AnalogInput,
                             {"mnuBlockAnalogInput", "Analog Input &%1", inputs, "mnuBlockAnalogInputs",
                              "&Analog Inputs", "mnuBlockAnalogInputsAll", "&All"},
                             Numbered("Analog Input %1")),
        Of<FormDigitalInputs>(DigitalInput,
                              {"mnuBlockDigitalInput", "Digital Input &%1", inputs, "mnuBlockDigitalInputs",
                               "&Digital Inputs", "mnuBlockDigitalInputsAll", "&All"},
                              Numbered("Digital Input %1")),
        Of<FormFreqInputOnly>(FreqInput1,
                              {"mnuBlockFreqInput1", "Frequency Input &1", inputs, "mnuBlockFreqInputs",
                               "&Frequency Inputs", "mnuBlockFreqInputBoth", "&Both"},
                              {{QStringLiteral("Frequency Input 1")}}),
        Of<FormFreqInput>(FreqInput2,
                          {"mnuBlockFreqInput2", "Frequency Input &2", inputs, "mnuBlockFreqInputs",
                           "&Frequency Inputs", "mnuBlockFreqInputBoth", "&Both"},
                          {{QStringLiteral("Frequency Input 2")}}),
        Of<FormAppCalcs>(AppCalcs, {"mnuBlockAppCalc", "A&pplication Calculators", blocks},
                         {{QStringLiteral("AC-Diameter Calc")},
                          {QStringLiteral("AC-Roll Speed Calc"), 0, 2},
                          {QStringLiteral("AC-Tension Calc"), 0, 3},
                          {QStringLiteral("AC-CTCW"), 0, 4}}),
        Of<FormLengthCalculator>(LengthCalculator, {"mnuPIDOptLenCalc", "Le&ngth Calculator", blocks},
                                 {{QStringLiteral("Length Calculator")}}),
        Of<FormPIDQXRefSel>(RefSel,
                            {"mnuPIDQXBlockRefSel", "Reference Select &%1", blocks, "mnuPIDQXBlockRefSels",
                             "R&eference Selects", "mnuPIDQXBlockRefSelBoth", "&Both"},
                            Numbered("Reference Select %1")),
        Of<FormLogicGate>(
            LogicGate,
            {"mnuLogicGate", "Logic Gate &%1", blocks, "mnuLogicGateMain", "Logic &Gates", "mnuLogicGateAll", "&All"},
            Numbered("Logic Gate %1")),
        Of<FormQXTurretLogic>(TurretLogic, {"mnuPIDTurretLog", "T&urret Logic", blocks},
                              {{QStringLiteral("Turret Logic")}}),
        Of<FormBrakeLetoff>(BrakeLetoff, {"mnuBrakeLetoff", "&Brake Letoff", blocks},
                            {{QStringLiteral("Brake Letoff")}}),
    };
    // Numbered names stand for every instance.
    for (Row &row : rows) {
        // A name with an instance of 0 or more is kept as given, like the LED names with instances
        // 1 and 2 or the calculator tabs 2 to 4. A name from Numbered (instance -1) becomes one
        // name per instance. For example, "Threshold %1" on a four-instance design gives
        // "Threshold 1" to "Threshold 4" with instances 1 to 4 and tab 0. A single window counts
        // as one instance, so it would get instance 1.
        QVector<BlockName> names;
        for (const BlockName &b : std::as_const(row.blocks)) {
            if (b.instance >= 0) {
                names.append(b);
                continue;
            }
            // Takes the row rather than its kind, so the count does not pass through Rows() while
            // that table is still being built.
            for (int n = 1; n <= InstanceCount(row); ++n)
                names.append({b.name.arg(n), n, b.tab});
        }
        row.blocks = names;
    }
    return rows;
}

// Calls the row's factory; the window it returns is not yet shown.
BlockWindow *Create(const Row &row, int instance) { return row.create(instance); }

// When AddFixedChild yields a sub-window, that sub-window is shown; otherwise the window is shown
// by itself. Either way the same window is returned.
BlockWindow *Present(BlockWindow *window, QMdiArea *area)
{
    if (QMdiSubWindow *sub = MDIFormFunctions::AddFixedChild(area, window))
        sub->show();
    else
        window->show();
    return window;
}

} // namespace

// Built once, on first call, as a function-local static; every later call returns the same table.
const QVector<Row> &Rows()
{
    static const QVector<Row> rows = MakeRows();
    return rows;
}

// A linear search. Unnamed never matches, even though some rows carry it, so RowOf(Unnamed) and
// any kind without a row both throw.
const Row &RowOf(Kind kind)
{
    for (const Row &row : Rows())
        if (row.kind == kind && kind != Unnamed)
            return row;
    throw AppError::SubscriptOutOfRange(QStringLiteral("BlockWindows"));
}

// For example, "mnuPIDBlockThreshold" for instance 2 gives "mnuPIDBlockThreshold(2)"; a single
// window's item is the stem alone.
QString Row::MenuItem(int instance) const
{
    const QString stem = QString::fromLatin1(menu.item);
    return Single(*this) ? stem : stem + QStringLiteral("(%1)").arg(instance);
}

// Without a menu caption, the window's caption is used with '&' before it, so its first letter is
// the accelerator. With instances, "%1" takes the number: "Threshold &%1" for 3 gives "Threshold
// &3", with the digit as the accelerator.
QString Row::MenuCaption(int instance) const
{
    if (!menu.caption)
        return QLatin1Char('&') + Caption(*this, instance);
    const QString caption = QString::fromLatin1(menu.caption);
    return Single(*this) ? caption : caption.arg(instance);
}

// Only forwards the opener to InputBlockLayout, which keeps it.
void SetCalibrateInputHandler(std::function<void(int)> handler)
{
    InputBlockLayout::SetCalibrateHandler(std::move(handler));
}

// Each call builds the row's design anew in order to read its instance count.
bool Single(const Row &row) { return row.design().instances == 0; }

QString Caption(const Row &row, int instance) { return row.design().Caption(instance); }
QString Caption(Kind kind, int instance) { return Caption(RowOf(kind), instance); }

// A single window (instances 0) counts as 1, so loops from 1 to the count visit it once.
int InstanceCount(const Row &row) { return qMax(1, row.design().instances); }
int InstanceCount(Kind kind) { return InstanceCount(RowOf(kind)); }

// A null window is ignored.
void Focus(QWidget *window)
{
    if (!window)
        return;
    // Inside a sub-window, the sub-window is made the active one in its area, if it has an area. A
    // top-level window is raised and activated instead. Keyboard focus goes to the window in both
    // cases.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        window->raise();
        window->activateWindow();
    }
    window->setFocus();
}

// A single window goes to Show, which ignores the instance and gives the focus. Open and Show call
// each other only across that split, so neither loops.
BlockWindow *Open(const Row &row, int instance, QMdiArea *area)
{
    if (Single(row))
        return Show(row, area);
    // Instances run from 1 to the design's count; anything else throws before a search or a window
    // is made.
    if (instance < 1 || instance > InstanceCount(row))
        throw AppError::SubscriptOutOfRange(QStringLiteral("BlockWindows.Open"));
    // A positive result means a form with this caption is already open.
    const int found = MDIFormFunctions::FindFormByCaption(Caption(row, instance));
    if (found > 0) {
        // An open window is only brought forward; its state is left alone.
        auto *window = qobject_cast<BlockWindow *>(MDIFormFunctions::FormAt(found));
        Focus(MDIFormFunctions::FormAt(found));
        return window;
    }
    return Present(Create(row, instance), area);
}

BlockWindow *Open(Kind kind, int instance, QMdiArea *area) { return Open(RowOf(kind), instance, area); }

// No search and no range check: a second window with the same caption can result.
BlockWindow *OpenApart(Kind kind, int instance, QMdiArea *area) { return Present(Create(RowOf(kind), instance), area); }

// Each instance goes through Open, so instances already open are only focused and the others are
// made. A single kind has a count of 1 and goes through Show.
void OpenAll(Kind kind, QMdiArea *area)
{
    for (int n = 1; n <= InstanceCount(kind); ++n)
        Open(kind, n, area);
}

// A kind with instances shows instance 1 through Open, which always gives the focus, whatever
// `focus` says.
BlockWindow *Show(const Row &row, QMdiArea *area, bool focus)
{
    if (!Single(row))
        return Open(row, 1, area);
    const int found = MDIFormFunctions::FindFormByCaption(Caption(row));
    // A form found with the caption that is not a BlockWindow counts as none, so a new window is
    // made.
    BlockWindow *window = found > 0 ? qobject_cast<BlockWindow *>(MDIFormFunctions::FormAt(found)) : nullptr;
    if (!window)
        window = Present(Create(row, 0), area);
    // Present has already shown a new window; `focus` only decides whether it is also brought
    // forward.
    if (focus)
        Focus(window);
    return window;
}

BlockWindow *Show(Kind kind, QMdiArea *area, bool focus) { return Show(RowOf(kind), area, focus); }

} // namespace BlockWindows
