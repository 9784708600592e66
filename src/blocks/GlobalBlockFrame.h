#pragma once
// The shared procedures of the block windows: may a parameter be changed now,
// the value-box mouse rule, and the refresh of a window's rows.

#include <QColor>
#include <QVariant>
#include <QtGlobal>

class BlockLabel;
class BlockWindow;
class ClassArvexQXDevices;
class ParamTextBox;

namespace Global {

// True unless the parameter is read-only, driven by a link, or changeable in
// STOP mode only while the device runs (no such device: false). The
// parameter count is not looked at.
bool IsParamEditable(const ClassArvexQXDevices &devices, const QVariant &key, int param);

// The value-box mouse rule on the current device of a collection (none
// given: the program's): a plain left press opens the editor; Shift and a
// left press toggles a False/True parameter that may be changed now; anything
// else does nothing.
void ParamBoxMouseDown(ClassArvexQXDevices &devices, int button, int shift, qint32 param);
void ParamBoxMouseDown(int button, int shift, qint32 param);

// Rows 0 to `last` of the window on the current device of the window's
// collection: text, state, tool tip and colour of each value box, its Tab
// stop, and its label's colour.
void RefreshBlockForm(BlockWindow &window, int last);
// One row of that refresh; the label's colour only when asked. Returns the state.
qint32 RefreshBlockRow(BlockWindow &window, int index, bool labelColour);

// Text, state, tool tip and colour of one value box for parameter `param`
// of the current device; returns the state.
qint32 RefreshParamBox(ClassArvexQXDevices &devices, ParamTextBox &box, int param);
// The same for the device under `key`.
qint32 RefreshParamBox(ClassArvexQXDevices &devices, const QVariant &key, ParamTextBox &box, int param);

// A stored colour (0x00BBGGRR) as a colour.
QColor ColourOf(qint32 bgr);
// The colour in use for a state.
QColor StateColour(qint32 state);

} // namespace Global
