#include "BlockControls.h"
#include "BlockWindow.h"
#include "FormModifyValue.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFontMetrics>

using namespace MainFixture;

namespace {
QStringList Captions(QMdiArea *area)
{
    QStringList out;
    // The network window is loaded hidden at start-up; only shown windows count here.
    for (QMdiSubWindow *sub : area->subWindowList())
        if (!sub->isHidden())
            out.append(sub->widget()->windowTitle());
    return out;
}
} // namespace

// The Function Blocks items of the block windows, from the main window.
class TestMainBlockMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void itemsOpenTheirWindows()
    {
        Window win;
        QVERIFY(win.Start());
        QMdiArea *area = win->MdiArea();
        for (const char *item : {"mnuPIDLoop(1)", "mnuPIDLoop(2)", "mnuPIDLoopsBoth", "mnuPIDQXBlockSum(1)",
                                 "mnuPIDQXBlockSumBoth", "mnuQXAccelDecel(2)", "mnuPIDQXAccelDecelBoth", "mnuAux"})
            QVERIFY2(win->MenuItem(QString::fromLatin1(item))->isEnabled(), item);

        win->TriggerItem(QStringLiteral("mnuPIDLoop(2)"));
        QCOMPARE(win->FormArgument(), quint8(2));
        win->TriggerItem(QStringLiteral("mnuPIDLoop(2)"));
        QCOMPARE(Captions(area), QStringList{QStringLiteral("PID Loop 2")});

        // Both: loop 1 is made, loop 2 brought forward and left on top.
        win->TriggerItem(QStringLiteral("mnuPIDLoopsBoth"));
        QCOMPARE(Captions(area), (QStringList{QStringLiteral("PID Loop 2"), QStringLiteral("PID Loop 1")}));
        QCOMPARE(area->currentSubWindow()->widget()->windowTitle(), QStringLiteral("PID Loop 2"));
        QCOMPARE(win->FormArgument(), quint8(1));

        win->TriggerItem(QStringLiteral("mnuPIDQXBlockSum(1)"));
        win->TriggerItem(QStringLiteral("mnuPIDQXBlockSumBoth"));
        win->TriggerItem(QStringLiteral("mnuPIDQXAccelDecelBoth"));
        win->TriggerItem(QStringLiteral("mnuAux"));
        win->TriggerItem(QStringLiteral("mnuAux"));
        QCOMPARE(Captions(area).mid(2), (QStringList{"Setpoint Sum 1", "Setpoint Sum 2", "Accel/Decel 1",
                                                     "Accel/Decel 2", "Auxillary Parameters"}));
        QCOMPARE(area->currentSubWindow()->widget()->windowTitle(), QStringLiteral("Auxillary Parameters"));
    }

    // Offline, PID 1 from the menu: a click on a value opens its editor, and
    // the accepted value shows at the window's next refresh.
    void editFromTheWindow()
    {
        Window win;
        QVERIFY(win.Start());
        win->TriggerItem(QStringLiteral("mnuPIDLoop(1)"));
        auto *window = qobject_cast<BlockWindow *>(win->MdiArea()->currentSubWindow()->widget());
        QVERIFY(window);
        QStringList captions;
        const auto previous = FormModifyValue::SetModalRunner([&](FormModifyValue &form) {
            captions.append(form.windowTitle());
            QVERIFY(form.width() >= QFontMetrics(form.font()).horizontalAdvance(form.windowTitle()));
            QCOMPARE(form.parentWidget(), win.w.get());
            form.show();
            form.TextValue(2)->setText(QStringLiteral("-5"));
            form.CommandOK()->click();
        });
        QTest::mouseClick(window->Text1(7), Qt::LeftButton);
        FormModifyValue::SetModalRunner(previous);
        QCOMPARE(captions, QStringList{QStringLiteral("Enter New Value (359)")});
        QCOMPARE(win.Device()->ParamValue(359), -500);
        window->TimerUpdateScreen_Timer();
        QCOMPARE(window->Text1(7)->text(), QStringLiteral("-5.00 %"));
        // The colours come from the settings the start-up read.
        QCOMPARE(window->Text1(7)->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(window->Text1(17)->palette().color(QPalette::Text), QColor(0x7F, 0x7F, 0x7F));
    }
};

ARVEX_TEST_MAIN(TestMainBlockMenus)
#include "tst_MainBlockMenus.moc"
