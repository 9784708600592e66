// The notes window: closing with and without typing, and Help.

#include "../model/ModelFixture.h"
#include "ClassArvexQXDevices.h"
#include "DialogFixture.h"
#include "Devices.h"
#include "FormNotes.h"
#include "GlobalDevices.h"
#include "TestMain.h"

#include <QPlainTextEdit>
#include <QPushButton>

// Each test builds a fresh dialog host and puts the same device's notes and modified flag back in
// init, so no test depends on what an earlier one typed or stored.
class TestFormNotes : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingDialogHost> host;
    // Shared by every test: it is made the current device in initTestCase, and the form is
    // expected to show its notes.
    ClassQXPID *device = nullptr;

private slots:
    void initTestCase()
    {
        ModelFixture::InstallBuiltFactory();
        device = Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 1"), 1);
        QVERIFY(device);
        Global::SetCurrentDeviceKey(device->Key());
    }
    void init()
    {
        host = std::make_unique<RecordingDialogHost>();
        device->SetNotes(QStringLiteral("Line 1\nLine 2"));
        // The flag is cleared here so that typedAndClosed can tell the store on closing apart from
        // anything earlier.
        device->SetSoftwareModifiedFlag(false);
    }
    void cleanup() { host.reset(); }

    void closedWithoutTyping_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close") << false;
        QTest::newRow("Escape") << true;
    }
    // Closing with Close or with Escape, without typing, must leave both the notes and the
    // modified flag as init set them.
    void closedWithoutTyping()
    {
        QFETCH(bool, escape);
        FormNotes form(host->MainWindow());
        QCOMPARE(form.windowTitle(), QStringLiteral("Notes"));
        QCOMPARE(form.Text1()->toPlainText(), QStringLiteral("Line 1\nLine 2"));
        QVERIFY(!form.NotesChanged());
        // The form must be shown and active before the Escape key or the click can reach it.
        QVERIFY(DialogFixture::ShowActive(&form));
        if (escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            QTest::mouseClick(form.CommandClose(), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(device->Notes(), QStringLiteral("Line 1\nLine 2"));
    }

    void typedAndClosed_data()
    {
        QTest::addColumn<int>("how"); // 0 Close button, 1 Escape, 2 window destroyed
        QTest::newRow("Close") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("unloaded") << 2;
    }
    void typedAndClosed()
    {
        QFETCH(int, how);
        auto form = std::make_unique<FormNotes>(host->MainWindow());
        QVERIFY(DialogFixture::ShowActive(form.get()));
        form->Text1()->setFocus();
        form->Text1()->moveCursor(QTextCursor::End);
        QTest::keyClicks(form->Text1(), QStringLiteral("!"));
        QVERIFY(form->NotesChanged());
        QVERIFY(!device->SoftwareModifiedFlag()); // nothing reaches the set before the window goes
        if (how == 0)
            QTest::mouseClick(form->CommandClose(), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(form.get(), Qt::Key_Escape);
        else
            form.reset();
        // Whichever way the window goes (Close, Escape, or the object destroyed in the "unloaded"
        // row), the typed text is stored and the device is marked modified.
        QCOMPARE(device->Notes(), QStringLiteral("Line 1\nLine 2!"));
        QVERIFY(device->SoftwareModifiedFlag());
        // Stored once only, even when the window object goes afterwards.
        device->SetSoftwareModifiedFlag(false);
        // After Close or Escape the form object still exists, and destroying it must not store
        // again; in the "unloaded" row the pointer is already null and this reset does nothing.
        form.reset();
        QVERIFY(!device->SoftwareModifiedFlag());
    }

    void help()
    {
        RecordingHelpViewer viewer;
        FormNotes form(host->MainWindow());
        QTest::mouseClick(form.CommandHelp(), Qt::LeftButton);
        QTest::keyClick(form.Text1(), Qt::Key_F1);
        // The Help button and F1 in the text box each ask for the same page, which gives two
        // entries.
        QCOMPARE(viewer.pages, QStringList(2, QStringLiteral("html/Notes.htm")));
        // Pressing F1 in the text box does not count as a change to the notes.
        QVERIFY(!form.NotesChanged());
    }
};

ARVEX_TEST_MAIN(TestFormNotes)
#include "tst_FormNotes.moc"
