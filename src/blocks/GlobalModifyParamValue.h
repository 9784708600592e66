#pragma once
// The one way a user's edit reaches a parameter through the parameter editor.

#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

class ClassArvexQXDevices;
class ClassQXPID;

namespace Global {

// The editor's modes besides one parameter.
enum ModifyMode : int {
    ModifyTwoWord = 1, // the parameter holds the low word, param2 the high word
    ModifyVolts = 2,   // the value is an analog count shown in volts
};

// Opens the modal editor for a parameter whose state allows it now (read/write,
// stop-only while stopped, or stop-only offline) and stores the accepted value
// with the set's own checks. Anything else returns at once, silently.
void ModifyParamValue(ClassArvexQXDevices &devices, const QVariant &key, int param,
                      std::optional<int> mode = std::nullopt, int param2 = 0);

// True when the editor may open for the parameter now.
bool EditorMayOpen(const ClassArvexQXDevices &devices, const QVariant &key, int param);

// Stores (parameter, value) pairs in order, all or none: every value is
// checked against its limits first, and the first that does not fit is
// reported as the set reports it. Returns whether they were stored.
bool SetParamValuesOrNone(ClassQXPID &device, std::initializer_list<std::pair<int, qint32>> values);

} // namespace Global
