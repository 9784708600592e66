// "Build Application" from the main window after a normal start-up.

#include "MainWindowFixture.h"
#include "ScreenVectors.h"
#include "TestMain.h"
#include "frmWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace MainFixture;

namespace {

// Runs `drive` on the builder window once the menu item has shown it.
void WhenBuilderShows(const std::function<void(frmWizard &)> &drive)
{
    QTimer::singleShot(0, [drive] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<frmWizard *>(top); w && w->isVisible()) {
                drive(*w);
                return;
            }
        QFAIL("the builder window did not show");
    });
}

void Choose(frmWizard &w, int position)
{
    w.Option1(ScreenVectors::ScreenTable[size_t(w.CurrentScreen())][ScreenVectors::FirstOption] + position)->click();
}

} // namespace

class TestBuildApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void cancelIsReported()
    {
        Window win;
        QVERIFY(win.Start());
        QAction *item = win->MenuItem(QStringLiteral("mnuFormWizard"));
        QVERIFY(item->isEnabled());
        bool shown = false;
        WhenBuilderShows([&](frmWizard &w) {
            shown = true;
            QCOMPARE(w.windowTitle(), QStringLiteral("QX Builder"));
            QCOMPARE(w.CurrentScreen(), 0);
            w.CmdNav(1)->click();
        });
        Messages().Clear();
        item->trigger();
        QVERIFY(shown);
        QCOMPARE(Messages().Last().text, QStringLiteral("Wizard was cancelled by user."));
        QCOMPARE(Messages().Last().style, 48);
        QCOMPARE(win->wizWriteParams(), quint8(0));
    }

    // Offline, a finished build reaches the current device without a word.
    void finishOfflineWritesTheCurrentDevice()
    {
        Window win;
        QVERIFY(win.Start());
        WhenBuilderShows([](frmWizard &w) {
            w.CmdNav(3)->click();  // 0
            Choose(w, 0);          // Basic PID
            w.CmdNav(3)->click();
            Choose(w, 2);          // Analog Input 3 as feedback
            w.CmdNav(3)->click();
            QCOMPARE(w.CurrentScreen(), 4);
            w.CmdNav(1)->click();
        });
        Messages().Clear();
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        ClassQXPID *c = Collection().Item(Global::CurrentDeviceKey());
        QVERIFY(c);
        QCOMPARE(c->ParamValue(41), 0);

        WhenBuilderShows([](frmWizard &w) {
            w.CheckBox(0)->setChecked(false);
            const QList<QPair<int, int>> answers{{0, -1}, {2, 0},  {3, 2},   {4, -1},  {6, 0},  {9, -1},
                                                 {8, -1}, {10, 1}, {120, 1}, {88, -1}, {83, 0}, {84, -1}};
            for (const auto &a : answers) {
                QCOMPARE(w.CurrentScreen(), a.first);
                if (a.second >= 0)
                    Choose(w, a.second);
                w.CmdNav(3)->click();
            }
            QCOMPARE(w.CurrentScreen(), 24);
            w.CmdNav(4)->click();
        });
        Messages().Clear();
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        QCOMPARE(Messages().Count(), 0);
        QCOMPARE(c->ParamValue(41), 360);
        QCOMPARE(c->ParamValue(101), 277);
        QVERIFY(c->WriteEntireSetFlag());
        QCOMPARE(win->wizWriteParams(), quint8(0));
        QCOMPARE(win->FormArgument(), quint8(0));
    }
};

ARVEX_TEST_MAIN(TestBuildApplication)
#include "tst_BuildApplication.moc"
