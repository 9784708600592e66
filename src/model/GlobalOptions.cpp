/*
 * Keeps the command-line flags and the communications settings in two file-local structs whose
 * member initialisers are the defaults. ClearOptionFlags and ResetCommSettings restore those
 * defaults by assigning a freshly built struct. The two two-element arrays are reached only
 * through CheckIndex, so any index other than 0 or 1 raises a subscript error instead of reading
 * past the array.
 */
#include "GlobalOptions.h"
#include "AppError.h"

#include <array>

namespace Global {

namespace {

struct Flags
{
    bool debug = false;
    bool checkout = false;
    // The empty braces zero-initialise both elements, so both start options begin false.
    std::array<bool, 2> start{};
    bool firmware = false;
    bool clearReg = false;
    bool fileOnCommandLine = false;
};

struct CommSettings
{
    QString commPort = QStringLiteral("1");
    QString baudRate = QStringLiteral("38400");
    QString parity = QStringLiteral("N");
    QString stopBits = QStringLiteral("2");
    // Element 0 is the 220 ms no-response time-out and element 1 the 60 ms reply silence, the same
    // numbers as the Timeout and FrameTimeout setting defaults.
    std::array<qint16, 2> commTimings{{220, 60}};
    qint32 slaveAddress = 1;
    qint16 tipNumber = 1;
};

Flags g_flags;
CommSettings g_comm;

// Returns the index unchanged when 0 <= index < size, so callers can subscript with the result
// directly; CheckIndex(2, 2) throws.
int CheckIndex(int index, int size)
{
    if (index < 0 || index >= size)
        throw AppError::SubscriptOutOfRange();
    return index;
}

} // namespace

bool DebugOption() { return g_flags.debug; }
void SetDebugOption(bool on) { g_flags.debug = on; }
bool CheckoutOption() { return g_flags.checkout; }
void SetCheckoutOption(bool on) { g_flags.checkout = on; }
bool StartOptions(int index) { return g_flags.start[size_t(CheckIndex(index, 2))]; }
void SetStartOptions(int index, bool on) { g_flags.start[size_t(CheckIndex(index, 2))] = on; }
bool FirmwareOption() { return g_flags.firmware; }
void SetFirmwareOption(bool on) { g_flags.firmware = on; }
bool ClearRegOption() { return g_flags.clearReg; }
void SetClearRegOption(bool on) { g_flags.clearReg = on; }
bool FileOnCommandLine() { return g_flags.fileOnCommandLine; }
void SetFileOnCommandLine(bool on) { g_flags.fileOnCommandLine = on; }
// Assigning a default-built Flags resets every member in one step, both start elements included.
void ClearOptionFlags() { g_flags = Flags(); }

QString CommPort() { return g_comm.commPort; }
void SetCommPort(const QString &port) { g_comm.commPort = port; }
QString BaudRate() { return g_comm.baudRate; }
void SetBaudRate(const QString &baud) { g_comm.baudRate = baud; }
QString Parity() { return g_comm.parity; }
void SetParity(const QString &parity) { g_comm.parity = parity; }
QString StopBits() { return g_comm.stopBits; }
void SetStopBits(const QString &stopBits) { g_comm.stopBits = stopBits; }
qint16 CommTimings(int index) { return g_comm.commTimings[size_t(CheckIndex(index, 2))]; }
void SetCommTimings(int index, qint16 ms) { g_comm.commTimings[size_t(CheckIndex(index, 2))] = ms; }
qint32 SlaveAddress() { return g_comm.slaveAddress; }
void SetSlaveAddress(qint32 address) { g_comm.slaveAddress = address; }
qint16 TipNumber() { return g_comm.tipNumber; }
void SetTipNumber(qint16 tip) { g_comm.tipNumber = tip; }
void ResetCommSettings() { g_comm = CommSettings(); }

} // namespace Global
