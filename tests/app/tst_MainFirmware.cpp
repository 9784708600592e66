// The firmware entries of the Tools menu as a user reaches them: "Load New
// Firmware" after a start with /FIRMWARE, and the update entries, which take
// the program offline first and start nothing while the port stays open.

#include "FormFirmware.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace OnlineFixture;

class TestMainFirmware : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void loadNewFirmwareOpensTheWindow()
    {
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        QAction *item = win->MenuItem(QStringLiteral("mnuLoadNewFirmware"));
        QVERIFY(item->isVisible() && item->isEnabled());
        win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
        FormFirmware *form = FormFirmware::Loaded();
        QVERIFY(form);
        QCOMPARE(win->MdiArea()->activeSubWindow()->widget(), form);
        win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
        QCOMPARE(FormFirmware::Loaded(), form);
        int windows = 0;
        for (QMdiSubWindow *s : win->MdiArea()->subWindowList())
            windows += qobject_cast<FormFirmware *>(s->widget()) ? 1 : 0;
        QCOMPARE(windows, 1);
    }

    // Online: the update entry takes the program offline before its question.
    void updateGoesOfflineFirst()
    {
        auto sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        QVERIFY(win->MenuItem(QStringLiteral("mnuLoadPIDFirm"))->isEnabled());
        Messages().Answer(MessageStyle::No);
        const int before = int(sim->Requests().size());
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(!win->IsPortOpen());
        QVERIFY(MessageTexts().last().startsWith(QStringLiteral("You are about to update the firmware")));
        // Answered No: nothing more reached the controller, and the window is gone.
        QTest::qWait(100);
        const QList<QByteArray> all = sim->Requests();
        for (int i = before; i < all.size(); ++i)
            QVERIFY(quint8(all[i].at(1)) != 67 && quint8(all[i].at(1)) != 80);
        QTRY_VERIFY(!FormFirmware::Loaded());
    }
};

ARVEX_TEST_MAIN(TestMainFirmware)
#include "tst_MainFirmware.moc"
