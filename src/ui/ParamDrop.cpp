/*
 * Writes and reads the parameter drag payload: the number, a space, then the control's kind;
 * ParamOf reads only the first field, so "140 LinkLine" gives 140.
 */
#include "ParamDrop.h"

#include <QMimeData>

namespace ParamDrop {

QString MimeType() { return QStringLiteral("application/x-arvexqx-parameter"); }

QMimeData *MakeMimeData(int param)
{
    auto *data = new QMimeData;
    data->setData(MimeType(), QByteArray::number(param) + " Label1");
    return data;
}

std::optional<int> ParamOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(MimeType()))
        return std::nullopt;
    bool ok = false;
    // The number comes first; the dragged control's kind follows it.
    const int n = data->data(MimeType()).trimmed().split(' ').value(0).toInt(&ok);
    // A value such as 40000 or -1 gives nothing.
    if (!ok || n < 0 || n > 32767)
        return std::nullopt;
    return n;
}

} // namespace ParamDrop
