// The entry procedure of the editor: when it opens, what it stores, and the
// checks made between the editor closing and the store.

#include "BlockFixture.h"
#include "GlobalModifyParamValue.h"
#include "MDIFormFunctions.h"
#include "TestMain.h"

#include <QComboBox>

using namespace BlockFixture;

class TestModifyParamValue : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<RecordingHost> host;

    static ClassArvexQXDevices &Devices() { return Global::MainDevices().AvxQx(); }
    static void Modify(int param, std::optional<int> mode = std::nullopt, int param2 = 0)
    {
        Global::ModifyParamValue(Devices(), Global::CurrentDeviceKey(), param, mode, param2);
    }

    static QStringList Messages()
    {
        QStringList texts;
        for (const RecordedMessage &m : ScriptedMessages::Instance().Messages())
            texts.append(m.text);
        return texts;
    }

private slots:
    void initTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
    }
    void cleanupTestCase() { mainWindow.reset(); }
    void init()
    {
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingHost>();
    }
    void cleanup()
    {
        host.reset();
        RemoveDevices();
    }

    // The editor opens for read/write, stop-only while stopped, and stop-only
    // while running only offline; never for the rest, and never with a message.
    void opensByState_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("runStatus");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("beyondCount");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("opens");
        QTest::newRow("read/write offline") << 34 << 1 << false << false << false << true;
        QTest::newRow("read/write online") << 34 << 1 << false << false << true << true;
        QTest::newRow("stop-only, stopped, online") << 50 << 0 << false << false << true << true;
        QTest::newRow("stop-only, running, offline") << 50 << 1 << false << false << false << true;
        QTest::newRow("stop-only, running, online") << 50 << 1 << false << false << true << false;
        QTest::newRow("read-only") << 42 << 0 << false << false << false << false;
        QTest::newRow("linked") << 34 << 0 << true << false << false << false;
        QTest::newRow("beyond the count") << 34 << 0 << false << true << false << false;
    }
    void opensByState()
    {
        QFETCH(int, attributes);
        QFETCH(int, runStatus);
        QFETCH(bool, linked);
        QFETCH(bool, beyondCount);
        QFETCH(bool, online);
        QFETCH(bool, opens);

        ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) { rows[300].attributes = attributes; });
        device->SetParamUpdate(RUN_MODE_PARAM, runStatus);
        if (linked)
            device->SetParamValue(40, 300);
        if (beyondCount)
            device->SetParamCountHardware(300);
        host->online = online;
        EditorScript editor([](FormModifyValue &form) { Enter(form, QStringLiteral("12.5")); });
        Modify(300);
        QCOMPARE(editor.opened, opens ? 1 : 0);
        QCOMPARE(device->ParamValue(300), opens ? 1250 : 0);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        if (opens) {
            QCOMPARE(device->ParamWriteFlag(300), online ? 2 : 0);
            QCOMPARE(device->WriteFlag(), online);
        }
    }

    // Cancel, closing and an unknown mode write nothing; the editor always goes.
    void nothingWritten()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[300].attributes = 34; });
        device->SetParamUpdate(300, 7);
        EditorScript editor([](FormModifyValue &form) {
            form.TextValue(2)->setText(QStringLiteral("1"));
            form.CommandCancel()->click();
        });
        Modify(300);
        editor.SetScript([](FormModifyValue &form) {
            form.TextValue(2)->setText(QStringLiteral("1"));
            form.close();
        });
        Modify(300);
        editor.SetScript([](FormModifyValue &form) { Enter(form, QStringLiteral("1")); });
        Modify(300, 3);
        // A window the script leaves open counts as cancelled.
        editor.SetScript([](FormModifyValue &form) { form.TextValue(2)->setText(QStringLiteral("1")); });
        Modify(300);
        QCOMPARE(editor.opened, 4);
        QCOMPARE(device->ParamValue(300), 7);
        QCOMPARE(device->SoftwareModifiedFlag(), false);
        QVERIFY(mainWindow->findChildren<FormModifyValue *>().isEmpty());
    }

    // Two-word mode stores the low word, then the high word; volts mode the count.
    void twoWordAndVolts()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[345] = {0, 65535, 2402, 0, 0, "Max Length (LSW)", "Length Calculator"};
            rows[346] = {0, 32767, 160, 0, 0, "Max Length (MSW)", "Length Calculator"};
            rows[300] = {0, 4092, 0, 0, 0, "Volts", "B"};
        });
        host->online = true;
        EditorScript editor([](FormModifyValue &form) { Enter(form, QStringLiteral("1000")); });
        Modify(345, Global::ModifyTwoWord, 346);
        QCOMPARE(editor.captions.last(), QStringLiteral("Enter New Value (345, 346)"));
        QCOMPARE(device->ParamValue(345), 34464);
        QCOMPARE(device->ParamValue(346), 1);
        QCOMPARE(device->ParamWriteFlag(345), 2);
        QCOMPARE(device->ParamWriteFlag(346), 2);

        editor.SetScript([](FormModifyValue &form) { Enter(form, QStringLiteral("5")); });
        Modify(300, Global::ModifyVolts);
        QCOMPARE(editor.captions.last(), QStringLiteral("Enter New Value"));
        QCOMPARE(device->ParamValue(300), 2046);
    }

    // Mended: while the editor is open the program runs on; the value is
    // stored only if the parameter may still be changed on the same device.
    void stateCheckedAgainBeforeTheStore_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("device went to RUN") << 50 << "run"
                                            << "The new value was not stored: parameter (300) is now ICR-Read Only.";
        QTest::newRow("a link took the parameter over")
            << 34 << "link"
            << "The new value was not stored: parameter (300) is now Destination-Read Only from (40) P40.";
        QTest::newRow("nothing changed") << 50 << "none"
                                         << "";
    }
    void stateCheckedAgainBeforeTheStore()
    {
        QFETCH(int, attributes);
        QFETCH(QString, change);
        QFETCH(QString, message);
        ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) { rows[300].attributes = attributes; });
        host->online = true;
        EditorScript editor([&](FormModifyValue &form) {
            Enter(form, QStringLiteral("12.5"));
            if (change == QLatin1String("run"))
                device->SetParamUpdate(RUN_MODE_PARAM, 1);
            else if (change == QLatin1String("link"))
                device->SetParamValue(40, 300);
        });
        Modify(300);
        QCOMPARE(editor.opened, 1);
        QCOMPARE(device->ParamValue(300), message.isEmpty() ? 1250 : 0);
        QCOMPARE(Messages(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Mended: a device removed while the editor was open gets nothing, nor
    // does the device that has taken its position.
    void deviceGoneBeforeTheStore()
    {
        CurrentDevice([](QVector<FactoryRow> &rows) { rows[300].attributes = 34; });
        ClassQXPID *second = Devices().Add(QStringLiteral("Arvex QX 2"), 2);
        Global::SetCurrentDeviceKey(qint16(1));
        EditorScript editor([](FormModifyValue &form) {
            Enter(form, QStringLiteral("12.5"));
            Devices().Item(1)->SetSoftwareModifiedFlag(false);
            Devices().Remove(1);
        });
        Modify(300);
        QCOMPARE(Devices().Item(1), second);
        QCOMPARE(second->ParamValue(300), 0);
        QCOMPARE(Messages(),
                 QStringList{QStringLiteral("The new value was not stored: the device is no longer there.")});
    }

    // Mended: both words are checked before either is written, so a refused
    // word never leaves the other one new.
    void twoWordsOrNeither()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[51] = {0, 65535, 354, 0, 0, "Low", "B"};
            rows[52] = {0, 32767, 160, 0, 0, "High", "B"};
            rows[200] = {0, 100, 0, 0, 0, "Narrow", "B"};
        });
        // While the editor is open, an analog-input destination gives the low
        // word the narrow limits of the parameter it now names.
        EditorScript editor([&](FormModifyValue &form) {
            Enter(form, QStringLiteral("1000"));
            device->SetParamValue(39, 200);
        });
        Modify(51, Global::ModifyTwoWord, 52);
        QCOMPARE(device->ParamMax(51), 100);
        QCOMPARE(device->ParamValue(51), 0);
        QCOMPARE(device->ParamValue(52), 0);
        QCOMPARE(Messages(), QStringList{QStringLiteral("Invalid property value Parameter: 51")});
    }

    // The overwrite question: asked when another pointer drives the chosen
    // parameter; Yes takes it over, No keeps the picker open.
    void destinationConflict()
    {
        ClassQXPID *device = CurrentDevice();
        device->SetParamValue(68, 200);
        EditorScript editor([](FormModifyValue &form) {
            QComboBox *combo = form.ComboParameterSelect();
            combo->setCurrentIndex(combo->findText(QStringLiteral("200 P200")));
            form.CommandOK()->click();
            QVERIFY(form.isVisible());
            QCOMPARE(form.focusWidget(), combo);
            form.CommandOK()->click();
        });
        ScriptedMessages::Instance().Answer(MessageStyle::No);
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        Modify(67);
        const RecordedMessage question = ScriptedMessages::Instance().Messages().first();
        QCOMPARE(question.caption, QStringLiteral("Overwrite destination conflict?"));
        QCOMPARE(question.style, 4);
        QVERIFY(question.text.startsWith(QStringLiteral("P68 is already set to (200) P200.")));
        QCOMPARE(ScriptedMessages::Instance().Count(), 2);
        QCOMPARE(device->ParamValue(68), 0);
        QCOMPARE(device->ParamValue(67), 200);
        QCOMPARE(device->ParamSource(200), 67);
    }

    // Mended: agreeing to the question clears the other pointer only with the
    // store, so a store refused by the last check keeps the old link.
    void conflictClearedOnlyWithTheStore()
    {
        ClassQXPID *device = CurrentDevice();
        device->SetParamValue(68, 200);
        device->SetParamValue(149, 5);
        EditorScript editor([&](FormModifyValue &form) {
            QComboBox *combo = form.ComboParameterSelect();
            combo->setCurrentIndex(combo->findText(QStringLiteral("200 P200")));
            form.CommandOK()->click();
            QVERIFY(!form.isVisible());
            // The pointer is still linked while the editor closes ...
            QCOMPARE(device->ParamValue(68), 200);
            // ... when internal link 6 takes the edited pointer over.
            device->SetParamValue(150, 67);
        });
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        Modify(67);
        QCOMPARE(ScriptedMessages::Instance().Count(), 2);
        QVERIFY(Messages().last().startsWith(QStringLiteral("The new value was not stored")));
        QCOMPARE(device->ParamValue(68), 200);
        QCOMPARE(device->ParamSource(200), 68);
        QCOMPARE(device->ParamValue(67), 0);
    }

    // Mended: the pointer's own limits come before the question, so agreeing
    // never loses the other link to a store that is then refused; and naming
    // the parameter the pointer already drives asks nothing.
    void destinationCheckedBeforeTheQuestion()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[67].max = 100; });
        device->SetParamValue(68, 200);
        EditorScript editor([](FormModifyValue &form) {
            QComboBox *combo = form.ComboParameterSelect();
            combo->setCurrentIndex(combo->findText(QStringLiteral("200 P200")));
            form.CommandOK()->click();
            QVERIFY(form.isVisible());
            form.CommandCancel()->click();
        });
        Modify(67);
        QCOMPARE(Messages(), QStringList{QStringLiteral("Please enter a value between 0 and 100")});
        QCOMPARE(device->ParamValue(68), 200);
        QCOMPARE(device->ParamSource(200), 68);

        ScriptedMessages::Instance().Clear();
        device->SetParamValue(67, 30);
        editor.SetScript([](FormModifyValue &form) { form.CommandOK()->click(); });
        Modify(67);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        QCOMPARE(device->ParamValue(67), 30);
        QCOMPARE(device->ParamSource(30), 67);
    }
};

ARVEX_TEST_MAIN(TestModifyParamValue)
#include "tst_ModifyParamValue.moc"
