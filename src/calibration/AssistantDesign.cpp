#include "AssistantDesign.h"
#include "ClassQXPID.h"

namespace Assistant {

QString AssistantDesign::Name(const QString &array, int index)
{
    return array + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

void RowAt(AssistantDesign &d, int row, int tab, const QString &frame, int x, int y, int labelWidth)
{
    d.rows[row].place = Place{tab, frame, QRect(x, y, 1200, 285)};
    d.rows[row].labelWidth = labelWidth;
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
