/*
 * Maps the device's I/O points to parameters and finds which point carries each function of a
 * design. kPoints holds each point's name and connection parameter. InitIOTables turns them into a
 * table indexed from 1, and ReadIOConnections reads each point's current connection from the
 * device. FindApplicationIO then finds the first point carrying each design function and derives
 * each row's label tag and parameter from it by the row's source kind. A failed design check
 * returns early, either with rows untagged or with every tag set to 0.
 */
#include "IODiscovery.h"
#include "ClassQXPID.h"
#include "BlockParameters.h"

#include <array>

namespace P = BlockParameters;

namespace IODiscovery {

namespace {
struct Point
{
    const char *name;
    int connection;
};
// Point number p is entry p−1. Every table built from this one leaves index 0 unused.
constexpr std::array<Point, PointCount> kPoints = {{
    {"Digital Input 1", P::DigitalInput::Destination(1)},
    {"Digital Input 2", P::DigitalInput::Destination(2)},
    {"Digital Input 3", P::DigitalInput::Destination(3)},
    {"Digital Input 4", P::DigitalInput::Destination(4)},
    {"Digital Input 5", P::DigitalInput::Destination(5)},
    {"Analog Input 1", P::AnalogInput::Destination(1)},
    {"Analog Input 2", P::AnalogInput::Destination(2)},
    {"Analog Input 3", P::AnalogInput::Destination(3)},
    {"Analog Input 4", P::AnalogInput::Destination(4)},
    {"Frequency Input 1", P::FrequencyInput::Destination(1)},
    {"Frequency Input 2", P::FrequencyInput::Destination(2)},
    {"Analog Output 1", P::AnalogOutput::Source(1)},
    {"Analog Output 2", P::AnalogOutput::Source(2)},
    {"Relay Output 1", P::RelayOutput::Source(1)},
    {"Relay Output 2", P::RelayOutput::Source(2)},
    {"Freq/Digital Output 1", P::FreqDigOutput::Source(1)},
    {"Freq/Digital Output 2", P::FreqDigOutput::Source(2)},
    {"Run LED", P::LedOutput::Source(1, 0)},
    {"Fault LED", P::LedOutput::Source(2, 0)},
}};

// Any connection at or below the last analog input's destination counts as analog.
constexpr int LastAnalogConnection = P::AnalogInput::Destination(P::AnalogInput::Count);
// An output's gain stands as far after its source as an analog output's does.
constexpr int OutputGainOffset = P::AnalogOutput::Gain(1) - P::AnalogOutput::Source(1);
} // namespace

QString PointName(int point)
{
    // A point outside 1..PointCount gives an empty name.
    return point >= 1 && point <= PointCount ? QString::fromLatin1(kPoints[size_t(point - 1)].name) : QString();
}

QVector<int> InitIOTables()
{
    // Slot 0 stays 0, so index p holds point p's connection parameter.
    QVector<int> params(PointCount + 1, 0);
    for (int p = 1; p <= PointCount; ++p)
        params[p] = kPoints[size_t(p - 1)].connection;
    return params;
}

QVector<qint16> ReadIOConnections(const ClassQXPID &device, const QVector<int> &connParams)
{
    // Slot 0 is never read and stays 0. Each value is stored as a 16-bit integer.
    QVector<qint16> values(connParams.size(), 0);
    for (int p = 1; p < connParams.size(); ++p)
        values[p] = qint16(device.ParamValue(connParams[p]));
    return values;
}

bool IsAnalog(int connection) { return connection <= LastAnalogConnection; }

int InputProperty(int connection, int k)
{
    // The k-th property of an input lies k strides past its connection, where the stride is the
    // count of that input kind. For a connection c with an analog count A, k=2 gives c + 2A.
    return connection + k * (IsAnalog(connection) ? P::AnalogInput::Count : P::FrequencyInput::Count);
}

Result FindApplicationIO(const ClassQXPID &device, const Assistant::AssistantDesign &design)
{
    using Assistant::CheckFailure;
    using Assistant::RowSource;
    Result r;
    r.connParams = InitIOTables();
    r.connValues = ReadIOConnections(device, r.connParams);
    r.functionIO = QVector<int>(design.functions.size(), 0);
    r.rowTags = QVector<std::optional<int>>(design.rows.size());
    r.rowParams = QVector<int>(design.rows.size(), NoParam);

    // The check fails when its parameter differs from the expected value.
    r.failed = device.ParamValue(design.check.param) != design.check.value;
    if (r.failed && design.check.failure == CheckFailure::Untagged)
        return r;
    if (r.failed && design.check.failure == CheckFailure::Zero) {
        for (auto &tag : r.rowTags)
            tag = 0;
        return r;
    }

    // The first point in table order whose connection equals the function wins. A function that no
    // point carries stays 0.
    for (int i = 0; i < design.functions.size(); ++i)
        for (int p = 1; p <= PointCount; ++p)
            if (r.connValues[p] == design.functions[i]) {
                r.functionIO[i] = r.connParams[p];
                break;
            }

    for (int i = 0; i < design.rows.size(); ++i) {
        const RowSource &s = design.rows[i].source;
        if (s.kind == RowSource::Fixed) {
            r.rowTags[i] = s.value;
            r.rowParams[i] = s.value;
            continue;
        }
        // An entry outside the function list counts as an unconnected function.
        const int c = s.entry >= 0 && s.entry < r.functionIO.size() ? r.functionIO[s.entry] : 0;
        int n = 0;
        switch (s.kind) {
        case RowSource::Input:
            n = InputProperty(c, s.value);
            break;
        case RowSource::OutputGain:
            // Frequency/digital output 1 has its own gain parameter. Every other output's gain
            // lies at the analog output offset from its source.
            n = c == P::FreqDigOutput::Source(1) ? P::FreqDigOutput::Gain1 : c + OutputGainOffset;
            break;
        case RowSource::Offset:
            n = c + s.value;
            break;
        case RowSource::Fixed:
            break;
        }
        // The label shows the number the wiring gives; a function no point
        // carries leaves the row without a parameter to read or write.
        r.rowTags[i] = n;
        r.rowParams[i] = c == 0 ? NoParam : n;
    }
    return r;
}

} // namespace IODiscovery
