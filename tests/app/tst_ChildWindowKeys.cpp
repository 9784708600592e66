// The keyboard in child windows, each opened from a normal start-up through
// its menu item: a new watch window has the focus in its list, and the Menu
// key and Shift+F10 open the pop-up there, whose letters then work.

#include "FormWatch.h"
#include "FormWatchAdd.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>

using namespace MainFixture;

class TestChildWindowKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;
    MDIFormMain *Main() const { return win->w.get(); }

    void Start(const QString &args = QString())
    {
        win = std::make_unique<Window>();
        QVERIFY(win->Start(args));
        Main()->show();
        Main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main()));
    }

private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(w) && w->isVisible())
                w->close();
        win.reset();
    }

    void watchPopupFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void watchPopupFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Start();
        Main()->MenuItem(QStringLiteral("mnuToolsWatchNew"))->trigger();
        QMdiSubWindow *sub = Main()->MdiArea()->activeSubWindow();
        QVERIFY(sub);
        auto *watch = qobject_cast<FormWatch *>(sub->widget());
        QVERIFY(watch);
        auto *list = watch->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QTRY_COMPARE(QApplication::focusWidget(), list);

        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu *popup = watch->PopupMenu();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        // At the list, with what an empty list offers.
        const QRect listOnScreen(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
        QVERIFY(listOnScreen.contains(popup->pos()));
        QVERIFY(watch->PopupAction(0x6001)->isEnabled());
        QVERIFY(!watch->PopupAction(0x6000)->isEnabled());
        QVERIFY(!watch->PopupAction(0x6002)->isEnabled());

        // Its letters work: "&Add a parameter..." opens the dialog.
        QTest::keyClick(popup, Qt::Key_A);
        QTRY_VERIFY(!popup->isVisible());
        auto *add = watch->findChild<FormWatchAdd *>();
        QTRY_VERIFY(add && add->isVisible());
        add->close();
    }
};

ARVEX_TEST_MAIN_ON_SCREEN(TestChildWindowKeys, 1280, 800)
#include "tst_ChildWindowKeys.moc"
