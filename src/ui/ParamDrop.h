#pragma once
// A parameter dragged between windows: the drag carries the parameter number
// as text under the program's own MIME type. The block windows' labels and
// link lines make it; the windows that take parameters (chart, watch
// windows) read it back here; anything else binds nothing.

#include <QString>
#include <optional>

class QMimeData;

namespace ParamDrop {

// "application/x-arvexqx-param"
QString MimeType();
// Drag data for parameter n.
QMimeData *MakeMimeData(int param);
// The parameter number a drag carries; nothing when it carries none or the
// text is not a whole number from 0 to 32767.
std::optional<int> ParamOf(const QMimeData *data);

} // namespace ParamDrop
