// The shell as a new user meets it after a normal start-up: a typed serial
// device path and the simulator's fixed link, the network window's tree,
// Minimize/Restore All with hidden windows, child windows that keep what they
// must show, placements beyond the screen, and a save under a file-size limit.

#include "BlockControls.h"
#include "BlockWindow.h"
#include "FormCommunications.h"
#include "FormDebug.h"
#include "FileDialogHost.h"
#include "FormModifyValue.h"
#include "FormNetwork.h"
#include "MainWindowFixture.h"
#include "Measurable.h"
#include "NetworkWindows.h"
#include "ParameterNumbers.h"
#include "PathFunctions.h"
#include "SerialPortObject.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <csignal>
#include <sys/resource.h>

using namespace MainFixture;

namespace {

// Returns the text of the first top-level item of the tree named TreeViewNetwork, then the texts
// of that item's direct children, without deeper levels; a missing tree or an empty tree gives an
// empty list, so the comparisons fail instead of dereferencing null.
QStringList TreeTexts(FormNetwork *form)
{
    auto *tree = form->findChild<QTreeWidget *>(QStringLiteral("TreeViewNetwork"));
    QStringList texts;
    if (QTreeWidgetItem *root = tree ? tree->topLevelItem(0) : nullptr) {
        texts.append(root->text(0));
        for (int i = 0; i < root->childCount(); ++i)
            texts.append(root->child(i)->text(0));
    }
    return texts;
}

// A form docked in the MDI area is wrapped in a QMdiSubWindow, and it is that frame that gets
// hidden or shown, so visibility checks use the frame when there is one and the form itself
// otherwise.
QWidget *FrameOf(QWidget *form)
{
    return qobject_cast<QMdiSubWindow *>(form->parentWidget()) ? form->parentWidget() : form;
}

} // namespace

class TestNewUserShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void networkWindowShowsTheDevices()
    {
        Window win;
        QVERIFY(win.Start());
        win->TriggerItem("mnuNetwork");
        FormNetwork *network = NetworkWindows::LoadedNetworkWindow();
        QVERIFY(network && network->isVisible());
        QCOMPARE(TreeTexts(network), QStringList({"PC", "Arvex QX 1"}));
        // Close hides it; the next opening shows the same tree.
        network->CommandClose_Click();
        win->TriggerItem("mnuNetwork");
        // Equal pointers show that the second opening reuses the hidden form rather than building
        // a new window.
        QCOMPARE(NetworkWindows::LoadedNetworkWindow(), network);
        QCOMPARE(TreeTexts(network), QStringList({"PC", "Arvex QX 1"}));
    }

    void typedPortIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // In each row "%1" stands for a fresh temporary directory and "@" for the typed path as
        // the message prints it; the last row has neither, so both replacements leave it
        // unchanged.
        QTest::newRow("missing device") << "%1/ttyNONE"
                                        << "The serial port \"@\" does not exist.";
        QTest::newRow("a folder") << "%1"
                                  << "\"@\" is not a serial device.";
        QTest::newRow("a plain file") << "%1/file"
                                      << "\"@\" is not a serial device.";
        QTest::newRow("neither listed nor a path")
            << "COM3"
            << "Choose a port from the list or type the full path of a serial device, for example /dev/ttyUSB0.";
    }
    void typedPortIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // A new directory per row gives a real folder and a real plain file, so those rows test
        // paths that exist but are not serial devices.
        QTemporaryDir dir;
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // For example "%1/file" becomes the temporary directory's path followed by "/file", while
        // "COM3" passes through unchanged.
        typed.replace("%1", dir.path());
        // The typed path, as a message names one.
        message.replace("@", PathFunctions::Unbreakable(typed));

        Window win;
        QVERIFY(win.Start());
        win->TriggerItem("mnuSoftware");
        FormCommunications *form = FormCommunications::Current();
        QVERIFY(form);
        QVERIFY(form->ComboCommPort()->isEditable());
        form->ComboCommPort()->setEditText(typed);
        form->CommandOK_Click();
        // Exactly one message, with exactly the expected text, must have been shown.
        QCOMPARE(MessageTexts(), QStringList{message});
        // Refused: the window stays open and the port is as it was.
        QVERIFY(form->isVisible());
        QCOMPARE(Global::CommPort(), QStringLiteral("1"));
        QCOMPARE(win->MSComm1()->CommPort(), QStringLiteral("1"));
        form->CommandCancel_Click();
    }

    // The simulator's fixed link typed in as the port, kept over a restart of
    // the program, and the program online through it.
    void simulatorLinkAsThePort()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("arvexqx");
        QProcess sim;
        // The simulator binary is found through ARVEXQX_BIN_DIR and told to create its link inside
        // the temporary directory, so nothing is left outside it.
        sim.start(qEnvironmentVariable("ARVEXQX_BIN_DIR") + "/ArvexQXSim", {"--link", link});
        QVERIFY(sim.waitForStarted());
        // The simulator's first output line must be the link path, and the link must already exist
        // as a symbolic link before the program is pointed at it; up to 30 s are allowed.
        QVERIFY(QTest::qWaitFor([&] { return sim.canReadLine(); }, 30000));
        QCOMPARE(QString::fromLocal8Bit(sim.readLine()).trimmed(), link);
        QVERIFY(QFileInfo(link).isSymLink());

        {
            Window win;
            QVERIFY(win.Start());
            win->TriggerItem("mnuSoftware");
            FormCommunications *form = FormCommunications::Current();
            form->ComboCommPort()->setEditText(link);
            form->CommandOK_Click();
            QCOMPARE(MessageTexts(), QStringList());
            QCOMPARE(Global::CommPort(), link);
            QCOMPARE(win->MSComm1()->CommPort(), link);
            QVERIFY(win.Close());
        }
        // The port can survive the restart only through this setting, written when the first
        // window closed.
        QCOMPARE(Settings().Get("Options/CommPort"), link);

        Window again;
        QVERIFY(again.Start("/ONLINE"));
        // Going online through the link may take a while, so the ComStatus panel is polled for up
        // to 30 s.
        QVERIFY(
            QTest::qWaitFor([&] { return again->StatusPanel("ComStatus")->text() == QLatin1String("OnLine"); }, 30000));
        QCOMPARE(again->MSComm1()->CommPort(), link);
        again->SetMakeParamsPermWindow([&] { again->SetTag(QStringLiteral("1")); });
        QVERIFY(again.Close());

        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
        // QFileInfo::exists follows the link, so the second check also catches a dangling link
        // left behind after the simulator ends.
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    }

    void minimizeAndRestoreAllLeaveHiddenWindowsHidden()
    {
        Window win;
        QVERIFY(win.Start("/DEBUG"));
        win->TriggerItem("mnuNetwork");
        FormNetwork *network = NetworkWindows::LoadedNetworkWindow();
        // The network and debug windows are opened and then closed, so they exist but are hidden;
        // Minimize All and Restore All must not bring them back.
        network->CommandClose_Click();
        win->TriggerItem("mnuDebugDebug");
        QWidget *debug = FormDebug::Instance();
        QVERIFY(debug && debug->isVisible());
        debug->close();
        win->TriggerItem("mnuPIDLoop(1)");
        QMdiSubWindow *pid = win->MdiArea()->currentSubWindow();

        win->TriggerItem("mnuWindowMinimizeAll");
        QVERIFY(pid->isMinimized());
        QVERIFY(FrameOf(network)->isHidden());
        QVERIFY(FrameOf(debug)->isHidden());
        win->TriggerItem("mnuWindowRestoreAll");
        QVERIFY(!pid->isMinimized() && pid->isVisible());
        QVERIFY(FrameOf(network)->isHidden());
        QVERIFY(FrameOf(debug)->isHidden());
    }

    // In the first start's main window nothing a child window must show is
    // out of reach: it keeps its design size, and the area scrolls to it.
    void childWindowsKeepTheirSize()
    {
        Window win;
        QVERIFY(win.Start());
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get(), Measurable::WaitMs));
        QMdiArea *area = win->MdiArea();
        // A sub-window counts as reachable when it lies wholly in the viewport or when either
        // scroll bar is shown, since the user can then scroll to it.
        const auto reachable = [area](QMdiSubWindow *sub) {
            return area->viewport()->rect().contains(sub->geometry()) || area->verticalScrollBar()->isVisible()
                || area->horizontalScrollBar()->isVisible();
        };

        win->TriggerItem("mnuDevice");
        QMdiSubWindow *comm = area->currentSubWindow();
        QVERIFY(comm);
        VERIFY_MEASURABLE(comm);
        // The frame must be at least as large as its layout's minimum size hint, i.e. not squeezed
        // by the area.
        QVERIFY(comm->width() >= comm->minimumSizeHint().width());
        QVERIFY(comm->height() >= comm->minimumSizeHint().height());
        // Scroll bars appear only after the area lays itself out again, hence the retry.
        QTRY_VERIFY_WITH_TIMEOUT(reachable(comm), Measurable::WaitMs);
        comm->close();

        win->TriggerItem("mnuPIDLoopsBoth");
        win->TriggerItem("mnuPIDQXBlockSumBoth");
        // The list is taken once, so both tiling modes are checked on the same set of windows; the
        // menu item's name is passed as the failure message.
        const QList<QMdiSubWindow *> blocks = area->subWindowList();
        for (const char *item : {"mnuWindowTileHorizontal", "mnuWindowTileVertical"}) {
            win->TriggerItem(item);
            VERIFY_MEASURABLE(win.w.get());
            for (QMdiSubWindow *sub : blocks) {
                // Hidden sub-windows take no room in the area and are skipped.
                if (sub->isHidden())
                    continue;
                QVERIFY2(sub->width() >= sub->minimumSizeHint().width(), item);
                QVERIFY2(sub->height() >= sub->minimumSizeHint().height(), item);
                QTRY_VERIFY2_WITH_TIMEOUT(reachable(sub), item, Measurable::WaitMs);
            }
        }
    }

    // Every editor PID 1 opens is wide enough for its caption.
    void editorCaptionsFit()
    {
        Window win;
        QVERIFY(win.Start());
        win->TriggerItem("mnuPIDLoop(1)");
        auto *window = qobject_cast<BlockWindow *>(win->MdiArea()->currentSubWindow()->widget());
        QVERIFY(window);
        QStringList cut;
        int opened = 0;
        // The runner replaces the modal loop: each editor is shown, measured, recorded if
        // unsettled or narrower than its title in its own font, then cancelled, so the clicks
        // never block; the old runner is put back after the loop.
        const auto previous = FormModifyValue::SetModalRunner([&](FormModifyValue &form) {
            ++opened;
            form.show();
            const int needed = QFontMetrics(form.font()).horizontalAdvance(form.windowTitle());
            if (const QString unsettled = Measurable::Wait(&form); !unsettled.isEmpty())
                cut.append(form.windowTitle() + QStringLiteral(": ") + unsettled);
            else if (form.width() < needed)
                cut.append(form.windowTitle());
            form.CommandCancel()->click();
        });
        // Rows whose Text1 is null or hidden are skipped.
        for (int i = 0; i < window->RowCount(); ++i)
            if (window->Text1(i) && !window->Text1(i)->isHidden())
                QTest::mouseClick(window->Text1(i), Qt::LeftButton);
        FormModifyValue::SetModalRunner(previous);
        // More than five editors must have opened, so an empty cut list cannot pass just because
        // nothing was clicked.
        QVERIFY(opened > 5);
        QCOMPARE(cut, QStringList());
    }

    void ctrlF4ClosesTheActiveChildWindow()
    {
        Window win;
        QVERIFY(win.Start());
        win->show();
        // The main window must be active for Ctrl+F4 to reach it.
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
        win->TriggerItem("mnuPIDLoop(1)");
        // QPointer turns null if the sub-window is deleted, so the check below accepts either
        // deletion or hiding.
        QPointer<QMdiSubWindow> pid = win->MdiArea()->currentSubWindow();
        QVERIFY(pid);
        QTest::keySequence(win.w.get(), QKeySequence(Qt::CTRL | Qt::Key_F4));
        QTRY_VERIFY(!pid || !pid->isVisible());
    }

    // File dialogs start in the current file's folder, else the documents folder.
    void fileDialogsStartInTheFilesFolder()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("line 3.aqx");
        Window win;
        QVERIFY(win.Start());
        win->TriggerItem("mnuFileOpen");
        QCOMPARE(Dialogs().opened.size(), 1);
        // With no current file the dialog gets no folder, and StartFolder falls back to the
        // documents location, or to the home folder when that location is empty or not a
        // directory.
        QVERIFY(Dialogs().opened.constFirst().folder.isEmpty());
        const QString start = FileDialogHost::StartFolder(Dialogs().opened.constFirst());
        QCOMPARE(start,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).isEmpty()
                         || !QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).isDir()
                     ? QDir::homePath()
                     : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The fallback must not be the process's working directory.
        QVERIFY(start != QDir::currentPath());

        // The queued answer makes the first save choose a file name containing a space; the second
        // save then has a current file.
        Dialogs().saveAnswers = {file};
        win->TriggerItem("mnuFileSave(1)");
        QCOMPARE(win.Device()->FileName(), file);
        win->TriggerItem("mnuFileSave(1)");
        // Both saves showed a dialog, and the second one starts in the current file's folder, as
        // does the Open that follows.
        QCOMPARE(Dialogs().saved.size(), 2);
        QCOMPARE(Dialogs().saved.last().folder, dir.path());
        QCOMPARE(FileDialogHost::StartFolder(Dialogs().saved.last()), dir.path());
        win->TriggerItem("mnuFileOpen");
        QCOMPARE(Dialogs().opened.last().folder, dir.path());
    }

    void placementBeyondTheScreen()
    {
        // A size far beyond any screen and a large negative left edge; at start-up the window must
        // still be placed within the screen's available area.
        Settings().Set("Startup/Width", "480000");
        Settings().Set("Startup/Height", "480000");
        Settings().Set("Startup/Left", "-90000");
        Window win;
        QVERIFY(win.Start());
        VERIFY_MEASURABLE(win.w.get());
        const QRect screen = win->screen()->availableGeometry();
        QVERIFY(screen.contains(QRect(win->pos(), win->size())));
        QVERIFY(win.Close());
        // What is kept is the placement the window had.
        QVERIFY(Settings().Get("Startup/Width").toDouble() <= screen.width() * 15.0);
    }

    // Saving past the file-size limit: the program goes on, says why, and
    // leaves neither a half-written file nor a journal behind.
    void saveBeyondTheFileSizeLimit()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("big.aqx");
        Window win;
        QVERIFY(win.Start());
        // std::signal returns the previous handler, so this both confirms that start-up ignores
        // SIGXFSZ and leaves it ignored; a write past the limit then fails with an error instead
        // of ending the process.
        QVERIFY(std::signal(SIGXFSZ, SIG_IGN) == SIG_IGN); // set by the start-up
        Dialogs().saveAnswers = {target};

        // Only the soft limit is lowered to 16384 bytes and the hard limit is kept, so the saved
        // limits can be restored right after the save, before any other file is written.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 16384;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        win->TriggerItem("mnuFileSave(1)");
        setrlimit(RLIMIT_FSIZE, &saved);

        // Exactly one message, and its text is printed if it lacks the expected words.
        QCOMPARE(Messages().Count(), 1);
        QVERIFY2(MessageTexts().constFirst().contains("Could not save the parameter file"),
                 qPrintable(MessageTexts().constFirst()));
        // Hidden files are listed too, so neither a partial file nor a journal may remain in the
        // folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // The failed save must not make the target the current file name.
        QVERIFY(win.Device()->FileName() != target);
    }
};

ARVEX_TEST_MAIN(TestNewUserShell)
#include "tst_NewUserShell.moc"
