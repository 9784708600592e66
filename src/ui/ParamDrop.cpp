#include "ParamDrop.h"

#include <QMimeData>

namespace ParamDrop {

QString MimeType() { return QStringLiteral("application/x-arvexqx-param"); }

QMimeData *MakeMimeData(int param)
{
    auto *data = new QMimeData;
    data->setData(MimeType(), QByteArray::number(param));
    return data;
}

std::optional<int> ParamOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(MimeType()))
        return std::nullopt;
    bool ok = false;
    const int n = QString::fromLatin1(data->data(MimeType())).trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 32767)
        return std::nullopt;
    return n;
}

} // namespace ParamDrop
