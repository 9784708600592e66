#pragma once
// Field values of the program's databases as the parameter set reads them.

#include <QString>
#include <QVariant>

namespace DatabaseFields {

// A number field: Null is error 94, text that is not a number error 13.
double Number(const QVariant &v);
// A text field: Null reads as the empty text.
QString Text(const QVariant &v);

} // namespace DatabaseFields
