// What may be changed, and the value-box mouse rule with its Shift-click toggle.

#include "BlockControls.h"
#include "BlockFixture.h"
#include "FormAux.h"
#include "FormQXPIDLoop.h"
#include "GlobalBlockFrame.h"
#include "MDIFormFunctions.h"
#include "TestMain.h"

using namespace BlockFixture;

// Every row builds its own current device through Arrange, and cleanup drops it again. Only the
// registered main window and the colours set in initTestCase last across rows.
class TestParamBoxMouse : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> mainWindow;

    // Parameter 300 with these attributes, run status, link and count.
    static ClassQXPID *Arrange(int attributes, int runStatus, bool linked, bool beyondCount, int value)
    {
        // The lambda edits factory row 300 of the device that CurrentDevice builds, and [=] copies
        // attributes into it. In the data rows, 8 marks read-only, 16 stop-only and 64 the kind
        // that Shift toggles.
        ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) { rows[300].attributes = attributes; });
        // Run status 0 counts as stopped and 1 as running, as the stop-only rows show.
        device->SetParamUpdate(RUN_MODE_PARAM, runStatus);
        device->SetParamUpdate(300, value);
        if (linked)
            device->SetParamValue(40, 300);
        if (beyondCount)
            device->SetParamCountHardware(300);
        return device;
    }

private slots:
    void initTestCase()
    {
        // The bare widget is registered once as the main form and kept until cleanupTestCase.
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
        DefaultColours();
    }
    void cleanupTestCase() { mainWindow.reset(); }
    // Cleared before each row, so the Count() check in mouseRule sees only that row's messages.
    void init() { ScriptedMessages::Instance().Clear(); }
    // Removing the devices after each row makes the next Arrange start from fresh factory rows.
    void cleanup() { RemoveDevices(); }

    void isParamEditable_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("runStatus");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("beyondCount");
        QTest::addColumn<bool>("editable");
        // A plain parameter is editable even while running; only bit 16 ties editing to the
        // stopped state.
        QTest::newRow("plain") << 0 << 1 << false << false << true;
        QTest::newRow("read-only") << 8 << 0 << false << false << false;
        QTest::newRow("linked") << 0 << 0 << true << false << false;
        // Bit 16 allows editing only while stopped, and in the row after next a link still wins
        // over it.
        QTest::newRow("stop-only, stopped") << 16 << 0 << false << false << true;
        QTest::newRow("stop-only, running") << 16 << 1 << false << false << false;
        QTest::newRow("stop-only and linked, stopped") << 16 << 0 << true << false << false;
        // The count is not its business.
        QTest::newRow("beyond the count") << 0 << 0 << false << true << true;
    }
    void isParamEditable()
    {
        QFETCH(int, attributes);
        QFETCH(int, runStatus);
        QFETCH(bool, linked);
        QFETCH(bool, beyondCount);
        QFETCH(bool, editable);
        Arrange(attributes, runStatus, linked, beyondCount, 0);
        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        QCOMPARE(Global::IsParamEditable(devices, Global::CurrentDeviceKey(), 300), editable);
        // An unknown device key is never editable, whatever the row sets up.
        QCOMPARE(Global::IsParamEditable(devices, QStringLiteral("no such key"), 300), false);
    }

    void mouseRule_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("runStatus");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("beyondCount");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("editors");

        const int ft = 64; // False/True
        // Button 1 is left, 2 right and 4 middle. Shift 1 is Shift, 2 Ctrl, 3 both and 4 Alt.
        // after is the value of 300 afterwards, and editors is how often the editor opened.
        QTest::newRow("Shift toggles 0 to 1") << ft << 0 << false << false << 0 << 1 << 1 << 1 << 0;
        // A value other than 0, here 7, toggles to 0.
        QTest::newRow("Shift toggles 7 to 0") << ft << 0 << false << false << 7 << 1 << 1 << 0 << 0;
        // Unlike isParamEditable's plain row, a running device blocks the toggle even without bit
        // 16.
        QTest::newRow("Shift while running") << ft << 1 << false << false << 0 << 1 << 1 << 0 << 0;
        QTest::newRow("Shift on stop-only, stopped") << ft + 16 << 0 << false << false << 0 << 1 << 1 << 1 << 0;
        QTest::newRow("Shift on read-only") << ft + 8 << 0 << false << false << 0 << 1 << 1 << 0 << 0;
        // Mended: the toggle passes the editor's test, and the count.
        QTest::newRow("Shift on a linked value") << ft << 0 << true << false << 0 << 1 << 1 << 0 << 0;
        QTest::newRow("Shift beyond the count") << ft << 0 << false << true << 0 << 1 << 1 << 0 << 0;
        // Without bit 64, Shift-click leaves the value alone and opens no editor either.
        QTest::newRow("Shift on another unit") << 0 << 0 << false << false << 0 << 1 << 1 << 0 << 0;
        QTest::newRow("plain left opens the editor") << ft << 0 << false << false << 0 << 1 << 0 << 0 << 1;
        QTest::newRow("plain left, read-only") << 8 << 0 << false << false << 0 << 1 << 0 << 0 << 0;
        // A modifier other than Shift alone, or any button but the left, does nothing.
        QTest::newRow("Ctrl") << ft << 0 << false << false << 0 << 1 << 2 << 0 << 0;
        QTest::newRow("Shift and Ctrl") << ft << 0 << false << false << 0 << 1 << 3 << 0 << 0;
        QTest::newRow("Alt") << ft << 0 << false << false << 0 << 1 << 4 << 0 << 0;
        QTest::newRow("right") << ft << 0 << false << false << 0 << 2 << 0 << 0 << 0;
        QTest::newRow("right with Shift") << ft << 0 << false << false << 0 << 2 << 1 << 0 << 0;
        QTest::newRow("middle") << ft << 0 << false << false << 0 << 4 << 0 << 0 << 0;
    }
    void mouseRule()
    {
        QFETCH(int, attributes);
        QFETCH(int, runStatus);
        QFETCH(bool, linked);
        QFETCH(bool, beyondCount);
        QFETCH(int, value);
        QFETCH(int, button);
        QFETCH(int, shift);
        QFETCH(int, after);
        QFETCH(int, editors);

        ClassQXPID *device = Arrange(attributes, runStatus, linked, beyondCount, value);
        // Every editor that opens is cancelled at once, so only a Shift toggle can change the
        // value; opened counts the editors that came up.
        EditorScript editor([](FormModifyValue &form) { form.CommandCancel()->click(); });
        Global::ParamBoxMouseDown(button, shift, 300);
        QCOMPARE(device->ParamValue(300), after);
        QCOMPARE(editor.opened, editors);
        // No row, refused ones included, may show a message.
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // The same through the boxes: the PID window's mouse rule, the auxiliary
    // window's plain click, and Enter in both.
    void boxEvents()
    {
        // Row 352 gets bit 64, so the PID window's first box, which shows 352, can be toggled.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[352].attributes = 64; });
        EditorScript editor([](FormModifyValue &form) { form.CommandCancel()->click(); });

        FormQXPIDLoop pid(1);
        // Shift-click on box 0 toggles 352 from 0 to 1 with no editor.
        QTest::mouseClick(pid.Text1(0), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(device->ParamValue(352), 1);
        QCOMPARE(editor.opened, 0);
        // Left click and Return each open the editor for box 7, parameter 359. The right click and
        // the letter key open none, hence exactly two captions.
        QTest::mouseClick(pid.Text1(7), Qt::LeftButton);
        QTest::keyClick(pid.Text1(7), Qt::Key_Return);
        QTest::mouseClick(pid.Text1(7), Qt::RightButton);
        QTest::keyClick(pid.Text1(7), Qt::Key_A);
        QCOMPARE(editor.captions, QStringList(2, QStringLiteral("Select Parameter (359)")));

        // No mouse rule here: Shift and a click opens the editor like any click.
        FormAux aux;
        // Box 2 of the auxiliary window shows parameter 181. Shift-click and Enter each open its
        // editor, adding the third and fourth captions.
        QTest::mouseClick(aux.Text1(2), Qt::LeftButton, Qt::ShiftModifier);
        QTest::keyClick(aux.Text1(2), Qt::Key_Enter);
        QCOMPARE(editor.captions.mid(2), QStringList(2, QStringLiteral("Select Parameter (181)")));
    }
};

ARVEX_TEST_MAIN(TestParamBoxMouse)
#include "tst_ParamBoxMouse.moc"
