#pragma once
// What the parameter editor asks of a parameter set about links: the
// parameters a pointer may name, and whether a destination may be taken over.

#include <QtGlobal>

class ClassQXPID;
class QComboBox;

namespace EditorLinks {

// Fills the picker with "n name" for every parameter of the set but the
// pointer itself (and, for a destination pointer, but the read-only ones);
// the item of the pointer's current value is selected when offered.
void AddValidSourceDestinationParameters(ClassQXPID &device, int tag, QComboBox &box);

// True when no pointer drives parameter n, or when the user agrees to clear
// the pointer that does.
bool OverWriteConflicts(ClassQXPID &device, qint16 n);

} // namespace EditorLinks
