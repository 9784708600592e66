/*
 * Reads the two firmware file formats into a caller's image and builds the header that an Intel
 * HEX load needs. ReadIntelHex pulls lines from LineSource and decodes each record through
 * LineReader, which keeps a running byte sum so that a correct record ends at zero. Each data byte
 * goes to twice its word address plus baseOffset, and a parallel written array marks it, so
 * overlaps are caught per byte and gaps after the last line. ReadBinaryRecords copies fixed
 * 133-byte records straight to their addresses. BuildImageHeader takes the byte count a successful
 * ReadIntelHex returned.
 */
#include "HexFileFunctions.h"

#include <QIODevice>
#include <QVector>

namespace HexFileFunctions {

namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// LineReader turns into a failed pair.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads hex pairs off one line. sum is the low byte of every pair read so far, the check pair
// included, so a correct record leaves it 0. Byte only ever clears ok, never sets it, so one bad
// pair marks the whole record.
struct LineReader
{
    const QByteArray &line;
    int pos = 1; // after ':'
    int sum = 0;
    bool ok = true;

    int Byte()
    {
        // A pair needs both its characters. For ":10", of size 3, the first call reads "10" and
        // the next call has pos 3; 4 >= 3, so it fails.
        if (pos + 1 >= line.size()) {
            ok = false;
            return 0;
        }
        const int hi = HexDigit(line.at(pos));
        const int lo = HexDigit(line.at(pos + 1));
        if (hi < 0 || lo < 0) {
            ok = false;
            return 0;
        }
        pos += 2;
        // Example: "1F" gives 1 * 16 + 15 = 31.
        const int v = hi * 16 + lo;
        // Masking keeps sum in 0..255, so the check pair, the two's complement of the others,
        // brings a whole record to exactly 0.
        sum = (sum + v) & 0xFF;
        return v;
    }
};

// A null detail means the caller wants only the Result code.
void Say(QString *detail, const QString &text)
{
    if (detail)
        *detail = text;
}

// Lines of a device, read a chunk at a time up to MaxFileBytes (a file
// growing while it is read ends there): CR LF, CR and LF alike end a line,
// and a final line end starts no empty line.
class LineSource
{
public:
    explicit LineSource(QIODevice &in) : m_in(in) {}

    // Returns the next line without its end characters, and false only once the device is
    // exhausted with nothing pending. m_skipLf carries a CR over to the next call and the next
    // chunk, so that a CR LF split across two reads still ends only one line.
    bool Next(QByteArray &line)
    {
        line.clear();
        for (;;) {
            while (m_pos < m_chunk.size()) {
                const char c = m_chunk.at(m_pos++);
                if (m_skipLf && c == '\n') {
                    m_skipLf = false;
                    continue;
                }
                m_skipLf = false;
                if (c == '\r' || c == '\n') {
                    m_skipLf = c == '\r';
                    return true;
                }
                line.append(c);
            }
            // Once m_left reaches 0 a read of 0 bytes comes back empty, so reading stops at
            // MaxFileBytes as it would at end of file.
            m_chunk = m_in.read(qMin(ChunkBytes, m_left));
            m_left -= m_chunk.size();
            m_pos = 0;
            // A last line with no line end is still returned; an empty pending line means the true
            // end.
            if (m_chunk.isEmpty())
                return !line.isEmpty();
        }
    }

private:
    static constexpr qint64 ChunkBytes = 64 * 1024;
    QIODevice &m_in;
    QByteArray m_chunk;
    qsizetype m_pos = 0;
    qint64 m_left = MaxFileBytes;
    bool m_skipLf = false;
};

bool OnlyBlanks(const QByteArray &rest)
{
    for (char c : rest)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

} // namespace

int ReadIntelHex(QIODevice &in, QByteArray &image, int baseOffset, QString *detail)
{
    LineSource lines(in);
    // Parallel to image byte for byte; it finds both overlaps here and gaps after the loop.
    QVector<bool> written(image.size(), false);
    int total = 0;
    bool records = false;
    bool endRecord = false;
    QByteArray line;
    for (int number = 0; lines.Next(line); ++number) {
        records = true;
        // A blank line between records is refused here as well, with no detail.
        if (line.isEmpty() || line.at(0) != ':')
            return InvalidLine;
        LineReader r{line};
        const int count = r.Byte();
        const int hi = r.Byte();
        const int lo = r.Byte();
        const int type = r.Byte();
        if (!r.ok) {
            Say(detail, QStringLiteral("Line %1 of the hex file is not a record.").arg(number + 1));
            return Malformed;
        }
        // Example: hi 12h and lo 34h give word address 1234h.
        const int address = hi * 256 + lo;
        if (address >= 0x8000) {
            Say(detail, QStringLiteral("Line %1 of the hex file has an address of 8000h or more.").arg(number + 1));
            return Malformed;
        }
        // Type 04h is refused before its data or checksum are looked at.
        if (type == 0x04)
            return ExtendedLinear;
        if (type != 0x00 && type != 0x01)
            return InvalidType;
        // The addresses count words. Word 10h with baseOffset 130 puts its first byte at 2 * 16 +
        // 130 = 162.
        const int offset = 2 * address + baseOffset;
        // Only data records have their payload read. For an end record with a nonzero count, the
        // payload pairs are left over and fail the sum or the trailing-text check.
        for (int i = 0; i < (type == 0 ? count : 0); ++i) {
            const int v = r.Byte();
            // A short line stops here, and the check-pair read below then fails too and reports
            // "not a record".
            if (!r.ok)
                break;
            const int at = offset + i;
            if (at >= image.size()) {
                Say(detail,
                    QStringLiteral("Line %1 of the hex file places data past the end of the image.").arg(number + 1));
                return Malformed;
            }
            if (written[at]) {
                Say(detail,
                    QStringLiteral("Line %1 of the hex file overwrites data of an earlier line.").arg(number + 1));
                return Layout;
            }
            written[at] = true;
            // image is written as each byte is checked, so a refused file may already have changed
            // it.
            image[at] = char(v);
        }
        (void)r.Byte(); // the check pair
        if (!r.ok) {
            Say(detail, QStringLiteral("Line %1 of the hex file is not a record.").arg(number + 1));
            return Malformed;
        }
        // A checksum failure leaves detail unset.
        if (r.sum != 0)
            return ChecksumError;
        // A second record or stray text on the line would otherwise be lost unseen.
        if (!OnlyBlanks(line.mid(r.pos))) {
            Say(detail, QStringLiteral("Line %1 of the hex file goes on after its check pair.").arg(number + 1));
            return Malformed;
        }
        // Records after the end record are still read and counted.
        if (type == 0)
            total += count;
        else
            endRecord = true;
    }
    // The header counts words from address 0: the data must fill them without a gap.
    if (total % 2 != 0) {
        Say(detail, QStringLiteral("The hex file holds an odd number of data bytes (%1).").arg(total));
        return Layout;
    }
    // total counts all data bytes, so the data must sit packed from baseOffset. For example, 6
    // bytes need written[130..135] all set.
    for (int i = 0; i < total; ++i)
        if (baseOffset + i >= written.size() || !written[baseOffset + i]) {
            Say(detail,
                QStringLiteral("The hex file's data leaves a gap at word address %1h.")
                    .arg(QString::number(i / 2, 16).toUpper()));
            return Layout;
        }
    // Leaves room for the program plus the two-byte sum that BuildImageHeader writes right after
    // it.
    if (baseOffset + total + 2 > image.size()) {
        Say(detail, QStringLiteral("The hex file's program and its sum do not fit the image."));
        return Layout;
    }
    // A file cut at a record boundary reads like a whole, shorter program.
    if (records && !endRecord)
        return NoEndRecord;
    return total;
}

// Only whole records count; a tail shorter than RecordSize is ignored. The three address bytes are
// big-endian, so 00 01 00 places the data at 256. The sum covers bytes 1..132, address, data and
// check byte, and must be 0 mod 256. The bounds are checked before the sum.
int ReadBinaryRecords(const QByteArray &data, QByteArray &image, QString *detail)
{
    const int records = int(data.size()) / RecordSize;
    for (int k = 0; k < records; ++k) {
        const char *rec = data.constData() + k * RecordSize;
        if (rec[0] != '-')
            return InvalidLine;
        int sum = 0;
        const int address = (quint8(rec[1]) << 16) | (quint8(rec[2]) << 8) | quint8(rec[3]);
        for (int i = 1; i < RecordSize; ++i)
            sum = (sum + quint8(rec[i])) & 0xFF;
        if (address + 128 > image.size()) {
            Say(detail, QStringLiteral("Record %1 of the firmware file reaches past the end of the image.").arg(k + 1));
            return Malformed;
        }
        if (sum != 0)
            return ChecksumError;
        image.replace(address, 128, QByteArray(rec + 4, 128));
    }
    // Empty data returns 0 and leaves image as it was.
    return 128 * records;
}

// Zeroes bytes 0 and 1 and stores the word count big-endian at 128-129. It then stores the 16-bit
// sum of the program's big-endian words right after the program. Example: n = 4 with bytes 12 34
// 56 78 at 130..133 gives words = 2 and sum 1234h + 5678h = 68ACh, written at 134 and 135. An odd
// n drops its last byte, since words = n / 2.
void BuildImageHeader(QByteArray &image, int n)
{
    image[0] = 0;
    image[1] = 0;
    const int words = n / 2;
    image[128] = char((words >> 8) & 0xFF);
    image[129] = char(words & 0xFF);
    quint32 sum = 0;
    for (int k = 0; k < words; ++k)
        sum = (sum + quint8(image.at(BaseOffset + 2 * k)) * 256u + quint8(image.at(BaseOffset + 2 * k + 1))) & 0xFFFF;
    const int j = BaseOffset + 2 * words;
    image[j] = char((sum >> 8) & 0xFF);
    image[j + 1] = char(sum & 0xFF);
}

} // namespace HexFileFunctions
