#pragma once
// What a drag of a parameter carries between windows: the parameter and the
// kind of control it left, as MIME data, and the drag icons' keys.

#include <QString>
#include <optional>

class QMimeData;

namespace Global {

// The two kinds of control that take part: a row label and a link icon.
enum class LinkControl { Label1, LinkLine };

// What a drag carries: the dragged control's parameter and kind.
struct LinkDragData
{
    int param = 0;
    LinkControl kind = LinkControl::Label1;

    static QString MimeType();
    QMimeData *ToMime() const;
    static std::optional<LinkDragData> FromMime(const QMimeData *mime);
};

// The drag icons by the keys of the main window's image list.
inline const QString LinkArrow = QStringLiteral("LinkArrow");
inline const QString LinkArrowNo = QStringLiteral("LinkArrowNo");

} // namespace Global
