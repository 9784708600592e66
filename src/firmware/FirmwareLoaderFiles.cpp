// Firmware files into the image, and the image out as a text dump.

#include "FirmwareLoader.h"
#include "Global.h"
#include "MessageHost.h"
#include "PathFunctions.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

QString FirmwareLoader::FactoryFirmwarePath()
{
    // The factory file sits in the Firmware subfolder of the program folder, so it follows the
    // program wherever it is installed.
    return QDir(Global::ProgramFolder()).filePath(QStringLiteral("Firmware/PID.hex"));
}

// Fills the image with FFh, the erased state, and zeroes both counts; RefreshCounts then sends the
// zeros out so the view does not keep the old window's numbers.
void FirmwareLoader::ResetForWindow()
{
    m_image.fill(char(0xFF));
    m_crcErrors = 0;
    m_noResponses = 0;
    m_showVerified = false;
    RefreshCounts();
}

void FirmwareLoader::FillBytes(QByteArray &target, quint8 value)
{
    // The fill may run inside a command that already set the busy pointer, so the state found here
    // is restored afterwards rather than cleared.
    const bool wasBusy = m_busy;
    SetBusy(true);
    target.fill(char(value));
    SetBusy(wasBusy);
}

bool FirmwareLoader::LoadFirmwareFile(const QString &path) { return LoadFirmwareFile(path, m_image); }

namespace {

// Why a path is no firmware file to read, or nothing when it is one. A pipe
// would wait for a writer and a device may never end: only a regular file
// of a size a firmware file can have is opened.
QString Refusal(const QString &path)
{
    const QFileInfo info(path);
    const QString shown = PathFunctions::Unbreakable(path);
    if (!info.exists()) {
        struct stat st
        {
        };
        // QFileInfo follows links, so a link loop looks like a missing file; stat failing with
        // ELOOP tells that case apart from a path that really is absent.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ELOOP)
            return QStringLiteral("%1 is not a regular file: it is a link that leads back to itself.").arg(shown);
        return shown + QStringLiteral(" not found.");
    }
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a regular file.").arg(shown);
    // After the exists and folder checks, a path that is still not a regular file is a device,
    // pipe or socket.
    if (!info.isFile())
        return QStringLiteral("%1 is not a regular file: it is a device, pipe or socket.").arg(shown);
    if (info.size() > HexFileFunctions::MaxFileBytes)
        return QStringLiteral("%1 is too large for a firmware file: %2 bytes, where a firmware file holds at most %3.")
            .arg(shown)
            .arg(info.size())
            .arg(HexFileFunctions::MaxFileBytes);
    return QString();
}

} // namespace

bool FirmwareLoader::LoadFirmwareFile(const QString &path, QByteArray &image, int *dataBytes)
{
    if (const QString refusal = Refusal(path); !refusal.isEmpty()) {
        Say(refusal, MessageStyle::Critical);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Say(QStringLiteral("%1 cannot be read: %2").arg(PathFunctions::Unbreakable(path), file.errorString()),
            MessageStyle::OkOnly, false);
        return false;
    }
    emit StatusTextChanged(QStringLiteral("Loading ") + path);
    // The image changes only when the whole file was good.
    QByteArray scratch = image;
    QString detail;
    int n = 0;
    bool ok = false;
    char first = 0;
    // The first byte picks the format: '-' starts the binary record format, anything else (an
    // empty file included) is read as Intel hex. peek leaves the byte in place, so the reader
    // still sees the whole file.
    if (file.peek(&first, 1) == 1 && first == '-') {
        // The size was checked: a file that grew since is cut at the bound.
        n = HexFileFunctions::ReadBinaryRecords(file.read(HexFileFunctions::MaxFileBytes), scratch, &detail);
        // Negative counts are errors: two of them have fixed texts, and any other negative one
        // shows the reader's own detail.
        if (n == HexFileFunctions::InvalidLine)
            Say(QStringLiteral("Invalid firmware record file."), MessageStyle::Critical);
        else if (n == HexFileFunctions::ChecksumError)
            Say(QStringLiteral("Checksum Error in firmware record file."), MessageStyle::Critical);
        else if (n < 0)
            Say(detail, MessageStyle::Critical);
        ok = n >= 0;
    } else {
        n = HexFileFunctions::ReadIntelHex(file, scratch, HexFileFunctions::BaseOffset, &detail);
        switch (n) {
        case HexFileFunctions::InvalidLine:
            Say(QStringLiteral("Invalid hex file."), MessageStyle::Critical);
            break;
        case HexFileFunctions::ChecksumError:
            Say(QStringLiteral("Checksum Error in hex file."), MessageStyle::Critical);
            break;
        case HexFileFunctions::ExtendedLinear:
            Say(QStringLiteral("Extended Linear Address encountered in hex file."), MessageStyle::Critical);
            break;
        case HexFileFunctions::InvalidType:
            Say(QStringLiteral("Invalid record type encountered in hex file."), MessageStyle::Critical);
            break;
        case HexFileFunctions::Malformed:
            Say(detail, MessageStyle::OkOnly, false);
            break;
        case HexFileFunctions::Layout:
            Say(detail, MessageStyle::Critical);
            break;
        case HexFileFunctions::NoEndRecord:
            Say(QStringLiteral("The hex file %1 has no end record: it may be cut short.")
                    .arg(PathFunctions::Unbreakable(path)),
                MessageStyle::Critical);
            break;
        // Any value not listed above is taken as the count of data bytes read; only this hex path
        // builds the image header, the binary path does not.
        default:
            HexFileFunctions::BuildImageHeader(scratch, n);
            ok = true;
            break;
        }
    }
    // The loading text is cleared on both outcomes, so the status panels always come back.
    emit StatusTextChanged(QString());
    if (!ok)
        return false;
    // Only now is the caller's image replaced; on any failure it keeps what it held, because the
    // reader wrote into a copy.
    image = scratch;
    // LoadUpdateFile uses this count to refuse a file that parsed but holds no program (0 bytes).
    if (dataBytes)
        *dataBytes = n;
    return true;
}

bool FirmwareLoader::SaveBuffer(const QString &path)
{
    SetBusy(true);
    emit ProgressShown(QStringLiteral("Saving Buffer to File"), true);
    emit ProgressRangeChanged(0, ImageSize - 1);
    emit StatusTextChanged(QStringLiteral("Saving ") + path);
    // One line of two digits per byte; nothing dispatches events meanwhile,
    // so nothing can cancel it half way.
    QByteArray text;
    // Each byte takes four characters, two hex digits and CR LF; 0x3A, for example, becomes
    // "3A\r\n".
    text.reserve(ImageSize * 4);
    for (int i = 0; i < ImageSize; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        const quint8 b = quint8(m_image.at(i));
        text.append(digits[b >> 4]).append(digits[b & 15]).append("\r\n");
        // Progress moves every 4096 bytes, at 0, 4096 and so on, which is 32 steps over a
        // 131072-byte image.
        if ((i & 0xFFF) == 0)
            emit ProgressValueChanged(i);
    }
    // The last index is not a multiple of 4096, so the bar is set to full explicitly.
    emit ProgressValueChanged(ImageSize - 1);
    QString failure;
    const bool written = WholeFile::Write(path, text, &failure);
    // The pointer and progress window are taken down before any failure message is raised.
    SetBusy(false);
    emit ProgressClosed();
    emit StatusTextChanged(QString());
    if (!written)
        Say(QStringLiteral("The buffer was not saved to %1: %2").arg(PathFunctions::Unbreakable(path), failure),
            MessageStyle::Exclamation);
    return written;
}
