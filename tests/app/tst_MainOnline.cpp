// The main window against a simulated controller on a pseudo-terminal:
// going online and offline, the menu states of each mode, the caption after
// a read, opening a file while online, and the shut-down of an online program.
// A first start online against a line where nothing answers (or a port that
// cannot be opened): the main window shows the port being tried and the busy
// pointer while it connects, and the error window names the port.

#include "FormCommError.h"
#include "FormReadWritePrompt.h"
#include "MainWindowFixture.h"
#include "ParameterNumbers.h"
#include "PtyEndpoint.h"
#include "SerialPortObject.h"
#include "SimulatedController.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

using namespace MainFixture;

class TestMainOnline : public QObject
{
    Q_OBJECT
    QTemporaryDir files;
    std::unique_ptr<SimulatedController> sim;

    static bool IsWrite(const QByteArray &frame) { return frame.size() > 1 && quint8(frame.at(1)) == 16; }

    int WritesSeen() const
    {
        int n = 0;
        for (const QByteArray &f : sim->Requests())
            n += IsWrite(f) ? 1 : 0;
        return n;
    }

    // A writable plain parameter of the set and a value the factory set does not hold.
    static bool PickParameter(const ClassQXPID &set, int *param, qint32 *value)
    {
        const qint32 excluded = AttrReadOnly | AttrStopOnly | AttrDestinationPointer | AttrSourcePointer;
        for (int n = 20; n < set.ParamCountSoftware(); ++n) {
            if (n == RUN_MODE_PARAM || n == ADDR_MODE_PARAM || (set.ParamAttributes(n) & excluded))
                continue;
            if (set.ParamMax(n) <= set.ParamMin(n) || set.ParamMax(n) > 30000 || set.ParamMin(n) < 0)
                continue;
            *param = n;
            *value = set.ParamValue(n) == set.ParamMax(n) ? set.ParamMin(n) : set.ParamMax(n);
            return true;
        }
        return false;
    }

    // Starts the program online against the simulator, the controller's parameters read.
    // Going offline answers the make-permanent question with "go offline": a test that
    // wrote to the controller ends with changes it has not made permanent.
    void StartOnline(Window &win, const QString &args = QStringLiteral("/ONLINE"))
    {
        MDIFormMain *main = win.w.get();
        main->SetMakeParamsPermWindow([main] { main->SetTag(QStringLiteral("1")); });
        QVERIFY(win.Start(args));
        QTRY_VERIFY_WITH_TIMEOUT(win->StatusPanel("ComStatus")->text() == QLatin1String("OnLine"), 10000);
        QVERIFY(win->IsPortOpen());
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        QVERIFY(files.isValid());
    }

    void init()
    {
        Reset();
        sim = std::make_unique<SimulatedController>();
        QString error;
        QVERIFY2(sim->Start(&error), qPrintable(error));
        QVERIFY2(sim->LoadFactoryTable(qEnvironmentVariable("ARVEXQX_BIN_DIR") + "/QXPIDpre.fil", &error),
                 qPrintable(error));
        sim->AddDevice(1, 0);
        Settings().Set("Options/CommPort", sim->SlavePath());
        // A pseudo-terminal answers at once: short waits keep the tests fast.
        Settings().Set("Options/Timeout", "150");
        Settings().Set("Options/FrameTimeout", "15");
    }

    void cleanup() { sim.reset(); }

    // Online and offline from the toolbar, and the states of every mode.
    void onlineAndOffline()
    {
        Window win;
        StartOnline(win);
        QCOMPARE(win->MSComm1()->DeviceName(), sim->SlavePath());
        QVERIFY(!win.prompts.modeDialogs);
        QVERIFY(!win->ToolbarButton(1)->isEnabled());
        QVERIFY(win->ToolbarButton(2)->isEnabled());
        QVERIFY(!win->MenuItem("mnuFileNew")->isEnabled());
        QVERIFY(win->ItemChecked("mnuToolsOnline"));
        QVERIFY(win->ItemRuleEnabled("mnuToolsResetDrive"));
        QVERIFY(!win->ItemRuleEnabled("mnuToolsIOSimulator"));
        QVERIFY(!win->TimerEmulateQX()->isActive());
        win->UpdateStatusBar();
        QCOMPARE(win->StatusPanel("DeviceStatus")->text(), QStringLiteral("Stop"));

        // Going offline is a request: the port closes at a later turn.
        win->ToolbarButton(2)->trigger();
        QVERIFY(win->OfflineRequested() || !win->IsPortOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 5000);
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
        QVERIFY(win->ToolbarButton(1)->isEnabled());
        QVERIFY(!win->ToolbarButton(2)->isEnabled());
        QVERIFY(win->MenuItem("mnuFileNew")->isEnabled());
        QVERIFY(!win->ItemChecked("mnuToolsOnline"));
        QVERIFY(win->TimerEmulateQX()->isActive());
        win->UpdateStatusBar();
        QCOMPARE(win->StatusPanel("DeviceStatus")->text(), QString());
    }

    // Double-clicking the communication panel switches too.
    void statusPanelSwitches()
    {
        Window win;
        StartOnline(win);
        QTest::mouseDClick(win->StatusPanel("ComStatus"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 5000);
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
    }

    // The start-up mode dialog's Online reads the controller without asking.
    void onlineChosenAtStartup()
    {
        Window win;
        win.prompts.online = true;
        StartOnline(win, QString());
        QCOMPARE(win.prompts.modeDialogs, 1);
        QCOMPARE(Messages().Count(), 0);
    }

    // Online chosen at the first start, and nothing on the line: the main
    // window shows while the program connects, the port tried in its status
    // bar and the busy pointer; the error window then names the port
    // and where it is set, and the window is offline again.
    void firstStartOnAnEmptyLine()
    {
        PtyEndpoint silent;
        QVERIFY(silent.Open());
        Settings().Set("Options/CommPort", silent.SlavePath());
        Settings().Set("Options/TimeoutErrorLevel", "3");
        Window win;
        win.prompts.online = true;
        QVERIFY(win.Start());
        QVERIFY(win->isVisible());
        QVERIFY(win->IsPortOpen());
        QCOMPARE(win->StatusPanel("DeviceStatus")->text(), "Connecting on " + silent.SlavePath() + "...");
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

        QTRY_VERIFY_WITH_TIMEOUT(FormCommError::Loaded(), 20000);
        const FormCommError *report = FormCommError::Loaded();
        QVERIFY(report->Text1()->toPlainText().startsWith(QStringLiteral("Communication error with device ")));
        QVERIFY(report->Text1()->toPlainText().endsWith(QStringLiteral("Click the Help button for assistance.")));
        QVERIFY(report->LabelPort()->isVisible());
        QCOMPARE(report->LabelPort()->text(),
                 "Serial port used: " + silent.SlavePath()
                     + ", 38400 baud, no parity, 8 data bits, 2 stop bits.\n"
                       "Options > Communications > PC Software sets the port and these settings.");
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 10000);
        QCOMPARE(win->StatusPanel("DeviceStatus")->text(), QString());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A port that cannot be opened says so and leaves no busy pointer or
    // connecting text behind.
    void portThatCannotBeOpened()
    {
        const QString missing = QStringLiteral("/dev/arvex-no-such-port");
        Settings().Set("Options/CommPort", missing);
        Window win;
        win.prompts.online = true;
        QVERIFY(win.Start());
        QVERIFY(!win->IsPortOpen());
        QCOMPARE(Messages().Count(), 1);
        QVERIFY2(Messages().Messages().first().text.contains(missing), qPrintable(Messages().Messages().first().text));
        QCOMPARE(win->StatusPanel("DeviceStatus")->text(), QString());
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A numbered port names the device it stands for.
    void portNames()
    {
        SerialPortObject port;
        port.SetCommPort(QStringLiteral("3"));
        QCOMPARE(FormCommError::PortName(port), QStringLiteral("Com 3 (/dev/ttyS2)"));
        port.SetCommPort(QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(FormCommError::PortName(port), QStringLiteral("/dev/ttyUSB0"));
    }

    void openWhileOnline()
    {
        int param = 0;
        qint32 value = 0;
        const QString path = files.path() + QStringLiteral("/online.aqx");
        {
            ClassQXPID set;
            QVERIFY(PickParameter(set, &param, &value));
            set.SetParamValue(param, value);
            QVERIFY(set.SaveSettingsToFile(path));
        }
        Window win;
        StartOnline(win);
        QVERIFY(sim->Param(1, param) != quint16(value));

        // No: nothing happens.
        Messages().Answer(MessageStyle::No);
        Dialogs().openAnswers.append(path);
        win->TriggerItem("mnuFileOpen");
        QCOMPARE(
            MessageTexts(),
            QStringList({"Opening a file when online will load\r\nthe QX with the new settings.\r\n\r\nContinue?"}));
        QCOMPARE(Messages().Last().style, 52);
        QCOMPARE(Dialogs().opened.size(), 0);

        // Yes: the file is loaded and the whole set goes to the controller.
        Messages().Answer(MessageStyle::Yes);
        win->TriggerItem("mnuFileOpen");
        QCOMPARE(win.Device()->FileName(), path);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, param), quint16(value), 10000);
        QVERIFY(WritesSeen() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!win.Device()->WriteEntireSetFlag(), 10000);
        QCOMPARE(win.Device()->ParamValue(param), value);
    }

    // A file that fails to load while online sends nothing to the controller;
    // the set keeps following what the controller reports.
    void failedOpenWhileOnlineWritesNothing()
    {
        const QString bad = files.path() + QStringLiteral("/bad.aqx");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a parameter file");
        f.close();
        Window win;
        StartOnline(win);
        ClassQXPID *device = win.Device();
        int param = 0;
        qint32 value = 0;
        QVERIFY(PickParameter(*device, &param, &value));
        const int writesBefore = WritesSeen();

        Messages().Answer(MessageStyle::Yes);
        Dialogs().openAnswers.append(bad);
        win->TriggerItem("mnuFileOpen");
        QCOMPARE(Messages().Count(), 2);
        QVERIFY(Messages().Last().text.contains("is not a parameter file"));
        QVERIFY(!device->WriteEntireSetFlag());
        for (int n = 0; n < device->ParamCountSoftware(); ++n)
            QCOMPARE(device->ParamWriteFlag(n), qint32(WriteFlagNone));

        // The scan still reads the controller, and nothing was written to it.
        sim->SetParam(1, param, quint16(value));
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(param), value, 10000);
        QCOMPARE(WritesSeen(), writesBefore);
        QVERIFY(win->IsPortOpen());
    }

    // Online > Read: the set no longer holds the file, and the caption says
    // so as soon as the program shows itself online.
    void captionAfterRead()
    {
        const QString path = files.path() + QStringLiteral("/read.aqx");
        {
            ClassQXPID set;
            QVERIFY(set.SaveSettingsToFile(path));
        }
        Window win;
        QVERIFY(win.Start(path));
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [read.aqx]"));
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (auto *prompt = qobject_cast<FormReadWritePrompt *>(QApplication::activeModalWidget()))
                prompt->Button(QStringLiteral("Read"))->trigger();
        });
        watch.start(10);
        win->TriggerItem("mnuToolsOnline");
        QTRY_VERIFY_WITH_TIMEOUT(win->StatusPanel("ComStatus")->text() == QLatin1String("OnLine"), 10000);
        watch.stop();
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [Unnamed]"));
        QCOMPARE(win.Device()->FileName(), QStringLiteral("Unnamed"));
    }

    // Exit while online goes offline, waits for the port and then writes the settings.
    void exitWhileOnline()
    {
        Window win;
        StartOnline(win);
        QVERIFY(win.Close());
        QVERIFY(!win->IsPortOpen());
        QCOMPARE(Collection().Count(), 0);
        QCOMPARE(Settings().Get("Options/CommPort"), sim->SlavePath());
        QCOMPARE(Settings().Get("Options/Timeout"), QStringLiteral("150"));
    }
};

ARVEX_TEST_MAIN(TestMainOnline)
#include "tst_MainOnline.moc"
