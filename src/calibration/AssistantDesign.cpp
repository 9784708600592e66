/*
 * Turns an AssistantDesign's step table into the captions its tabs and frames show, and checks
 * that a step table is listed in order. It also reaches the device's calibration entries through
 * whichever of the three arrays the assistant keeps.
 */
#include "AssistantDesign.h"
#include "ClassQXPID.h"

namespace Assistant {

QString AssistantDesign::Name(const QString &array, int index)
{
    return array + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

namespace {
QString Numbered(int tab, const QString &caption)
{
    // Tab 1, and any lower tab, keeps the bare caption; later tabs get "Step k: " in front, with k
    // taken from StepNumber.
    return tab <= 1 ? caption : QStringLiteral("Step %1: ").arg(StepNumber(tab)) + caption;
}
} // namespace

// QVector::value gives a default StepDesign for a tab outside 1..StepCount, so such a tab gets an
// empty caption.
QString AssistantDesign::TabCaption(int tab) const { return Numbered(tab, steps.value(tab - 1).caption); }

QString AssistantDesign::FrameCaption(int tab) const
{
    const StepDesign step = steps.value(tab - 1);
    return Numbered(tab, step.frame.isEmpty() ? step.caption : step.frame);
}

QStringList AssistantDesign::TabCaptions() const
{
    QStringList captions;
    for (int tab = 1; tab <= StepCount(); ++tab)
        captions << TabCaption(tab);
    return captions;
}

QVector<StepDesign> Steps(std::initializer_list<StepDesign> steps)
{
    QVector<StepDesign> list;
    for (const StepDesign &step : steps) {
        // Each step's tab must equal its position counted from 1. A table whose second entry names
        // tab 3 aborts through qFatal.
        if (step.tab != list.size() + 1)
            qFatal("An assistant's steps are listed out of the order of their names");
        list << step;
    }
    return list;
}

QString Entry(const ClassQXPID &device, Entries entries, int index)
{
    switch (entries) {
    case Entries::Turret:
        return device.TurretCalData(index);
    case Entries::Ctcw:
        return device.CTCWCalData(index);
    case Entries::Brake:
        return device.BrakeCalData(index);
    }
    return QString();
}

void SetEntry(ClassQXPID &device, Entries entries, int index, const QString &text)
{
    switch (entries) {
    case Entries::Turret:
        device.SetTurretCalData(index, text);
        break;
    case Entries::Ctcw:
        device.SetCTCWCalData(index, text);
        break;
    case Entries::Brake:
        device.SetBrakeCalData(index, text);
        break;
    }
}

} // namespace Assistant
