// The controller communication window and the communication-error window:
// rows, refresh, the warning before an edit online, help, and the error
// report with its exact text, shown once at a time however it is closed,
// naming the parameters that wait to be written.

#include <QMdiArea>
#include <QMdiSubWindow>
#include "OnlineFixture.h"
#include "ClassMyHtmlHelp.h"
#include "CommStateMachine.h"
#include "FormCommError.h"
#include "FormQXComm.h"
#include "ModbusMaster.h"
#include "RtuFrame.h"
#include "TestMain.h"
#include "TextFit.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace OnlineFixture;

namespace {

// Records one call of the parameter editor hook installed in initTestCase, so a test can check
// which device and parameter an edit would open without a real editor window appearing.
struct EditorCall
{
    // The device key the communication window passed; editing compares it with
    // Global::CurrentDeviceKey().
    QVariant key;
    // The parameter number passed; editing compares it with FormQXComm::RowParam of the clicked
    // row.
    int param = 0;
};

// Unpacks a colour packed with red in the low byte, green in the next and blue in the third, and
// ignores the top byte; for example 0x0000FF gives red 255, green 0, blue 0, which is the colour
// communicationWindow sets for state 0 and expects as the box text colour.
QColor FromRef(qint32 ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

} // namespace

// The network window is loaded hidden at start-up; only shown windows count.
static int ShownWindows(QMdiArea *area)
{
    int n = 0;
    for (QMdiSubWindow *sub : area->subWindowList())
        n += sub->isHidden() ? 0 : 1;
    return n;
}

// Each test runs against a fresh simulated controller made in init and released in cleanup; for
// the whole run the parameter editor is replaced with a recorder that appends to edits.
class TestCommWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;
    // Filled by the editor hook; cleared in init and again before each editing pass, so its size
    // counts the editors opened by one action.
    QList<EditorCall> edits;

    // Gives up on the controller after two time-outs of a poll in a row.
    void FailPolls(Window &win)
    {
        (void)win;
        // The time-out level is lowered to 2 and exactly two unanswered polls are queued, which
        // makes two consecutive time-outs and so reaches the level and raises a communication
        // error.
        Global::SetTimeoutErrorLevel(2);
        sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
    }

    // Builds the exact report the error window shows for a no-response time-out from the device at
    // address 1; the tests compare the whole text, so any change in wording, spacing or the
    // closing help hint must be made here too.
    static QString ReportFor(const ClassQXPID &device)
    {
        return QStringLiteral("Communication error with device ") + device.Name()
            + QStringLiteral(" at address 1.\n\nCommunication Error: No Response Timeout\nException Code: None\n\n"
                             "Click the Help button for assistance.");
    }

private slots:
    // Runs once before all tests: it installs the shared fixture, puts the two help pages where
    // ClassMyHtmlHelp looks for them, and replaces the parameter editor.
    void initTestCase()
    {
        InstallOnce();
        // The two windows' help pages in the program folder.
        const QString help = ClassMyHtmlHelp::HelpFolder();
        // mkpath makes the help folder and its html subfolder together, because the communication
        // window's page lives under html.
        QVERIFY(QDir().mkpath(help + "/html"));
        // The pages come from the help folder of the built program, found through the
        // ARVEXQX_BIN_DIR environment variable.
        const QString shipped = qEnvironmentVariable("ARVEXQX_BIN_DIR") + "/help/";
        for (const char *page : {"Communications Error.htm", "html/Arvex QX Communications.htm"}) {
            // QFile::copy does not overwrite an existing file, so a copy left from an earlier run
            // is removed first; otherwise the copy would return false and the QVERIFY would stop
            // the run.
            QFile::remove(help + "/" + page);
            QVERIFY(QFile::copy(shipped + page, help + "/" + page));
        }
        // The lambda captures this and only records the call, so no editor opens during the
        // editing tests.
        FormQXComm::SetParameterEditor([this](ClassArvexQXDevices &, const QVariant &key, int param) {
            edits.append({key, param});
        });
    }

    void init()
    {
        // Program state is reset before a new simulated controller is started, so each test begins
        // from a reset state.
        Reset();
        edits.clear();
        sim = StartController();
    }

    // Releasing the simulated controller after every test means init always works with a new one.
    void cleanup() { sim.reset(); }

    // ---------------------------------------------------------------- error window

    void errorWindowShowsTheReport()
    {
        Window win;
        QVERIFY(StartOnline(win));
        FailPolls(win);
        // QTRY runs the event loop while it polls, so the state machine can poll, time out twice
        // and open the window within 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(FormCommError::Loaded(), 10000);
        FormCommError *form = FormCommError::Loaded();
        QVERIFY(form->isVisible());
        // The error window is not modal, so the main window stays usable while it is open.
        QVERIFY(!form->isModal());
        QCOMPARE(form->parentWidget(), win.w.get());
        QCOMPARE(form->windowTitle(), QStringLiteral("Communications Error"));
        QCOMPARE(form->Text1()->toPlainText(), ReportFor(*win.Device()));
        QCOMPARE(form->CommandHelp()->text(), QStringLiteral("Help"));
        QCOMPARE(form->CommandHelp()->toolTip(), QStringLiteral("Display Help"));
        QCOMPARE(form->CommandClose()->text(), QStringLiteral("Close"));
        QCOMPARE(form->CommandClose()->toolTip(), QStringLiteral("Close window"));
        // The main window's flag for a showing report is set, and the report came as this window,
        // not as a message box, so no message was recorded.
        QVERIFY(win->DisplayingCommError());
        QCOMPARE(Messages().Count(), 0);
        // The machine carries on polling.
        QVERIFY(win->IsPortOpen());

        // The Help button and F1 on the text each open the page once, so two requests are
        // recorded, both for the error window's page.
        form->CommandHelp()->click();
        QTest::keyClick(form->Text1(), Qt::Key_F1);
        QCOMPARE(Help().pages.size(), 2);
        for (const QString &page : std::as_const(Help().pages))
            QVERIFY2(page.endsWith("/help/Communications Error.htm"), qPrintable(page));
    }

    // One report at a time; however the window is closed, the next failure is reported.
    void oneReportAtATime_data()
    {
        // The three ways of closing the window: its Close button, close() as the title bar does,
        // and Escape on the text.
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "button";
        QTest::newRow("title bar") << "title bar";
        QTest::newRow("Escape") << "escape";
    }

    void oneReportAtATime()
    {
        QFETCH(QString, how);
        Window win;
        QVERIFY(StartOnline(win));
        FailPolls(win);
        QTRY_VERIFY_WITH_TIMEOUT(FormCommError::Loaded(), 10000);
        // A QPointer becomes null when the form is destroyed, which lets the test wait until the
        // closed window has been deleted.
        QPointer<FormCommError> first = FormCommError::Loaded();
        // Replacing the report text marks this window: if a second failure rewrote the report or
        // reopened the window, the text check below would fail.
        first->Text1()->setPlainText("first report");

        // A second failure while it is open opens no second window.
        FailPolls(win);
        // Waiting until both queued faults are used, and then for further requests, gives the
        // state machine time to act on the second failure before the single-window checks run.
        QTRY_COMPARE_WITH_TIMEOUT(sim->PendingFaults(), 0, 10000);
        QVERIFY(WaitForRequests(*sim, 2));
        QCOMPARE(FormCommError::Loaded(), first.data());
        // Only one FormCommError child of the main window exists, so the second failure did not
        // create an extra hidden window either.
        QCOMPARE(win->findChildren<FormCommError *>().size(), 1);
        QCOMPARE(first->Text1()->toPlainText(), QStringLiteral("first report"));

        // Closing by button, by close() or by Escape must each clear the flag and release the
        // window.
        if (how == "button")
            first->CommandClose()->click();
        else if (how == "title bar")
            first->close();
        else
            QTest::keyClick(first->Text1(), Qt::Key_Escape);
        // The flag is already clear when the close returns, before the form itself has gone; QTRY
        // then runs the event loop until the QPointer turns null.
        QVERIFY(!win->DisplayingCommError());
        QTRY_VERIFY(!first);

        // A new failure after the close opens a fresh window whose text is the full standard
        // report, not the marked text of the first.
        FailPolls(win);
        QTRY_VERIFY_WITH_TIMEOUT(FormCommError::Loaded(), 10000);
        QCOMPARE(FormCommError::Loaded()->Text1()->toPlainText(), ReportFor(*win.Device()));
        QVERIFY(win->DisplayingCommError());
    }

    // An edit the noisy line could not deliver is named in the error window
    // until it has gone out.
    void errorWindowNamesWaitingWrites()
    {
        Window win;
        QVERIFY(StartOnline(win));
        // Both levels are set to 3, so three consecutive CRC errors or time-outs are needed before
        // a communication error is raised.
        Global::SetCrcErrorLevel(3);
        Global::SetTimeoutErrorLevel(3);
        ClassQXPID *set = win.Device();
        // Noise on the simulated line spoils frames, so the write of 55 to 309 cannot get through
        // while it is on.
        sim->SetNoise(true);
        set->SetParamValue(309, 55);
        QTRY_VERIFY_WITH_TIMEOUT(FormCommError::Loaded(), 20000);
        FormCommError *form = FormCommError::Loaded();
        // The pending line names the device, then each waiting parameter as its number in brackets
        // followed by its name.
        const QString waiting =
            QStringLiteral("Waiting to be written to %1: (309) %2").arg(set->Name(), set->ParamName(309));
        QTRY_COMPARE_WITH_TIMEOUT(form->LabelPending()->text(), waiting, 20000);
        QVERIFY(form->LabelPending()->isVisible());
        // TextFit::Problems must give an empty list both for the one-name label here and for the
        // long list below.
        QCOMPARE(TextFit::Problems(form), QStringList());
        // A long list (twelve with 309) wraps inside the window.
        for (int n = 300; n < 312; ++n)
            set->SetParamWriteFlag(n, WriteFlagPending);
        QTRY_VERIFY(form->LabelPending()->text().endsWith(QStringLiteral(" and 2 more")));
        QCOMPARE(TextFit::Problems(form), QStringList());
        QVERIFY(SaveScreenshot(form, QStringLiteral("FormCommError")));

        sim->SetNoise(false);
        // The request count at the moment noise stops; only a write logged at or after this
        // position was sent on the quiet line.
        const int quiet = int(sim->Requests().size());
        // Each WriteRequests entry holds its position in the request log as first, so the last
        // write to 309 must come at or after quiet; a write seen during the noise does not count.
        QTRY_VERIFY_WITH_TIMEOUT(!WriteRequests(*sim, 309).isEmpty() && WriteRequests(*sim, 309).last().first >= quiet,
                                 20000);
        // The value actually written is the edited 55.
        QCOMPARE(WritesTo(*sim, 309).last(), quint16(55));
        // Once the writes have gone out nothing waits, so the pending label hides while the window
        // itself stays open.
        QTRY_VERIFY(form->LabelPending()->isHidden());
        QCOMPARE(set->ParamValue(309), 55);
    }

    // A write the controller does not take, given up while the window is
    // open, is added to its report, named: one it never answers, and one it
    // refuses with an exception reply. The controller's value is shown again.
    void givenUpWriteAddedToTheOpenWindow_data()
    {
        // "never answered" makes the controller ignore writes to 309; "refused" answers that write
        // with an illegal-data-value exception.
        QTest::addColumn<bool>("refused");
        QTest::newRow("never answered") << false;
        QTest::newRow("refused") << true;
    }
    void givenUpWriteAddedToTheOpenWindow()
    {
        QFETCH(bool, refused);
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *set = win.Device();
        // The error window is opened first, so the given-up write is added to a report that is
        // already showing.
        FailPolls(win);
        QTRY_VERIFY_WITH_TIMEOUT(FormCommError::Loaded(), 10000);
        FormCommError *form = FormCommError::Loaded();
        if (refused) {
            // Each request frame is compared with the exact RTU write of 55 to parameter 309 at
            // address 1, and only that frame gets an exception queued; the connection uses sim as
            // its context, so it ends when the controller is released.
            QObject::connect(sim.get(), &SimulatedController::RequestTaken, sim.get(), [&](const QByteArray &frame) {
                if (frame == RtuFrame::WriteRequest(1, 309, QList<quint16>{55}))
                    sim->QueueFault(SimFault::Make(SimFault::Exception, MB_EX_ILLEGAL_DATA_VALUE));
            });
        } else {
            sim->SetUnansweredWrite(309);
        }
        set->SetParamValue(309, 55);
        // The write flag falling back to none means the write was given up; the exact note checked
        // next tells which kind of failure it was.
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamWriteFlag(309), qint32(WriteFlagNone), 20000);
        // The note comes from the same CommStateMachine function the program uses, with the error
        // kind matching each row, so only its place in the report is tested here.
        const QString note = CommStateMachine::NotWrittenText(
            *set, 309, refused ? ModbusMaster::MB_EXCEPTION : ModbusMaster::MB_NO_RESPONSE);
        // The note is appended after the report with one newline between them, in the same window
        // rather than a new one.
        QCOMPARE(form->Text1()->toPlainText(), ReportFor(*set) + QStringLiteral("\n") + note);
        QCOMPARE(FormCommError::Loaded(), form);
        // After giving up, the local value is replaced by what the controller holds for 309 at
        // address 1.
        QTRY_COMPARE(set->ParamValue(309), qint32(sim->Param(1, 309)));
        QCOMPARE(Messages().Count(), 0);
    }

    // A pulled adapter: the error window names the lost port and the edit
    // on the line, which the controller may have taken, the program is
    // offline, and no other box opens.
    void pulledAdapterListsTheWaitingWrite()
    {
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *set = win.Device();
        // The port path is read before the line is closed, because the report must name it.
        const QString path = sim->SlavePath();
        // The controller never answers the write to 309, so that write is still on the line when
        // the adapter goes.
        sim->SetUnansweredWrite(309);
        set->SetParamValue(309, 55);
        // Waiting until the write has reached the controller makes it the write on the line.
        QTRY_VERIFY(!WriteRequests(*sim, 309).isEmpty());
        // Closing the controller's end of the line makes the program lose its serial port.
        sim->CloseLine();
        QTRY_VERIFY_WITH_TIMEOUT(FormCommError::Loaded(), 10000);
        FormCommError *form = FormCommError::Loaded();
        // Only the start of the error is fixed; the text after "Serial port <path>: " comes from
        // the port error and is not compared.
        QVERIFY2(
            form->Text1()->toPlainText().contains(QStringLiteral("Communication Error: Serial port %1: ").arg(path)),
            qPrintable(form->Text1()->toPlainText()));
        // The program goes offline by itself: the status panel reads OffLine and the port is
        // closed.
        QTRY_COMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
        QVERIFY(!win->IsPortOpen());
        // Because the write was on the line, the label says it may not have been written rather
        // than that it was not.
        QTRY_COMPARE(form->LabelPending()->text(),
                     QStringLiteral("May not have been written to %1 before going offline: (309) %2")
                         .arg(set->Name(), set->ParamName(309)));
        QCOMPARE(Messages().Count(), 0);
    }

    // The waiting line: nothing when nothing waits, ten names at most, and
    // offline it says the values were not written, or, for those that were
    // on the line when it was lost, that they may not have been.
    void waitingLine_data()
    {
        QTest::addColumn<QList<int>>("waiting");
        QTest::addColumn<QList<int>>("onTheLine");
        QTest::addColumn<bool>("online");
        // Each {n} in the expected text is replaced in waitingLine with the name of parameter n,
        // so the rows need not know the names.
        QTest::addColumn<QString>("expected"); // {n}: the name of parameter n
        // With nothing waiting, PendingText gives an empty string.
        QTest::newRow("none") << QList<int>{} << QList<int>{} << true << QString();
        // Names come in ascending number order whatever order the flags were set in, and online a
        // parameter on the line gets no separate wording.
        QTest::newRow("two") << QList<int>{310, 309} << QList<int>{309} << true
                             << "Waiting to be written to Arvex QX 1: (309) {309}, (310) {310}";
        QList<int> many;
        for (int n = 300; n < 312; ++n)
            many.append(n);
        // Twelve waiting offline: ten names, then " and 2 more", with the not-written wording.
        QTest::newRow("twelve, offline") << many << QList<int>{} << false
                                         << "Not written to Arvex QX 1 before going offline: (300) {300}, (301) {301}, "
                                            "(302) {302}, (303) {303}, (304) {304}, (305) {305}, (306) {306}, "
                                            "(307) {307}, (308) {308}, (309) {309} and 2 more";
        // Offline the list splits into two lines: the parameter never sent is not written, the one
        // on the line may not have been.
        QTest::newRow("offline, one on the line")
            << QList<int>{310, 309} << QList<int>{309} << false
            << "Not written to Arvex QX 1 before going offline: (310) {310}\n"
               "May not have been written to Arvex QX 1 before going offline: (309) {309}";
    }
    void waitingLine()
    {
        QFETCH(QList<int>, waiting);
        QFETCH(QList<int>, onTheLine);
        QFETCH(bool, online);
        QFETCH(QString, expected);
        Window win;
        // An offline start; PendingText is called directly, so no controller traffic is involved.
        QVERIFY(win.Start());
        for (int n : waiting)
            win.Device()->SetParamWriteFlag(n, WriteFlagPending);
        // Placeholders are filled for every number from 300 to 311, the range the rows use.
        for (int n = 300; n < 312; ++n)
            expected.replace(QStringLiteral("{%1}").arg(n), win.Device()->ParamName(n));
        // The callback tells PendingText which parameters were on the line when it was lost.
        const auto taken = [&](int n) { return onTheLine.contains(n); };
        QCOMPARE(FormCommError::PendingText(*win.Device(), online, taken), expected);
    }

    // ---------------------------------------------------------------- communication window

    void communicationWindow()
    {
        Window win;
        QVERIFY(win.Start());
        // State 0 gets the colour 0x0000FF, which FromRef turns into pure red, so the box colour
        // check can tell it from a default colour.
        Global::SetStateColors(0, 0x0000FF);
        // The Device menu opens the window; the Communications menu then brings back the same
        // instance rather than a second one.
        win->TriggerItem("mnuDevice");
        FormQXComm *form = FormQXComm::Loaded();
        QVERIFY(form);
        win->TriggerItem("mnuCommunications");
        QCOMPARE(FormQXComm::Loaded(), form);
        // Only this sub-window is shown; the hidden network window is not counted.
        QCOMPARE(ShownWindows(win->MdiArea()), 1);
        QCOMPARE(form->windowTitle(), QStringLiteral("Arvex QX Communications"));
        // Refreshes every 500 ms, running from the moment the window loads.
        QCOMPARE(form->TimerUpdateScreen()->interval(), 500);
        QVERIFY(form->TimerUpdateScreen()->isActive());

        const ClassQXPID *device = win.Device();
        // Captions in row order: row i shows captions[i - 1]; port A's baud rate is 460 and port
        // C's is 186.
        const QStringList captions = {"(189) Addressing Mode", "(458) Network Address", "(459) Status",
                                      "(460) Baud Rate",       "(186) Baud Rate",       "(187) Parity",
                                      "(188) Stop Bits"};
        // Rows are numbered from 1 to RowCount; each label keeps its parameter number in its Tag
        // property and its tool tip gives number and name.
        for (int i = 1; i <= FormQXComm::RowCount; ++i) {
            const int n = FormQXComm::RowParam(i);
            QCOMPARE(form->Label1(i)->text(), captions.at(i - 1));
            QCOMPARE(form->Label1(i)->property("Tag").toInt(), n);
            QCOMPARE(form->Label1(i)->toolTip(), QStringLiteral("(%1) ").arg(n) + device->ParamName(n));
        }

        // The timer slot is called directly, so values are in place without waiting half a second.
        form->TimerUpdateScreen_Timer();
        for (int i = 1; i <= FormQXComm::RowCount; ++i) {
            const int n = FormQXComm::RowParam(i);
            QLineEdit *box = form->Text1(i);
            // Each box shows the value as the collection formats it, keeps state 0 as the text "0"
            // in its Tag, and takes its tool tip and text colour from that state.
            QCOMPARE(box->text(), Collection().QXFormat(device->ParamValue(n), device->ParamAttributes(n)));
            QCOMPARE(box->property("Tag").toString(), QStringLiteral("0"));
            QCOMPARE(box->toolTip(), Global::GetParamStateText(Collection(), Global::CurrentDeviceKey(), n, 0));
            QCOMPARE(box->palette().color(QPalette::Text), FromRef(0x0000FF));
        }
        // The first device's port A revision reads 1.0.0.0.
        QCOMPARE(form->TextComARev()->text(), QStringLiteral("1.0.0.0"));

        // Another current device shows at the next tick.
        QVERIFY(Global::AddNewDevice());
        // AddNewDevice gives the new device key 2; it is fetched with a 32-bit key and made
        // current with a 16-bit one, both holding 2.
        ClassQXPID *other = Collection().Item(QVariant(qint32(2)));
        // Row 4 shows port A's baud rate, set to 1; parameter 462, set to 7, turns up as the
        // second field of the revision, 1.7.0.0.
        other->SetParamValue(PORT_A_BAUD_PARAM, 1);
        other->SetParamValue(462, 7);
        Global::SetCurrentDeviceKey(QVariant(qint16(2)));
        // The tick reads the current device each time, so switching the key is enough for the
        // window to show the other device.
        form->TimerUpdateScreen_Timer();
        QCOMPARE(form->Text1(4)->text(), Collection().QXFormat(1, other->ParamAttributes(PORT_A_BAUD_PARAM)));
        QCOMPARE(form->TextComARev()->text(), QStringLiteral("1.7.0.0"));

        // The button and F1 on a box each open the communication window's page, two requests in
        // all.
        form->CommandHelp()->click();
        QTest::keyClick(form->Text1(1), Qt::Key_F1);
        QCOMPARE(Help().pages.size(), 2);
        for (const QString &page : std::as_const(Help().pages))
            QVERIFY2(page.endsWith("/help/html/Arvex QX Communications.htm"), qPrintable(page));

        // Close unloads the window, and once it is gone no sub-window is shown.
        form->CommandClose()->click();
        QTRY_VERIFY(!FormQXComm::Loaded());
        QTRY_COMPARE(ShownWindows(win->MdiArea()), 0);
    }

    void editing_data()
    {
        // Columns: online or not, the row clicked, a scripted answer to the warning (0 when none
        // is expected), whether the warning appears, and whether the editor opens.
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("opensEditor");
        // Online, the network address (row 2) and port C stop bits (row 7) ask first and only Yes
        // opens the editor; addressing mode and port A status do not ask; offline nothing asks.
        QTest::newRow("online network address, No") << true << 2 << int(MessageStyle::No) << true << false;
        QTest::newRow("online network address, Yes") << true << 2 << int(MessageStyle::Yes) << true << true;
        QTest::newRow("online port C stop bits, Yes") << true << 7 << int(MessageStyle::Yes) << true << true;
        QTest::newRow("online addressing mode") << true << 1 << 0 << false << true;
        QTest::newRow("online port A status") << true << 3 << 0 << false << true;
        QTest::newRow("offline network address") << false << 2 << 0 << false << true;
        QTest::newRow("offline port A baud rate") << false << 4 << 0 << false << true;
    }

    void editing()
    {
        QFETCH(bool, online);
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(bool, asks);
        QFETCH(bool, opensEditor);
        Window win;
        QVERIFY(online ? StartOnline(win) : win.Start());
        win->TriggerItem("mnuDevice");
        FormQXComm *form = FormQXComm::Loaded();
        QVERIFY(form);

        // A click, then Enter.
        for (int pass = 0; pass < 2; ++pass) {
            Messages().Clear();
            edits.clear();
            // An answer is scripted only for rows that ask; the others must show no message at
            // all.
            if (answer)
                Messages().Answer(answer);
            if (pass == 0)
                QTest::mouseClick(form->Text1(row), Qt::LeftButton);
            else
                QTest::keyClick(form->Text1(row), Qt::Key_Return);
            QCOMPARE(Messages().Count(), asks ? 1 : 0);
            if (asks) {
                // The warning's exact text, with its \r\n line breaks, is compared.
                QCOMPARE(Messages().Last().text,
                         QStringLiteral("Warning! If the ArvexQX communication settings are changed,\r\n"
                                        "communication between this software and the ArvexQX\r\n"
                                        "MAY be lost. If communication is lost, take this software\r\n"
                                        "OFFLINE, revise the software communication settings to match\r\n"
                                        "the change you just made, and then go back ONLINE.\r\n\r\nContinue?"));
                // Yes and No buttons with the exclamation icon, captioned CONTINUE?.
                QCOMPARE(Messages().Last().style, MessageStyle::YesNo + MessageStyle::Exclamation);
                QCOMPARE(Messages().Last().caption, QStringLiteral("CONTINUE?"));
            }
            // No opens nothing; otherwise exactly one editor call is made, for the row's parameter
            // on the current device.
            QCOMPARE(edits.size(), opensEditor ? 1 : 0);
            if (opensEditor) {
                QCOMPARE(edits.first().param, FormQXComm::RowParam(row));
                QCOMPARE(edits.first().key, Global::CurrentDeviceKey());
            }
        }
    }
};

ARVEX_TEST_MAIN(TestCommWindows)
#include "tst_CommWindows.moc"
