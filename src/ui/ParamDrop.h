#pragma once
// A parameter dragged between windows: the drag carries the parameter number
// and the kind of control dragged ("30 Label1", "140 LinkLine") under the
// program's own MIME type. The block windows' labels and link lines make it
// (Global::LinkDragData); the windows that take parameters (chart, watch
// windows) read the number back here; anything else binds nothing.

#include <QString>
#include <optional>

class QMimeData;

namespace ParamDrop {

// "application/x-arvexqx-parameter"
QString MimeType();
// Drag data for parameter n as its label gives it.
QMimeData *MakeMimeData(int param);
// The parameter number a drag carries; nothing when it carries none or the
// text is not a whole number from 0 to 32767.
std::optional<int> ParamOf(const QMimeData *data);

} // namespace ParamDrop
