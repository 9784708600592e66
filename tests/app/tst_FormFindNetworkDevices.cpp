// The device search window: its state on loading, the range options and
// boxes with their messages, a search against the simulated controller as the
// window shows it (each kind of result line read whole), its own close and
// the main window's during a search.

#include "FormFindNetworkDevices.h"
#include "FormNetwork.h"
#include "MainWindowFixture.h"
#include "Measurable.h"
#include "NetworkDeviceSearch.h"
#include "NetworkFixture.h"
#include "SimulatedController.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <memory>

using namespace NetworkFixture;

// Each slot gets a new SimulatedController and, through open(), a new window. cleanup destroys the
// window before the simulator and then clears the main-window links, so nothing carries over into
// the next slot.
class TestFormFindNetworkDevices : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedController> sim;
    std::unique_ptr<FormFindNetworkDevices> form;

    template <typename T>
    T *control(const char *name)
    {
        // Controls are found by object name. qFatal ends the whole run on a misspelt name, rather
        // than letting a test dereference null.
        T *c = form->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // Any nonzero i picks TextRange1, the 'to' box. Zero picks TextRange0, the 'from' box.
    QLineEdit *box(int i) { return control<QLineEdit>(i ? "TextRange1" : "TextRange0"); }
    QLabel *label(const char *name) { return control<QLabel>(name); }
    QPushButton *button(const char *name) { return control<QPushButton>(name); }
    // The recorder captures message boxes instead of showing them. init clears it so each slot
    // counts only its own messages.
    ScriptedMessages &messages() { return ScriptedMessages::Instance(); }

    // The search's port was let go: it opens again.
    bool PortFree()
    {
        // A separate port object opening the simulator's path succeeds only if the search let the
        // port go. It is closed again at once so it holds nothing itself.
        SerialPortObject port;
        port.SetCommPort(sim->SlavePath());
        port.SetPortOpen(true);
        const bool opened = port.PortOpen();
        port.SetPortOpen(false);
        return opened;
    }

    void open()
    {
        form = std::make_unique<FormFindNetworkDevices>();
        // The short reply time-out of 100 ms and frame time of 20 ms keep multi-address searches
        // quick. closeDuringASearch's 300 ms wait is sized against that 100 ms time-out.
        form->Search().Master().SetmbTimeoutDuration(100);
        form->Search().Master().SetmbGotFrameDuration(20);
    }

private slots:
    void initTestCase() { InstallProgramFiles(); }
    void init()
    {
        messages().Clear();
        sim = std::make_unique<SimulatedController>();
        QVERIFY(sim->Start());
        // The main port points at the simulator, and the window's own port copies it; loading
        // checks this.
        LinkMainPort(sim->SlavePath());
    }
    void cleanup()
    {
        form.reset();
        sim.reset();
        NetworkWindows::SetMainWindowLinks({});
    }

    void loading()
    {
        open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Find Network Devices"));
        QCOMPARE(label("LabelDevicesFound")->text(), QStringLiteral("Devices Found: 0"));
        QVERIFY(label("LabelSearching")->isHidden());
        QVERIFY(label("LabelCommSettings")->isHidden());
        QCOMPARE(box(0)->text(), QStringLiteral("1"));
        QCOMPARE(box(1)->text(), QStringLiteral("255"));
        QVERIFY(!box(0)->isEnabled() && !box(1)->isEnabled());
        QVERIFY(control<QRadioButton>("OptionRange0")->isChecked());
        QVERIFY(!control<QCheckBox>("CheckVaryCommSettings")->isChecked());
        QVERIFY(!button("CommandStop")->isEnabled());
        QVERIFY(button("CommandStart")->isEnabled());
        // With "All" selected on loading, the search covers addresses 1 to 255.
        QCOMPARE(form->Search().FromAddress(), quint8(1));
        QCOMPARE(form->Search().ToAddress(), quint8(255));
        // The window's own port takes the main port's number and settings.
        QCOMPARE(form->Search().Port().CommPort(), sim->SlavePath());
        QCOMPARE(form->Search().Port().Settings(), QStringLiteral("38400,N,8,2"));
        // The expected size is given in twips, turned into pixels for this form by
        // NetworkWindows::Twips.
        QCOMPARE(form->size(), QSize(NetworkWindows::Twips(form.get(), 4620), NetworkWindows::Twips(form.get(), 4935)));
        QVERIFY(form->width() >= 308);
    }

    void rangeBoxes_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("leaving");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("message");
        // Both messages break their line with \r\n, so the comparison needs exactly that pair.
        const QString numeric = QStringLiteral("Please enter a numeric value\r\nbetween 1 and 255.");
        const QString order = QStringLiteral("The 'From' value must be less than\r\nthe 'to' value.");
        // Columns: the text for each box, which box is left (0 for from, 1 for to), the range
        // expected afterwards, and the message expected, if any. Halves round to the even
        // neighbour. So 2.5 gives 2, 0.6 gives 1, 255.5 gives 256 and 0.4 gives 0, and those last
        // two fall outside 1 to 255.
        QTest::newRow("5 to 5") << "5"
                                << "5" << 1 << 5 << 5 << "";
        QTest::newRow("0.6 is 1") << "0.6"
                                  << "9" << 0 << 1 << 9 << "";
        QTest::newRow("2.5 is 2") << "2.5"
                                  << "9" << 0 << 2 << 9 << "";
        // In every rejected row, the range stays at the 3 to 30 set before the row's text is
        // entered.
        QTest::newRow("255.5 is 256") << "255.5"
                                      << "255" << 0 << 3 << 30 << numeric;
        QTest::newRow("0.4 is 0") << "0.4"
                                  << "255" << 0 << 3 << 30 << numeric;
        QTest::newRow("letters") << "3"
                                 << "abc" << 1 << 3 << 30 << numeric;
        QTest::newRow("20 to 10") << "20"
                                  << "10" << 1 << 3 << 30 << order;
    }
    void rangeBoxes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, leaving);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, message);
        open();
        form->show();
        control<QRadioButton>("OptionRange1")->click();
        QVERIFY(box(0)->isEnabled() && box(1)->isEnabled());
        // A valid range of 3 to 30 is set first, so that a rejected entry can be seen to leave it
        // untouched.
        box(0)->setText(QStringLiteral("3"));
        box(1)->setText(QStringLiteral("30"));
        QVERIFY(form->TextRange_LostFocus(0));
        QCOMPARE(form->Search().FromAddress(), quint8(3));

        box(0)->setText(first);
        box(1)->setText(second);
        // TextRange_LostFocus returns false exactly when it shows a message.
        QCOMPARE(form->TextRange_LostFocus(leaving), message.isEmpty());
        QCOMPARE(int(form->Search().FromAddress()), from);
        QCOMPARE(int(form->Search().ToAddress()), to);
        if (message.isEmpty()) {
            QCOMPARE(messages().Count(), 0);
        } else {
            QCOMPARE(messages().Count(), 1);
            QCOMPARE(messages().Last().text, message);
            QCOMPARE(messages().Last().style, 48);
            QCOMPARE(messages().Last().caption, QStringLiteral("ArvexQX Link"));
            // The focus goes back to the box that was left.
            QTRY_VERIFY(box(leaving)->hasFocus() || !QApplication::focusWidget());
        }

        // "All (1-255)" sets the whole range and disables the boxes.
        control<QRadioButton>("OptionRange0")->click();
        QCOMPARE(form->Search().FromAddress(), quint8(1));
        QCOMPARE(form->Search().ToAddress(), quint8(255));
        QVERIFY(!box(0)->isEnabled());
    }

    void searchAsTheWindowShowsIt()
    {
        // Only addresses 17 and 19 of the range 16 to 19 have devices, so two result lines are
        // expected.
        sim->AddDevice(17, 0);
        sim->AddDevice(19, 1);
        open();
        control<QRadioButton>("OptionRange1")->click();
        box(0)->setText(QStringLiteral("16"));
        box(1)->setText(QStringLiteral("19"));
        QVERIFY(form->TextRange_LostFocus(1));
        QStringList searching;
        // Each SearchingAddress signal records what the label shows at that moment.
        connect(&form->Search(), &NetworkDeviceSearch::SearchingAddress, this,
                [&] { searching << label("LabelSearching")->text(); });
        button("CommandStart")->click();
        // Start begins the search without blocking. While it runs, the buttons swap, both labels
        // appear and an override cursor is set.
        QVERIFY(form->Search().Searching());
        QVERIFY(!button("CommandStart")->isEnabled() && button("CommandStop")->isEnabled());
        QVERIFY(!label("LabelSearching")->isHidden());
        QCOMPARE(label("LabelCommSettings")->text(), QStringLiteral("38400,N,8,2"));
        QVERIFY(!label("LabelCommSettings")->isHidden());
        QVERIFY(QApplication::overrideCursor() != nullptr);
        // The wait is capped at 20 s, and the search must end by then.
        QVERIFY(QTest::qWaitFor([&] { return !form->Search().Searching(); }, 20000));

        // Found lines give the address in decimal first and hex second. For example, 17 is 11h and
        // 19 is 13h.
        QCOMPARE(control<QPlainTextEdit>("TextResults")->toPlainText(),
                 QStringLiteral("Device found at address 17 (11h), Comm Settings=38400,N,8,2\n"
                                "Device found at address 19 (13h), Comm Settings=38400,N,8,2\n"));
        QCOMPARE(label("LabelDevicesFound")->text(), QStringLiteral("Devices Found: 2"));
        QCOMPARE(searching, (QStringList{"Searching: 17", "Searching: 18", "Searching: 19"}));
        QVERIFY(label("LabelSearching")->isHidden());
        QVERIFY(button("CommandStart")->isEnabled() && !button("CommandStop")->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // After the search the port is closed again and no message has been shown.
        QVERIFY(!form->Search().Port().PortOpen());
        QCOMPARE(messages().Count(), 0);
        // A screenshot is saved only when the environment variable names a folder.
        if (const QString folder = qEnvironmentVariable("ARVEXQX_SCREENSHOTS"); !folder.isEmpty()) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            QVERIFY(form->grab().save(folder + QStringLiteral("/find-devices.png")));
        }

        // A new Start empties the results.
        sim->QueueFault(SimFault::Make(SimFault::Exception, 4));
        button("CommandStart")->click();
        QVERIFY(QTest::qWaitFor([&] { return !form->Search().Searching(); }, 20000));
        QCOMPARE(control<QPlainTextEdit>("TextResults")->toPlainText(),
                 QStringLiteral("Slave Device Failure exception error at address 0x11 (17), Comm Settings=38400,N,8,2\n"
                                "Device found at address 19 (13h), Comm Settings=38400,N,8,2\n"));
        QCOMPARE(label("LabelDevicesFound")->text(), QStringLiteral("Devices Found: 1"));
    }

    // Each kind of result line reads whole in the results box, which is
    // narrower than the lines: no part of a line lies beyond the box's right
    // edge, out of view.
    void resultLinesReadWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("a device found") << "found"
                                        << "Device found at address 17 (11h), Comm Settings=38400,N,8,2";
        QTest::newRow("an exception reply")
            << "exception"
            << "Slave Device Failure exception error at address 0x11 (17), Comm Settings=38400,N,8,2";
        QTest::newRow("CRC errors") << "crc"
                                    << "CRC error at address 0x11 (17), Comm Settings=38400,N,8,2";
    }
    void resultLinesReadWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        sim->AddDevice(17, 0);
        if (kind == "exception")
            sim->QueueFault(SimFault::Make(SimFault::Exception, 4));
        // For the crc row, four CRC faults are queued before the search.
        for (int i = 0; kind == "crc" && i < 4; ++i)
            sim->QueueFault(SimFault::Make(SimFault::CrcError));
        open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        control<QRadioButton>("OptionRange1")->click();
        box(0)->setText(QStringLiteral("17"));
        box(1)->setText(QStringLiteral("17"));
        QVERIFY(form->TextRange_LostFocus(1));
        button("CommandStart")->click();
        QVERIFY(QTest::qWaitFor([&] { return !form->Search().Searching(); }, 20000));
        auto *results = control<QPlainTextEdit>("TextResults");
        // The single address 17 yields exactly one line followed by a newline.
        QCOMPARE(results->toPlainText(), line + QLatin1Char('\n'));
        // The text as the box lays it out, in the width it shows.
        VERIFY_MEASURABLE(form.get());
        // The viewport's width is the width the text really has to fit in, leaving out frame and
        // scroll bars.
        const int shown = results->viewport()->width();
        QTextBlock block = results->document()->firstBlock();
        QVERIFY(block.layout()->lineCount() > 0);
        // The box may wrap a long line into several rows. Each row's right end, its x plus natural
        // width, must fit the shown width, or part of the text is out of view.
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine row = block.layout()->lineAt(i);
            QVERIFY2(row.x() + row.naturalTextWidth() <= shown,
                     qPrintable(QStringLiteral("\"%1\" is %2 wide in %3")
                                    .arg(block.text().mid(row.textStart(), row.textLength()))
                                    .arg(row.x() + row.naturalTextWidth())
                                    .arg(shown)));
        }
        // A horizontal scroll range of 0 means there is nothing further to the right to scroll to.
        QCOMPARE(results->horizontalScrollBar()->maximum(), 0);
    }

    // However the window is closed mid-search, the search ends with it at
    // once: the port is free before the window goes, and no reply, message
    // or pointer of the search comes after.
    void closeDuringASearch_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "Close";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("close box") << "close box";
    }
    void closeDuringASearch()
    {
        QFETCH(QString, how);
        sim->AddDevice(3, 0);
        open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Varied comm settings over the full 1 to 255 range keep the search busy, so the close
        // lands while it is still running.
        control<QCheckBox>("CheckVaryCommSettings")->setChecked(true);
        button("CommandStart")->click();
        QVERIFY(form->Search().Searching());
        QVERIFY(form->Search().VaryCommSettings());
        int ended = 0;
        connect(&form->Search(), &NetworkDeviceSearch::SearchEnded, this, [&] { ++ended; });
        // The number of requests is taken just before the close. Afterwards at most one more is
        // allowed, one already under way.
        const qsizetype asked = sim->Requests().size();
        if (how == QLatin1String("Close"))
            button("CommandClose")->click();
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            form->close();
        // Each check runs straight after the close, with no waiting. So the search must end, close
        // its port, signal SearchEnded once and restore the cursor before the close returns.
        QVERIFY(!form->isVisible());
        QVERIFY(!form->Search().Searching());
        QVERIFY(!form->Search().Port().PortOpen());
        QCOMPARE(ended, 1);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(PortFree());
        // Longer than the request's time-out: the search asks nothing more.
        QTest::qWait(300);
        QVERIFY(sim->Requests().size() <= asked + 1);
        QCOMPARE(ended, 1);
        QCOMPARE(messages().Count(), 0);
        form.reset();
    }

    // The main window closing while a search runs (its search window is
    // modal over it): the search ends and its window closes with the main
    // window's shut-down, and nothing of it shows after.
    void mainWindowClosesMidSearch()
    {
        MainFixture::InstallOnce();
        MainFixture::Reset();
        // The main window's settings point it at the simulator, so its network window and the
        // search window work against the simulated controller.
        MainFixture::Settings().Set(QStringLiteral("Options/CommPort"), sim->SlavePath());
        NetworkWindows::SetMainWindowLinks({});
        MainFixture::Window win;
        QVERIFY(win.Start());
        win->TriggerItem(QStringLiteral("mnuNetwork"));
        FormNetwork *network = NetworkWindows::LoadedNetworkWindow();
        QVERIFY(network);
        bool started = false;
        bool closed = false;
        bool searchOutlived = true;
        // This shot is queued before the click at the Find Devices button. It runs inside the
        // modal loop that click opens, where the search window is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto *search = qobject_cast<FormFindNetworkDevices *>(QApplication::activeModalWidget());
            if (!search)
                return;
            search->Search().Master().SetmbTimeoutDuration(100);
            search->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
            started = search->Search().Searching();
            if (!started)
                return;
            // The main window is closed while the search is running. searchOutlived then records
            // whether the search window or its search survived that close.
            closed = win.Close();
            searchOutlived = search->isVisible() || search->Search().Searching();
            // Left open, it would hold the test: closed here, as the user would.
            if (search->isVisible())
                search->findChild<QPushButton *>(QStringLiteral("CommandClose"))->click();
        });
        // The click returns only once the search window has closed, by which time the queued
        // lambda has run.
        network->findChild<QPushButton *>(QStringLiteral("CommandFindDevices"))->click();
        QVERIFY(started);
        QVERIFY(closed);
        QVERIFY(!searchOutlived);
        QVERIFY(PortFree());
        QTest::qWait(300);
        // Nothing may be reported by message once the main window has gone.
        QCOMPARE(MainFixture::MessageTexts(), QStringList());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void openedFromTheNetworkWindow()
    {
        // The collection starts with one device, so a count of 1 afterwards shows the search added
        // nothing to it.
        AddDevice(1);
        NetworkFixture::RecordingHelp help;
        FormNetwork network;
        // The network window lives on the stack, so it must not delete itself when it closes.
        network.setAttribute(Qt::WA_DeleteOnClose, false);
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *search = qobject_cast<FormFindNetworkDevices *>(QApplication::activeModalWidget());
            seen = search != nullptr;
            if (search) {
                // Help is expected to record the window's page name with the recording helper.
                search->findChild<QPushButton *>(QStringLiteral("CommandHelp"))->click();
                search->findChild<QPushButton *>(QStringLiteral("CommandClose"))->click();
            }
        });
        network.findChild<QPushButton *>(QStringLiteral("CommandFindDevices"))->click();
        QVERIFY(seen);
        QCOMPARE(help.pages, QStringList{QStringLiteral("Find Network Devices.htm")});
        // Nothing found there reaches the collection.
        QCOMPARE(Collection().Count(), 1);
        // The collection is emptied so that later slots start without this device.
        EmptyDevices();
    }
};

ARVEX_TEST_MAIN(TestFormFindNetworkDevices)
#include "tst_FormFindNetworkDevices.moc"
