#include "IODiscovery.h"
#include "ClassQXPID.h"

#include <array>

namespace IODiscovery {

namespace {
struct Point
{
    const char *name;
    int connection;
};
constexpr std::array<Point, PointCount> kPoints = {{
    {"Digital Input 1", 19},
    {"Digital Input 2", 20},
    {"Digital Input 3", 21},
    {"Digital Input 4", 22},
    {"Digital Input 5", 23},
    {"Analog Input 1", 39},
    {"Analog Input 2", 40},
    {"Analog Input 3", 41},
    {"Analog Input 4", 42},
    {"Frequency Input 1", 67},
    {"Frequency Input 2", 68},
    {"Analog Output 1", 101},
    {"Analog Output 2", 102},
    {"Relay Output 1", 90},
    {"Relay Output 2", 91},
    {"Freq/Digital Output 1", 113},
    {"Freq/Digital Output 2", 114},
    {"Run LED", 127},
    {"Fault LED", 133},
}};

constexpr int LastAnalogConnection = 42;
constexpr int FreqDigOutput1 = 113;
constexpr int FreqDigOutput1Gain = 125;
} // namespace

QString PointName(int point)
{
    return point >= 1 && point <= PointCount ? QString::fromLatin1(kPoints[size_t(point - 1)].name) : QString();
}

QVector<int> InitIOTables()
{
    QVector<int> params(PointCount + 1, 0);
    for (int p = 1; p <= PointCount; ++p)
        params[p] = kPoints[size_t(p - 1)].connection;
    return params;
}

QVector<qint16> ReadIOConnections(const ClassQXPID &device, const QVector<int> &connParams)
{
    QVector<qint16> values(connParams.size(), 0);
    for (int p = 1; p < connParams.size(); ++p)
        values[p] = qint16(device.ParamValue(connParams[p]));
    return values;
}

bool IsAnalog(int connection) { return connection <= LastAnalogConnection; }

int InputProperty(int connection, int k) { return IsAnalog(connection) ? connection + 4 * k : connection + 2 * k; }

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

    r.failed = device.ParamValue(design.check.param) != design.check.value;
    if (r.failed && design.check.failure == CheckFailure::Untagged)
        return r;
    if (r.failed && design.check.failure == CheckFailure::Zero) {
        for (auto &tag : r.rowTags)
            tag = 0;
        return r;
    }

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
        const int c = s.entry >= 0 && s.entry < r.functionIO.size() ? r.functionIO[s.entry] : 0;
        int n = 0;
        switch (s.kind) {
        case RowSource::Input:
            n = InputProperty(c, s.value);
            break;
        case RowSource::OutputGain:
            n = c == FreqDigOutput1 ? FreqDigOutput1Gain : c + 2;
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
