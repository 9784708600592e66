// The calibration assistants can be read: each, opened from a normally
// started main window through its QX Calibrators item on a device wired for
// it, shows every step (the turret winder in its loadcell and its dancer
// variant, the diameter step with each method) with every text whole and no
// two texts on each other, in a window that fits a 1280x800 screen. With
// ARVEXQX_SCREENSHOTS naming a folder, each step's picture goes there (of the
// turret's dancer variant only the steps the variant changes). The hints of
// the system information stand where they help.

#include "AssistantSteps.h"
#include "BlockParameters.h"
#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "Measurable.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "TextFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace MainFixture;

namespace {

// A 1280x800 screen less a panel and the main window's title bar.
constexpr int ScreenWidth = 1280;
constexpr int WorkAreaHeight = 800 - 48;
constexpr int TitleBarHeight = 32;
using BlockParameters::AppCalculators::DiameterSelect;

using Params = QMap<int, qint32>;
using Tabs = QList<int>;

// The assistant of menu item `item`, opened offline (the prompt answered No).
CalibrationAssistant *OpenAssistant(Window &win, const QString &item)
{
    Messages().Answer(MessageStyle::No);
    Messages().Answer(MessageStyle::Ok);
    win->TriggerItem(item);
    QMdiSubWindow *sub = win->MdiArea()->currentSubWindow();
    return sub ? qobject_cast<CalibrationAssistant *>(sub->widget()) : nullptr;
}

} // namespace

class TestAssistantTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void everyStepReadsWhole_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<Tabs>("pictured"); // empty: every step
        // Each device wired as the builder wires the application, with a loadcell where it may have one.
        QTest::newRow("brake letoff") << "mnuCalBLO" << Params{{19, 522}, {39, 190}, {68, 504}, {42, 198}, {40, 478}}
                                      << "calibrate-brake-letoff" << Tabs{};
        QTest::newRow("ctcw") << "mnuCTCWCalib"
                              << Params{{21, 267}, {39, 190}, {67, 383}, {68, 198}, {102, 277}, {194, 4000}, {40, 478}}
                              << "calibrate-ctcw" << Tabs{};
        QTest::newRow("turret winder, loadcell")
            << "mnuTurretWindCalib" << Params{{19, 371}, {40, 360}, {67, 190}, {176, 359}, {194, 4800}}
            << "calibrate-turret-winder-loadcell" << Tabs{};
        // The dancer variant with the loading signal: its longer instruction and the tension setpoint row.
        QTest::newRow("turret winder, dancer")
            << "mnuTurretWindCalib" << Params{{19, 371}, {40, 360}, {67, 190}, {176, 0}, {113, 206}, {194, 4800}}
            << "calibrate-turret-winder-dancer"
            << Tabs{TurretStep::WinderInfo, TurretStep::Loadcell, TurretStep::Dancer, TurretStep::DancerAdjustments,
                    TurretStep::LoadcellAdjustments};
    }
    void everyStepReadsWhole()
    {
        QFETCH(QString, item);
        QFETCH(Params, params);
        QFETCH(QString, picture);
        QFETCH(Tabs, pictured);
        Window win;
        QVERIFY(win.Start());
        for (auto p = params.cbegin(); p != params.cend(); ++p)
            win.Device()->SetParamValue(p.key(), p.value());
        CalibrationAssistant *w = OpenAssistant(win, item);
        QVERIFY(w);
        VERIFY_MEASURABLE(w);
        const QWidget *sub = w->parentWidget();

        // The child window fits the main window's area on the screen.
        const int chrome = win->height() - win->MdiArea()->height();
        QVERIFY2(sub->width() <= ScreenWidth && sub->height() + chrome + TitleBarHeight <= WorkAreaHeight,
                 qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));

        QStringList problems;
        const auto look = [&](int tab, const QString &shown) {
            // The step's rules (skip notes, variant texts) apply at the screen timer's tick.
            w->tmrUpdateScreen_Timer();
            for (const QString &p : TextFit::Problems(w))
                problems << shown + QStringLiteral(": ") + p;
            if (pictured.isEmpty() || pictured.contains(tab))
                QVERIFY(SaveScreenshot(w, picture + QLatin1Char('-') + shown));
        };
        const int diameterTab = w->Design().diameterTab;
        for (int tab = 1; tab <= w->TabStrip()->TabCount(); ++tab) {
            const QString shown = QStringLiteral("%1").arg(tab, 2, 10, QLatin1Char('0'));
            if (tab != diameterTab) {
                w->TabStrip()->SelectTab(tab);
                look(tab, shown);
                continue;
            }
            for (int method = 0; method <= 4; ++method) {
                win.Device()->SetParamValue(DiameterSelect, method);
                w->TabStrip()->SelectTab(tab);
                look(tab, shown + QStringLiteral("-method%1").arg(method));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void systemInfoHints_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("step");
        QTest::newRow("ctcw") << "mnuCTCWCalib" << int(CtcwStep::SystemInfo);
        QTest::newRow("turret winder") << "mnuTurretWindCalib" << int(TurretStep::WinderInfo);
        QTest::newRow("brake letoff") << "mnuCalBLO" << int(BrakeStep::SystemInfo);
    }
    void systemInfoHints()
    {
        QFETCH(QString, item);
        QFETCH(int, step);
        Window win;
        QVERIFY(win.Start());
        CalibrationAssistant *w = OpenAssistant(win, item);
        QVERIFY(w);
        w->TabStrip()->SelectTab(step);
        VERIFY_MEASURABLE(w);
        const auto inWindow = [&](const QWidget *c) { return QRect(c->mapTo(w, QPoint(0, 0)), c->size()); };
        const auto labelled = [&](const QString &text) -> QLabel * {
            for (QLabel *l : w->Page(2)->findChildren<QLabel *>())
                if (l->text() == text)
                    return l;
            return nullptr;
        };
        if (item == QLatin1String("mnuCalBLO")) {
            // The limit of the required tension on a line of its own, under its caption.
            const QLabel *caption = labelled(QStringLiteral("1.4) Maximum Tension Required:"));
            const QLabel *limit = labelled(QStringLiteral("(must be <= Max Tension Available)"));
            QVERIFY(caption && limit);
            QVERIFY(inWindow(limit).top() > inWindow(caption).bottom());
            QVERIFY(inWindow(limit).top() < inWindow(caption).bottom() + 2 * caption->height());
            return;
        }
        // The gearing efficiency box says, beside it and in its tool tip, that it takes a fraction.
        const QLineEdit *efficiency = w->ControlAs<QLineEdit>(QStringLiteral("txtCalc(5)"));
        const QLabel *hint = w->ControlAs<QLabel>(QStringLiteral("LabelEfficiencyHint"));
        QVERIFY(efficiency && hint);
        QVERIFY(hint->text().contains(QLatin1String("fraction")));
        QVERIFY(efficiency->toolTip().contains(QLatin1String("fraction")));
        const QRect box = inWindow(efficiency);
        QVERIFY(inWindow(hint).left() > box.right()
                && inWindow(hint).intersects(QRect(0, box.top(), w->width(), box.height())));
    }
};

ARVEX_TEST_MAIN(TestAssistantTextFit)
#include "tst_AssistantTextFit.moc"
