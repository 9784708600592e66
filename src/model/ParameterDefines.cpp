/*
 * Keeps one table of block names, indexed by block code and filled by InitBlockNames, and looks
 * names up by a numeric code or by a code given as text. Lookups before the table is built throw,
 * since it starts empty.
 */
#include "ParameterDefines.h"
#include "AppError.h"
#include "Vb.h"

#include <QStringList>

namespace ParameterDefines {

namespace {
QStringList g_blockNames;
}

void InitBlockNames()
{
    QStringList names{
        QStringLiteral("Zero"),
        QStringLiteral("Application Calculators"),
        QStringLiteral("PID 1 Block"),
        QStringLiteral("Length Calculator"),
        QStringLiteral("Reference Select 1"),
        QStringLiteral("Reference Select 2"),
        QStringLiteral("Summing 1"),
        QStringLiteral("Summing 2"),
        QStringLiteral("Threshold 1"),
        QStringLiteral("Threshold 2"),
        QStringLiteral("Threshold 3"),
        QStringLiteral("Threshold 4"),
        QStringLiteral("Logic Switch 1"),
        QStringLiteral("Logic Switch 2"),
        QStringLiteral("Logic Switch 3"),
        QStringLiteral("Logic Switch 4"),
        QStringLiteral("Timer 1"),
        QStringLiteral("Timer 2"),
        QStringLiteral("Timer 3"),
        QStringLiteral("Timer 4"),
    };
    // Codes 20 to 39 become Internal Link 1 to 20, so Turret Logic lands on code 40 and the table
    // ends at 46 with 47 entries.
    for (int code = 20; code <= 39; ++code)
        names.append(QStringLiteral("Internal Link %1").arg(code - 19));
    names << QStringLiteral("Turret Logic") << QStringLiteral("Logic Gate 1") << QStringLiteral("Logic Gate 2")
          << QStringLiteral("Logic Gate 3") << QStringLiteral("Logic Gate 4") << QStringLiteral("PID 2 Block")
          << QStringLiteral("Brake Letoff Logic");
    g_blockNames = names;
}

QString BlockNames(int index)
{
    if (index < 0 || index >= g_blockNames.size())
        throw AppError::SubscriptOutOfRange(QStringLiteral("ParameterDefines"));
    return g_blockNames.at(index);
}

QString BlockNames(const QString &index)
{
    // A tag reads as a number the way an index always did: rounded half to
    // even, a text that is no number a type mismatch.
    const qint32 code = Vb::CLng(index);
    // A code read from text goes through the same range check, so "47" gives error 9 just as 47
    // does.
    return BlockNames(int(code));
}

} // namespace ParameterDefines
