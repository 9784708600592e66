// The processing order and the I/O listing as a user opens them: a normal
// start-up, then their menu items.

#include "FormIOConnections.h"
#include "FormProcessOrder.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

using namespace MainFixture;

// Drives the main window through a normal start-up and then through two menu items, checking the
// window each one opens. Each case builds its own Window, after init has reset the shared fixture.
// The processing-order form loads in the background under a busy cursor, so the test follows it
// until it is shown and then closes it. The I/O listing opens at once, and a second trigger of its
// item must leave a single listing open.
class TestMainOrderWindows : public QObject
{
    Q_OBJECT
private slots:
    // Runs once for the whole class, before any case; Reset in init runs before every case.
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void processOrderFromTheMenu()
    {
        Window win;
        QVERIFY(win.Start());
        QAction *item = win->MenuItem(QStringLiteral("mnuProcessOrder"));
        QVERIFY(item->isEnabled());
        win->TriggerItem(QStringLiteral("mnuProcessOrder"));
        FormProcessOrder *form = FormProcessOrder::Loaded();
        QVERIFY(form);
        // While the form is still loading, the override cursor is set; the check below shows it is
        // gone once the form is visible.
        QVERIFY(QGuiApplication::overrideCursor());
        // A second click while it loads does nothing.
        win->TriggerItem(QStringLiteral("mnuProcessOrder"));
        QCOMPARE(FormProcessOrder::Loaded(), form);
        // QTRY_VERIFY spins the event loop, so the background load can finish and show the form.
        QTRY_VERIFY(form->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(win->MdiArea()->activeSubWindow()->widget(), form);
        // The factory order: slot 1 holds block 20.
        QCOMPARE(form->BlockLabel(1)->text(), QStringLiteral("Internal Link 1"));
        form->CommandClose()->click();
        // The form is released only after the event loop has run, so this check retries instead of
        // testing once.
        QTRY_VERIFY(!FormProcessOrder::Loaded());
    }

    void ioListingFromTheMenu()
    {
        Window win;
        QVERIFY(win.Start());
        QAction *item = win->MenuItem(QStringLiteral("mnuShowIOList"));
        QVERIFY(item->isVisible() && item->isEnabled());
        win->TriggerItem(QStringLiteral("mnuShowIOList"));
        QMdiSubWindow *sub = win->MdiArea()->activeSubWindow();
        QVERIFY(sub);
        auto *form = qobject_cast<FormIOConnections *>(sub->widget());
        QVERIFY(form);
        // A fresh start-up gives a listing with no top-level rows.
        QCOMPARE(form->ListView1()->topLevelItemCount(), 0);
        win->TriggerItem(QStringLiteral("mnuShowIOList"));
        // Counts listing windows among all sub-windows; a count of one means the second trigger
        // reused the first window.
        int listings = 0;
        for (QMdiSubWindow *s : win->MdiArea()->subWindowList())
            listings += qobject_cast<FormIOConnections *>(s->widget()) ? 1 : 0;
        QCOMPARE(listings, 1);
        // Neither trigger raised a message box.
        QVERIFY(MessageTexts().isEmpty());
    }
};

ARVEX_TEST_MAIN(TestMainOrderWindows)
#include "tst_MainOrderWindows.moc"
