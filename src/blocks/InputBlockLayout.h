#pragma once
// What the analog and frequency input windows draw alike: the input's
// terminals into an amplifier and the scaling block ("F"), whose settings
// come down a bus from a column of rows at the top left, then the Status,
// and the destination pointer with the row it names. Places are in twips.

#include "BlockWindow.h"

#include <functional>

namespace InputBlockLayout {

// The k-th setting of the column (from 0 at the top).
BlockRow Setting(const char *caption, int k);
BlockRow Status();
BlockRow Pointer(const char *caption);
// The row of the parameter the pointer names (its caption follows the pointer).
BlockRow Destination();
// Where the pointer's link icon stands.
QPoint PointerLink();

// The terminal texts ("LabelInput", "LabelCom") by instance and the filter's "F".
QVector<BlockText> Terminals(const QStringList &input, const QStringList &com);
// "Calibrate Input": the calibration window of `argument(instance)`, opened
// by the handler BlockWindows::SetCalibrateInputHandler installs here.
BlockButton Calibrate(int (*argument)(int instance));
void SetCalibrateHandler(std::function<void(int argument)> handler);
// The frame of both: caption, instances, help topic, client, Close and Help.
BlockDesign Window(const QString &caption, int instances, const QString &helpTopic, QSize client);

// The line art of the path, with `settings` rows in the column.
void DrawPath(QPainter &p, int settings);

} // namespace InputBlockLayout
