// The colour settings dialog: its opening, picking, Apply, Default, Cancel and
// OK, a cancelled colour dialog, and Help.

#include "DialogFixture.h"
#include "FormColorSettings.h"
#include "GlobalParamState.h"
#include "TestMain.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <memory>

// Each test builds its own form on the host's main window, with a fresh host and a scripted colour
// dialog from init(). Every comparison of `shapes()` or `stateColors()` with the six-entry `inUse`
// list only holds while `FormColorSettings::Rows` is 6.
class TestFormColorSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingDialogHost> host;
    // The tests load `answers` before a click, one per colour dialog opened, with -1 standing for
    // a cancelled dialog. They read `initials` back to see which colour each dialog started from.
    std::unique_ptr<ScriptedColorDialog> colours;
    // Colours in use before each test: none of them a default.
    const QList<qint32> inUse = {0x101010, 0x202020, 0x303030, 0x404040, 0x505050, 0x606060};

    // Reads what has been committed to the global state colours, as opposed to what the form
    // shows, so a test can tell whether a pick got past Apply, OK or Cancel.
    QList<qint32> stateColors() const
    {
        QList<qint32> l;
        for (int i = 0; i < FormColorSettings::Rows; ++i)
            l << Global::StateColors(i);
        return l;
    }
    // Reads the colours the form currently shows. These differ from the globals until Apply or OK
    // commits them.
    static QList<qint32> shapes(const FormColorSettings &form)
    {
        QList<qint32> l;
        for (int i = 0; i < FormColorSettings::Rows; ++i)
            l << form.ShapeColor(i);
        return l;
    }
    static QList<qint32> defaults()
    {
        QList<qint32> l;
        for (int i = 0; i < FormColorSettings::Rows; ++i)
            l << Global::DefaultStateColors(i);
        return l;
    }

private slots:
    // Entry 6 lies past the form's rows and gets a colour of its own, so tests can prove the form
    // never writes beyond `Rows`.
    void init()
    {
        Global::InitStateColors();
        for (int i = 0; i < inUse.size(); ++i)
            Global::SetStateColors(i, inUse[i]);
        Global::SetStateColors(6, 0x777777);
        host = std::make_unique<RecordingDialogHost>();
        colours = std::make_unique<ScriptedColorDialog>();
    }
    void cleanup()
    {
        // Torn down in reverse order of creation, so the colour dialog goes before the host it may
        // rely on.
        colours.reset();
        host.reset();
    }

    void opening()
    {
        FormColorSettings form(host->MainWindow());
        QCOMPARE(form.windowTitle(), QStringLiteral("Color Settings"));
        QCOMPARE(shapes(form), inUse);
        QVERIFY(!form.CommandApply()->isEnabled());
        QCOMPARE(form.LabelTypes(0)->text(), QStringLiteral("Read/Write Parameters"));
        QCOMPARE(form.LabelTypes(5)->text(), QStringLiteral("Unmatched Software Parameters"));
        QCOMPARE(form.LabelTypes(5)->toolTip(),
                 QStringLiteral("Parameters that do not exist in the current QX device because it contains old "
                                "firmware."));
        // The shape shows the colour: red in the lowest byte.
        QCOMPARE(form.Shape1(1)->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x20));
        // Colours are stored with red in the lowest byte, so 0x0000FF must show as QColor(255, 0,
        // 0). A second form is built because a form reads the globals only when it is constructed.
        Global::SetStateColors(2, 0x0000FF);
        FormColorSettings red(host->MainWindow());
        QCOMPARE(red.Shape1(2)->palette().color(QPalette::Window), QColor(255, 0, 0));
    }

    // A pick changes only the form's shape and enables Apply. The globals stay as they were both
    // before and after Cancel.
    void pickThenCancel()
    {
        FormColorSettings form(host->MainWindow());
        colours->answers = {0x00AA00};
        QTest::mouseClick(form.Image1(3), Qt::LeftButton);
        QCOMPARE(colours->initials, QList<qint32>{0x404040}); // starts from the row's colour
        QCOMPARE(form.ShapeColor(3), 0x00AA00);
        QVERIFY(form.CommandApply()->isEnabled());
        QCOMPARE(stateColors(), inUse);
        QTest::mouseClick(form.CommandCancel(), Qt::LeftButton);
        QCOMPARE(stateColors(), inUse);
    }

    void pickApplyThenCancel()
    {
        FormColorSettings form(host->MainWindow());
        // Two answers are queued: the first serves row 0 before Apply, and the second serves row 5
        // after it.
        colours->answers = {0x123456, 0x654321};
        form.Image1_Click(0);
        QTest::mouseClick(form.CommandApply(), Qt::LeftButton);
        // Apply commits and disables itself again until the next change.
        QVERIFY(!form.CommandApply()->isEnabled());
        form.Image1_Click(5); // chosen after the Apply: dropped
        form.CommandCancel_Click();
        QList<qint32> expected = inUse;
        expected[0] = 0x123456;
        QCOMPARE(stateColors(), expected);
        QCOMPARE(Global::StateColors(6), 0x777777);
    }

    void colourDialogCancelled()
    {
        FormColorSettings form(host->MainWindow());
        // A -1 answer changes no shape and leaves Apply disabled.
        colours->answers = {-1};
        form.Image1_Click(2);
        QCOMPARE(shapes(form), inUse);
        QVERIFY(!form.CommandApply()->isEnabled());
        // Cancelled after a pick: the pick stays and Apply stays enabled.
        colours->answers = {0x0000EE, -1};
        form.Image1_Click(2);
        form.Image1_Click(2);
        // The second dialog starts from the shape's picked colour 0x0000EE, not from the global
        // 0x303030, which shows that initial colours come from the form.
        QCOMPARE(colours->initials.last(), 0x0000EE);
        QCOMPARE(form.ShapeColor(2), 0x0000EE);
        QVERIFY(form.CommandApply()->isEnabled());
    }

    void defaultThenCancel()
    {
        FormColorSettings form(host->MainWindow());
        // Default fills only the form with the default colours and counts as a change, so Apply
        // becomes enabled.
        QTest::mouseClick(form.CommandDefault(), Qt::LeftButton);
        QCOMPARE(shapes(form), defaults());
        QVERIFY(form.CommandApply()->isEnabled());
        form.CommandCancel_Click();
        QCOMPARE(stateColors(), inUse);
    }

    void defaultThenOK()
    {
        FormColorSettings form(host->MainWindow());
        // The form is shown first so that the `isVisible()` check after OK proves that OK hid it.
        form.show();
        form.CommandDefault_Click();
        QTest::mouseClick(form.CommandOK(), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        // These are the values that `defaults()` should return for the six rows, committed by OK.
        QCOMPARE(stateColors(), QList<qint32>({0, 65280, 255, 8355711, 16711680, 16776960}));
        QCOMPARE(Global::StateColors(6), 0x777777); // the seventh entry is never touched
    }

    void help()
    {
        // The viewer must exist before the clicks so it records every page opened. The Help
        // button, F1 on the form and F1 on a child widget should each add one entry for the same
        // page.
        RecordingHelpViewer viewer;
        FormColorSettings form(host->MainWindow());
        QTest::mouseClick(form.CommandHelp(), Qt::LeftButton);
        QTest::keyClick(&form, Qt::Key_F1);
        QTest::keyClick(form.Image1(0), Qt::Key_F1);
        QCOMPARE(viewer.pages, QStringList(3, QStringLiteral("html/Color Settings.htm")));
    }
};

ARVEX_TEST_MAIN(TestFormColorSettings)
#include "tst_FormColorSettings.moc"
