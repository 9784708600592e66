// Real keys and clicks on a virtual X display with a window manager, where
// windows stack and take the focus as on a desktop: help asked for from a
// modal dialog stands in front and answers clicks, a message from a modal
// window stands above it, Escape in Select Mode starts offline with nothing
// sent, the read/write question is answered from the keyboard, and the
// builder stays above the main window while its value editor or help is open.

#include "BuilderDriver.h"
#include "ClassMyHtmlHelp.h"
#include "FormModifyValue.h"
#include "FormReadWritePrompt.h"
#include "FormSelectCommMode.h"
#include "HelpViewer.h"
#include "Measurable.h"
#include "MessageBoxHost.h"
#include "OnlineFixture.h"
#include "ParameterNumbers.h"
#include "HelpLinks.h"
#include "ShippedHelp.h"
#include "TestMain.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QTimer>
#include <QWindow>

using namespace OnlineFixture;

namespace {

// Start-up with the real Select Mode dialog.
class RealModePrompt : public ScriptedPrompts
{
public:
    bool SelectCommModeOnline(QWidget *owner) override { return StartupPrompts::SelectCommModeOnline(owner); }
};

// Runs `act` once, with the first modal window of type T that comes up.
template <typename T>
class OnModal
{
public:
    explicit OnModal(std::function<void(T *)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (T *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_act(dialog);
                done = true;
            }
        });
        m_timer.start(20);
    }
    bool done = false;

private:
    std::function<void(T *)> m_act;
    QTimer m_timer;
};

QPoint GlobalCenter(const QWidget *w) { return w->mapToGlobal(w->rect().center()); }

// True when the window shows at the widget's centre: nothing stands above it there.
bool InFront(const QWidget *w)
{
    return Measurable::Wait(w->window()).isEmpty()
        && QTest::qWaitFor([&] { return QGuiApplication::topLevelAt(GlobalCenter(w)) == w->window()->windowHandle(); },
                           Measurable::WaitMs);
}

// A click as the window system delivers it, so a blocked window ignores it.
void Click(QWidget *w, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1))
        at = w->rect().center();
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
}

void Key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

} // namespace

class TestModalGestures : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a display with a window manager (xcb)");
        InstallOnce();
        QVERIFY(InstallShippedHelp());
    }
    void init()
    {
        Reset();
        sim = StartController();
    }
    void cleanup()
    {
        Global::SetHelpViewerHost(&Help());
        sim.reset();
    }

    // Select Mode's Help over the maximised main window: the help shows in
    // front of the dialog, a link in it is followed while the dialog is open,
    // and Escape then starts offline with nothing sent to the controller.
    void helpFromSelectModeThenEscape()
    {
        HelpViewer viewer;
        Global::SetHelpViewerHost(&viewer);
        Window win;
        RealModePrompt prompts;
        win->SetPrompts(&prompts);
        win->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get()));

        bool helpInFront = false;
        bool linkFollowed = false;
        bool dialogOpen = false;
        OnModal<FormSelectCommMode> mode([&](FormSelectCommMode *form) {
            // Whatever happens here, the start-up goes on.
            const auto ending = qScopeGuard([form] {
                if (form->isVisible())
                    form->done(QDialog::Rejected);
            });
            QVERIFY(QTest::qWaitForWindowActive(form, Measurable::WaitMs));
            VERIFY_MEASURABLE(form);
            Click(form->CommandHelp());
            QVERIFY(QTest::qWaitFor([&] { return viewer.Window() && viewer.Window()->isVisible(); }, 5000));
            QVERIFY(QTest::qWaitForWindowExposed(viewer.Window()));
            helpInFront = InFront(viewer.Browser());
            const QString index = ClassMyHtmlHelp::HelpFolder() + QStringLiteral("/index.htm");
            if (HelpLinks::ClickLink(viewer.Browser(), QStringLiteral("index.htm")))
                linkFollowed = QTest::qWaitFor([&] { return viewer.Browser()->source().toLocalFile() == index; }, 5000);
            dialogOpen = form->isVisible();
            // Escape closes the help, and the dialog has the keys again; a
            // second Escape answers it.
            Key(viewer.Window(), Qt::Key_Escape);
            QVERIFY(QTest::qWaitFor([&] { return !viewer.Window(); }, 5000));
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, 2000))
                form->activateWindow();
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, 5000));
            Key(form, Qt::Key_Escape);
        });
        QVERIFY(win.Start());
        QVERIFY(mode.done);
        QVERIFY(helpInFront);
        QVERIFY(linkFollowed);
        QVERIFY(dialogOpen);

        // Offline, and the port never opened: nothing reached the controller.
        QVERIFY(!win->IsPortOpen());
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
        QTest::qWait(300);
        QVERIFY(sim->Requests().isEmpty());
        QCOMPARE(MessageTexts(), QStringList());
    }

    // A message from a modal top-level window (as the builder is) stands
    // above that window, which stays above the main window.
    void messageAboveModalWindow()
    {
        MessageBoxHost boxes;
        MessageHost *scripted = Global::SetMessageHost(&boxes);
        Window win;
        boxes.SetOwner(win.w.get());
        win->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get()));

        QDialog asker;
        asker.setWindowModality(Qt::ApplicationModal);
        asker.resize(600, 400);
        bool boxInFront = false;
        bool askerAboveMain = false;
        OnModal<QMessageBox> look([&](QMessageBox *box) {
            const auto ending = qScopeGuard([box] {
                if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 5000))
                    box->done(0);
            });
            VERIFY_MEASURABLE(box);
            VERIFY_MEASURABLE(&asker);
            boxInFront = InFront(box);
            // A corner of the asker the box leaves free.
            const QPoint corner = asker.mapToGlobal(QPoint(5, 5));
            askerAboveMain =
                QTest::qWaitFor([&] { return QGuiApplication::topLevelAt(corner) == asker.windowHandle(); }, 5000);
            Key(box, Qt::Key_Return);
        });
        QTimer::singleShot(0, &asker, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&asker));
            Global::ShowMessage(QStringLiteral("You must choose one of the available options."), 0, QString());
            asker.accept();
        });
        asker.exec();
        Global::SetMessageHost(scripted);
        QVERIFY(look.done);
        QVERIFY(boxInFront);
        QVERIFY(askerAboveMain);
    }

    // The read/write question of going online, answered from the keyboard:
    // Return takes the focused Read, Alt and an underlined letter the others.
    // The program's value of one parameter differs from the controller's: a
    // read takes the controller's, a write gives it the program's.
    void readWritePromptKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("answer");
        QTest::newRow("Return: read") << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
        QTest::newRow("Alt+R: read") << int(Qt::Key_R) << int(Qt::AltModifier) << 0;
        QTest::newRow("Alt+W: write") << int(Qt::Key_W) << int(Qt::AltModifier) << 1;
        QTest::newRow("Alt+C: cancel") << int(Qt::Key_C) << int(Qt::AltModifier) << 2;
    }
    void readWritePromptKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, answer);
        Window win;
        MDIFormMain *main = win.w.get();
        main->SetMakeParamsPermWindow([main] { main->SetTag(QStringLiteral("1")); });
        QVERIFY(win.Start());
        win->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(main));

        ClassQXPID *device = win.Device();
        int param = 0;
        const qint32 excluded = AttrReadOnly | AttrStopOnly | AttrDestinationPointer | AttrSourcePointer;
        for (int n = 20; n < device->ParamCountSoftware() && !param; ++n)
            if (n != RUN_MODE_PARAM && n != ADDR_MODE_PARAM && !(device->ParamAttributes(n) & excluded)
                && device->ParamMax(n) > device->ParamMin(n) && device->ParamMin(n) >= 0
                && device->ParamMax(n) <= 30000)
                param = n;
        QVERIFY(param);
        const quint16 controllers = sim->Param(1, param);
        const qint32 programs =
            controllers == device->ParamMax(param) ? device->ParamMin(param) : device->ParamMax(param);
        device->SetParamUpdate(param, programs);

        bool focusOnRead = false;
        OnModal<FormReadWritePrompt> prompt([&](FormReadWritePrompt *form) {
            const auto ending = qScopeGuard([form] {
                if (QTest::qWaitFor([form] { return !form->isVisible(); }, 5000))
                    return;
                form->Toolbar1_ButtonClick(QStringLiteral("Cancel"));
            });
            // The keys go to the window that has the focus: wait until it is this one.
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, 2000))
                form->activateWindow();
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, 5000));
            focusOnRead =
                form->focusWidget() == form->Toolbar1()->widgetForAction(form->Button(QStringLiteral("Read")));
            Key(form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        });
        win->TriggerItem("mnuToolsOnline");
        QVERIFY(QTest::qWaitFor([&] { return prompt.done && !QApplication::activeModalWidget(); }, 20000));
        QVERIFY(focusOnRead);
        if (answer == 2) {
            QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 10000);
            QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
            QCOMPARE(sim->Param(1, param), controllers);
            QCOMPARE(device->ParamValue(param), programs);
        } else {
            // A whole-set write goes first when writing.
            if (answer == 1)
                QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, param), quint16(programs), 60000);
            QTRY_VERIFY2_WITH_TIMEOUT(win->StatusPanel("ComStatus")->text() == QLatin1String("OnLine"),
                                      qPrintable(MessageTexts().join(QLatin1Char('|'))), 60000);
            if (answer == 0)
                QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(param), qint32(controllers), 10000);
        }
        QVERIFY(win.Close());
    }

    // The builder over the maximised main window, opened from its menu item:
    // its value editor, and then its help, stand in front of it, and the
    // builder stays above the main window all the while.
    void builderStaysAboveTheMainWindow()
    {
        HelpViewer viewer;
        Global::SetHelpViewerHost(&viewer);
        Window win;
        QVERIFY(win.Start());
        win->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get()));

        // True when a corner of the builder that `over` leaves free shows the builder.
        const auto builderShows = [](frmWizard &w, const QWidget *over) {
            if (!Measurable::Wait(&w).isEmpty() || (over && !Measurable::Wait(over).isEmpty()))
                return false;
            const QRect free = over ? over->frameGeometry() : QRect();
            for (const QPoint &p : {QPoint(5, 5), QPoint(w.width() - 5, 5), QPoint(5, w.height() - 5),
                                    QPoint(w.width() - 5, w.height() - 5)}) {
                const QPoint at = w.mapToGlobal(p);
                if (!free.contains(at))
                    return QTest::qWaitFor([&] { return QGuiApplication::topLevelAt(at) == w.windowHandle(); },
                                           Measurable::WaitMs);
            }
            return false;
        };
        bool editorInFront = false, builderAboveMainWithEditor = false, builderInFrontAfter = false;
        bool helpInFront = false, builderAboveMainWithHelp = false, driven = false;
        BuilderDriver::WhenBuilderShows([&](frmWizard &w) {
            const auto ending = qScopeGuard([&w] {
                if (w.isVisible())
                    w.done(QDialog::Rejected);
            });
            QVERIFY(QTest::qWaitForWindowActive(&w, Measurable::WaitMs));
            // To the calibration of the first input: its boxes open the editor.
            w.CheckBox(0)->setChecked(false);
            for (int option : {-1, 0, 2}) {
                if (option >= 0)
                    BuilderDriver::Choose(w, option);
                w.CmdNav(3)->click();
            }
            const frmWizard::CalibrationControls *c = w.Calibration(w.CurrentScreen());
            QVERIFY(c && c->TextMinInputCal);
            VERIFY_MEASURABLE(&w);
            OnModal<FormModifyValue> editor([&](FormModifyValue *form) {
                const auto closing = qScopeGuard([form] {
                    if (!QTest::qWaitFor([form] { return !form->isVisible(); }, 5000))
                        form->CommandCancel_Click();
                });
                QVERIFY(QTest::qWaitForWindowExposed(form));
                editorInFront = InFront(form);
                builderAboveMainWithEditor = builderShows(w, form);
                Key(form, Qt::Key_Escape);
            });
            Click(c->TextMinInputCal);
            QVERIFY(QTest::qWaitFor([&] { return editor.done && QApplication::activeModalWidget() == &w; }, 10000));
            builderInFrontAfter = InFront(w.CmdNav(3));

            // F1: the help stands in front of the builder, the builder above the main window.
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 2000))
                w.activateWindow();
            Key(&w, Qt::Key_F1);
            QVERIFY(QTest::qWaitFor([&] { return viewer.Window() && viewer.Window()->isVisible(); }, 5000));
            QVERIFY(QTest::qWaitForWindowExposed(viewer.Window()));
            helpInFront = InFront(viewer.Browser());
            builderAboveMainWithHelp = builderShows(w, viewer.Window());
            viewer.CloseAll();
            driven = true;
        });
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        QVERIFY(driven);
        QVERIFY(editorInFront);
        QVERIFY(builderAboveMainWithEditor);
        QVERIFY(builderInFrontAfter);
        QVERIFY(helpInFront);
        QVERIFY(builderAboveMainWithHelp);
    }
};

ARVEX_TEST_MAIN(TestModalGestures)
#include "tst_ModalGestures.moc"
