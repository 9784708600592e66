/*
 * Refusals shared by the assistants' calculations. RatioRefused and EfficiencyRefused say a
 * message, empty and focus the offending boxes, and return true. CheckForces and CheckTensionFits
 * show a message and return a StepVerdict, which is empty when the entry is accepted.
 */
#include "AssistantCalc.h"

#include "CalcText.h"
#include "Global.h"

namespace AssistantCalc {

bool RatioRefused(CalcBoxes &b, int first, int second)
{
    // Only a strictly smaller first number refuses: 20:1 and 5:5 pass, while 1:20 empties both
    // boxes.
    if (!(b.Number(first) < b.Number(second)))
        return false;
    b.Say(RatioMessage);
    b.Set(first, QString());
    b.Set(second, QString());
    b.Focus(first);
    return true;
}

bool EfficiencyRefused(CalcBoxes &b)
{
    if (!b.IsNumber(Efficiency) || !(b.Number(Efficiency) > 1))
        return false;
    b.Say(EfficiencyMessage);
    b.Set(Efficiency, QString());
    b.Focus(Efficiency);
    return true;
}

StepVerdict CheckForces(const QString &fullLoad, const QString &calibrating, int forceBox)
{
    const auto full = CalcText::Number(fullLoad);
    const auto force = CalcText::Number(calibrating);
    if (!full || !force) {
        Global::ShowMessage(InvalidForceMessage, MessageStyle::OkCancel | MessageStyle::Exclamation);
        return {false};
    }
    // Equal forces pass. A full load of 100 with a calibrating force of 100 returns the empty
    // verdict, while a calibrating force of 120 shows the message.
    if (*full >= *force)
        return {};
    Global::ShowMessage(ForceAboveFullLoadMessage, MessageStyle::Exclamation);
    return {false, forceBox, true};
}

StepVerdict CheckTensionFits(std::optional<double> available, std::optional<double> required, const QString &exceeds,
                             int requiredBox)
{
    if (available && required && *available >= *required)
        return {};
    Global::ShowMessage(exceeds, MessageStyle::OkOnly);
    return {false, requiredBox, true};
}

} // namespace AssistantCalc
