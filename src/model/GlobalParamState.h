#pragma once
// The editing state of a parameter on a device, its tool-tip text and colour,
// and the removal of a link.

#include <QString>
#include <QVariant>
#include <QtGlobal>

class ClassArvexQXDevices;

enum ParamStateCode : qint32 {
    ParamStateReadWrite = 0,    // may be changed
    ParamStateIcrReadWrite = 1, // STOP mode only, and the device is stopped
    ParamStateIcrReadOnly = 2,  // STOP mode only, and the device runs
    ParamStateReadOnly = 3,
    ParamStateLinkedDestination = 4, // driven by a pointer or an internal link
    ParamStateNotDefined = 5,        // beyond the device's parameter count
    ParamStateEmpty = 6,             // text and colour only
};

namespace Global {

// Fills the default colour of every state (0x00BBGGRR) and makes the colours
// in use all 0, ready for the stored settings.
void InitStateColors();
qint32 DefaultStateColors(int state);
qint32 StateColors(int state);
void SetStateColors(int state, qint32 colour);

// The first that holds: 5 beyond the parameter count (or no such device),
// 3 read-only, 1/2 stop-only (stopped/running), 4 driven by a link, else 0.
qint32 GetParamState(const ClassArvexQXDevices &devices, const QVariant &key, int param);
// The tool tip of a state; for state 4 it names the parameter that drives it.
QString GetParamStateText(const ClassArvexQXDevices &devices, const QVariant &key, int param, qint32 state);

// Clears the pointer param, or the whole internal link whose destination it
// is, on the current device (refused online while the device runs).
void RemoveLink(int param);

} // namespace Global
