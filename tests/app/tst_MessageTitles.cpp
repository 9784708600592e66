// Messages as the program's own message box shows them, from a normally
// started main window: a message given no caption carries the program title
// (the chart's export, the builder's cancel), a caption given is kept,
// every box is wide enough for its caption, and a path a message names stays
// on one line of the box and is copied (Ctrl+C) as the path itself.

#include "FormGraph.h"
#include "MainWindowFixture.h"
#include "MessageBoxHost.h"
#include "PathFunctions.h"
#include "TestMain.h"
#include "WindowFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>

using namespace MainFixture;

namespace {

struct Shown
{
    QString title;
    QString text;
    int width = 0;
    int captionNeeds = 0;
};

// Answers every message box that comes up (with its Escape button) after
// noting what it showed; closes any other modal window as Cancel.
class BoxWatch
{
public:
    BoxWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes.append({box->windowTitle(), box->text(), box->width(), WindowFit::CaptionWidth(box)});
                if (QAbstractButton *escape = box->escapeButton())
                    escape->click();
                else
                    box->buttons().constFirst()->click();
            } else {
                modal->close();
            }
        });
        m_timer.start(20);
    }
    QList<Shown> boxes;

private:
    QTimer m_timer;
};

} // namespace

class TestMessageTitles : public QObject
{
    Q_OBJECT

    MessageBoxHost host;
    MessageHost *previous = nullptr;

private slots:
    void initTestCase()
    {
        InstallOnce();
        previous = Global::SetMessageHost(&host);
    }
    void cleanupTestCase() { Global::SetMessageHost(previous); }
    void init() { Reset(); }

    void fromTheMenus_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("chart export") << "mnuGraph"
                                      << "Data was exported to ";
        QTest::newRow("builder cancelled") << "mnuFormWizard"
                                           << "Wizard was cancelled by user.";
    }
    void fromTheMenus()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        BoxWatch watch; // outlives the window: its shut-down may ask too
        Window win;
        QVERIFY(win.Start());
        win->show();
        win->MenuItem(item)->trigger();
        if (FormGraph *graph = FormGraph::Loaded())
            graph->ToolbarButton(QStringLiteral("Export"))->trigger();
        QTRY_VERIFY(!watch.boxes.isEmpty());
        const Shown &box = watch.boxes.constFirst();
        QVERIFY2(box.text.startsWith(text), qPrintable(box.text));
        QCOMPARE(box.title, Global::ProgramTitle());
        QVERIFY(box.width >= box.captionNeeds);
        if (FormGraph *graph = FormGraph::Loaded())
            graph->close();
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("none") << QString() << Global::ProgramTitle();
        QTest::newRow("empty") << QStringLiteral("") << Global::ProgramTitle();
        QTest::newRow("its own") << QStringLiteral("Clearing Arvex QX Firmware")
                                 << QStringLiteral("Clearing Arvex QX Firmware");
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        BoxWatch watch;
        QCOMPARE(Global::ShowMessage(QStringLiteral("A"), MessageStyle::OkOnly, caption), int(MessageStyle::Ok));
        QCOMPARE(watch.boxes.size(), 1);
        QCOMPARE(watch.boxes[0].title, title);
        // A one-letter text would make a box too narrow for the caption.
        QVERIFY(watch.boxes[0].width >= watch.boxes[0].captionNeeds);
    }

    // A path named in a message stays on one line of the box, wherever the
    // box wraps its text: not broken at a blank, a hyphen or a slash. The
    // message is given at each of a run of places further along the text.
    void pathStaysOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::newRow("the update's question, a port with blanks")
            << QStringLiteral("You are about to update the controller's firmware. The program will go offline: the "
                              "update uses the serial port %1.")
            << QStringLiteral("~/a long folder/with blanks in it/port");
        QTest::newRow("a lost line, an adapter by id")
            << QStringLiteral("The line to the controller was lost; the command has ended.\r\nSerial port %1: the "
                              "line has gone (adapter unplugged or far end closed)")
            << QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        QTest::newRow("a file, blanks after hyphens")
            << QStringLiteral("The data could not be exported to %1: the Read Only attribute is set")
            << QStringLiteral("/home/a-user/my data - copy/Data Log - 2.csv");
    }
    void pathStaysOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        const QString shownPath = PathFunctions::ShownWhole(PathFunctions::Unbreakable(path));
        int wrapped = 0;
        for (int words = 0; words < 24; ++words) {
            const QString message =
                QStringLiteral("word ").repeated(words) + text.arg(PathFunctions::Unbreakable(path));
            QStringList lines;
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                QVERIFY(QTest::qWaitForWindowExposed(box));
                const QLabel *label = nullptr;
                for (const QLabel *l : box->findChildren<QLabel *>())
                    label = l->text() == box->text() ? l : label;
                QVERIFY(label);
                // The lines as the box lays its text out.
                const auto *document = label->findChild<QTextDocument *>();
                QVERIFY(document);
                for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                    for (int i = 0; i < block.layout()->lineCount(); ++i) {
                        const QTextLine line = block.layout()->lineAt(i);
                        lines.append(block.text().mid(line.textStart(), line.textLength()));
                    }
                box->escapeButton()->click();
            });
            Global::ShowMessage(message, MessageStyle::OkOnly, QString());
            QVERIFY(!lines.isEmpty());
            wrapped += lines.size() > text.count(QLatin1Char('\n')) + 1 ? 1 : 0;
            const auto whole = [&](const QString &line) { return line.contains(shownPath); };
            QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), whole),
                     qPrintable(PathFunctions::Breakable(lines.join(QStringLiteral(" | ")))));
        }
        // The box did wrap the text, at many places.
        QVERIFY(wrapped > 12);
    }

    // The box's text selected and copied as a user does (Ctrl+C in it).
    void copiedPathIsThePath()
    {
        const QString path = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        const QString text = QStringLiteral("The serial port %1 is in use.");
        QString copied;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QLabel *label = nullptr;
            for (QLabel *l : box->findChildren<QLabel *>())
                label = l->text() == box->text() ? l : label;
            QVERIFY(label);
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            label->setSelection(0, int(label->text().size()));
            label->setFocus();
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            copied = QGuiApplication::clipboard()->text();
            box->escapeButton()->click();
        });
        Global::ShowMessage(text.arg(PathFunctions::Unbreakable(path)), MessageStyle::OkOnly, QString());
        QCOMPARE(copied, text.arg(path));
    }
};

ARVEX_TEST_MAIN(TestMessageTitles)
#include "tst_MessageTitles.moc"
