// The keyboard in child windows, each opened from a normal start-up through
// its menu item: a new watch window has the focus in its list, and the Menu
// key and Shift+F10 open the pop-up there, whose letters then work; while
// the firmware window is active, its own menu bar's letters open its own
// menus, and the main menu's other letters still open the main window's.

#include "FormFirmware.h"
#include "FormWatch.h"
#include "FormWatchAdd.h"
#include "MainWindowFixture.h"
#include "Measurable.h"
#include "TestMain.h"

#include <QApplication>
#include <QLineEdit>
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
        // The pop-up opens where the list lies.
        VERIFY_MEASURABLE(watch);

        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu *popup = watch->PopupMenu();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        VERIFY_MEASURABLE(popup);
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

    void firmwareMenuLetters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("own");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << "mnuFile" << true;
        QTest::newRow("Alt+O") << int(Qt::Key_O) << "mnuOptions" << true;
        QTest::newRow("Alt+C") << int(Qt::Key_C) << "mnuCommands" << true;
        QTest::newRow("Alt+M") << int(Qt::Key_M) << "mnuMacros" << true;
        // A letter the window does not underline stays the main menu's.
        QTest::newRow("Alt+T") << int(Qt::Key_T) << "mnuTools" << false;
    }
    void firmwareMenuLetters()
    {
        QFETCH(int, key);
        QFETCH(QString, menu);
        QFETCH(bool, own);
        // With /CHECKOUT the main menu bar underlines C too.
        Start(QStringLiteral("/FIRMWARE /CHECKOUT"));
        QVERIFY(Main()->MenuItem(QStringLiteral("mnuCheckout"))->isVisible());
        Main()->MenuItem(QStringLiteral("mnuLoadNewFirmware"))->trigger();
        FormFirmware *firmware = FormFirmware::Loaded();
        QVERIFY(firmware && firmware->isVisible());
        QLineEdit *code = nullptr;
        for (QLineEdit *box : firmware->findChildren<QLineEdit *>())
            if (box->toolTip() == QLatin1String("ID code for EEPROM"))
                code = box;
        QVERIFY(code);
        Main()->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(firmware->parentWidget()));
        code->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), code);

        QTest::keyClick(code, Qt::Key(key), Qt::AltModifier);
        QMenu *opened = own ? firmware->findChild<QMenu *>(menu) : Main()->Menu(menu);
        QVERIFY(opened);
        QTRY_VERIFY(opened->isVisible());
        // That menu alone: no menu of the other bar with the same letter.
        QList<QWidget *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(w) && w->isVisible())
                shown.append(w);
        QCOMPARE(shown, QList<QWidget *>{opened});
        opened->close();
    }
};

ARVEX_TEST_MAIN_ON_SCREEN(TestChildWindowKeys, 1280, 800)
#include "tst_ChildWindowKeys.moc"
