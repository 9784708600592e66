/*
 * Encodes a drag as the Latin-1 text "<param> <kind>" under the program's own MIME type (parameter
 * 17 from a link icon becomes "17 LinkLine") and parses it back, refusing any other shape.
 */
#include "LinkDragData.h"

#include <QList>
#include <QMimeData>

namespace Global {

QString LinkDragData::MimeType() { return QStringLiteral("application/x-arvexqx-parameter"); }

QMimeData *LinkDragData::ToMime() const
{
    auto *mime = new QMimeData;
    const QString kindName = kind == LinkControl::LinkLine ? QStringLiteral("LinkLine") : QStringLiteral("Label1");
    mime->setData(MimeType(), QStringLiteral("%1 %2").arg(param).arg(kindName).toLatin1());
    return mime;
}

std::optional<LinkDragData> LinkDragData::FromMime(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(MimeType()))
        return std::nullopt;
    const QList<QByteArray> parts = mime->data(MimeType()).split(' ');
    bool ok = false;
    const int param = parts.value(0).toInt(&ok);
    // A number followed by exactly one word is required: "17" alone or "17 Label1 x" gives
    // nothing.
    if (!ok || parts.size() != 2)
        return std::nullopt;
    LinkDragData data;
    data.param = param;
    // Label1 is the default kind, so only LinkLine needs to be set.
    if (parts[1] == "LinkLine")
        data.kind = LinkControl::LinkLine;
    else if (parts[1] != "Label1")
        return std::nullopt;
    return data;
}

} // namespace Global
