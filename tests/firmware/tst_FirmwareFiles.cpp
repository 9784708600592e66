// Firmware files into the image: the Intel HEX and binary record formats,
// the header and sum after a HEX load, and every refusal leaving the image
// exactly as it was.

#include "FirmwareFixture.h"
#include "HexFileFunctions.h"
#include "TestMain.h"

using namespace FirmwareFixture;

class TestFirmwareFiles : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> mainWindow;

private slots:
    void initTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
    }
    void cleanupTestCase() { mainWindow.reset(); }
    void init() { ScriptedMessages::Instance().Clear(); }

    void twoLineHex()
    {
        FormFirmware form;
        const QString path = WriteFile("a.hex", ":0400000012345678E8\n:00000001FF\n");
        QVERIFY(form.LoadFirmwareFile(path));
        const QByteArray &img = form.ImageBuffer();
        QCOMPARE(img.mid(0, 2), QByteArray::fromHex("0000"));
        QCOMPARE(img.mid(2, 126), QByteArray(126, char(0xFF)));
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
        QTest::newRow("word address 0010h, lower case") << lower << 162 << QByteArray::fromHex("ABCD");
        QTest::newRow("records after the end record") << QByteArray(":00000001FF\n:020000001234B8\n") << 130
                                                      << QByteArray::fromHex("1234");
        QTest::newRow("empty file") << QByteArray() << 128 << QByteArray::fromHex("00000000");
    }
    void hexPlacement()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, index);
        QFETCH(QByteArray, bytes);
        FormFirmware form;
        QVERIFY2(form.LoadFirmwareFile(WriteFile("p.hex", text)), qPrintable(Texts().join('|')));
        QCOMPARE(form.ImageBuffer().mid(index, bytes.size()), bytes);
    }

    void binaryRecords()
    {
        FormFirmware form;
        QByteArray rec = QByteArray("-") + QByteArray::fromHex("01FF80") + QByteArray(128, char(0x11));
        int sum = 0x01 + 0xFF + 0x80 + 128 * 0x11;
        rec.append(char((256 - (sum & 0xFF)) & 0xFF));
        // A trailing part record is not read.
        QVERIFY(form.LoadFirmwareFile(WriteFile("b.bin", rec + QByteArray(132, 'x'))));
        QCOMPARE(form.ImageBuffer().right(128), QByteArray(128, char(0x11)));
        QCOMPARE(quint8(form.ImageBuffer().at(0)), quint8(0xFF));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("no colon") << QByteArray(":0400000012345678E8\nxx\n") << "Invalid hex file.";
        QTest::newRow("empty line") << QByteArray(":0400000012345678E8\n\n:00000001FF\n") << "Invalid hex file.";
        QTest::newRow("check pair") << QByteArray(":0400000012345678E9\n") << "Checksum Error in hex file.";
        QTest::newRow("type 04h") << QByteArray(":02000004000000\n") << "Extended Linear Address encountered in hex file.";
        QTest::newRow("type 02h") << QByteArray(":020000020000FC\n") << "Invalid record type encountered in hex file.";
        QTest::newRow("not hexadecimal") << QByteArray(":04000000123456ZZE8\n") << "Line 1 of the hex file is not a record.";
        QTest::newRow("short line") << QByteArray(":040000001234\n") << "Line 1 of the hex file is not a record.";
        QTest::newRow("address 8000h") << QByteArray(":0280000012345A\n") << "Line 1 of the hex file has an address of 8000h or more.";
        QTest::newRow("odd total") << QByteArray(":0300000012345661\n") << "The hex file holds an odd number of data bytes (3).";
        QTest::newRow("gap") << QByteArray(":020001001234B7\n") << "The hex file's data leaves a gap at word address 0h.";
        QTest::newRow("overlap") << QByteArray(":020000001234B8\n:020000001234B8\n")
                                 << "Line 2 of the hex file overwrites data of an earlier line.";
        QByteArray badMarker = QByteArray("-") + QByteArray(132, 0);
        badMarker.append('x').append(QByteArray(132, 0));
        QTest::newRow("binary marker") << badMarker << "Invalid firmware record file.";
        QByteArray badSum = QByteArray("-") + QByteArray(132, 1);
        QTest::newRow("binary check byte") << badSum << "Checksum Error in firmware record file.";
        QByteArray past = QByteArray("-") + QByteArray::fromHex("01FF81") + QByteArray(128, 0);
        past.append(char((256 - ((0x01 + 0xFF + 0x81) & 0xFF)) & 0xFF));
        QTest::newRow("binary past the image") << past << "Record 1 of the firmware file reaches past the end of the image.";
    }
    void refusals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        FormFirmware form;
        form.ImageBuffer()[200] = char(0x42);
        const QByteArray before = form.ImageBuffer();
        QVERIFY(!form.LoadFirmwareFile(WriteFile("bad.hex", content)));
        QCOMPARE(Texts(), QStringList{message});
        QCOMPARE(form.ImageBuffer(), before);
    }

    void missingFile()
    {
        FormFirmware form;
        const QString path = QDir(qEnvironmentVariable("ARVEXQX_HOME")).filePath("none.hex");
        QVERIFY(!form.LoadFirmwareFile(path));
        QCOMPARE(Texts(), QStringList{path + " not found."});
        QCOMPARE(ScriptedMessages::Instance().Last().style, 16);
    }

    // Several files chosen load in order, each over what the last left.
    void loadSeveralFiles()
    {
        ScriptedFiles files;
        Global::SetFileDialogHost(&files);
        FormFirmware form;
        files.next = {WriteFile("1.hex", ":020000001234B8\n"), WriteFile("2.hex", ":0400000012345678E8\n")};
        form.mnuFileLoad_Click();
        Global::SetFileDialogHost(nullptr);
        QCOMPARE(form.ImageBuffer().mid(128, 8), QByteArray::fromHex("00021234567868AC"));
    }

    // The dump: one line of two digits per byte; it is no firmware file.
    void saveBufferAndReload()
    {
        FormFirmware form;
        form.ImageBuffer()[1] = char(0x0A);
        const QString path = QDir(qEnvironmentVariable("ARVEXQX_HOME")).filePath("dump.txt");
        QVERIFY(form.SaveBuffer(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        QCOMPARE(all.size(), 131072 * 4);
        QVERIFY(all.startsWith("FF\r\n0A\r\nFF\r\n"));
        QVERIFY(!form.LoadFirmwareFile(path));
        QCOMPARE(Texts(), QStringList{"Invalid hex file."});
        QVERIFY(form.Progress() == nullptr);
    }

    void windowAtLoad()
    {
        Global::SetCommPort(QStringLiteral("3"));
        Global::SetBaudRate(QStringLiteral("19200"));
        Global::SetParity(QStringLiteral("E"));
        Global::SetStopBits(QStringLiteral("1"));
        FormFirmware form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Firmware Update"));
        QCOMPARE(form.StatusPanel(1), QStringLiteral("Com3,19200,E,8,1"));
        QCOMPARE(form.StatusPanel(2), QStringLiteral("CRC Errors: 0"));
        QCOMPARE(form.StatusPanel(3), QStringLiteral("No Responses: 0"));
        QCOMPARE(form.TextTotalPages()->text(), QStringLiteral("1024"));
        QVERIFY(form.OptionAll()->isChecked());
        QVERIFY(!form.TextFromPage()->isEnabled());
        QCOMPARE(form.TextToPage()->text(), QStringLiteral("1023"));
        QCOMPARE(form.ImageBuffer(), QByteArray(131072, char(0xFF)));
    }

    void checks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("IC code 3") << "3" << "128" << true << "" << ""
                                   << "Please enter a numeric value between\r\n1 and 2 for EEPROM IC Code.";
        QTest::newRow("to below from") << "1" << "128" << false << "5" << "3"
                                       << "Please enter a numeric value between\r\n5 and 1023 for 'To Page'.";
        QTest::newRow("page size past one frame") << "1" << "300" << false << "0" << "1"
                                                  << "Please enter a numeric value between\r\n1 and 247 for Page Size.";
        QTest::newRow("all past the memory") << "1" << "200" << true << "" << ""
                                             << "Pages 0 to 1023 of 200 bytes end past the EEPROM size of 131072 bytes.";
        QTest::newRow("good range") << "2" << "128" << false << "3" << "9" << "";
    }
    void checks()
    {
        QFETCH(QString, code);
        QFETCH(QString, page);
        QFETCH(bool, all);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        FormFirmware form;
        form.TextEECode()->setText(code);
        form.TextPageSize()->setText(page);
        if (!all) {
            form.OptionPage()->click();
            form.TextFromPage()->setText(from);
            form.TextToPage()->setText(to);
        }
        QCOMPARE(form.ValidateEntries(), message.isEmpty());
        QCOMPARE(Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }
};

ARVEX_TEST_MAIN(TestFirmwareFiles)
#include "tst_FirmwareFiles.moc"
