#pragma once
// Fills typed arrays from literal lists. The destination is replaced by an
// array of the source's size, element i holding source element i converted
// (Qt containers start at 0, so "same bounds" means same size and index).

#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace InitArray {

// Conversions follow the numeric rules: a number rounds half to even, a
// value out of range is error 6, a text that is no number error 13. On an
// error the destination is left as it was.
void ToIntegerArray(QVector<qint16> &target, const QVariantList &source);
void ToLongArray(QVector<qint32> &target, const QVariantList &source);
void ToStringArray(QStringList &target, const QVariantList &source);

} // namespace InitArray
