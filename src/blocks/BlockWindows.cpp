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

// A kind's window: its declaration and how to make one.
struct Entry
{
    Kind kind;
    BlockDesign (*design)();
    BlockWindow *(*create)(int instance);
};

template <class Form>
constexpr Entry Of(Kind kind)
{
    return {kind, &Form::Design, [](int instance) -> BlockWindow * { return new Form(instance); }};
}

// One row a kind: a new window is added here and in the Kind list.
const Entry Entries[] = {
    Of<FormQXPIDLoop>(PidLoop),
    Of<FormPIDQXSetpointSum>(SetpointSum),
    Of<FormQXAccelDecel>(AccelDecel),
    Of<FormAux>(Aux),
    Of<FormSystem>(System),
    Of<FormAnalogOutputs>(AnalogOutput),
    Of<FormRelayOutputs>(RelayOutput),
    Of<FormLEDout>(LedOutput),
    Of<FormFreqDigOutput>(FreqDigOutput1),
    Of<FormFreqDigOutput2>(FreqDigOutput2),
    Of<FormInternalLinks>(InternalLinks),
    Of<FormThresholds>(Threshold),
    Of<FormTimer>(Timer),
    Of<FormLogicSwitch>(LogicSwitch),
    Of<FormAnalogInputs>(AnalogInput),
    Of<FormDigitalInputs>(DigitalInput),
    Of<FormFreqInputOnly>(FreqInput1),
    Of<FormFreqInput>(FreqInput2),
    Of<FormAppCalcs>(AppCalcs),
    Of<FormLengthCalculator>(LengthCalculator),
    Of<FormPIDQXRefSel>(RefSel),
    Of<FormLogicGate>(LogicGate),
    Of<FormQXTurretLogic>(TurretLogic),
    Of<FormBrakeLetoff>(BrakeLetoff),
};

const Entry &EntryOf(Kind kind)
{
    for (const Entry &e : Entries)
        if (e.kind == kind)
            return e;
    throw AppError::SubscriptOutOfRange(QStringLiteral("BlockWindows"));
}

bool Single(Kind kind) { return EntryOf(kind).design().instances == 0; }

BlockWindow *Create(Kind kind, int instance) { return EntryOf(kind).create(instance); }

BlockWindow *Present(BlockWindow *window, QMdiArea *area)
{
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(window,
                                                Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                    | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        window->show();
    }
    return window;
}

} // namespace

void SetCalibrateInputHandler(std::function<void(int)> handler)
{
    InputBlockLayout::SetCalibrateHandler(std::move(handler));
}

QString Caption(Kind kind, int instance) { return EntryOf(kind).design().Caption(instance); }

int InstanceCount(Kind kind) { return qMax(1, EntryOf(kind).design().instances); }

void Focus(QWidget *window)
{
    if (!window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        window->raise();
        window->activateWindow();
    }
    window->setFocus();
}

BlockWindow *Open(Kind kind, int instance, QMdiArea *area)
{
    if (Single(kind))
        return Show(kind, area);
    if (instance < 1 || instance > InstanceCount(kind))
        throw AppError::SubscriptOutOfRange(QStringLiteral("BlockWindows.Open"));
    const int found = MDIFormFunctions::FindFormByCaption(Caption(kind, instance));
    if (found > 0) {
        // An open window is only brought forward; its state is left alone.
        auto *window = qobject_cast<BlockWindow *>(MDIFormFunctions::FormAt(found));
        Focus(MDIFormFunctions::FormAt(found));
        return window;
    }
    return Present(Create(kind, instance), area);
}

BlockWindow *OpenApart(Kind kind, int instance, QMdiArea *area) { return Present(Create(kind, instance), area); }

void OpenAll(Kind kind, QMdiArea *area)
{
    for (int n = 1; n <= InstanceCount(kind); ++n)
        Open(kind, n, area);
}

BlockWindow *Show(Kind kind, QMdiArea *area, bool focus)
{
    if (!Single(kind))
        return Open(kind, 1, area);
    const int found = MDIFormFunctions::FindFormByCaption(Caption(kind));
    BlockWindow *window = found > 0 ? qobject_cast<BlockWindow *>(MDIFormFunctions::FormAt(found)) : nullptr;
    if (!window)
        window = Present(Create(kind, 0), area);
    if (focus)
        Focus(window);
    return window;
}

} // namespace BlockWindows
