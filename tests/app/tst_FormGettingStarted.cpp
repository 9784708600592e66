// The Getting Started window: its pages and texts, Previous and Next, the
// start-up option, its place over the main window, one modeless window.

#include "DialogFixture.h"
#include "FormGettingStarted.h"
#include "Measurable.h"
#include "GlobalOptions.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// Each run gets freshly reset settings and a new RecordingDialogHost; the host's main window is
// the parent of every form built here, and the host is released after each run.
class TestFormGettingStarted : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingDialogHost> host;

private slots:
    void init()
    {
        // Settings are reset before the host is built, so each run starts from the stored tip
        // number that `modelessOpensOnce` relies on: opening with no stored number set advances it
        // to 2.
        DialogFixture::ResetSettings();
        host = std::make_unique<RecordingDialogHost>();
    }
    void cleanup() { host.reset(); }

    // The tip table holds exactly 15 entries, indices 0 to 14, which is the range the opening and
    // the Previous/Next rows wrap within.
    void texts()
    {
        const QStringList &tips = FormGettingStarted::TipTexts();
        // Fifteen entries fix the wrap points used below: one past 14 is 0, one before 0 is 14.
        QCOMPARE(tips.size(), 15);
        QCOMPARE(tips.at(2),
                 QStringLiteral("An easy way to check what has been changed on the Arvex QX is to go to \"Tools>List "
                                "Parameters Changed From Defaults\" on the menu bar. This will tell you the current "
                                "setting of the parameter, the factory default for the parameter, and also if it is "
                                "a Read Only or an Inhibit Change while Running (ICR) parameter."));
        QCOMPARE(tips.at(6),
                 QStringLiteral("Use the \"Calibrate Inputs\" selection under \"Tools\" as an aid to "
                                "setting up Analog and Frequency Inputs."));
        QVERIFY(tips.at(8).endsWith(QStringLiteral("during runtime. ")));
        QVERIFY(tips.at(14).startsWith(QStringLiteral("The Graph utility")));
    }

    // The opening shows the tip after the one last shown, wrapped into the table.
    void opening_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        // The shown index follows one rule: add one to the stored number, then anything above 14
        // becomes 0 and anything below 0 becomes 14. For example, 1 becomes 2 and 13 becomes 14.
        QTest::newRow("stored default 1") << 1 << 2;
        QTest::newRow("13") << 13 << 14;
        // 14 plus one is 15, which is past the table, so the tip shown is 0.
        QTest::newRow("14 wraps to 0") << 14 << 0;
        // -1 plus one is 0, already inside the table, so it is shown as is.
        QTest::newRow("-1") << -1 << 0;
        // Anything past the last index restarts at 0, including the qint16 maximum, where adding
        // one would not fit in 16 bits.
        QTest::newRow("above the table") << 20 << 0;
        QTest::newRow("16-bit maximum") << 32767 << 0;
        // -5 plus one is -4, below the table, so the last tip, 14, is shown; the qint16 minimum
        // lands there as well.
        QTest::newRow("below -1") << -5 << 14;
        QTest::newRow("16-bit minimum") << -32768 << 14;
    }
    void opening()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        // The stored number is narrowed to qint16, the type of the setting; every row fits that
        // range.
        Global::SetTipNumber(qint16(stored));
        FormGettingStarted form(host->MainWindow());
        QCOMPARE(form.windowTitle(), QStringLiteral("Getting Started"));
        // Opening writes the advanced number back into the global setting, not just onto the
        // label. That is why the next opening moves on again.
        QCOMPARE(int(Global::TipNumber()), shown);
        QCOMPARE(form.LabelTip()->text(), FormGettingStarted::TipTexts().at(shown));
    }

    void previousAndNext()
    {
        Global::SetTipNumber(-1);
        FormGettingStarted form(host->MainWindow());
        QCOMPARE(int(Global::TipNumber()), 0);
        // Previous from tip 0 wraps to the last tip, 14.
        QTest::mouseClick(form.CommandPreviousTip(), Qt::LeftButton);
        QCOMPARE(int(Global::TipNumber()), 14);
        QCOMPARE(form.LabelTip()->text(), FormGettingStarted::TipTexts().at(14));
        QTest::mouseClick(form.CommandNextTip(), Qt::LeftButton);
        // Two Next clicks from 14 go 14 → 0 → 1.
        QTest::mouseClick(form.CommandNextTip(), Qt::LeftButton);
        QCOMPARE(int(Global::TipNumber()), 1);
        QCOMPARE(form.LabelTip()->text(), FormGettingStarted::TipTexts().at(1));
        // The number is kept for the next opening.
        form.close();
        FormGettingStarted again(host->MainWindow());
        // The form closed on tip 1, so the next form opens one further, on 2.
        QCOMPARE(int(Global::TipNumber()), 2);
    }

    void startUpOption()
    {
        host->SetShowTipsOnStartup(true);
        FormGettingStarted form(host->MainWindow());
        form.show();
        // The click point below uses the box's laid-out height, so the form is shown and checked
        // for a real size first.
        VERIFY_MEASURABLE(&form);
        const QPoint box(6, form.chkLoadOnStartup()->height() / 2); // on the box itself
        QVERIFY(form.chkLoadOnStartup()->isChecked());
        QCOMPARE(form.chkLoadOnStartup()->text(), QStringLiteral("&Show Tips on Startup"));
        // Clicking the box clears the host's option at once, with no wait for the form to close.
        QTest::mouseClick(form.chkLoadOnStartup(), Qt::LeftButton, {}, box);
        QVERIFY(!host->ShowTipsOnStartup()); // the menu item follows at once
        QTest::mouseClick(form.chkLoadOnStartup(), Qt::LeftButton, {}, box);
        QVERIFY(host->ShowTipsOnStartup());

        host->SetShowTipsOnStartup(false);
        // The box's initial tick is read from the host's option when the form is built.
        FormGettingStarted unticked(host->MainWindow());
        QVERIFY(!unticked.chkLoadOnStartup()->isChecked());
    }

    void placedInTheMiddleOfTheMainWindow()
    {
        host->main.resize(1000, 800);
        FormGettingStarted form(host->MainWindow());
        form.show();
        VERIFY_MEASURABLE(&form);
        // The expected corner centres the form's frame within the main window's frame size. For
        // example, with a main frame 1000 wide and a form frame 400 wide, x is (1000 − 400) / 2 =
        // 300.
        const QSize own = form.frameGeometry().size();
        QCOMPARE(form.frameGeometry().topLeft(),
                 QPoint((host->main.frameGeometry().width() - own.width()) / 2,
                        (host->main.frameGeometry().height() - own.height()) / 2));
    }

    void modelessOpensOnce()
    {
        // The first call builds the modeless form and advances the tip from the reset state to 2.
        QPointer<FormGettingStarted> form = FormGettingStarted::ShowModeless();
        QCOMPARE(int(Global::TipNumber()), 2);
        // A second call returns the same instance instead of building another.
        QCOMPARE(FormGettingStarted::ShowModeless(), form.data());
        QCOMPARE(int(Global::TipNumber()), 2); // shown again, not advanced
        QTest::mouseClick(form->cmdClose(), Qt::LeftButton);
        // The close button leaves the form for deferred deletion, so deferred deletes are flushed
        // before the QPointer is expected to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
    }
};

ARVEX_TEST_MAIN(TestFormGettingStarted)
#include "tst_FormGettingStarted.moc"
