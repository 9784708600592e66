// The readability check used by the window tests: it finds cut labels, wrapped
// labels short of a line, cut buttons and group titles, texts running out of
// their container, overlapping text widgets, captions cut in their title bar
// and child windows cut by their frame, and passes a sound layout.

#include "TestMain.h"
#include "TextFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

class TestTextFit : public QObject
{
    Q_OBJECT

    static QString Sentence()
    {
        return QStringLiteral("Enter the largest tension the machine may ever put on the web");
    }

private slots:
    void soundLayoutPasses()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *wrapped = new QLabel(Sentence());
        wrapped->setWordWrap(true);
        layout->addWidget(wrapped);
        layout->addWidget(new QLabel(QStringLiteral("Maximum Tension Required:")));
        layout->addWidget(new QLineEdit);
        layout->addWidget(new QCheckBox(QStringLiteral("Show Tips at Startup")));
        auto *box = new QGroupBox(QStringLiteral("Diameter Method"));
        (new QVBoxLayout(box))->addWidget(new QPushButton(QStringLiteral("&Clear Processed Blocks")));
        layout->addWidget(box);
        window.resize(240, window.heightForWidth(240));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = TextFit::Problems(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void cutTextsAreFound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("label") << "label";
        QTest::newRow("wrapped label") << "wrapped";
        QTest::newRow("button") << "button";
        QTest::newRow("check box") << "check";
        QTest::newRow("group title") << "group";
        QTest::newRow("runs out of its frame") << "outside";
    }
    void cutTextsAreFound()
    {
        QFETCH(QString, kind);
        QWidget window;
        window.resize(400, 300);
        QWidget *w = nullptr;
        if (kind == QLatin1String("label")) {
            w = new QLabel(QStringLiteral("Maximum Motor Torque Available:"), &window);
            w->setGeometry(10, 10, 60, 20);
        } else if (kind == QLatin1String("wrapped")) {
            auto *label = new QLabel(Sentence(), &window);
            label->setWordWrap(true);
            label->setGeometry(10, 10, 150, label->fontMetrics().height() + 2);
            w = label;
        } else if (kind == QLatin1String("button")) {
            w = new QPushButton(QStringLiteral("Clear Processed Blocks"), &window);
            w->setGeometry(10, 10, 60, 30);
        } else if (kind == QLatin1String("check")) {
            w = new QCheckBox(QStringLiteral("Show Tips at Startup"), &window);
            w->setGeometry(10, 10, 50, 24);
        } else if (kind == QLatin1String("group")) {
            w = new QGroupBox(QStringLiteral("Percentage Dia Torque Trim"), &window);
            w->setGeometry(10, 10, 50, 80);
        } else {
            auto *frame = new QGroupBox(&window);
            frame->setGeometry(10, 10, 100, 60);
            w = new QLabel(QStringLiteral("Timer Status"), frame);
            w->setGeometry(70, 20, 200, 20);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = TextFit::Problems(&window);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(QLatin1String(w->metaObject()->className())), qPrintable(problems.first()));
    }

    void overlapsAreFound()
    {
        QWidget window;
        window.resize(400, 200);
        auto *caption = new QLabel(QStringLiteral("surface speed"), &window);
        caption->setGeometry(10, 10, 150, 20);
        auto *box = new QLineEdit(&window);
        box->setGeometry(60, 12, 80, 22);
        // A long label whose text ends before the box does not overlap it.
        auto *shortText = new QLabel(QStringLiteral("Gear"), &window);
        shortText->setGeometry(10, 60, 300, 20);
        auto *right = new QLineEdit(&window);
        right->setGeometry(200, 60, 80, 22);
        // Hidden widgets do not count.
        auto *hidden = new QLabel(QStringLiteral("hidden caption"), &window);
        hidden->setGeometry(10, 10, 150, 20);
        hidden->hide();
        // Nor do frames moved out of sight, however their texts lie.
        for (int k = 0; k < 2; ++k) {
            auto *parked = new QGroupBox(QStringLiteral("Method"), &window);
            parked->setGeometry(-20000, 0, 100, 60);
            (new QLabel(QStringLiteral("a caption far too long for its label"), parked))->setGeometry(5, 20, 20, 20);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = TextFit::Problems(&window);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().startsWith(QLatin1String("overlap:")));
        QVERIFY(problems.first().contains(QLatin1String("surface speed")));
    }

    // A window is measured as the user sees it, once shown and laid out: a
    // text made longer a moment before in the room its layout then gives it;
    // a window hidden is one problem, not a window without any.
    void measuredOnceShownAndLaidOut()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Gear"));
        layout->addWidget(label);
        window.show();
        QVERIFY(TextFit::Problems(&window).isEmpty());
        // The layout gives the longer text its room at its next turn.
        label->setText(Sentence());
        QVERIFY(label->width() < label->sizeHint().width());
        const QStringList problems = TextFit::Problems(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(label->width() >= label->sizeHint().width());
        window.hide();
        QCOMPARE(TextFit::Problems(&window).size(), 1);
    }

    // A caption too long for its window's title bar, alone and as a child
    // window; a child window whose frame is smaller than the window.
    void captionsAndFramesAreFound()
    {
        const QString caption = QStringLiteral("Arvex QX 1 : (376) Roll 2 Delayed Tension Enable=False");
        QWidget top;
        top.setWindowTitle(caption);
        top.resize(160, 60);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QStringList problems = TextFit::Problems(&top);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(QLatin1String("caption")), qPrintable(problems.first()));
        top.resize(top.fontMetrics().horizontalAdvance(caption) * 2 + 200, 60);
        QVERIFY(TextFit::Problems(&top).isEmpty());

        QMdiArea area;
        area.resize(900, 600);
        auto *form = new QWidget;
        form->setWindowTitle(caption);
        QMdiSubWindow *sub = area.addSubWindow(form);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        sub->setGeometry(0, 0, 160, 120);
        QCOMPARE(TextFit::Problems(form).size(), 1);
        sub->setGeometry(0, 0, 800, 120);
        QVERIFY(TextFit::Problems(form).isEmpty());
        form->setMinimumSize(900, 200); // larger than its frame now
        sub->setGeometry(0, 0, 800, 120);
        problems = TextFit::Problems(form);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(QLatin1String("frame cuts")), qPrintable(problems.first()));
    }
};

ARVEX_TEST_MAIN(TestTextFit)
#include "tst_TextFit.moc"
