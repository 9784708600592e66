// The window list (found by caption, no other window active), child windows
// (their frames, a window scrolled in a frame smaller than it, one window
// opened once) and the text-box helpers (select all, range check).

#include "GlobalForms.h"
#include "MDIFormFunctions.h"
#include "Measurable.h"
#include "TestMain.h"
#include "TextBoxFunctions.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <memory>

class TestForms : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> mainWindow;

    static std::unique_ptr<QWidget> form(const QString &caption)
    {
        auto w = std::make_unique<QWidget>();
        w->setWindowTitle(caption);
        MDIFormFunctions::RegisterForm(w.get());
        return w;
    }

private slots:
    void initTestCase()
    {
        mainWindow = form(QStringLiteral("ArvexQX Link"));
        QCOMPARE(MDIFormFunctions::FormAt(0), mainWindow.get());
    }
    void cleanupTestCase() { mainWindow.reset(); }

    void findByCaption()
    {
        auto a1 = form(QStringLiteral("Analog Output 1"));
        auto other = form(QStringLiteral("Network"));
        auto a1again = form(QStringLiteral("Analog Output 1"));
        QCOMPARE(MDIFormFunctions::FormCount(), 4);
        // The later-loaded of two windows with the same caption.
        QCOMPARE(MDIFormFunctions::FindFormByCaption(QStringLiteral("Analog Output 1")), 3);
        QCOMPARE(MDIFormFunctions::FormAt(3), a1again.get());
        QCOMPARE(MDIFormFunctions::FindFormByCaption(QStringLiteral("Network")), 2);
        // Exact comparison only; the main window is never examined.
        QCOMPARE(MDIFormFunctions::FindFormByCaption(QStringLiteral("network")), 0);
        QCOMPARE(MDIFormFunctions::FindFormByCaption(QStringLiteral("Analog Output")), 0);
        QCOMPARE(MDIFormFunctions::FindFormByCaption(QStringLiteral("ArvexQX Link")), 0);

        // A closed (destroyed) window leaves the list; the others move up.
        a1again.reset();
        QCOMPARE(MDIFormFunctions::FormCount(), 3);
        QCOMPARE(MDIFormFunctions::FindFormByCaption(QStringLiteral("Analog Output 1")), 1);
        MDIFormFunctions::RegisterForm(a1.get()); // listed once only
        QCOMPARE(MDIFormFunctions::FormCount(), 3);
        QCOMPARE(MDIFormFunctions::FormAt(7), nullptr);
    }

    // A child window is deleted when its frame closes; a fixed frame has no
    // maximise box; without an area the window stays apart.
    void childFrames()
    {
        QMdiArea area;
        QPointer<QWidget> resizable = new QWidget;
        QPointer<QWidget> fixed = new QWidget;
        QMdiSubWindow *resizableFrame = MDIFormFunctions::AddChild(&area, resizable);
        QMdiSubWindow *fixedFrame = MDIFormFunctions::AddFixedChild(&area, fixed);
        QVERIFY(resizableFrame && fixedFrame);
        QCOMPARE(resizableFrame->widget(), resizable.data());
        QVERIFY(resizableFrame->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!(fixedFrame->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(fixedFrame->windowFlags() & Qt::WindowMinimizeButtonHint);
        for (QMdiSubWindow *frame : {resizableFrame, fixedFrame}) {
            frame->show();
            QVERIFY(frame->close());
        }
        QTRY_VERIFY(!resizable && !fixed);
        QVERIFY(area.subWindowList().isEmpty());

        QWidget apart;
        QCOMPARE(MDIFormFunctions::AddChild(nullptr, &apart), nullptr);
        QCOMPARE(apart.parentWidget(), nullptr);
    }

    // A window of which one is open: asked for again, the same window comes
    // forward in its one frame; once closed, a new one is made, at its own size.
    void findOrOpen()
    {
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        QPointer<QWidget> loaded;
        int made = 0;
        const auto open = [&] {
            return MDIFormFunctions::FindOrOpen(&area, loaded.data(), [&] {
                ++made;
                loaded = new QWidget;
                loaded->resize(321, 123);
                return loaded.data();
            });
        };
        QWidget *first = open();
        QVERIFY(first && first->isVisible());
        VERIFY_MEASURABLE(first);
        QCOMPARE(area.activeSubWindow()->widget(), first);
        QCOMPARE(first->size(), QSize(321, 123));

        QMdiSubWindow *other = MDIFormFunctions::AddChild(&area, new QWidget);
        other->show();
        area.setActiveSubWindow(other);
        QCOMPARE(open(), first);
        QCOMPARE(area.activeSubWindow()->widget(), first);
        QCOMPARE(area.subWindowList().size(), 2);
        QCOMPARE(made, 1);

        QVERIFY(first->parentWidget()->close());
        QTRY_VERIFY(!loaded);
        QWidget *second = open();
        QVERIFY(second && second != first);
        QCOMPARE(made, 2);
        QCOMPARE(area.subWindowList().size(), 2);
    }

    // A frame smaller than its window scrolls it below the title bar (the
    // window masked to what shows, the frame's own scroll bars beside it);
    // made large again, the window fills it with no bar and no mask left. A
    // frame fitted to its window (adjustSize) shows it whole, also one of a
    // fixed size without a layout.
    void childFrameScrollsOnlyWhileSmaller_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("laid out") << false;
        QTest::newRow("fixed size") << true;
    }
    void childFrameScrollsOnlyWhileSmaller()
    {
        QFETCH(bool, fixed);
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        auto *window = new QWidget;
        const QSize least(420, 320);
        QPushButton *corner = nullptr;
        if (fixed) {
            window->setFixedSize(least);
            corner = new QPushButton(QStringLiteral("Close"), window);
            corner->setGeometry(least.width() - 80, least.height() - 30, 70, 24);
        } else {
            auto *grid = new QGridLayout(window);
            for (int k = 0; k < 4; ++k)
                grid->addWidget(new QLineEdit, k, 0);
            corner = new QPushButton(QStringLiteral("Close"));
            grid->addWidget(corner, 4, 1);
            window->setMinimumSize(least);
        }
        QMdiSubWindow *frame = MDIFormFunctions::AddChild(&area, window);
        frame->adjustSize();
        frame->show();
        VERIFY_MEASURABLE(window);
        const auto noBars = [&] {
            for (const QScrollBar *bar : frame->findChildren<QScrollBar *>())
                if (bar->isVisible())
                    return false;
            return true;
        };
        QVERIFY(frame->contentsRect().contains(window->geometry()));
        QVERIFY(window->width() >= least.width() && window->height() >= least.height());
        QVERIFY(noBars());

        frame->resize(200, 160);
        QCOMPARE(window->size(), least);
        QVERIFY(!noBars());
        QVERIFY(!window->mask().isEmpty());
        // The title bar stays the frame's.
        QCOMPARE(frame->childAt(frame->width() / 2, frame->contentsRect().top() / 2), nullptr);
        // Tab onto the button in the far corner: it comes into view.
        area.setActiveSubWindow(frame);
        corner->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), corner);
        const QRect button(corner->mapTo(frame, QPoint(0, 0)), corner->size());
        QVERIFY(frame->contentsRect().contains(button));
        QCOMPARE(frame->childAt(button.center()), corner);

        frame->resize(700, 560);
        QVERIFY(noBars());
        QVERIFY(window->mask().isEmpty());
        QCOMPARE(window->pos(), frame->contentsRect().topLeft());
        if (!fixed)
            QCOMPARE(window->size(), frame->contentsRect().size());
    }

    void noOtherFormActive()
    {
        mainWindow->show();
        QVERIFY(Global::NoOtherFormActive(mainWindow.get()));

        auto second = form(QStringLiteral("Network"));
        QVERIFY(Global::NoOtherFormActive(mainWindow.get())); // loaded but hidden
        second->show();
        QVERIFY(!Global::NoOtherFormActive(mainWindow.get()));
        QVERIFY(!Global::NoOtherFormActive(second.get())); // the main window counts too
        second->setEnabled(false);
        QVERIFY(Global::NoOtherFormActive(mainWindow.get()));
        second->setEnabled(true);

        // A modal window blocks the others as if they were disabled.
        auto modal = std::make_unique<QDialog>();
        MDIFormFunctions::RegisterForm(modal.get());
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        QVERIFY(Global::NoOtherFormActive(modal.get()));
        QVERIFY(!Global::NoOtherFormActive(mainWindow.get()));
        modal.reset();
        QVERIFY(!Global::NoOtherFormActive(mainWindow.get()));
        mainWindow->hide();
    }

    void selectAllText()
    {
        QLineEdit box(QStringLiteral("12.5"));
        box.setSelection(1, 1);
        TextBoxFunctions::SelectAllText(&box);
        QCOMPARE(box.selectionStart(), 0);
        QCOMPARE(box.selectedText(), QStringLiteral("12.5"));
        QLineEdit empty;
        TextBoxFunctions::SelectAllText(&empty);
        QVERIFY(!empty.hasSelectedText());
    }

    void validateRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("minimum") << "3" << true;
        QTest::newRow("maximum") << "50" << true;
        QTest::newRow("inside, decimals") << "49.5" << true;
        QTest::newRow("blanks around") << " 10 " << true;
        QTest::newRow("below") << "2" << false;
        QTest::newRow("above") << "51" << false;
        QTest::newRow("just above") << "50.01" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("comma decimal") << "4,5" << false;
        QTest::newRow("too large to read") << "1e400" << false;
        QTest::newRow("hex too large") << "&H1FFFFFFFF" << false;
        QTest::newRow("hex inside") << "&H10" << true;
    }
    void validateRange()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        auto &fake = ScriptedMessages::Instance();
        fake.Clear();
        QLineEdit box(text);
        QCOMPARE(TextBoxFunctions::ValidateRange(&box, QStringLiteral("Retry Level"), 3, 50), ok);
        QCOMPARE(box.text(), text);
        if (ok) {
            QCOMPARE(fake.Count(), 0);
        } else {
            QCOMPARE(fake.Count(), 1);
            QCOMPARE(fake.Last().text,
                     QStringLiteral("Please enter a numeric value between\r\n3 and 50 for Retry Level."));
            QCOMPARE(fake.Last().style, 48);
            QCOMPARE(fake.Last().caption, QStringLiteral("ArvexQX Link"));
        }
    }
};

ARVEX_TEST_MAIN(TestForms)
#include "tst_Forms.moc"
