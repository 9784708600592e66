#pragma once
// The overwrite question of a parameter set without its unlinking, for a
// caller that clears the other pointer only together with its own store.

#include <QtGlobal>

class ClassQXPID;

namespace Global {

// Asks as ClassQXPID::OverWriteConflicts does: the pointer the user agreed to
// clear (0 when nothing drives `checkTag`), or -1 when the answer was No.
qint32 AskOverWriteConflicts(const ClassQXPID &set, int checkTag);

} // namespace Global
