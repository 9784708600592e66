// The About box: its text offline and online (the current device's versions),
// OK, the checkout menu behind Ctrl and a click on the icon, and System Info
// with and without a tool to start.

#include "../model/ModelFixture.h"
#include "ClassArvexQXDevices.h"
#include "DialogFixture.h"
#include "Devices.h"
#include "FormAbout.h"
#include "GlobalDevices.h"
#include "PtyEndpoint.h"
#include "TestMain.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

// Each slot builds its own FormAbout on the host's main window. init gives every test a fresh
// RecordingDialogHost and cleared scripted messages, and cleanup puts PATH back, so one test's
// narrowed PATH cannot leak into the next.
class TestFormAbout : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingDialogHost> host;
    // PATH from before any test ran. Both System Info tests replace it with a temporary folder,
    // and cleanup restores it from here after each test.
    QByteArray savedPath;

    // Every lblInfo text ends with this contact block, offline or online. Its two leading blank
    // lines follow the last version line.
    static QString contactLines()
    {
        return QStringLiteral("\r\n\r\nPlease send us your questions and comments about this program.\r\n\r\n"
                              "Arvex Controls\r\nIndustrial Park, Unit 4\r\nArvex Town, AX 0000\r\n"
                              "Phone: +1 555 0100\r\nFax: +1 555 0101\r\nWeb: www.arvex.example\r\n"
                              "Email: support@arvex.example");
    }

private slots:
    void initTestCase()
    {
        ModelFixture::InstallBuiltFactory();
        // One QX device, numbered 1, made the current device so that the online test reads its
        // versions.
        ClassQXPID *device = Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 1"), 1);
        QVERIFY(device);
        Global::SetCurrentDeviceKey(device->Key());
        // Version values as a scan would have read them.
        const QList<QPair<int, int>> values = {{6, 3},   {7, 10},   {8, 2},   {12, 1},  {13, 0},  {14, 7},  {461, 2},
                                               {462, 0}, {463, 15}, {464, 1}, {541, 4}, {542, 1}, {543, 0}, {544, 9}};
        for (const auto &v : values)
            device->SetParamUpdate(v.first, v.second);
        savedPath = qgetenv("PATH");
    }
    void init()
    {
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingDialogHost>();
    }
    void cleanup()
    {
        host.reset();
        qputenv("PATH", savedPath);
    }

    void offline()
    {
        // No port is open here, so the info shows only the software version line before the
        // contact block.
        FormAbout box(host->MainWindow());
        QCOMPARE(box.windowTitle(), QStringLiteral("About ArvexQX Link"));
        QCOMPARE(box.lblTitle()->text(), QStringLiteral("ArvexQX Link"));
        QCOMPARE(box.lblInfo()->text(), QStringLiteral("Software Version 1.2.4") + contactLines());
        QCOMPARE(box.cmdSysInfo()->text(), QStringLiteral("&System Info..."));
        QVERIFY(!box.lblDisclaimer()->text().isEmpty());
    }

    void online()
    {
        // The pseudo-terminal's slave side serves as the comm port, so the port can open without a
        // controller attached.
        PtyEndpoint pty;
        QVERIFY(pty.Open());
        host->port.SetCommPort(pty.SlavePath());
        host->port.SetPortOpen(true);
        FormAbout box(host->MainWindow());
        QCOMPARE(box.lblInfo()->text(),
                 QStringLiteral("Software Version 1.2.4\r\n"
                                "Arvex QX Firmware Version 3.10.2\r\n"
                                "Arvex QX Bootloader Version 1.0.7\r\n"
                                "Arvex QX Com A Version 2.0.15.1\r\n"
                                "Arvex QX Com B Version 4.1.0.9")
                     + contactLines());
        // Closed before pty goes out of scope, so the port never outlives its endpoint.
        host->port.SetPortOpen(false);
    }

    void okCloses()
    {
        FormAbout box(host->MainWindow());
        box.show();
        QTest::mouseClick(box.cmdOK(), Qt::LeftButton);
        QVERIFY(!box.isVisible());
    }

    void checkoutMenu_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("keys");
        QTest::addColumn<bool>("shown");
        // Ctrl alone shows the checkout menu with any button. Adding Shift or Alt, or leaving out
        // Ctrl, shows nothing.
        QTest::newRow("Ctrl + left") << int(Qt::LeftButton) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl + right") << int(Qt::RightButton) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl + middle") << int(Qt::MiddleButton) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl + Shift") << int(Qt::LeftButton) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl + Alt") << int(Qt::LeftButton) << int(Qt::ControlModifier | Qt::AltModifier) << false;
        QTest::newRow("no key") << int(Qt::LeftButton) << int(Qt::NoModifier) << false;
    }
    void checkoutMenu()
    {
        QFETCH(int, button);
        QFETCH(int, keys);
        QFETCH(bool, shown);
        FormAbout box(host->MainWindow());
        box.show();
        // Press and release are sent separately, each carrying the button and modifiers from the
        // data row.
        QTest::mousePress(box.picIcon(), Qt::MouseButton(button), Qt::KeyboardModifiers(keys));
        QTest::mouseRelease(box.picIcon(), Qt::MouseButton(button), Qt::KeyboardModifiers(keys));
        // checkoutShown counts menu showings, so a single gesture gives exactly 1 or 0.
        QCOMPARE(host->checkoutShown, shown ? 1 : 0);
    }

    void systemInfoUnavailable_data()
    {
        QTest::addColumn<bool>("plainFile"); // a file of the right name that cannot run
        QTest::newRow("nothing on the path") << false;
        QTest::newRow("not executable") << true;
    }
    void systemInfoUnavailable()
    {
        QFETCH(bool, plainFile);
        QTemporaryDir bin;
        if (plainFile) {
            QFile tool(bin.filePath(QStringLiteral("hardinfo")));
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\n");
        }
        // PATH holds only the temporary folder, so the search can find nothing outside it.
        qputenv("PATH", QFile::encodeName(bin.path()));
        QCOMPARE(FormAbout::FindSysInfoTool(), QString());
        FormAbout box(host->MainWindow());
        QTest::mouseClick(box.cmdSysInfo(), Qt::LeftButton);
        auto &messages = ScriptedMessages::Instance();
        QCOMPARE(messages.Count(), 1);
        QCOMPARE(messages.Last().text, QStringLiteral("System Information Is Unavailable At This Time"));
        // Style 0 and a null caption mean a plain message box.
        QCOMPARE(messages.Last().style, 0);
        QVERIFY(messages.Last().captionIsNull);
    }

    void systemInfoStarts()
    {
        QTemporaryDir bin;
        const QString marker = bin.filePath(QStringLiteral("started"));
        // The second name on the list, so that the search goes past the first.
        const QString toolPath = bin.filePath(FormAbout::SysInfoTools().at(1));
        QFile tool(toolPath);
        QVERIFY(tool.open(QIODevice::WriteOnly));
        // The script records its argument count in the marker file. That shows both that it
        // started and how it was called.
        tool.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
        tool.close();
        // The owner execute bit makes this file runnable, unlike the plain file in the unavailable
        // test.
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin.path()));
        QCOMPARE(FormAbout::FindSysInfoTool(), toolPath);
        FormAbout box(host->MainWindow());
        box.StartSysInfo();
        // A successful start shows no message at all.
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        // The tool runs on its own, so the test waits up to 10 s for the marker file to have
        // content.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && QFileInfo(marker).size() > 0, 10000);
        QFile started(marker);
        QVERIFY(started.open(QIODevice::ReadOnly));
        QCOMPARE(started.readAll().trimmed(), QByteArray("0")); // started without arguments
    }
};

ARVEX_TEST_MAIN(TestFormAbout)
#include "tst_FormAbout.moc"
