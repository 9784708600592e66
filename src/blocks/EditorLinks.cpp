/*
 * Helpers for the link editor on one device. One fills a combo box with the parameters a pointer
 * may name and preselects its current target. The other clears a destination's existing source
 * only once the user agrees to the overwrite.
 */
#include "EditorLinks.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "ParameterNumbers.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace EditorLinks {

// Skips the pointer itself and, for a destination pointer, every read-only parameter. Each item
// reads "n name", and the item whose number is the pointer's current value becomes selected.
void AddValidSourceDestinationParameters(ClassQXPID &device, int tag, QComboBox &box)
{
    int selected = -1;
    {
        // The selection alone speaks: filling raises no choice.
        const QSignalBlocker quiet(&box);
        box.clear();
        const bool destination = device.IsType(AttrDestinationPointer, tag);
        const qint32 current = device.ParamValue(tag);
        for (int n = 0; n < device.ParamCountSoftware(); ++n) {
            if (n == tag || (destination && device.IsType(AttrReadOnly, n)))
                continue;
            if (n == current)
                selected = box.count();
            box.addItem(QStringLiteral("%1 %2").arg(n).arg(device.ParamName(n)));
        }
        // Adding to the empty box made the first item current; this reset means only the selection
        // below, made with signals on, announces a choice. When the current value is not listed,
        // the box stays at -1 without a signal.
        box.setCurrentIndex(-1);
    }
    if (selected >= 0)
        box.setCurrentIndex(selected);
}

// Returns true when the parameter has no source (0). Otherwise it asks the user, and any answer
// other than 6 keeps the existing link and returns false.
bool OverWriteConflicts(ClassQXPID &device, qint16 n)
{
    const qint32 driver = device.ParamSource(n);
    if (driver == 0)
        return true;
    const QString text = device.ParamName(driver) + QStringLiteral(" is already set to (%1) ").arg(n)
                         + device.ParamName(n) + QStringLiteral(".\r\nOverwrite this input?");
    if (Global::ShowMessage(text, 4, QStringLiteral("Overwrite destination conflict?")) != 6)
        return false;
    // Clears the old source's pointer, so `n` is left free for the new link.
    device.SetParamValue(driver, 0);
    return true;
}

} // namespace EditorLinks
