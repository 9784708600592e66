#pragma once
// The application's wiring as the device's own parameters tell it: the
// connection parameter of each of the nineteen I/O points, the point that
// carries each of the application's function parameters, the check that the
// device holds the application, and the parameter of every live row.
// Widget-free; the assistant window runs it once at opening.

#include "AssistantDesign.h"

#include <QString>
#include <QVector>

class ClassQXPID;

namespace IODiscovery {

// A row that shows no parameter (untagged, or derived from a function no point carries).
constexpr int NoParam = -1;

// I/O points 1..19 and their names ("Digital Input 1" .. "Fault LED").
constexpr int PointCount = 19;
QString PointName(int point);

// The connection parameter of each point, by point (index 0 unused).
QVector<int> InitIOTables();
// The device's value of each point's connection parameter, as 16-bit numbers.
QVector<qint16> ReadIOConnections(const ClassQXPID &device, const QVector<int> &connParams);

// An input's connection parameter of 42 or less counts as analog (0, none found, too).
bool IsAnalog(int connection);
// Property k of the input with connection c: c + 4k analog, c + 2k frequency.
int InputProperty(int connection, int k);

struct Result
{
    QVector<int> connParams;    // by point
    QVector<qint16> connValues; // by point
    QVector<int> functionIO;    // by function entry; 0 when no point carries it
    bool failed = false;        // the device is not set up for the application
    // What each row's label shows in front of its caption; none: untagged.
    QVector<std::optional<int>> rowTags;
    // The parameter each row reads and writes; NoParam when it has none.
    QVector<int> rowParams;
};

// The whole discovery on a device: tables, connections, the search and the rows.
Result FindApplicationIO(const ClassQXPID &device, const Assistant::AssistantDesign &design);

} // namespace IODiscovery
