// The communications dialog: the stored values it opens with, the ranges and
// rounding of its boxes, Apply offline and online, the stop-bits question,
// choices kept in the dialog until Apply or OK (Cancel, Escape and the close
// box change nothing, so another dialog's OK stands), Defaults, OK, one
// modeless window, and Help.

#include "DialogFixture.h"
#include "FormCommunications.h"
#include "Measurable.h"
#include "PtyEndpoint.h"
#include "GlobalOptions.h"
#include "TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <memory>

// Each test opens dialogs through `open()` against a host whose port starts at "3" and
// "9600,E,8,1". These values differ from the reset settings of "1" and "38400,N,8,2", so a test
// can tell whether Apply or OK reached the port.
class TestFormCommunications : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingDialogHost> host;

    // The dialog is parented to the host's main window and handed back in a unique_ptr, so it is
    // deleted when the test ends.
    std::unique_ptr<FormCommunications> open()
    {
        auto form = std::make_unique<FormCommunications>(host->MainWindow());
        return form;
    }

    // Types into the box and moves the focus on, as a user leaving it; true
    // when the box let the focus go.
    static bool leave(FormCommunications &form, QLineEdit *box, const QString &text)
    {
        // Another box that refused its text keeps the focus, so this box may not get it. In that
        // case nothing is typed and the result is false.
        box->setFocus(Qt::TabFocusReason);
        if (!box->hasFocus())
            return false;
        box->setText(text);
        // Focus always moves to a different box: to the no-response box when leaving CRC, and to
        // CRC otherwise. This makes the check on leaving actually run.
        QLineEdit *next = box == form.TextCRCLevel() ? form.TextTimeoutLevel() : form.TextCRCLevel();
        next->setFocus(Qt::TabFocusReason);
        // A refused box keeps the focus, so keeping it here means the text was refused.
        return !box->hasFocus();
    }

    // The recorded message text is compared exactly, including the \r\n line breaks and the blank
    // line before the question.
    static QString stopBitsQuestionText()
    {
        return QStringLiteral("It is recommended that 2 Stop Bits are used when\r\n"
                              "a Baud Rate of 38400 is selected. Note only ArvexQX Link needs to be\r\n"
                              "set to 2 Stop Bits. Other devices on the network may keep their\r\n"
                              "settings at 1 or 2 Stop Bits.\r\n"
                              "\r\n"
                              "Change Stop Bits back to 2?");
    }

private slots:
    void init()
    {
        // Settings and the scripted message queue are reset for every test, so message counts
        // start at zero and the globals start at port "1" with "38400,N,8,2".
        DialogFixture::ResetSettings();
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingDialogHost>();
        host->port.SetCommPort(QStringLiteral("3"));
        host->port.SetSettings(QStringLiteral("9600,E,8,1"));
    }
    void cleanup() { host.reset(); }

    void opening()
    {
        auto form = open();
        QCOMPARE(form->windowTitle(), QStringLiteral("PC Communications"));
        QComboBox *ports = form->ComboCommPort();
        QVERIFY(ports->count() >= 16);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(ports->itemText(i), QStringLiteral("Com %1").arg(i + 1));
        // The machine's own ports follow by device path; none stands for a numbered port.
        const QStringList system = FormCommunications::SystemPorts();
        // The list holds sixteen numbered entries, "Com 1" to "Com 16", followed by each system
        // port. Each system port is shown and stored as its full device path.
        QCOMPARE(ports->count(), 16 + system.size());
        for (int i = 16; i < ports->count(); ++i) {
            QCOMPARE(ports->itemText(i), system.at(i - 16));
            QCOMPARE(ports->itemData(i).toString(), system.at(i - 16));
            // A system path that matches one of the sixteen numbered entries would duplicate it,
            // so such paths must not appear in the list.
            QVERIFY(
                !QRegularExpression(QStringLiteral("^/dev/ttyS([0-9]|1[0-5])$")).match(system.at(i - 16)).hasMatch());
        }
        // Index 0 is "Com 1", matching the reset port "1".
        QCOMPARE(ports->currentIndex(), 0);
        auto items = [](QComboBox *c) {
            QStringList l;
            for (int i = 0; i < c->count(); ++i)
                l << c->itemText(i);
            return l;
        };
        QCOMPARE(items(form->ComboBaudRate()), QStringList({"2400", "4800", "9600", "19200", "38400"}));
        QCOMPARE(items(form->ComboParity()), QStringList({"None", "Odd", "Even"}));
        QCOMPARE(items(form->ComboStopBits()), QStringList({"1", "2"}));
        QCOMPARE(form->ComboBaudRate()->currentText(), QStringLiteral("38400"));
        QCOMPARE(form->ComboParity()->currentText(), QStringLiteral("None"));
        QCOMPARE(form->ComboStopBits()->currentText(), QStringLiteral("2"));
        QCOMPARE(form->TextTimeoutLevel()->text(), QStringLiteral("15"));
        QCOMPARE(form->TextCRCLevel()->text(), QStringLiteral("15"));
        QCOMPARE(form->TextTimeoutTime()->text(), QStringLiteral("220"));
        QCOMPARE(form->TextFrameTimeout()->text(), QStringLiteral("60"));
        // The status line is built from the four lists' current choices, with 8 data bits in
        // between.
        QCOMPARE(form->StatusText(), QStringLiteral("Comm Settings: 38400,N,8,2"));
        QVERIFY(form->ComboCommPort()->isEnabled() && form->ComboStopBits()->isEnabled());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Stored values the lists do not hold select the list's default entry.
    void storedValuesOutsideTheLists_data()
    {
        // Each row stores these four values before the dialog opens. The row then names the Com
        // Port entry the dialog should show, and the settings string the lists then hold.
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("parity");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("portShown");
        QTest::addColumn<QString>("settings"); // the lists' choices, applied by Apply
        QTest::newRow("in the lists") << "16"
                                      << "9600"
                                      << "O"
                                      << "1"
                                      << "Com 16"
                                      << "9600,O,8,1";
        // Ports outside 1 to 16 or that are not a number fall back to "Com 1". A path that is not
        // among the system ports is still shown as typed.
        QTest::newRow("port 0") << "0"
                                << "2400"
                                << "E"
                                << "2"
                                << "Com 1"
                                << "2400,E,8,2";
        QTest::newRow("port 17") << "17"
                                 << "19200"
                                 << "N"
                                 << "1"
                                 << "Com 1"
                                 << "19200,N,8,1";
        QTest::newRow("port not a number") << "COM2"
                                           << "38400"
                                           << "N"
                                           << "2"
                                           << "Com 1"
                                           << "38400,N,8,2";
        // An unknown stop-bit value shows 2, an unknown baud shows 38400, and a parity letter not
        // matched as stored (here "n") shows Even.
        QTest::newRow("stop bits 3") << "2"
                                     << "38400"
                                     << "N"
                                     << "3"
                                     << "Com 2"
                                     << "38400,N,8,2";
        QTest::newRow("stop bits empty") << "2"
                                         << "38400"
                                         << "N"
                                         << ""
                                         << "Com 2"
                                         << "38400,N,8,2";
        QTest::newRow("unknown baud") << "2"
                                      << "115200"
                                      << "N"
                                      << "1"
                                      << "Com 2"
                                      << "38400,N,8,1";
        QTest::newRow("lower-case parity") << "2"
                                           << "9600"
                                           << "n"
                                           << "2"
                                           << "Com 2"
                                           << "9600,E,8,2";
        QTest::newRow("absent device") << "/dev/ttyUSB97"
                                       << "9600"
                                       << "N"
                                       << "2"
                                       << "/dev/ttyUSB97"
                                       << "9600,N,8,2";
    }
    void storedValuesOutsideTheLists()
    {
        QFETCH(QString, port);
        QFETCH(QString, baud);
        QFETCH(QString, parity);
        QFETCH(QString, stop);
        QFETCH(QString, portShown);
        QFETCH(QString, settings);
        Global::SetCommPort(port);
        Global::SetBaudRate(baud);
        Global::SetParity(parity);
        Global::SetStopBits(stop);
        auto form = open();
        QCOMPARE(form->ComboCommPort()->currentText(), portShown);
        QCOMPARE(form->StatusText(), QStringLiteral("Comm Settings: ") + settings);
        // The choices reach their variables only with Apply.
        QCOMPARE(Global::CommPort(), port);
        // Before Apply the stored settings string still joins the raw globals. For example, "2",
        // "115200", "N", "1" gives "115200,N,8,1" even though the dialog shows 38400.
        QCOMPARE(FormCommunications::SettingsText(), baud + ',' + parity + ",8," + stop);
        // Answer 7 is taken as "No" to the 38400 stop-bit question. Rows that end with 38400 and 1
        // stop bit therefore keep 1, as in "unknown baud".
        ScriptedMessages::Instance().Answer(7); // keep 1 stop bit if asked
        form->CommandApply_Click();
        QCOMPARE(FormCommunications::SettingsText(), settings);
        // Numbered entries store the digits after "Com " (for example, "Com 16" becomes "16"),
        // while device paths are stored whole.
        const QString expectedPort = portShown.startsWith(QLatin1Char('/')) ? portShown : portShown.mid(4);
        QCOMPARE(Global::CommPort(), expectedPort);
        QCOMPARE(host->port.CommPort(), expectedPort);
        QCOMPARE(host->port.Settings(), settings);
    }

    void ranges_data()
    {
        // Each row names the box to type into, the Frame Timeout value in place at the time, the
        // text typed, and the tail of the refusal message, or empty when the text is accepted.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("frame"); // Frame Timeout in place when the box is left
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        const QString crc = QStringLiteral("3 and 50 for CRC Retry Attempts.");
        const QString noResponse = QStringLiteral("3 and 50 for No Response Retry Attempts.");
        const QString frame = QStringLiteral("1 and 500 for Frame Timeout.");
        QTest::newRow("crc 2") << "crc"
                               << "60"
                               << "2" << crc;
        // Bounds apply to the typed value before rounding: 3.5 is accepted because it is at least
        // 3, while 50.5 is refused because it is above 50.
        QTest::newRow("crc 3") << "crc"
                               << "60"
                               << "3"
                               << "";
        QTest::newRow("crc 3.5") << "crc"
                                 << "60"
                                 << "3.5"
                                 << "";
        QTest::newRow("crc 50") << "crc"
                                << "60"
                                << "50"
                                << "";
        QTest::newRow("crc 50.5") << "crc"
                                  << "60"
                                  << "50.5" << crc;
        QTest::newRow("crc letters") << "crc"
                                     << "60"
                                     << "abc" << crc;
        QTest::newRow("no response 2.99") << "noResponse"
                                          << "60"
                                          << "2.99" << noResponse;
        QTest::newRow("no response 51") << "noResponse"
                                        << "60"
                                        << "51" << noResponse;
        QTest::newRow("no response 15") << "noResponse"
                                        << "60"
                                        << "15"
                                        << "";
        QTest::newRow("frame 0") << "frame"
                                 << "60"
                                 << "0" << frame;
        QTest::newRow("frame 1") << "frame"
                                 << "60"
                                 << "1"
                                 << "";
        QTest::newRow("frame 500") << "frame"
                                   << "60"
                                   << "500"
                                   << "";
        QTest::newRow("frame 501") << "frame"
                                   << "60"
                                   << "501" << frame;
        // With Frame Timeout at 60, the timeout's lower bound is 60 + 10 = 70, so 69 is refused
        // and 70 is accepted.
        QTest::newRow("timeout 69") << "timeout"
                                    << "60"
                                    << "69"
                                    << "70 and 1000 for Timeout.";
        QTest::newRow("timeout 70") << "timeout"
                                    << "60"
                                    << "70"
                                    << "";
        QTest::newRow("timeout 1000") << "timeout"
                                      << "60"
                                      << "1000"
                                      << "";
        QTest::newRow("timeout 1001") << "timeout"
                                      << "60"
                                      << "1001"
                                      << "70 and 1000 for Timeout.";
        // Frame Timeout plus 10, to the nearest whole number, halves to even.
        QTest::newRow("frame 60.5: 70") << "timeout"
                                        << "60.5"
                                        << "70"
                                        << "";
        // 61.5 + 10 = 71.5, which rounds half to even to 72. So 71 is refused with a message
        // naming 72, and 72 is accepted.
        QTest::newRow("frame 61.5: 72") << "timeout"
                                        << "61.5"
                                        << "71"
                                        << "72 and 1000 for Timeout.";
        QTest::newRow("frame 61.5: 72 accepted") << "timeout"
                                                 << "61.5"
                                                 << "72"
                                                 << "";
    }
    void ranges()
    {
        QFETCH(QString, box);
        QFETCH(QString, frame);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        auto form = open();
        // The window must be shown and active, or focus changes and so the checks on leaving a box
        // never happen.
        QVERIFY(DialogFixture::ShowActive(form.get()));
        // Frame Timeout is set before leaving the box because the Timeout's lower bound is derived
        // from it.
        form->TextFrameTimeout()->setText(frame);
        QLineEdit *edit = box == "crc" ? form->TextCRCLevel()
            : box == "noResponse"      ? form->TextTimeoutLevel()
            : box == "frame"           ? form->TextFrameTimeout()
                                       : form->TextTimeoutTime();
        auto &messages = ScriptedMessages::Instance();
        const bool left = leave(*form, edit, text);
        if (refusal.isEmpty()) {
            QVERIFY(left);
            QCOMPARE(messages.Count(), 0);
        } else {
            // Refused: one message, the focus stays with the whole text selected.
            QVERIFY(!left);
            QCOMPARE(messages.Count(), 1);
            QCOMPARE(messages.Last().text, QStringLiteral("Please enter a numeric value between\r\n") + refusal);
            QCOMPARE(messages.Last().style, 48);
            QCOMPARE(messages.Last().caption, QStringLiteral("ArvexQX Link"));
            QVERIFY(edit->hasFocus());
            QCOMPARE(edit->selectedText(), text);
            // Apply finds the box still not left and refuses again, changing nothing.
            form->CommandApply_Click();
            QCOMPARE(messages.Count(), 2);
            // No timing update reached the host's master, so the refused Apply committed nothing.
            QVERIFY(host->timingUpdates.isEmpty());
        }
    }

    // A box is checked when it is left, not again at Apply.
    void timeoutNotCheckedAgainAtApply()
    {
        auto form = open();
        QVERIFY(DialogFixture::ShowActive(form.get()));
        // 70 is accepted while Frame Timeout is 60. Raising Frame Timeout to 100 afterwards would
        // put the bound at 110, but Apply stores 70 without a second check.
        QVERIFY(leave(*form, form->TextTimeoutTime(), QStringLiteral("70")));
        QVERIFY(leave(*form, form->TextFrameTimeout(), QStringLiteral("100")));
        form->CommandApply_Click();
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        QCOMPARE(Global::CommTimings(0), qint16(70));
        QCOMPARE(Global::CommTimings(1), qint16(100));
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<int>("levelStored");
        QTest::addColumn<int>("timeoutStored");
        // Values round half to even: 3.5 becomes 4, 4.5 becomes 4, 220.5 becomes 220, and 221.5
        // becomes 222. 49.5 rounds up to 50, still inside 3 to 50.
        QTest::newRow("3.5 up, 220.5 down") << "3.5"
                                            << "220.5" << 4 << 220;
        QTest::newRow("4.5 down, 221.5 up") << "4.5"
                                            << "221.5" << 4 << 222;
        QTest::newRow("49.5 up, 999.4 down") << "49.5"
                                             << "999.4" << 50 << 999;
        QTest::newRow("whole") << "7"
                               << "300" << 7 << 300;
    }
    // Texts are set without moving the focus, so no check on leaving a box runs. Only Apply's own
    // conversion is tested, and it stores the 60.5 Frame Timeout as 60 (half to even).
    void rounding()
    {
        QFETCH(QString, level);
        QFETCH(QString, timeout);
        QFETCH(int, levelStored);
        QFETCH(int, timeoutStored);
        auto form = open();
        form->TextCRCLevel()->setText(level);
        form->TextTimeoutLevel()->setText(level);
        form->TextTimeoutTime()->setText(timeout);
        form->TextFrameTimeout()->setText(QStringLiteral("60.5"));
        form->CommandApply_Click();
        QCOMPARE(int(Global::CrcErrorLevel()), levelStored);
        QCOMPARE(int(Global::TimeoutErrorLevel()), levelStored);
        QCOMPARE(int(Global::CommTimings(0)), timeoutStored);
        QCOMPARE(int(Global::CommTimings(1)), 60);
    }

    void applyOffline()
    {
        auto form = open();
        // Index 4 is "Com 5", parity index 1 is Odd, and stop-bit index 0 is 1 stop bit.
        form->ComboCommPort()->setCurrentIndex(4);
        form->ComboBaudRate()->setCurrentIndex(2); // 9600
        form->ComboParity()->setCurrentIndex(1);
        form->ComboStopBits()->setCurrentIndex(0);
        QCOMPARE(form->StatusText(), QStringLiteral("Comm Settings: 9600,O,8,1"));
        // Only with Apply.
        QCOMPARE(Global::CommPort(), QStringLiteral("1"));
        QCOMPARE(FormCommunications::SettingsText(), QStringLiteral("38400,N,8,2"));
        QCOMPARE(host->port.Settings(), QStringLiteral("9600,E,8,1"));
        form->TextTimeoutTime()->setText(QStringLiteral("300"));
        form->TextFrameTimeout()->setText(QStringLiteral("80"));
        form->TextCRCLevel()->setText(QStringLiteral("20"));
        form->TextTimeoutLevel()->setText(QStringLiteral("30"));
        form->CommandApply_Click();
        QCOMPARE(ScriptedMessages::Instance().Count(), 0); // 9600 asks nothing
        QCOMPARE(Global::CommPort(), QStringLiteral("5"));
        QCOMPARE(host->port.CommPort(), QStringLiteral("5"));
        // The numbered entry "Com 5" opens the device whose number is one less.
        QCOMPARE(host->port.DeviceName(), QStringLiteral("/dev/ttyS4"));
        QCOMPARE(host->port.Settings(), QStringLiteral("9600,O,8,1"));
        QCOMPARE(FormCommunications::SettingsText(), QStringLiteral("9600,O,8,1"));
        QCOMPARE(int(Global::CrcErrorLevel()), 20);
        QCOMPARE(int(Global::TimeoutErrorLevel()), 30);
        // The master is given the timings once they are in place.
        QCOMPARE(host->timingUpdates, (QList<QPair<qint16, qint16>>{{300, 80}}));
    }

    void stopBitsQuestion_data()
    {
        // The answer codes are played back as the reply to the question; the row names read 6 as
        // Yes and 7 as No.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("settings");
        QTest::newRow("Yes: 2 stop bits") << 6 << "38400,N,8,2";
        QTest::newRow("No: 1 stop bit") << 7 << "38400,N,8,1";
    }
    void stopBitsQuestion()
    {
        QFETCH(int, answer);
        QFETCH(QString, settings);
        auto form = open();
        // Baud stays at the reset 38400 while stop bits drop to 1, which is the case where OK asks
        // the question.
        form->ComboStopBits()->setCurrentIndex(0);
        auto &messages = ScriptedMessages::Instance();
        messages.Answer(answer);
        form->CommandOK_Click();
        QCOMPARE(messages.Count(), 1);
        QCOMPARE(messages.Last().text, stopBitsQuestionText());
        QCOMPARE(messages.Last().style, 4 + 48);
        QCOMPARE(messages.Last().caption, QStringLiteral("ArvexQX Link"));
        QCOMPARE(host->port.Settings(), settings);
        QCOMPARE(FormCommunications::SettingsText(), settings);
        // The Stop Bits list is set back to match the answer: "2" after Yes, "1" after No.
        QCOMPARE(form->ComboStopBits()->currentText(), settings.right(1));
    }

    void onlineChangesOnlyLevelsAndTimings()
    {
        // A pseudo-terminal gives the host a port that really opens, so the dialog sees the port
        // as online.
        PtyEndpoint pty;
        QVERIFY(pty.Open());
        host->port.SetCommPort(pty.SlavePath());
        host->port.SetSettings(QStringLiteral("38400,N,8,1"));
        host->port.SetPortOpen(true);
        Global::SetStopBits(QStringLiteral("1"));
        Global::SetCommPort(QStringLiteral("2"));

        auto form = open();
        // While the port is open, all four lists are disabled, so the port and line settings
        // cannot change.
        for (QComboBox *c : {form->ComboCommPort(), form->ComboBaudRate(), form->ComboParity(), form->ComboStopBits()})
            QVERIFY(!c->isEnabled());
        form->CommandDefaults_Click();
        // Defaults online resets the text boxes but leaves the lists alone, so the stored string
        // keeps its 1 stop bit.
        QCOMPARE(FormCommunications::SettingsText(), QStringLiteral("38400,N,8,1")); // lists untouched
        QCOMPARE(form->TextCRCLevel()->text(), QStringLiteral("15"));
        form->TextCRCLevel()->setText(QStringLiteral("5"));
        form->TextTimeoutTime()->setText(QStringLiteral("500"));
        form->CommandApply_Click();
        QCOMPARE(ScriptedMessages::Instance().Count(), 0); // no stop-bit question online
        QCOMPARE(host->port.CommPort(), pty.SlavePath());
        QCOMPARE(host->port.Settings(), QStringLiteral("38400,N,8,1"));
        QCOMPARE(Global::CommPort(), QStringLiteral("2"));
        QCOMPARE(int(Global::CrcErrorLevel()), 5);
        // Frame Timeout was left at the default 60, and only the Timeout changed, to 500.
        QCOMPARE(host->timingUpdates, (QList<QPair<qint16, qint16>>{{500, 60}}));
        // The port is closed before the pseudo-terminal goes out of scope, which keeps the host's
        // port state consistent for cleanup.
        host->port.SetPortOpen(false);
    }

    // A choice stays in the dialog (its status line shows it) and reaches no
    // setting; closing without Apply or OK, by Cancel, Escape or the close
    // box, leaves every setting as it was; after Apply, as applied.
    void cancelLeavesEverySettingAsItWas_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
        QTest::newRow("Apply, another baud, Cancel") << "apply";
    }
    void cancelLeavesEverySettingAsItWas()
    {
        QFETCH(QString, how);
        auto form = open();
        QVERIFY(DialogFixture::ShowActive(form.get()));
        // In the "apply" row, index 3 (19200) is committed first. After that, both the stored
        // settings and the host's port hold the applied values.
        if (how == "apply") {
            form->ComboBaudRate()->setCurrentIndex(3);
            form->CommandApply_Click();
            QCOMPARE(Global::BaudRate(), QStringLiteral("19200"));
        }
        const QString applied = FormCommunications::SettingsText();
        form->ComboBaudRate()->setCurrentIndex(2);
        form->ComboParity()->setCurrentIndex(1);
        form->ComboStopBits()->setCurrentIndex(0);
        form->ComboCommPort()->setCurrentIndex(7);
        form->TextCRCLevel()->setText(QStringLiteral("9"));
        // The choices made after that only change the status line; the stored string stays as it
        // was.
        QCOMPARE(FormCommunications::SettingsText(), applied);
        QCOMPARE(form->StatusText(), QStringLiteral("Comm Settings: 9600,O,8,1"));
        if (how == "escape")
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else if (how == "close")
            form->close();
        else
            form->CommandCancel_Click();
        QVERIFY(!form->isVisible());
        QCOMPARE(FormCommunications::SettingsText(), applied);
        QCOMPARE(Global::CommPort(), QStringLiteral("1"));
        QCOMPARE(int(Global::CrcErrorLevel()), 15);
        // The host's port keeps the "3" and "9600,E,8,1" from init unless the Apply in the "apply"
        // row pushed port "1" and the applied string.
        QCOMPARE(host->port.CommPort(), how == "apply" ? QStringLiteral("1") : QStringLiteral("3"));
        QCOMPARE(host->port.Settings(), how == "apply" ? applied : QStringLiteral("9600,E,8,1"));
        // The next opening shows the settings as they are.
        auto again = open();
        QCOMPARE(again->StatusText(), QStringLiteral("Comm Settings: ") + applied);
    }

    // Two dialogs open at once (the main window's and the firmware window's):
    // closing one without Apply or OK, whatever it had chosen, leaves the
    // other's OK standing, on the variables and on the port.
    void closingOneKeepsAnothersOK_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }
    void closingOneKeepsAnothersOK()
    {
        QFETCH(QString, how);
        auto first = open();
        QVERIFY(DialogFixture::ShowActive(first.get()));
        // The first dialog's choice is made before the second dialog commits, so closing the first
        // must not write back any values.
        first->ComboBaudRate()->setCurrentIndex(0); // 2400, never applied
        auto second = open();
        QVERIFY(DialogFixture::ShowActive(second.get()));
        second->ComboCommPort()->setCurrentIndex(4);
        second->ComboBaudRate()->setCurrentIndex(2);
        second->ComboParity()->setCurrentIndex(2);
        second->ComboStopBits()->setCurrentIndex(0);
        // The second dialog commits "Com 5", 9600, Even and 1 stop bit. At 9600 no question is
        // asked.
        second->CommandOK_Click();
        QVERIFY(!second->isVisible());
        // The first dialog is made active again so that Escape reaches it.
        QVERIFY(DialogFixture::ShowActive(first.get()));
        if (how == "escape")
            QTest::keyClick(first.get(), Qt::Key_Escape);
        else if (how == "close")
            first->close();
        else
            first->CommandCancel_Click();
        QVERIFY(!first->isVisible());
        QCOMPARE(Global::CommPort(), QStringLiteral("5"));
        QCOMPARE(FormCommunications::SettingsText(), QStringLiteral("9600,E,8,1"));
        QCOMPARE(host->port.CommPort(), QStringLiteral("5"));
        QCOMPARE(host->port.Settings(), QStringLiteral("9600,E,8,1"));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void defaultsThenCancel()
    {
        Global::SetBaudRate(QStringLiteral("9600"));
        Global::SetParity(QStringLiteral("O"));
        Global::SetStopBits(QStringLiteral("1"));
        Global::SetCrcErrorLevel(40);
        Global::SetCommTimings(0, 500);
        Global::SetCommTimings(1, 100);
        Global::SetCommPort(QStringLiteral("4"));
        auto form = open();
        form->ComboCommPort()->setCurrentIndex(5);
        // Defaults resets every field except the Com Port choice, and only inside the dialog.
        form->CommandDefaults_Click();
        QCOMPARE(form->ComboCommPort()->currentIndex(), 5); // the port is not reset
        QCOMPARE(form->TextTimeoutLevel()->text(), QStringLiteral("15"));
        QCOMPARE(form->TextCRCLevel()->text(), QStringLiteral("15"));
        QCOMPARE(form->TextFrameTimeout()->text(), QStringLiteral("60"));
        QCOMPARE(form->TextTimeoutTime()->text(), QStringLiteral("220"));
        QCOMPARE(form->StatusText(), QStringLiteral("Comm Settings: 38400,N,8,2"));
        form->CommandCancel_Click();
        QCOMPARE(FormCommunications::SettingsText(), QStringLiteral("9600,O,8,1"));
        QCOMPARE(int(Global::CrcErrorLevel()), 40);
        QCOMPARE(Global::CommTimings(0), qint16(500));
        QCOMPARE(Global::CommTimings(1), qint16(100));
        QCOMPARE(Global::CommPort(), QStringLiteral("4"));
        // The host's port still holds the settings from init, because nothing was applied.
        QCOMPARE(host->port.Settings(), QStringLiteral("9600,E,8,1"));
    }

    void okAppliesAndCloses()
    {
        auto form = open();
        QVERIFY(DialogFixture::ShowActive(form.get()));
        // A box still holding the focus is left by OK: refused, the window stays.
        form->TextFrameTimeout()->setFocus();
        form->TextFrameTimeout()->setText(QStringLiteral("600"));
        QTest::mouseClick(form->CommandOK(), Qt::LeftButton);
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QVERIFY(form->isVisible());
        QVERIFY(form->TextFrameTimeout()->hasFocus());
        form->TextFrameTimeout()->setText(QStringLiteral("90"));
        QTest::mouseClick(form->CommandOK(), Qt::LeftButton);
        // The second OK adds no message: 90 is accepted, so OK applies and closes.
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(Global::CommTimings(1), qint16(90));
        QCOMPARE(host->port.Settings(), QStringLiteral("38400,N,8,2"));
    }

    void cancelWithARefusedBoxStillCloses()
    {
        auto form = open();
        QVERIFY(DialogFixture::ShowActive(form.get()));
        form->TextCRCLevel()->setFocus();
        // 99 is outside 3 to 50 for CRC, yet Cancel closes without checking the box or showing a
        // message.
        form->TextCRCLevel()->setText(QStringLiteral("99"));
        QTest::mouseClick(form->CommandCancel(), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        QCOMPARE(int(Global::CrcErrorLevel()), 15);
    }

    // Return presses OK from any box (the typed port and a text box), the
    // focused button when the user tabbed to one.
    void returnKey_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("applied");
        QTest::newRow("in the Com Port box") << "port" << true;
        QTest::newRow("in a text box") << "crc" << true;
        QTest::newRow("on Cancel") << "cancel" << false;
    }
    void returnKey()
    {
        QFETCH(QString, focus);
        QFETCH(bool, applied);
        auto form = open();
        QVERIFY(DialogFixture::ShowActive(form.get()));
        // "Com 5" and a CRC level of 20 are chosen first, so an applied Return shows up as port
        // "5" and level 20.
        form->ComboCommPort()->setCurrentIndex(4);
        form->TextCRCLevel()->setText(QStringLiteral("20"));
        QWidget *target = focus == QLatin1String("port") ? static_cast<QWidget *>(form->ComboCommPort())
            : focus == QLatin1String("crc")              ? static_cast<QWidget *>(form->TextCRCLevel())
                                                         : static_cast<QWidget *>(form->CommandCancel());
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The test polls until the form is hidden, because the window may close only after the key
        // event has been handled.
        QTRY_VERIFY(!form->isVisible());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        QCOMPARE(Global::CommPort(), applied ? QStringLiteral("5") : QStringLiteral("1"));
        QCOMPARE(int(Global::CrcErrorLevel()), applied ? 20 : 15);
    }

    // A typed device path of a USB adapter shows whole in the Com Port box.
    void comPortShowsADevicePath()
    {
        auto form = open();
        QVERIFY(DialogFixture::ShowActive(form.get()));
        const QString path = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        QLineEdit *edit = form->ComboCommPort()->lineEdit();
        edit->setText(path);
        VERIFY_MEASURABLE(form.get());
        // The text with the box's frame and inner margins (2 pixels a side).
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        // A device path this long must fit inside the line edit without scrolling.
        const int needed = edit->fontMetrics().horizontalAdvance(path) + 2 * (frame + 2);
        QVERIFY2(needed <= edit->width(),
                 qPrintable(QStringLiteral("the path needs %1 pixels of %2").arg(needed).arg(edit->width())));
    }

    void modelessOpensOnce()
    {
        // While its window exists, ShowModeless returns the same window instead of opening a
        // second one.
        QPointer<FormCommunications> first = FormCommunications::ShowModeless();
        QVERIFY(first && first->isVisible());
        QCOMPARE(FormCommunications::ShowModeless(), first.data());
        first->CommandCancel_Click();
        // After Cancel the window is either already gone or hidden.
        QVERIFY(!first || !first->isVisible());
        // The window is deleted through a deferred delete. Flushing those events makes the
        // QPointer turn null if the window was released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first); // unloaded
    }

    void help()
    {
        RecordingHelpViewer viewer;
        auto form = open();
        QVERIFY(DialogFixture::ShowActive(form.get()));
        // The Help button and F1 in two different child widgets should each open the same page
        // once.
        QTest::mouseClick(form->CommandHelp(), Qt::LeftButton);
        QTest::keyClick(form->TextCRCLevel(), Qt::Key_F1);
        QTest::keyClick(form->ComboBaudRate(), Qt::Key_F1);
        QCOMPARE(viewer.pages, QStringList(3, QStringLiteral("html/PC Communications.htm")));
        // The help page is opened with the dialog itself as its owner.
        QCOMPARE(viewer.owners.first(), form.get());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }
};

ARVEX_TEST_MAIN(TestFormCommunications)
#include "tst_FormCommunications.moc"
