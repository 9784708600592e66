// The scan list, the write list, the addressing mode and the parameter count.

#include "ClassQXPID.h"
#include "AppError.h"
#include "BlockParameters.h"

namespace P = BlockParameters;

static qint16 ListCell(const QVector<std::array<qint16, 2>> &list, int index, int column)
{
    if (index < 0 || index >= list.size() || column < 0 || column > 1)
        throw AppError::SubscriptOutOfRange();
    return list[index][size_t(column)];
}

qint16 ClassQXPID::ScanList(int index, int numOfRegs) const { return ListCell(m_scanList, index, numOfRegs); }
qint16 ClassQXPID::WriteList(int index, int numOfRegs) const { return ListCell(m_writeList, index, numOfRegs); }

void ClassQXPID::SetParamCountHardware(qint16 count)
{
    if (count <= 0 || count > m_paramCountSoftware)
        throw AppError::InvalidPropertyValue(ErrorSource());
    m_paramCountHardware = count;
    BuildScanList();
    BuildWriteList();
}

void ClassQXPID::SetParamCount(qint16 n)
{
    if (n > m_paramCountSoftware || n <= 0)
        throw AppError::InvalidPropertyValue(ErrorSource());
    m_paramCountHardware = n;
    SetSoftwareModifiedFlag(true);
    BuildScanList();
    BuildWriteList();
}

void ClassQXPID::SetAddrMode(qint32 testResults) { m_addrMode = testResults == AddrModeTestPattern ? 0 : 1; }

void ClassQXPID::SetAllWriteFlags(qint32 v)
{
    for (int i = 0; i < m_paramCountSoftware; ++i) {
        // Port C's baud rate and parity stay as the controller has them.
        if (i == P::Communications::PortCBaudRate || i == P::Communications::PortCParity
            || (m_paramAttributes[i] & AttrReadOnly))
            continue;
        StoreWriteFlag(i, v);
    }
    if (v == WriteFlagPending)
        m_writeFlag = true;
}

void ClassQXPID::BuildScanList()
{
    const int n = m_paramCountHardware;
    const int q = n / MaxRegistersPerRead;
    const int r = n - MaxRegistersPerRead * q;
    m_scanList.clear();
    for (int i = 0; i < q; ++i)
        m_scanList.append({qint16(MaxRegistersPerRead * i), qint16(MaxRegistersPerRead)});
    if (r != 0)
        m_scanList.append({qint16(MaxRegistersPerRead * q), qint16(r)});
}

bool ClassQXPID::IsWriteExcluded(int n) const
{
    // The Run LED sources go last; the serial settings and the network address
    // would cut the line if written in a bulk write. Parameter 0 is no setting,
    // and the command pair would send the set's last command again, whatever
    // the table says of them.
    if (P::LedOutput::IsSource(1, n) || n == P::Communications::PortCBaudRate || n == P::Communications::PortCParity
        || n == P::Communications::PortCStopBits || n == NETWORK_ADDRESS_PARAM || n == PORT_A_BAUD_PARAM)
        return true;
    if (n == 0 || n == COMMAND_ENTRY_PARAM || n == COMMAND_STATUS_PARAM)
        return true;
    return (m_paramAttributes[n] & AttrReadOnly) != 0;
}

qint16 ClassQXPID::WritableRunLength(int start) const
{
    int i = start;
    while (i <= m_paramCountHardware - 1 && i >= 0 && !IsWriteExcluded(i))
        ++i;
    return qint16(i - start > 0 ? i - start : 0);
}

void ClassQXPID::BuildWriteList()
{
    m_writeList.clear();
    int p = 0;
    while (p < m_paramCountHardware) {
        int length = WritableRunLength(p);
        if (length <= 0) {
            ++p;
            continue;
        }
        // A run longer than one write request can carry goes out in several requests.
        while (length > 0) {
            const int share = qMin(length, MaxRegistersPerWrite);
            m_writeList.append({qint16(p), qint16(share)});
            p += share;
            length -= share;
        }
    }
    m_writeList.append({qint16(P::LedOutput::Source(1, 0)), qint16(P::LedOutput::SourceCount)});
}
