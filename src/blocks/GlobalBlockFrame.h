#pragma once
// The shared procedures of the block windows: may a parameter be changed now,
// the value-box mouse rule, the refresh of a window's rows, and the volts an
// analog Status shows.

#include "ModifyValueRules.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class BlockLabel;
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

// One row of a block window (its label names the parameter) on the current
// device of the collection: text, state, tool tip and colour of the value
// box, its Tab stop, and the label's colour when asked. Returns the state.
qint32 RefreshBlockRow(ClassArvexQXDevices &devices, BlockLabel &label, ParamTextBox &box, bool labelColour);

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

namespace BlockDesigns {
// The voltage of an analog Status box's text ("10.00 VDC") when `fullScale`
// counts make 10 V (an output's full scale unless told); empty for a text
// that is no 16-bit whole number.
QString Volts(const QString &status, int fullScale = ModifyValueRules::OutputFullScale);
} // namespace BlockDesigns
