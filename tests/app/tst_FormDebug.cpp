// The debug window: its ticks and its command invert DTR on a pseudo-terminal,
// the interval box, and the toggling after Close and at shut-down.

#include "DialogFixture.h"
#include "FormDebug.h"
#include "PtyEndpoint.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class TestFormDebug : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingDialogHost> host;

    // Leaves the interval box with the text typed into it.
    static void enterInterval(FormDebug *form, const QString &text)
    {
        // Focus is moved into the box first. Each QVERIFY checks that the focus change really
        // happened, because the tests expect the interval to be taken only when the box loses
        // focus.
        form->Text3()->setFocus();
        QVERIFY(form->Text3()->hasFocus());
        form->Text3()->setText(text);
        // Moving focus to Command2 is what makes the box lose focus and hand its text on as the
        // interval.
        form->Command2()->setFocus();
        QVERIFY(!form->Text3()->hasFocus());
    }

private slots:
    // One host is created for the whole run and kept across slots, so port settings made in one
    // slot are still in place in later ones.
    void initTestCase() { host = std::make_unique<RecordingDialogHost>(); }
    void cleanupTestCase()
    {
        // ShowModeless hands back the same window across slots, so that window is deleted here
        // once. It goes before the host that its ticks act on is released.
        delete FormDebug::Instance();
        host.reset();
    }

    void opening()
    {
        // A fresh window is expected to show "1" in Text2 and to have its timer already running at
        // a 1 ms interval.
        FormDebug *form = FormDebug::ShowModeless();
        QCOMPARE(form->windowTitle(), QStringLiteral("Debug"));
        QCOMPARE(form->Text2()->text(), QStringLiteral("1"));
        QCOMPARE(form->Command2()->text(), QStringLiteral("Command1"));
        QVERIFY(form->Timer1() && form->Timer1()->isActive());
        QCOMPARE(form->Timer1()->interval(), 1);
    }

    void ticksAndCommandInvertDTR()
    {
        PtyEndpoint pty;
        QVERIFY(pty.Open());
        host->port.SetCommPort(pty.SlavePath());
        host->port.SetPortOpen(true);
        FormDebug *form = FormDebug::ShowModeless();
        // The timer is stopped so that only the explicit Timer1_Timer calls below flip DTR, which
        // makes the sequence exact.
        form->Timer1()->stop();
        const bool start = host->port.DTREnable();
        QList<bool> seen;
        for (int i = 0; i < 4; ++i) {
            // A tick only inverts the line: what waits for the event loop
            // runs after it, never inside it.
            bool ranInside = false;
            // The zero-delay shot is queued and not run. Finding ranInside still false straight
            // after the tick shows the tick never spins the event loop. QTRY_VERIFY then spins it
            // until the shot runs.
            QTimer::singleShot(0, this, [&] { ranInside = true; });
            form->Timer1_Timer();
            seen << host->port.DTREnable();
            QVERIFY(!ranInside);
            QTRY_VERIFY(ranInside);
        }
        // Each tick inverts the line. For example, with start false the four readings are true,
        // false, true, false.
        QCOMPARE(seen, QList<bool>({!start, start, !start, start}));
        // Four ticks bring the line back to start, so a single click on Command2 must leave it at
        // !start.
        QTest::mouseClick(form->Command2(), Qt::LeftButton);
        QCOMPARE(host->port.DTREnable(), !start);
        // Running on its own, the timer keeps inverting the line.
        form->Timer1()->start();
        const bool before = host->port.DTREnable();
        // QTRY_VERIFY keeps the event loop running until the line changes, which proves the
        // restarted timer is flipping it unaided.
        QTRY_VERIFY(host->port.DTREnable() != before);
        host->port.SetPortOpen(false);
        // A closed port keeps only the stored setting flipping.
        const bool closedBefore = host->port.DTREnable();
        // Even with the port closed, DTREnable is still expected to change.
        QTRY_VERIFY(host->port.DTREnable() != closedBefore);
    }

    void interval_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("interval");
        // Text trimmed of blanks that gives a whole number from 1 to 32767 becomes the interval.
        // Every other row leaves the interval at the 7 entered first.
        QTest::newRow("10") << "10" << 10;
        QTest::newRow("blanks around") << " 25 " << 25;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("16-bit maximum") << "32767" << 32767;
        QTest::newRow("0 kept") << "0" << 7;
        QTest::newRow("negative kept") << "-5" << 7;
        QTest::newRow("fraction kept") << "2.5" << 7;
        QTest::newRow("text kept") << "fast" << 7;
        QTest::newRow("empty kept") << "" << 7;
        QTest::newRow("too large kept") << "40000" << 7;
    }
    void interval()
    {
        QFETCH(QString, text);
        QFETCH(int, interval);
        FormDebug *form = FormDebug::ShowModeless();
        QVERIFY(DialogFixture::ShowActive(form));
        // Setting 7 first gives each rejected row a known value that must survive.
        enterInterval(form, QStringLiteral("7"));
        QCOMPARE(form->Timer1()->interval(), 7);
        enterInterval(form, text);
        QCOMPARE(form->Timer1()->interval(), interval);
        // Whatever text was entered, the timer keeps running.
        QVERIFY(form->Timer1()->isActive());
    }

    void closeLeavesTheTogglingRunning()
    {
        FormDebug *form = FormDebug::ShowModeless();
        QVERIFY(DialogFixture::ShowActive(form));
        enterInterval(form, QStringLiteral("10"));
        QPointer<QTimer> first = form->Timer1();
        // Close only hides the window. The same instance stays, and its 10 ms timer keeps DTR
        // flipping.
        QTest::mouseClick(form->CommandClose(), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QCOMPARE(FormDebug::Instance(), form);
        // Holding the timer in a QPointer means a deleted timer reads as null instead of dangling.
        QVERIFY(first && first->isActive());
        const bool before = host->port.DTREnable();
        QTRY_VERIFY(host->port.DTREnable() != before);

        // Opening again starts a new timer at 1 ms; the old one stops.
        QCOMPARE(FormDebug::ShowModeless(), form);
        QVERIFY(form->Timer1() != first.data());
        // The check accepts the old timer either deleted or merely stopped.
        QVERIFY(!first || !first->isActive());
        QCOMPARE(form->Timer1()->interval(), 1);
        QVERIFY(form->Timer1()->isActive());
        // Opening an open window changes nothing.
        QPointer<QTimer> second = form->Timer1();
        // Calling ShowModeless on a window that is already shown must keep the same timer.
        FormDebug::ShowModeless();
        QCOMPARE(form->Timer1(), second.data());
    }

    void shutDownStopsTheToggling()
    {
        FormDebug *form = FormDebug::ShowModeless();
        form->close();
        QPointer<QTimer> timer = form->Timer1();
        // StopToggling is expected to clear Timer1 and stop the old timer at once.
        FormDebug::StopToggling();
        QVERIFY(!form->Timer1());
        QVERIFY(!timer || !timer->isActive());
        // The timer is expected to vanish only after deferred deletions are run. So it is released
        // with deleteLater and not deleted directly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!timer);
        const bool before = host->port.DTREnable();
        // Twenty milliseconds would cover many 1 ms ticks, so an unchanged line proves the
        // toggling has really stopped.
        QTest::qWait(20);
        QCOMPARE(host->port.DTREnable(), before);
        // Stopping from inside a tick leaves the timer stopped too.
        form = FormDebug::ShowModeless();
        timer = form->Timer1();
        // The lambda calls StopToggling from inside the timer's own timeout, which tests stopping
        // while a tick is still running.
        connect(timer, &QTimer::timeout, [] { FormDebug::StopToggling(); });
        QTRY_VERIFY(!form->Timer1());
        QTRY_VERIFY(!timer);
    }
};

ARVEX_TEST_MAIN(TestFormDebug)
#include "tst_FormDebug.moc"
