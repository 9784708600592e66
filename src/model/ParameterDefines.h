#pragma once
// Names of the function blocks that the processing-order parameters list, by
// block code (0 "Zero" ... 46 "Brake Letoff Logic").

#include <QString>

namespace ParameterDefines {

constexpr int BlockCodeCount = 47;

// Builds the name table, replacing any earlier one. Called once at start-up.
void InitBlockNames();

// The name of a block code. Error 9 for a code outside 0..46 (or before
// InitBlockNames); the text form (a label's tag) must be a number, else error 13.
QString BlockNames(int index);
QString BlockNames(const QString &index);

} // namespace ParameterDefines
