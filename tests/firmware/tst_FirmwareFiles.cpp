// Firmware files into the loader's image: the Intel HEX and binary record
// formats, CR, LF and CR LF line ends alike, the header and sum after a HEX
// load, every refusal (a file cut short among them) leaving the image exactly
// as it was, paths that are no regular file, large files refused or read
// within bounded memory, and the buffer dump that keeps the old file when it
// cannot be written whole.

#include "FirmwareFixture.h"
#include "HexFileFunctions.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FirmwareFixture;

namespace {
#if defined(__SANITIZE_ADDRESS__)
// GCC marks an AddressSanitizer build with __SANITIZE_ADDRESS__, and the memory test below skips
// its peak check when this is true.
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature instead.
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif
} // namespace

// Each slot gets a fresh loader from init and drops it in cleanup, so no image or message carries
// over from one test to the next.
class TestFirmwareFiles : public QObject
{
    Q_OBJECT
    std::unique_ptr<FirmwareLoader> loader;

private slots:
    void init()
    {
        // Texts() reads this shared recorder, so it is emptied first to hold only the messages of
        // the test that follows.
        ScriptedMessages::Instance().Clear();
        loader = std::make_unique<FirmwareLoader>();
        // Without this connection the loader's messages would reach no recorder and every Texts()
        // check would see an empty list.
        ShowMessages(*loader);
    }
    void cleanup() { loader.reset(); }

    void twoLineHex()
    {
        // A 4-byte data record at word address 0, with a valid check pair: 04+12+34+56+78 = 118h,
        // and 100h-18h = E8h.
        const QString path = WriteFile("a.hex", ":0400000012345678E8\n:00000001FF\n");
        QVERIFY(loader->LoadFirmwareFile(path));
        const QByteArray &img = loader->ImageBuffer();
        // After a HEX load the first two bytes come out 00, and the rest of the first 128 bytes
        // stay FF.
        QCOMPARE(img.mid(0, 2), QByteArray::fromHex("0000"));
        QCOMPARE(img.mid(2, 126), QByteArray(126, char(0xFF)));
        // At 128 the header holds the word count 0002, then the program from 130 on, then the sum
        // of its words: 1234h+5678h = 68ACh, with the count not added in.
        QCOMPARE(img.mid(128, 8), QByteArray::fromHex("00021234567868AC"));
        QCOMPARE(img.mid(136), QByteArray(img.size() - 136, char(0xFF)));
        QVERIFY(Texts().isEmpty());
    }

    void hexPlacement_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("bytes");
        // Word address 10h follows 16 words of data (no gap).
        QByteArray lower = HexProgram(16).replace(":00000001FF\r\n", "");
        lower.append(":02001000abcd76\r\n:00000001ff\r\n");
        // Program byte 2×10h = 32 lands at 130+32 = 162, and lower-case digits and a lower-case
        // end record are accepted.
        QTest::newRow("word address 0010h, lower case") << lower << 162 << QByteArray::fromHex("ABCD");
        QTest::newRow("records after the end record")
            << QByteArray(":00000001FF\n:020000001234B8\n") << 130 << QByteArray::fromHex("1234");
        // An empty file is accepted, giving a word count of 0 and a sum of 0.
        QTest::newRow("empty file") << QByteArray() << 128 << QByteArray::fromHex("00000000");
    }
    void hexPlacement()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, index);
        QFETCH(QByteArray, bytes);
        QVERIFY2(loader->LoadFirmwareFile(WriteFile("p.hex", text)), qPrintable(Texts().join('|')));
        QCOMPARE(loader->ImageBuffer().mid(index, bytes.size()), bytes);
    }

    void binaryRecords()
    {
        // A binary record is a '-' marker, a 3-byte address, 128 data bytes and one check byte,
        // 133 bytes in all. Address 01FF80h is 131072-128, the image's last 128 bytes.
        QByteArray rec = QByteArray("-") + QByteArray::fromHex("01FF80") + QByteArray(128, char(0x11));
        int sum = 0x01 + 0xFF + 0x80 + 128 * 0x11;
        rec.append(char((256 - (sum & 0xFF)) & 0xFF));
        // A trailing part record is not read.
        QVERIFY(loader->LoadFirmwareFile(WriteFile("b.bin", rec + QByteArray(132, 'x'))));
        QCOMPARE(loader->ImageBuffer().right(128), QByteArray(128, char(0x11)));
        // A binary load leaves byte 0 at FF, where a HEX load sets it to 00.
        QCOMPARE(quint8(loader->ImageBuffer().at(0)), quint8(0xFF));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("no colon") << QByteArray(":0400000012345678E8\nxx\n") << "Invalid hex file.";
        QTest::newRow("empty line") << QByteArray(":0400000012345678E8\n\n:00000001FF\n") << "Invalid hex file.";
        QTest::newRow("check pair") << QByteArray(":0400000012345678E9\n") << "Checksum Error in hex file.";
        QTest::newRow("type 04h") << QByteArray(":02000004000000\n")
                                  << "Extended Linear Address encountered in hex file.";
        QTest::newRow("type 02h") << QByteArray(":020000020000FC\n") << "Invalid record type encountered in hex file.";
        QTest::newRow("two records on one line") << QByteArray(":0400000012345678E8:00000001FF\r\n")
                                                 << "Line 1 of the hex file goes on after its check pair.";
        QTest::newRow("junk after the check pair") << QByteArray(":020000001234B8\n:0200010056782F x\n")
                                                   << "Line 2 of the hex file goes on after its check pair.";
        QTest::newRow("CR-only, junk on line 3")
            << (HexProgram(16).replace("\r\n", "\r").replace(":00000001FF", ":00000001FF;"))
            << "Line 3 of the hex file goes on after its check pair.";
        QTest::newRow("not hexadecimal") << QByteArray(":04000000123456ZZE8\n")
                                         << "Line 1 of the hex file is not a record.";
        QTest::newRow("short line") << QByteArray(":040000001234\n") << "Line 1 of the hex file is not a record.";
        QTest::newRow("address 8000h") << QByteArray(":0280000012345A\n")
                                       << "Line 1 of the hex file has an address of 8000h or more.";
        QTest::newRow("odd total") << QByteArray(":0300000012345661\n")
                                   << "The hex file holds an odd number of data bytes (3).";
        // The record starts at word 1, so word 0 is left empty.
        QTest::newRow("gap") << QByteArray(":020001001234B7\n")
                             << "The hex file's data leaves a gap at word address 0h.";
        QTest::newRow("overlap") << QByteArray(":020000001234B8\n:020000001234B8\n")
                                 << "Line 2 of the hex file overwrites data of an earlier line.";
        // The first record here (address 0, zero data, check byte 0) is valid, and the refusal
        // comes from the 'x' where the second marker belongs.
        QByteArray badMarker = QByteArray("-") + QByteArray(132, 0);
        badMarker.append('x').append(QByteArray(132, 0));
        QTest::newRow("binary marker") << badMarker << "Invalid firmware record file.";
        // Its three address bytes, 128 data bytes and check byte are all 1, so their total is 132,
        // not 0 modulo 256.
        QByteArray badSum = QByteArray("-") + QByteArray(132, 1);
        QTest::newRow("binary check byte") << badSum << "Checksum Error in firmware record file.";
        // Address 01FF81h plus 128 bytes runs one byte past the 131072-byte image. The check byte
        // is valid, so only the range refuses it.
        QByteArray past = QByteArray("-") + QByteArray::fromHex("01FF81") + QByteArray(128, 0);
        past.append(char((256 - ((0x01 + 0xFF + 0x81) & 0xFF)) & 0xFF));
        QTest::newRow("binary past the image")
            << past << "Record 1 of the firmware file reaches past the end of the image.";
        // A whole program cut after a record: the header would describe half a program.
        QTest::newRow("cut after a record") << HexProgram(4000).replace(":00000001FF\r\n", "")
                                            << "The hex file @ has no end record: it may be cut short.";
    }
    void refusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // A byte no load would write, so a refusal that reset or half-filled the image would show
        // in the final compare.
        loader->ImageBuffer()[200] = char(0x42);
        const QByteArray before = loader->ImageBuffer();
        const QString path = WriteFile("bad.hex", content);
        QVERIFY(!loader->LoadFirmwareFile(path));
        // '@' in a row's message stands for the file's path as PathFunctions::Unbreakable renders
        // it.
        QCOMPARE(Texts(), QStringList{QString(message).replace('@', PathFunctions::Unbreakable(path))});
        QCOMPARE(loader->ImageBuffer(), before);
    }

    // Whatever ends the lines, the same image; blanks may end a line.
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("blanks, then LF") << QByteArray(" \t \n");
    }
    void lineEnds()
    {
        QFETCH(QByteArray, ending);
        // 60000 bytes of program, so line ends are tested across several thousand lines.
        const QByteArray program = HexProgram(30000);
        QVERIFY(loader->LoadFirmwareFile(WriteFile("crlf.hex", program)));
        const QByteArray expected = loader->ImageBuffer();
        QCOMPARE(expected.mid(128, 2), QByteArray::fromHex("7530")); // 30000 words
        // Erasing to FF between the loads keeps the second load from passing on data the first one
        // left behind.
        loader->FillBytes(loader->ImageBuffer(), 0xFF);
        QByteArray text = program;
        QVERIFY(loader->LoadFirmwareFile(WriteFile("other.hex", text.replace("\r\n", ending))));
        QCOMPARE(loader->ImageBuffer(), expected);
        QVERIFY(Texts().isEmpty());
    }

    void missingFile()
    {
        const QString path = QDir(qEnvironmentVariable("ARVEXQX_HOME")).filePath("none.hex");
        QVERIFY(!loader->LoadFirmwareFile(path));
        QCOMPARE(Texts(), QStringList{PathFunctions::Unbreakable(path) + " not found."});
        // The message is raised with style 16, as checked here.
        QCOMPARE(ScriptedMessages::Instance().Last().style, 16);
    }

    // Only a regular file is read: the cause is named, nothing waits on a
    // pipe or reads a device that never ends.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder"
                                << "@ is a folder, not a regular file.";
        QTest::newRow("FIFO") << "fifo"
                              << "@ is not a regular file: it is a device, pipe or socket.";
        QTest::newRow("/dev/zero") << "device"
                                   << "@ is not a regular file: it is a device, pipe or socket.";
        QTest::newRow("link loop") << "loop"
                                   << "@ is not a regular file: it is a link that leads back to itself.";
        QTest::newRow("missing") << "missing"
                                 << "@ not found.";
    }
    void notARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QDir home(qEnvironmentVariable("ARVEXQX_HOME"));
        QString path = home.filePath(kind);
        if (kind == "folder")
            QVERIFY(home.mkpath(kind));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "device")
            path = "/dev/zero";
        else if (kind == "loop")
            QVERIFY(QFile::link(path, path));
        // Each refusal must leave the image as it was.
        const QByteArray before = loader->ImageBuffer();
        QVERIFY(!loader->LoadFirmwareFile(path));
        QCOMPARE(Texts(), QStringList{message.replace('@', PathFunctions::Unbreakable(path))});
        QCOMPARE(loader->ImageBuffer(), before);
    }

    // Large files are refused by their size before a byte is read, and a file
    // under the bound is read a line at a time and given up at its first bad
    // line: memory stays bounded whatever the file.
    void largeFilesInBoundedMemory_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<char>("fill");
        QTest::addColumn<QString>("message");
        const QString tooLarge = "@ is too large for a firmware file: %1 bytes, where a firmware file holds at most "
                                 "8388608.";
        QTest::newRow("100 MB") << qint64(100) << char(0) << tooLarge.arg(100 << 20);
        QTest::newRow("30 MB of blank lines") << qint64(30) << '\n' << tooLarge.arg(30 << 20);
        QTest::newRow("just under the bound, blank lines") << qint64(-1) << '\n' << "Invalid hex file.";
        QTest::newRow("just under the bound, one line")
            << qint64(-1) << ':' << "Line 1 of the hex file is not a record.";
    }
    void largeFilesInBoundedMemory()
    {
        QFETCH(qint64, size);
        QFETCH(char, fill);
        QFETCH(QString, message);
        // A negative size stands for exactly MaxFileBytes. Such a file passes the size test, so it
        // is refused by its content, and the bound admits a file of that size.
        const qint64 bytes = size < 0 ? HexFileFunctions::MaxFileBytes : size << 20;
        const QString path = QDir(qEnvironmentVariable("ARVEXQX_HOME")).filePath("large.hex");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (fill == 0) {
            // Resizing without writing makes a sparse 100 MB file, so the test costs no disk
            // writes and the refusal must come from the size alone.
            QVERIFY(f.resize(bytes)); // sparse: nothing is written
        } else {
            // Filled in 1 MB chunks, with the last one cut to fit the size.
            const QByteArray chunk(1 << 20, fill);
            for (qint64 at = 0; at < bytes; at += chunk.size())
                QVERIFY(f.write(chunk.left(int(qMin<qint64>(chunk.size(), bytes - at)))) > 0);
        }
        f.close();
        rusage before{};
        // ru_maxrss is the process's peak resident size, read before and after the load to measure
        // how much the load raised it.
        getrusage(RUSAGE_SELF, &before);
        QVERIFY(!loader->LoadFirmwareFile(path));
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        QCOMPARE(Texts(), QStringList{message.replace('@', PathFunctions::Unbreakable(path))});
        // Removed before any skip, so the large file does not stay behind in the home folder.
        QFile::remove(path);
        if (AddressSanitizer)
            QSKIP("AddressSanitizer keeps freed memory in quarantine: the peak says nothing of the loader");
        // Peak resident memory in KB: the file's size is never held twice over.
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 3 * (HexFileFunctions::MaxFileBytes >> 10),
                 qPrintable(QStringLiteral("%1 KB more").arg(after.ru_maxrss - before.ru_maxrss)));
    }

    // The dump: one line of two digits per byte; it is no firmware file.
    void saveBufferAndReload()
    {
        loader->ImageBuffer()[1] = char(0x0A);
        const QString path = QDir(qEnvironmentVariable("ARVEXQX_HOME")).filePath("dump.txt");
        QVERIFY(loader->SaveBuffer(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        // 131072 image bytes, each written as two digits and CR LF: 4 bytes a byte.
        QCOMPARE(all.size(), 131072 * 4);
        QVERIFY(all.startsWith("FF\r\n0A\r\nFF\r\n"));
        QVERIFY(!loader->LoadFirmwareFile(path));
        // The dump's lines have no leading colon, so reading it back gives the general HEX
        // refusal.
        QCOMPARE(Texts(), QStringList{"Invalid hex file."});
    }

    // A dump that cannot be written whole, or over a file that may not be
    // replaced, says why, and the old file stays.
    void saveFailureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file too large") << "limit"
                                        << "File too large";
        QTest::newRow("no permission") << "read-only folder"
                                       << "does not allow a new file to be made there (permission denied)";
        QTest::newRow("read-only dump") << "read-only file"
                                        << "the Read Only attribute is set";
    }
    void saveFailureKeepsTheOldFile()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        const QString folder = QDir(qEnvironmentVariable("ARVEXQX_HOME")).filePath("dumps");
        QDir().mkpath(folder);
        const QString path = WriteFile("dumps/old.txt", "old dump\r\n");
        rlimit saved{};
        // The limit is saved so the test can put it back: a lowered limit would fail every later
        // write in the process.
        getrlimit(RLIMIT_FSIZE, &saved);
        // Past RLIMIT_FSIZE the process is sent SIGXFSZ, which ends it by default. Ignoring the
        // signal turns the oversized write into a failed write.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (cause == "limit") {
            rlimit small = saved;
            // 64 KB is well under the 524288-byte dump, so the write stops partway.
            small.rlim_cur = 65536;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        } else if (cause == "read-only file") {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else {
            if (geteuid() == 0)
                QSKIP("the superuser writes into any folder");
            // Read and search only: no new file can be made in the folder.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const bool saved_ = loader->SaveBuffer(path);
        // The limit, handler and folder rights are put back before any check can end the test, so
        // a failure here leaves the next test unaffected.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!saved_);
        QCOMPARE(Texts().size(), 1);
        QVERIFY2(Texts().first().startsWith("The buffer was not saved to " + PathFunctions::Unbreakable(path) + ": ")
                     && Texts().first().contains(reason, Qt::CaseInsensitive),
                 qPrintable(Texts().first()));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old dump\r\n"));
        // Hidden files are listed too, so no partly written file may be left next to the old one.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
    }
};

ARVEX_TEST_MAIN(TestFirmwareFiles)
#include "tst_FirmwareFiles.moc"
