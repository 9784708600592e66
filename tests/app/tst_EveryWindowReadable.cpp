// Every window of the program, opened from a normally started main window
// through its menu items on a 1280 x 800 screen (the dialogs the windows open
// too, and the prompts of going online): every visible label, button and
// group box shows its whole text, no two texts of a window overlap, and each
// window opens wholly inside the main window's area or on the screen. The
// suite runs it again on a 1024 x 768 screen, at larger scales and on a
// display with a window manager, where a window may be larger than the area:
// there it scrolls inside its frame, which lies in the area with its title
// bar, and each of its buttons comes into view with the focus. So do the
// windows after Cascade and each Tile (tiled, they do not overlap). Each
// underlined letter of a window is its own there and reaches its control:
// Alt and the letter, pressed in the window, goes to that control alone (a
// label's to its buddy).

#include "BlockControls.h"
#include "BlockWindow.h"
#include "BlockWindows.h"
#include "BuilderDriver.h"
#include "ChildFrame.h"
#include "FormAppCalcs.h"
#include "FormCheckOutMain.h"
#include "FormCommError.h"
#include "FormGraph.h"
#include "FormMakeParamsPerm.h"
#include "FormNetwork.h"
#include "FormProgressBar.h"
#include "FormReadWritePrompt.h"
#include "FormSelectCommMode.h"
#include "FormVersionConflict.h"
#include "FormVirtualSignalInput.h"
#include "FormWatch.h"
#include "Measurable.h"
#include "MainWindowFixture.h"
#include "Mnemonics.h"
#include "NetworkWindows.h"
#include "ParamDrop.h"
#include "ShownWindows.h"
#include "TestMain.h"
#include "TextFit.h"
#include "VirtualInputWindow.h"
#include "frmWizard.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScreen>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace MainFixture;

namespace {

using ShownWindows::Title;

// The buttons of a window that lie (partly) outside `view`: `place` maps a
// rectangle of the window's frame to view coordinates. A button that only
// scrolls into view inside the window or inside its child window's frame,
// or is clipped away by it, is its own matter.
QStringList ButtonsOutOfView(QWidget *frame, const QRect &view, const std::function<QRect(const QRect &)> &place)
{
    QStringList out;
    for (QAbstractButton *b : frame->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        QRect r(b->mapTo(frame, QPoint(0, 0)), b->size());
        bool scrolls = false;
        for (QWidget *w = b->parentWidget(); w && w != frame; w = w->parentWidget()) {
            r &= QRect(w->mapTo(frame, QPoint(0, 0)), w->size());
            scrolls = scrolls || qobject_cast<QAbstractScrollArea *>(w);
            // A window larger than its child window's frame scrolls in it, masked to what shows.
            if (const QRegion shown = w->mask(); !shown.isEmpty()) {
                const QRect part = shown.boundingRect().translated(w->mapTo(frame, QPoint(0, 0)));
                scrolls = scrolls || !part.contains(r);
                r &= part;
            }
        }
        if (r.isEmpty() || scrolls)
            continue;
        if (!view.contains(place(r)))
            out.append(QStringLiteral("its button \"%1\" lies out of view").arg(b->text()));
    }
    return out;
}

// A part of a window is in view when the part of it shown holds it, or,
// where the part is larger than what is shown, the shown lies within it.
bool InView(const QRect &part, const QRect &shown)
{
    const bool across = part.width() > shown.width() ? part.left() <= shown.left() && shown.right() <= part.right()
                                                     : shown.left() <= part.left() && part.right() <= shown.right();
    const bool down = part.height() > shown.height() ? part.top() <= shown.top() && shown.bottom() <= part.bottom()
                                                     : shown.top() <= part.top() && part.bottom() <= shown.bottom();
    return across && down;
}

// Where a child window lies in the main window's area: its frame, title bar
// and buttons wholly in view, so that the area never needs scrolling; a
// window larger than its frame scrolls in it, and each of its buttons that
// the frame does not show comes into view when it takes the focus.
QStringList Unreachable(QMdiSubWindow *sub, const QMdiArea *area)
{
    QStringList out;
    const QRect view = area->viewport()->rect();
    const auto shown = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (!view.contains(sub->geometry()))
        out.append(QStringLiteral("it lies beyond the area (%1 in %2)").arg(shown(sub->geometry()), shown(view)));
    auto *frame = qobject_cast<ChildFrame *>(sub);
    QWidget *window = sub->widget();
    if (!frame || !window)
        return {QStringLiteral("it is no child window's frame")};
    if (frame->childAt(frame->width() / 2, frame->contentsRect().top() / 2))
        out.append(QStringLiteral("its window covers its title bar"));
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        // Clipped away inside the window, or in a part that scrolls of its own: its own matter.
        QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
        bool scrolls = false;
        for (QWidget *w = b->parentWidget(); w && w != window; w = w->parentWidget()) {
            r &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
            scrolls = scrolls || qobject_cast<QAbstractScrollArea *>(w);
        }
        if (r.isEmpty() || scrolls || frame->ShownPart().contains(r))
            continue;
        if (!b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus)) {
            // Out of the keyboard's reach anyway: the frame's scroll bars bring it.
            const QScrollBar *across = frame->ScrollBar(Qt::Horizontal);
            const QScrollBar *down = frame->ScrollBar(Qt::Vertical);
            if (!across->isVisible() && !down->isVisible())
                out.append(QStringLiteral("its button \"%1\" is cut without a scroll bar").arg(b->text()));
            continue;
        }
        QWidget *main = area->window();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main, Measurable::WaitMs))
            return out << QStringLiteral("the main window does not become the active window");
        const_cast<QMdiArea *>(area)->setActiveSubWindow(sub);
        b->setFocus(Qt::TabFocusReason);
        // The frame places the window again once a change of its size has settled.
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == b; }, Measurable::WaitMs))
            out.append(QStringLiteral("its button \"%1\" does not take the focus").arg(b->text()));
        else if (const QString unsettled = Measurable::Wait(window); !unsettled.isEmpty())
            out.append(QStringLiteral("with the focus on its button \"%1\" it is %2").arg(b->text(), unsettled));
        else if (!InView(r, frame->ShownPart()))
            out.append(QStringLiteral("its button \"%1\" does not come into view with the focus (%2 shows %3)")
                           .arg(b->text(), shown(r), shown(frame->ShownPart())));
    }
    return out;
}

// Takes every shortcut event while it lives, so a letter only shows where it
// goes and does nothing there.
class ShortcutCatcher : public QObject
{
public:
    ShortcutCatcher() { qApp->installEventFilter(this); }
    ~ShortcutCatcher() override { qApp->removeEventFilter(this); }
    QList<QPair<QObject *, bool>> caught; // receiver, ambiguous

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        caught.append({watched, static_cast<QShortcutEvent *>(event)->isAmbiguous()});
        return true;
    }
};

QString Described(const QObject *o)
{
    if (qobject_cast<const QMenuBar *>(o))
        return QStringLiteral("the menu bar");
    QString text = o->property("text").toString();
    if (auto *group = qobject_cast<const QGroupBox *>(o))
        text = group->title();
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(o->metaObject()->className()), text.isEmpty() ? o->objectName() : text);
}

// What is wrong with a window's underlined letters: a label that underlines a
// letter but has no buddy to take it, a letter two controls share, and a
// letter that, pressed with Alt in the window, does not reach its control
// alone (it goes elsewhere, nowhere, or cycles between several).
QStringList MnemonicProblems(QWidget *window, MDIFormMain *main)
{
    QStringList out;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->buddy() || Mnemonics::Of(label->text()).isEmpty()
            || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            continue;
        bool own = true;
        for (QWidget *p = label->parentWidget(); p && p != window; p = p->parentWidget())
            own = own && !p->isWindow() && !qobject_cast<QMdiArea *>(p);
        if (own)
            out.append(QStringLiteral("its label \"%1\" shows a '&' (no control takes its letter)").arg(label->text()));
    }
    const QList<Mnemonics::Claim> claims = Mnemonics::Claims(window);
    QHash<QKeySequence, QStringList> byKey;
    for (const Mnemonics::Claim &c : claims)
        byKey[Mnemonics::Of(c.text)].append(c.text);
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            out.append(QStringLiteral("%1 is underlined in \"%2\"")
                           .arg(it.key().toString(), it.value().join(QStringLiteral("\", \""))));
    for (const Mnemonics::Claim &c : claims)
        if (auto *label = qobject_cast<QLabel *>(c.owner)) {
            QWidget *buddy = label->buddy();
            if (!buddy->isVisible() || !buddy->isEnabled() || buddy->focusPolicy() == Qt::NoFocus)
                out.append(QStringLiteral("the letter of \"%1\" goes to a control that cannot take the focus")
                               .arg(label->text()));
        }
    // A menu bar's letter is not pressed here: with its shortcut taken from
    // it, the bar would take the following Alt for its keyboard mode
    // (tst_ChildWindowKeys opens those menus).
    QList<Mnemonics::Claim> pressable;
    for (const Mnemonics::Claim &c : claims)
        if (!qobject_cast<QMenuBar *>(c.owner))
            pressable.append(c);
    if (pressable.isEmpty())
        return out;

    // The keys go where the user's would: into the window, focused.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main, Measurable::WaitMs))
            out.append(QStringLiteral("the main window does not become the active window"));
        main->MdiArea()->setActiveSubWindow(sub);
        for (QWidget *w : window->findChildren<QWidget *>())
            if (!sub->isAncestorOf(QApplication::focusWidget()) && w->isVisible() && w->isEnabled()
                && (w->focusPolicy() & Qt::TabFocus))
                w->setFocus(Qt::TabFocusReason);
        if (!sub->isAncestorOf(QApplication::focusWidget()))
            out.append(QStringLiteral("nothing in it takes the focus, so no letter works"));
    } else {
        window->activateWindow();
        // Active as the application sees it, which is where the keys go.
        if (!QTest::qWaitForWindowActive(window, Measurable::WaitMs)
            || !QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, Measurable::WaitMs))
            out.append(QStringLiteral("it does not become the active window"));
    }
    QSet<QKeySequence> pressed;
    for (const Mnemonics::Claim &c : pressable) {
        const QKeySequence keys = Mnemonics::Of(c.text);
        if (pressed.contains(keys))
            continue;
        pressed.insert(keys);
        ShortcutCatcher catcher;
        QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(to, keys[0].key(), keys[0].keyboardModifiers());
        QStringList reached;
        bool ambiguous = false;
        for (const auto &[receiver, twice] : catcher.caught) {
            reached.append(Described(receiver));
            ambiguous = ambiguous || twice;
        }
        if (catcher.caught.isEmpty())
            out.append(QStringLiteral("%1 of \"%2\" does nothing").arg(keys.toString(), c.text));
        else if (catcher.caught.first().first != c.owner)
            out.append(QStringLiteral("%1 of \"%2\" goes to %3").arg(keys.toString(), c.text, reached.join(", ")));
        else if (ambiguous)
            out.append(
                QStringLiteral("%1 of \"%2\" only cycles (the letter is taken twice)").arg(keys.toString(), c.text));
    }
    return out;
}

// What is wrong with a window: its texts, its letters, and where it lies.
QStringList Look(QWidget *window, MDIFormMain *main, const QString &state = QString())
{
    const QString name = Title(window) + (state.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(state));
    QWidget *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()) ? window->parentWidget() : window;
    // Measured as the user sees it: shown and laid out.
    if (const QString unsettled = Measurable::Wait(window); !unsettled.isEmpty())
        return {name + QStringLiteral(": ") + unsettled};
    // Pictures of every window, apart from the documented ones.
    if (const QString folder = qEnvironmentVariable("ARVEXQX_SCREENSHOTS"); !folder.isEmpty()) {
        QString file = name.toLower().replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("-"));
        while (file.endsWith(QLatin1Char('-')))
            file.chop(1);
        QDir(folder).mkpath(QStringLiteral("every-window"));
        frame->grab().save(folder + QStringLiteral("/every-window/") + file + QStringLiteral(".png"));
    }
    QStringList problems;
    for (const QString &p : TextFit::Problems(window))
        problems.append(name + QStringLiteral(": ") + p);
    for (const QString &p : MnemonicProblems(window, main))
        problems.append(name + QStringLiteral(": ") + p);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        const QRect area = main->MdiArea()->viewport()->rect();
        const int captionHeight = window->geometry().top();
        if (!area.contains(QRect(sub->pos(), QSize(sub->width(), captionHeight))))
            problems.append(name
                            + QStringLiteral(": its title bar lies out of view (%1,%2 %3 wide in %4x%5)")
                                  .arg(sub->x())
                                  .arg(sub->y())
                                  .arg(sub->width())
                                  .arg(area.width())
                                  .arg(area.height()));
        for (const QString &p : ButtonsOutOfView(sub, area, [&](const QRect &r) { return r.translated(sub->pos()); }))
            problems.append(name + QStringLiteral(": ") + p);
        for (const QString &p : Unreachable(sub, main->MdiArea()))
            problems.append(name + QStringLiteral(": ") + p);
    } else if (window->isWindow()) {
        const QRect screen = window->screen()->availableGeometry();
        if (!screen.contains(window->frameGeometry()))
            problems.append(name
                            + QStringLiteral(": lies beyond the screen (%1,%2 %3x%4 on %5x%6)")
                                  .arg(window->frameGeometry().x())
                                  .arg(window->frameGeometry().y())
                                  .arg(window->frameGeometry().width())
                                  .arg(window->frameGeometry().height())
                                  .arg(screen.width())
                                  .arg(screen.height()));
        for (const QString &p : ButtonsOutOfView(
                 window, screen, [&](const QRect &r) { return r.translated(window->mapToGlobal(QPoint(0, 0))); }))
            problems.append(name + QStringLiteral(": ") + p);
    }
    return problems;
}

// Looks at every modal window that comes up while it lives, then closes it
// as Cancel would; `drive` may first walk the window through its states.
class ModalWatch
{
public:
    using Drive = std::function<void(QWidget *, QStringList &)>;
    ModalWatch(MDIFormMain *main, QStringList &problems, Drive drive = {})
        : m_main(main), m_problems(problems), m_drive(std::move(drive))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    QStringList seen;

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        seen.append(Title(modal));
        m_problems += Look(modal, m_main);
        if (m_drive)
            m_drive(modal, m_problems);
        modal->close();
    }

    MDIFormMain *m_main;
    QStringList &m_problems;
    Drive m_drive;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

} // namespace

class TestEveryWindowReadable : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;
    QList<QPointer<QWidget>> startWindows;

    MDIFormMain *Main() const { return win->w.get(); }

    // Triggers a visible, enabled menu item as the user would.
    void Choose(const QString &item)
    {
        QAction *action = Main()->MenuItem(item);
        QVERIFY2(action, qPrintable(item));
        QVERIFY2(action->isVisible() && action->isEnabled(), qPrintable(item));
        action->trigger();
    }

    // The windows the row opened, waited for (some show at their first tick).
    QList<QWidget *> Opened(const QList<QWidget *> &before, bool modalSeen)
    {
        QList<QWidget *> opened;
        const auto collect = [&] {
            opened.clear();
            for (QWidget *w : ShownWindows::Of(Main()))
                if (!before.contains(w))
                    opened.append(w);
            return !opened.isEmpty() || modalSeen;
        };
        (void)QTest::qWaitFor(collect, Measurable::WaitMs);
        return opened;
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        Reset();
        win = std::make_unique<Window>();
        QVERIFY(win->Start(QStringLiteral("/DEBUG /FIRMWARE /CHECKOUT")));
        // Maximised; a bare X display has no window manager to do it.
        const QStringList size =
            qEnvironmentVariable("ARVEXQX_TEST_SCREEN", QStringLiteral("1280x800")).split(QLatin1Char('x'));
        const QScreen *screen = Main()->screen();
        QCOMPARE((QSizeF(screen->size()) * screen->devicePixelRatio()).toSize(),
                 QSize(size.value(0).toInt(), size.value(1).toInt()));
        Main()->showMaximized();
        // A window manager maximises it in its own time (a bare X display never does: the bound passes).
        (void)QTest::qWaitFor([&] { return Main()->isMaximized(); }, Measurable::WaitMs);
        VERIFY_MEASURABLE(Main());
        if (Main()->frameGeometry() != Main()->screen()->availableGeometry()) {
            const QRect frame = Main()->frameGeometry();
            const QRect client = Main()->geometry();
            Main()->setGeometry(Main()->screen()->availableGeometry().marginsRemoved(
                QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom())));
            VERIFY_MEASURABLE(Main());
        }
        for (QWidget *w : ShownWindows::Of(Main()))
            startWindows.append(w);
    }
    void cleanupTestCase() { win.reset(); }

    void init() { Messages().Clear(); }
    void cleanup()
    {
        // A watch window given an item asks whether to save it: no.
        AnsweringMessages no([](const QString &text) {
            return text.contains(QLatin1String("has been modified")) ? MessageStyle::No : MessageStyle::Ok;
        });
        Choose(QStringLiteral("mnuWindowCloseAll"));
        for (QWidget *w : ShownWindows::Of(Main()))
            w->close();
        QStringList left;
        for (QWidget *w : ShownWindows::Of(Main()))
            left.append(Title(w));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }

    // The main window, and what the start-up opened: with /CHECKOUT, the
    // checkout window.
    void startUp()
    {
        QStringList problems = Look(Main(), Main());
        QVERIFY(!startWindows.isEmpty());
        for (const QPointer<QWidget> &w : std::as_const(startWindows))
            if (w)
                problems += Look(w, Main());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void menuItem_data()
    {
        QTest::addColumn<QString>("item");
        // Every block window's items, from the windows' registry.
        QStringList items;
        for (const BlockWindows::Row &row : BlockWindows::Rows())
            if (row.menu.item)
                for (int n = 1; n <= BlockWindows::InstanceCount(row); ++n)
                    items.append(row.MenuItem(n));
        QVERIFY(items.size() > BlockWindows::Rows().size());
        items += QStringList{// Function Blocks that are no block windows
                             "mnuCommunications", "mnuProcessOrder",
                             // Several at once, as a user opens them
                             "mnuBlockAnalogInputsAll", "mnuDebugShowall",
                             // File, Options, Tools, builder, Debug, Checkout, Help
                             "mnuFileNotes", "mnuSoftware", "mnuDevice", "mnuOptionsColorSettings",
                             "mnuListParameters(0)", "mnuListParameters(1)", "mnuToolsCalInput(1)",
                             "mnuToolsCalInput(2)", "mnuToolsCalInput(3)", "mnuToolsCalInput(4)", "mnuToolsCalInput(5)",
                             "mnuToolsCalInput(6)", "mnuToolsWatchNew", "mnuGraph", "mnuNetwork", "mnuToolsIOSimulator",
                             "mnuToolsVirtualDigitalInput", "mnuToolsVirtualSignalInput", "mnuLoadNewFirmware",
                             "mnuFormWizard", "mnuCalBLO", "mnuCTCWCalib", "mnuTurretWindCalib", "mnuDebugDebug",
                             "mnuCheckoutCheckout", "mnuGettingStartedTips", "mnuHelpAbout"};
        for (const QString &item : items)
            QTest::newRow(qPrintable(item)) << item;
    }

    // Each item's windows, and the windows and dialogs they lead to.
    void menuItem()
    {
        QFETCH(QString, item);
        QStringList problems;
        const QList<QWidget *> before = ShownWindows::Of(Main());
        ModalWatch modal(Main(), problems, [&](QWidget *w, QStringList &out) {
            // The builder's first screens, one after another.
            if (auto *wizard = qobject_cast<frmWizard *>(w)) {
                // As a first build goes: the default start, then Basic PID.
                QList<int> screens{wizard->CurrentScreen()};
                wizard->CheckBox(0)->setChecked(false);
                for (int choice : {-1, 0, 2}) {
                    if (choice >= 0)
                        BuilderDriver::Choose(*wizard, choice);
                    wizard->CmdNav(3)->click();
                    screens.append(wizard->CurrentScreen());
                    out += Look(wizard, Main(), QStringLiteral("screen %1").arg(wizard->CurrentScreen()));
                }
                if (QSet<int>(screens.begin(), screens.end()).size() != 4)
                    out.append(QStringLiteral("the builder did not go on to its next screens"));
            }
        });
        // The assistants' offer to go online: no, and the note that follows.
        if (item.contains(QLatin1String("Cal")) && !item.contains(QLatin1String("CalInput"))) {
            Messages().Answer(MessageStyle::No);
            Messages().Answer(MessageStyle::Ok);
        }
        Choose(item);
        const QList<QWidget *> opened = Opened(before, !modal.seen.isEmpty());
        QVERIFY2(!opened.isEmpty() || !modal.seen.isEmpty(), "no window opened");
        for (QWidget *w : opened)
            problems += Look(w, Main());

        // What the opened windows lead to.
        for (QWidget *w : opened) {
            if (auto *calcs = qobject_cast<FormAppCalcs *>(w)) {
                for (int k = 1; k < calcs->TabStrip1()->count(); ++k) {
                    calcs->TabStrip1()->setCurrentIndex(k);
                    problems += Look(calcs, Main(), calcs->TabStrip1()->tabText(k));
                }
            } else if (auto *block = qobject_cast<BlockWindow *>(w); block && item == QLatin1String("mnuPIDLoop(1)")) {
                // The parameter editor of one of its values.
                const qsizetype dialogs = modal.seen.size();
                QTest::mouseClick(block->Text1(1), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(modal.seen.size() > dialogs, Measurable::WaitMs);
            } else if (auto *watch = qobject_cast<FormWatch *>(w)) {
                watch->AddWatch(QStringLiteral("Arvex QX"), QVariant(), 376, QStringLiteral("Arvex QX 1"),
                                QStringLiteral("Roll 2 Delayed Tension Enable"));
                auto *list = watch->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
                const QString unsettled = Measurable::Wait(watch);
                const int valueEnd = list->header()->sectionViewportPosition(FormWatch::ColValue)
                    + list->header()->sectionSize(FormWatch::ColValue);
                if (!unsettled.isEmpty())
                    problems.append(QStringLiteral("Watch with an item: ") + unsettled);
                else if (valueEnd > list->viewport()->width())
                    problems.append(QStringLiteral("Watch: the Value column is not shown whole"));
                // Its dialog is modal: the watch on modal windows looks at it.
                const qsizetype dialogs = modal.seen.size();
                watch->PopupCommand(0x6001);
                QTRY_VERIFY_WITH_TIMEOUT(modal.seen.size() > dialogs, Measurable::WaitMs);
            } else if (auto *graph = qobject_cast<FormGraph *>(w)) {
                // Five channels with the longest names there are.
                for (int param : {375, 376, 47, 48, 14}) {
                    std::unique_ptr<QMimeData> mime(ParamDrop::MakeMimeData(param));
                    graph->MSChart1_DragDrop(mime.get());
                }
                problems += Look(graph, Main(), QStringLiteral("five channels"));
            } else if (auto *input = qobject_cast<VirtualInputWindow *>(w)) {
                input->CommandConfigure()->click();
                // A destination with a long name: the caption still shows whole.
                if (auto *signal = qobject_cast<FormVirtualSignalInput *>(input)) {
                    signal->SetDestinationTag(376);
                    signal->HScrollSignal_Change();
                    problems += Look(signal, Main(), QStringLiteral("long caption"));
                }
            } else if (auto *network = qobject_cast<FormNetwork *>(w)) {
                network->CommandFindDevices_Click();
            } else if (auto *checkout = qobject_cast<FormCheckOutMain *>(w)) {
                // The three test windows (their buttons wait for a controller).
                const QList<QWidget *> shown = ShownWindows::Of(Main());
                for (int test = 0; test < 3; ++test)
                    checkout->CommandCheckout_Click(test);
                int tests = 0;
                for (QWidget *t : ShownWindows::Of(Main()))
                    if (!shown.contains(t)) {
                        ++tests;
                        problems += Look(t, Main());
                    }
                QCOMPARE(tests, 3);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A desk of windows of every kind arranged by the Window menu: each lies
    // in the area with its title bar and buttons, its buttons come into view
    // with the focus, and tiled windows do not overlap.
    void arranged_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("cascade") << "mnuWindowCascade";
        QTest::newRow("tile horizontal") << "mnuWindowTileHorizontal";
        QTest::newRow("tile vertical") << "mnuWindowTileVertical";
    }
    void arranged()
    {
        QFETCH(QString, item);
        QMdiArea *area = Main()->MdiArea();
        const QList<QMdiSubWindow *> before = area->subWindowList();
        for (int n = 1; n <= 4; ++n)
            Choose(QStringLiteral("mnuBlockAnalogInput(%1)").arg(n));
        Messages().Answer(MessageStyle::No);
        Messages().Answer(MessageStyle::Ok);
        Choose(QStringLiteral("mnuCTCWCalib"));
        Choose(QStringLiteral("mnuToolsWatchNew"));
        Choose(QStringLiteral("mnuGraph"));
        QList<QMdiSubWindow *> shown;
        const auto opened = [&] {
            shown.clear();
            for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
                if (!before.contains(sub) && sub->isVisible())
                    shown.append(sub);
            return shown.size() == 7;
        };
        QTRY_VERIFY_WITH_TIMEOUT(opened(), Measurable::WaitMs);
        Choose(item);
        // Windows that lay themselves out for their new frames do so once the arranging is done.
        VERIFY_MEASURABLE(Main());
        QStringList problems;
        for (QMdiSubWindow *sub : shown) {
            for (const QString &p : Unreachable(sub, area))
                problems.append(sub->windowTitle() + QStringLiteral(": ") + p);
            if (item != QLatin1String("mnuWindowCascade"))
                for (QMdiSubWindow *other : shown)
                    if (other != sub && other->geometry().intersects(sub->geometry()))
                        problems.append(sub->windowTitle() + QStringLiteral(" overlaps ") + other->windowTitle());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(
            SaveScreenshot(Main(), QStringLiteral("arranged-") + QString(item).remove(QStringLiteral("mnuWindow"))));
    }

    // The prompts of going online and of going offline, and the
    // communication-error window, as the online machine opens them.
    void onlinePrompts()
    {
        QStringList problems;
        const auto look = [&](QWidget *w) {
            w->show();
            problems += Look(w, Main());
            w->close();
        };
        FormSelectCommMode mode(Main());
        look(&mode);
        FormReadWritePrompt readWrite(Main());
        look(&readWrite);
        FormVersionConflict notice(Main());
        look(&notice);
        FormMakeParamsPerm permanent(Main());
        look(&permanent);
        FormProgressBar progress(Main());
        progress.setWindowTitle(QStringLiteral("Writing Parameters to Arvex QX 1"));
        look(&progress);
        FormCommError::ShowReport(Main(), QStringLiteral("Communication error with Arvex QX 1 at address 1."));
        QTRY_VERIFY_WITH_TIMEOUT(FormCommError::Loaded() && FormCommError::Loaded()->isVisible(), Measurable::WaitMs);
        problems += Look(FormCommError::Loaded(), Main());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

ARVEX_TEST_MAIN_ON_SCREEN(TestEveryWindowReadable, 1280, 800)
#include "tst_EveryWindowReadable.moc"
