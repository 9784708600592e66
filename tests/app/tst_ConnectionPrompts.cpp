// The connection prompts: start-up mode, read/write question, version
// notice, make-permanent question and the progress window, driven without
// real modal loops (slots called directly, or a timer clicking inside exec).

#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormMakeParamsPerm.h"
#include "FormProgressBar.h"
#include "FormReadWritePrompt.h"
#include "FormSelectCommMode.h"
#include "FormVersionConflict.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalFactoryDatabase.h"
#include "GlobalHelp.h"
#include "GlobalOnline.h"
#include "HelpViewerHost.h"
#include "MDIFormMainAnswers.h"
#include "ParameterNumbers.h"
#include "TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <functional>

namespace {

// Help viewer for the whole run; it opens nothing and keeps the file name of each page asked for,
// so tests can compare names whatever the folder.
struct RecordingViewer : HelpViewerHost
{
    QStringList shown;
    void ShowPage(QObject *, const QString &filePath) override { shown << QFileInfo(filePath).fileName(); }
    // No pages are opened, so there is nothing to close.
    void CloseAll() override {}
};

// Runs `action` once the dialog's own loop is running.
void whileOpen(const std::function<void()> &action) { QTimer::singleShot(0, action); }

} // namespace

// Dialogs are run with exec, and actions queued by whileOpen fire once exec's loop starts, so each
// test acts inside the dialog's own modal loop and exec returns after the action.
class TestConnectionPrompts : public QObject
{
    Q_OBJECT
    RecordingViewer viewer;

private slots:
    void initTestCase()
    {
        // The factory database made by the build is copied to the path FactoryDatabasePath(false)
        // gives.
        const QString built = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
        const QString target = Global::FactoryDatabasePath(false);
        // QFile::copy refuses to overwrite, so this relies on the target being absent at the start
        // of the run.
        QVERIFY(QFile::copy(built, target));
        // The copy is made readable and writable by its owner so the program can open it for
        // writing.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // One device is added with key 1, the one the tests look up through CurrentDeviceKey.
        Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 1"), 1);

        // Help requests go to the recording viewer; cleanupTestCase removes it before the member
        // is destroyed.
        Global::SetHelpViewerHost(&viewer);
        // A minimal page is written where the mode window's help is looked up, so the help call
        // finds a real file.
        const QString page = Global::ProgramFile(QStringLiteral("help/Select Comm Mode.htm"));
        QDir().mkpath(QFileInfo(page).absolutePath());
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Select Mode</body></html>");
        f.close();
        Global::Help().SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
    }
    void cleanupTestCase() { Global::SetHelpViewerHost(nullptr); }
    // Each test starts with no scripted answers and no recorded messages.
    void init() { ScriptedMessages::Instance().Clear(); }

    void selectCommModeTexts()
    {
        FormSelectCommMode form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Select Mode"));
        QVERIFY(form.OptionSerialCommMode(0)->isChecked());
        QCOMPARE(form.OptionSerialCommMode(0)->text(), QStringLiteral("&Online"));
        QCOMPARE(form.OptionSerialCommMode(0)->toolTip(), QStringLiteral("Brevane reads parameter data from drive(s)"));
        QCOMPARE(form.OptionSerialCommMode(1)->text(), QStringLiteral("O&ffline"));
        QCOMPARE(form.OptionSerialCommMode(1)->toolTip(), QStringLiteral("No communication with drive(s)"));
        QCOMPARE(form.LabelInstructions()->text(), QStringLiteral("Offline is when no control is connected."));
        QCOMPARE(form.ComboModels()->toolTip(), QStringLiteral("Select drive model to emulate when offline"));
        // The model list is empty right after construction.
        QCOMPARE(form.ComboModels()->count(), 0);
        QCOMPARE(form.CommandOK()->text(), QStringLiteral("OK"));
        QCOMPARE(form.CommandOK()->toolTip(), QStringLiteral("Accept current settings and close window"));
        QCOMPARE(form.CommandHelp()->text(), QStringLiteral("Help"));
        QCOMPARE(form.CommandHelp()->toolTip(), QStringLiteral("Show help"));

        // Clicking an option sets the title back, so a title changed in between does not survive a
        // choice.
        form.setWindowTitle(QStringLiteral("changed"));
        form.OptionSerialCommMode(1)->click();
        QCOMPARE(form.windowTitle(), QStringLiteral("Select Mode"));
        QVERIFY(form.OptionSerialCommMode(1)->isChecked());
    }

    // Offline sets the current device's model as a value read from a
    // controller; Online leaves it. Either way the window only hides.
    void selectCommModeOk_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("model");
        QTest::newRow("offline") << 1 << 2;
        QTest::newRow("online") << 0 << 4;
    }
    void selectCommModeOk()
    {
        QFETCH(int, option);
        QFETCH(int, model);
        ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
        QVERIFY(device);
        // The device starts as model 4, as read from a controller, with the software-modified flag
        // clear.
        device->SetParamUpdate(MODEL_PARAM, 4);
        device->SetSoftwareModifiedFlag(false);

        FormSelectCommMode form;
        form.OptionSerialCommMode(option)->setChecked(true);
        // The click is queued and fires inside exec, whose loop ends when OK accepts.
        whileOpen([&] { form.CommandOK()->click(); });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        // OK only hides the form, so its state can still be read after exec.
        QVERIFY(form.isHidden());
        QVERIFY(form.OptionSerialCommMode(option)->isChecked());
        // Offline, with nothing chosen in the empty model list, the model becomes 2; online it
        // stays 4.
        QCOMPARE(device->ParamValue(MODEL_PARAM), model);
        // Neither flag marks an edit to send, since the value is set as if read from a controller.
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(device->ParamWriteFlag(MODEL_PARAM), qint32(WriteFlagNone));
    }

    // Escape and the close box choose Offline, as OK with Offline does.
    void selectCommModeEscape_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("escape") << false;
        QTest::newRow("close box") << true;
    }
    void selectCommModeEscape()
    {
        QFETCH(bool, closeBox);
        ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
        QVERIFY(device);
        device->SetParamUpdate(MODEL_PARAM, 4);
        device->SetSoftwareModifiedFlag(false);

        FormSelectCommMode form;
        QVERIFY(form.OptionSerialCommMode(0)->isChecked());
        whileOpen([&] {
            // close() acts as the close box does; Escape goes to the focused widget, or to the
            // form if nothing has focus.
            if (closeBox)
                form.close();
            else
                QTest::keyClick(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_Escape);
        });
        form.exec();
        QVERIFY(form.isHidden());
        // Both ways move the check from Online to Offline and set model 2, exactly as OK with
        // Offline does.
        QVERIFY(!form.OptionSerialCommMode(0)->isChecked());
        QVERIFY(form.OptionSerialCommMode(1)->isChecked());
        QCOMPARE(device->ParamValue(MODEL_PARAM), 2);
        QVERIFY(!device->SoftwareModifiedFlag());
    }

    // The first model code from 2 up whose name holds the entry; 2 when none does.
    void modelForEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("model");
        const ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        QTest::newRow("nothing selected") << QString() << 2;
        // AQXModels(n) gives the name of model code n; the name of code 5 maps back to 5, while a
        // name found only below code 2 is outside the search and falls back to 2.
        QTest::newRow("first name from code 5 on") << devices.AQXModels(5) << 5;
        QTest::newRow("name only below code 2") << devices.AQXModels(1) << 2;
    }
    void modelForEntry()
    {
        QFETCH(QString, entry);
        QFETCH(int, model);
        // ModelForEntry is static and its result is cast to int for the comparison.
        QCOMPARE(int(FormSelectCommMode::ModelForEntry(entry)), model);
    }

    void selectCommModeHelp()
    {
        FormSelectCommMode form;
        viewer.shown.clear();
        // The Help button works before the form is shown; F1 needs the form exposed so the key
        // event reaches it.
        form.CommandHelp()->click();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(form.OptionSerialCommMode(0), Qt::Key_F1);
        // Both requests open the same page, and no message box appears.
        QCOMPARE(viewer.shown,
                 (QStringList{QStringLiteral("Select Comm Mode.htm"), QStringLiteral("Select Comm Mode.htm")}));
        QVERIFY(ScriptedMessages::Instance().Messages().isEmpty());
    }

    void readWritePrompt_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Read") << "Read" << 0;
        QTest::newRow("Write") << "Write" << 1;
        QTest::newRow("Cancel") << "Cancel" << 2;
    }
    void readWritePrompt()
    {
        QFETCH(QString, key);
        QFETCH(int, answer);
        FormReadWritePrompt prompt;
        QCOMPARE(prompt.windowTitle(), Global::ProgramTitle());
        // OptionSelected is 0 before any answer.
        QCOMPARE(prompt.OptionSelected, qint16(0));
        // Read's caption is padded with spaces; the other two are plain.
        QCOMPARE(prompt.Button(QStringLiteral("Read"))->text(), QStringLiteral("       Read       "));
        QCOMPARE(prompt.Button(QStringLiteral("Write"))->text(), QStringLiteral("Write"));
        QCOMPARE(prompt.Button(QStringLiteral("Cancel"))->text(), QStringLiteral("Cancel"));
        // Each choice says what it does: in its tool tip and in a line of text.
        for (const char *k : {"Read", "Write", "Cancel"}) {
            // Each answer is an action with an icon and a tool tip of more than 20 characters.
            QAction *button = prompt.Button(QLatin1String(k));
            QVERIFY(!button->icon().isNull());
            QVERIFY(button->toolTip().size() > 20);
            // Each answer has a label named Label plus its key whose text holds the tool tip,
            // escaped for HTML.
            auto *line = prompt.findChild<QLabel *>(QStringLiteral("Label") + QLatin1String(k));
            QVERIFY(line && line->text().contains(button->toolTip().toHtmlEscaped()));
        }

        // For Write the value starts at 2 instead of 0, so reading 1 afterwards shows the trigger
        // wrote it.
        if (answer == 1)
            prompt.OptionSelected = 2; // a click always writes its answer
        // Triggering the action answers as a click would, and exec returns Accepted for every
        // answer, Cancel included.
        whileOpen([&] { prompt.Button(key)->trigger(); });
        QCOMPARE(prompt.exec(), int(QDialog::Accepted));
        QCOMPARE(int(prompt.OptionSelected), answer);
        QVERIFY(prompt.isHidden());
    }

    // From the keyboard: Read has the focus and Return takes it; Tab moves to
    // the next answer; an answer's underlined letter gives it, with Alt or
    // alone, as in a message box.
    void readWritePromptKeys_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("answer");
        QTest::newRow("Return") << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
        QTest::newRow("Enter") << 0 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0;
        QTest::newRow("Tab, Return") << 1 << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("Tab twice, Space") << 2 << int(Qt::Key_Space) << int(Qt::NoModifier) << 2;
        QTest::newRow("Alt+R") << 0 << int(Qt::Key_R) << int(Qt::AltModifier) << 0;
        QTest::newRow("Alt+W") << 0 << int(Qt::Key_W) << int(Qt::AltModifier) << 1;
        QTest::newRow("Alt+C") << 0 << int(Qt::Key_C) << int(Qt::AltModifier) << 2;
        QTest::newRow("W alone") << 0 << int(Qt::Key_W) << int(Qt::NoModifier) << 1;
        QTest::newRow("Tab, R alone") << 1 << int(Qt::Key_R) << int(Qt::NoModifier) << 0;
        QTest::newRow("Shift+C") << 0 << int(Qt::Key_C) << int(Qt::ShiftModifier) << 2;
    }
    void readWritePromptKeys()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, answer);
        FormReadWritePrompt prompt;
        // 7 is no answer, so a result of 0, 1 or 2 can only have been written by the key.
        prompt.OptionSelected = 7; // only an answer writes it
        // The captions show their mnemonics; the texts stay the same.
        for (const char *k : {"Read", "Write", "Cancel"}) {
            QAction *button = prompt.Button(QLatin1String(k));
            // The icon text carries & mnemonic markers; with them removed it equals the caption.
            QCOMPARE(QString(button->iconText()).remove(QLatin1Char('&')), button->text());
        }
        bool focusShown = false;
        whileOpen([&] {
            // If the window never becomes active, rejecting ends exec at once and the focus check
            // then fails.
            if (!QTest::qWaitForWindowActive(&prompt))
                return prompt.reject();
            QWidget *focused = prompt.focusWidget();
            // Read's toolbar button holds the focus on opening.
            focusShown = focused == prompt.Toolbar1()->widgetForAction(prompt.Button(QStringLiteral("Read")));
            // Each Tab moves the focus to the next answer's button.
            for (int t = 0; t < tabs; ++t)
                QTest::keyClick(prompt.focusWidget(), Qt::Key_Tab);
            // The key goes to whichever widget holds the focus after the Tabs.
            QTest::keyClick(prompt.focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // A mnemonic clicks its button as a mouse would, a moment later.
            if (!QTest::qWaitFor([&] { return !prompt.isVisible(); }, 5000))
                prompt.reject();
        });
        prompt.exec();
        QVERIFY(focusShown);
        // Return, Enter or Space take the focused answer; a mnemonic letter takes its own answer
        // wherever the focus is, with Alt, Shift or alone.
        QCOMPARE(int(prompt.OptionSelected), answer);
    }

    void versionNotice()
    {
        MDIFormMainAnswers answers;
        FormVersionConflict notice(answers);
        QCOMPARE(notice.windowTitle(), QStringLiteral("Update Version Notice"));
        // The design's 312 x 141, wider where the check box's text needs it.
        QVERIFY(notice.width() >= 312 && notice.height() >= 141);
        QVERIFY(notice.width() >= notice.chkDontDisplayAgain()->sizeHint().width());
        // Equal minimum and maximum sizes fix the window's size, and its frame has no minimise or
        // maximise buttons.
        QCOMPARE(notice.minimumSize(), notice.maximumSize());
        QVERIFY(!(notice.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The notice names the current device's software parameter count as the first parameter it
        // cannot reach.
        const qint16 count = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey())->ParamCountSoftware();
        QVERIFY(notice.Label1()->text().startsWith(
            QStringLiteral("The QX Link software needs to be updated in order for parameters %1 and higher to be "
                           "accessed. ")
                .arg(count)));
        QCOMPARE(notice.chkDontDisplayAgain()->text(),
                 QStringLiteral("&Don't display this message again in this session."));
        QCOMPARE(notice.cmdOK()->text(), QStringLiteral("OK"));
        QVERIFY(notice.cmdOK()->isDefault());

        // Ticking hides further notices; unticking shows them again.
        notice.chkDontDisplayAgain()->click();
        QVERIFY(answers.InhibitDisplayOfVersionConflicts);
        notice.chkDontDisplayAgain()->click();
        QVERIFY(!answers.InhibitDisplayOfVersionConflicts);
        notice.chkDontDisplayAgain()->click();

        // OK closes the notice and leaves the inhibit flag as the box set it.
        whileOpen([&] { notice.cmdOK()->click(); });
        notice.exec();
        QVERIFY(notice.isHidden());
        QVERIFY(answers.InhibitDisplayOfVersionConflicts);

        // Esc closes it as OK does.
        FormVersionConflict again(answers);
        // Escape closes a second notice built on the same answers.
        whileOpen([&] { QTest::keyClick(&again, Qt::Key_Escape); });
        again.exec();
        QVERIFY(again.isHidden());

        // A window of buttons: the underlined letter alone, from the OK
        // button, ticks the box; a letter nothing underlines does nothing.
        FormVersionConflict keys(answers);
        keys.show();
        keys.cmdOK()->setFocus();
        const bool ticked = keys.chkDontDisplayAgain()->isChecked();
        // X is no mnemonic and changes nothing; D is the check box's mnemonic and toggles both the
        // box and the inhibit flag, while the notice stays open.
        QTest::keyClick(keys.cmdOK(), Qt::Key_X);
        QCOMPARE(keys.chkDontDisplayAgain()->isChecked(), ticked);
        QTest::keyClick(keys.cmdOK(), Qt::Key_D);
        QCOMPARE(keys.chkDontDisplayAgain()->isChecked(), !ticked);
        QCOMPARE(answers.InhibitDisplayOfVersionConflicts, !ticked);
        QVERIFY(keys.isVisible());
    }

    void makeParamsPerm_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("stay online") << 0 << "Cancel and return to previous screen.";
        QTest::newRow("go offline") << 1 << "Go offline without making parameters permanent.";
        QTest::newRow("make permanent") << 2 << "Make parameters permanent and go offline.";
    }
    void makeParamsPerm()
    {
        QFETCH(int, button);
        QFETCH(QString, caption);
        MDIFormMainAnswers answers;
        // "none" is no button's answer, so any change shows the form wrote its result.
        answers.Tag = QStringLiteral("none");
        FormMakeParamsPerm form(answers);
        QCOMPARE(form.windowTitle(), QStringLiteral("Make Parameters Permanent?"));
        QCOMPARE(form.Label1()->text(),
                 QStringLiteral("Parameters in one or more devices have not been made permanent. These parameter "
                                "settings will be lost on next power loss or processor reset. "));
        QCOMPARE(form.Label2()->text(), QStringLiteral("What do you want to do?"));
        // Button n carries the given caption and writes n as text into Tag: 0 stays online, 1 goes
        // offline, 2 makes permanent and goes offline.
        QCOMPARE(form.Command1(button)->text(), caption);
        whileOpen([&] { form.Command1(button)->click(); });
        form.exec();
        QVERIFY(form.isHidden());
        QCOMPARE(answers.Tag, QString::number(button));
    }

    // From the keyboard: Cancel is the default; Return and Enter press the
    // focused button (Cancel at first); Escape is Cancel from anywhere.
    void makeParamsPermKeys_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Return") << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << "0";
        QTest::newRow("Enter") << 0 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "0";
        QTest::newRow("Tab, Return") << 1 << int(Qt::Key_Return) << int(Qt::NoModifier) << "1";
        QTest::newRow("Tab twice, Enter") << 2 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "2";
        QTest::newRow("Escape") << 0 << int(Qt::Key_Escape) << int(Qt::NoModifier) << "0";
        QTest::newRow("Tab twice, Escape") << 2 << int(Qt::Key_Escape) << int(Qt::NoModifier) << "0";
    }
    void makeParamsPermKeys()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, answer);
        MDIFormMainAnswers answers;
        answers.Tag = QStringLiteral("none");
        FormMakeParamsPerm form(answers);
        // Cancel, button 0, is the default button.
        QVERIFY(form.Command1(0)->isDefault());
        bool cancelFocused = false;
        whileOpen([&] {
            if (!QTest::qWaitForWindowActive(&form))
                return form.reject();
            // Cancel holds the focus on opening.
            cancelFocused = form.focusWidget() == form.Command1(0);
            for (int t = 0; t < tabs; ++t)
                QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
            QTest::keyClick(form.focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // If the key did not close the form, rejecting ends exec, so a wrong key fails the Tag
            // check instead of hanging.
            if (form.isVisible())
                form.reject();
        });
        form.exec();
        QVERIFY(cancelFocused);
        // Escape gives "0" even when the focus is on another button.
        QCOMPARE(answers.Tag, answer);
    }

    // Closed without a button, the answer is left as it was.
    void makeParamsPermClosed()
    {
        MDIFormMainAnswers answers;
        answers.Tag = QStringLiteral("none");
        FormMakeParamsPerm form(answers);
        // reject closes without a button, so Tag keeps "none".
        whileOpen([&] { form.reject(); });
        form.exec();
        QCOMPARE(answers.Tag, QStringLiteral("none"));
    }

    void progressBar()
    {
        // A cancel left over from before is set first, to show that the constructor clears it.
        Global::SetProgressCancelRequested(Vb::True);
        FormProgressBar form;
        // Constructing the form resets the cancel request to False.
        QCOMPARE(Global::ProgressCancelRequested(), Vb::False);
        QCOMPARE(form.windowTitle(), QStringLiteral("Progress Bar"));
        QCOMPARE(form.ProgressBar1()->minimum(), 0);
        QCOMPARE(form.CommandCancel()->text(), QStringLiteral("Cancel"));
        QCOMPARE(form.CommandCancel()->toolTip(), QStringLiteral("Cancel current write in progress"));
        form.show();
        // Cancel only sets the request; the form stays visible.
        form.CommandCancel()->click();
        QCOMPARE(Global::ProgressCancelRequested(), Vb::True);
        QVERIFY(form.isVisible());
        // Until the next window opens.
        FormProgressBar next;
        // Constructing another progress window clears the request again.
        QCOMPARE(Global::ProgressCancelRequested(), Vb::False);
    }
};

ARVEX_TEST_MAIN(TestConnectionPrompts)
#include "tst_ConnectionPrompts.moc"
