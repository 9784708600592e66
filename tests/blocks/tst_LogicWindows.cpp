// The reference-select switch and its stepping, the logic-gate pictures and
// layouts, and the turret and brake-letoff rows.
#include "BlockControls.h"
#include "BlockFixture.h"
#include "BlockWindows.h"
#include "FormBrakeLetoff.h"
#include "FormLogicGate.h"
#include "FormPIDQXRefSel.h"
#include "FormQXTurretLogic.h"
#include "GatePictures.h"
#include "TestMain.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>

using namespace BlockFixture;

namespace {

struct SwitchAt
{
    int lever, x, y;
};

// Reads the picture's named properties "Lever.Y1", "Switch.X1" and "Switch.Y1" in that order and
// turns each into an int, which matches the field order of SwitchAt's braced initializer.
SwitchAt Drawn(const BlockWindow &w)
{
    return {w.Picture(QStringLiteral("Lever.Y1")).toInt(), w.Picture(QStringLiteral("Switch.X1")).toInt(),
            w.Picture(QStringLiteral("Switch.Y1")).toInt()};
}

// The parameters of a column of rows, top to bottom (rows whose box starts at `left`).
QList<int> Column(const BlockWindow &w, int left)
{
    // Each pair is (box top, label tag), so sorting by the pair puts the rows in screen order;
    // rows at the same height fall back to tag order.
    QList<std::pair<int, int>> rows;
    // Only rows whose value box starts exactly at `left` belong to the column, so the caller must
    // pass the same pixel value the window uses, converted from twips.
    for (int i = 0; i < w.RowCount(); ++i)
        if (w.Text1(i)->x() == left) {
            // The label stands beside its own box.
            if (w.Label1(i)->y() != w.Text1(i)->y())
                return {};
            rows.append({w.Text1(i)->y(), w.Label1(i)->Tag()});
        }
    // std::pair compares its first member and then its second, so a row's y decides its place
    // before its tag does.
    std::sort(rows.begin(), rows.end());
    QList<int> out;
    for (const auto &r : rows)
        out.append(r.second);
    return out;
}

// A pixel counts as drawn when its alpha is above 128; x and y must lie inside the image.
bool Opaque(const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)) > 128; }

} // namespace

// QTest::addColumn<SwitchAt> and QFETCH need the type known to Qt's meta-type system.
Q_DECLARE_METATYPE(SwitchAt)

class TestLogicWindows : public QObject
{
    Q_OBJECT
    TestFrame frame;

private slots:
    // The shared frame is set up once for the class, then prepared and cleaned around each test
    // function and each data row.
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // s = LSB + 2 MSB moves the lever and the blade; any other s leaves them
    // where the last selection put them (here s = 3).
    void refSelSwitch_data()
    {
        QTest::addColumn<int>("msb");
        QTest::addColumn<int>("lsb");
        QTest::addColumn<SwitchAt>("at");
        // The selection is s = 2 * msb + lsb, so each row's name follows from its two values; for
        // example, msb 1 and lsb 0 give s = 2.
        QTest::newRow("s = 0") << 0 << 0 << SwitchAt{1740, 4740, 1500};
        QTest::newRow("s = 1") << 0 << 1 << SwitchAt{1980, 4620, 1860};
        QTest::newRow("s = 2") << 1 << 0 << SwitchAt{2100, 4620, 2220};
        QTest::newRow("s = 3") << 1 << 1 << SwitchAt{2400, 4800, 2580};
        // msb 1 and lsb 2 give s = 4, which is outside 0 to 3, so the expected position is the one
        // left by the first refresh at s = 3.
        QTest::newRow("s = 4 stays") << 1 << 2 << SwitchAt{2400, 4800, 2580};
        // msb 0 and lsb -1 give s = -1, which is also outside the range and keeps the s = 3
        // position.
        QTest::newRow("s = -1 stays") << 0 << -1 << SwitchAt{2400, 4800, 2580};
    }
    void refSelSwitch()
    {
        QFETCH(int, msb);
        QFETCH(int, lsb);
        QFETCH(SwitchAt, at);
        // Selectors shown with a decimal, so no box reads its value as a bare number.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[214].attributes = 1;
            rows[215].attributes = 1;
        });
        // Both selectors start at 1, so s = 3, and a refresh draws that position; the "stays" rows
        // depend on this picture being drawn before the values change.
        device->SetParamUpdate(214, 1);
        device->SetParamUpdate(215, 1);
        // Instance 2 reads selectors 214 and 215; the instance-1 tests below use 207 and 208.
        FormPIDQXRefSel window(2);
        window.TimerUpdateScreen_Timer();
        device->SetParamUpdate(214, msb);
        device->SetParamUpdate(215, lsb);
        window.TimerUpdateScreen_Timer();
        // SwitchAt has no equality operator, so its three fields are compared one at a time.
        const SwitchAt drawn = Drawn(window);
        QCOMPARE(drawn.lever, at.lever);
        QCOMPARE(drawn.x, at.x);
        QCOMPARE(drawn.y, at.y);
        // The selection follows the values, not the boxes' texts.
        QCOMPARE(window.Text1(1)->text(), QString::number(lsb / 10.0, 'f', 1));
    }

    // Each double click steps 0, 1, 2, 3, 0; a selection out of 0 to 3 starts again at 0.
    void refSelStepping_data()
    {
        QTest::addColumn<int>("msb");
        QTest::addColumn<int>("lsb");
        QTest::addColumn<int>("nextMsb");
        QTest::addColumn<int>("nextLsb");
        // For s from 0 to 3, the next selection is (s + 1) mod 4, split back into words; for
        // example, "2 to 3" goes from msb 1, lsb 0 to msb 1, lsb 1.
        QTest::newRow("0 to 1") << 0 << 0 << 0 << 1;
        QTest::newRow("1 to 2") << 0 << 1 << 1 << 0;
        QTest::newRow("2 to 3") << 1 << 0 << 1 << 1;
        QTest::newRow("3 to 0") << 1 << 1 << 0 << 0;
        QTest::newRow("4 to 0") << 1 << 2 << 0 << 0;
        QTest::newRow("-1 to 0") << 0 << -1 << 0 << 0;
        // msb -1 and lsb 0 give s = -2, which is outside the range, so the step restarts at 0.
        QTest::newRow("-2 to 0") << -1 << 0 << 0 << 0;
    }
    void refSelStepping()
    {
        QFETCH(int, msb);
        QFETCH(int, lsb);
        QFETCH(int, nextMsb);
        QFETCH(int, nextLsb);
        ClassQXPID *device = CurrentDevice();
        device->SetParamUpdate(207, msb);
        device->SetParamUpdate(208, lsb);
        FormPIDQXRefSel window(1);
        window.TimerUpdateScreen_Timer();
        // Area(0) must be the picture named Image1 and must offer the hint and hand cursor before
        // the double click is sent to it.
        QWidget *image1 = window.Area(0);
        QCOMPARE(image1->objectName(), QStringLiteral("Image1"));
        QCOMPARE(image1->toolTip(), QStringLiteral("Double Click to Actuate"));
        QCOMPARE(image1->cursor().shape(), Qt::PointingHandCursor);
        // The double click writes both selectors at once without a refresh, and it must raise no
        // message.
        QTest::mouseDClick(image1, Qt::LeftButton);
        QCOMPARE(device->ParamValue(207), nextMsb);
        QCOMPARE(device->ParamValue(208), nextLsb);
        QCOMPARE(MessageTexts(), QStringList());
        // The picture follows at the next refresh.
        window.TimerUpdateScreen_Timer();
        // The lever's Y1 is looked up by the new s in the same values as the refSelSwitch table;
        // for example, "3 to 0" gives index 0 and so 1740.
        QCOMPARE(Drawn(window).lever, (QList<int>{1740, 1980, 2100, 2400}).at(2 * nextMsb + nextLsb));
    }

    // Four steps from 0 come round to 0 again.
    void refSelFullRound()
    {
        // No refresh happens and no mouse event is sent: Area_DblClick(0) is called directly, so
        // this checks only the stepping from the device's starting values.
        ClassQXPID *device = CurrentDevice();
        FormPIDQXRefSel window(1);
        QList<int> seen;
        // After each step, s is rebuilt from the two selectors, so the list shows the whole cycle
        // 1, 2, 3, 0.
        for (int k = 0; k < 4; ++k) {
            window.Area_DblClick(0);
            seen.append(2 * device->ParamValue(207) + device->ParamValue(208));
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3, 0}));
    }

    // A linked selector takes the hand and the hint away and refuses the
    // step; a stop-only or read-only one keeps them (they look at links
    // only) but still refuses. Nothing is shown.
    void refSelRefused_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<bool>("linked");
        // Going by the row names, attributes 16 marks stop-only and 8 read-only; the linked rows
        // keep 0 and get their link from parameter 40 instead.
        QTest::newRow("MSB linked") << 207 << 0 << true;
        QTest::newRow("LSB linked") << 208 << 0 << true;
        QTest::newRow("MSB stop-only, running") << 207 << 16 << false;
        QTest::newRow("LSB stop-only, running") << 208 << 16 << false;
        QTest::newRow("LSB read-only") << 208 << 8 << false;
    }
    void refSelRefused()
    {
        QFETCH(int, param);
        QFETCH(int, attributes);
        QFETCH(bool, linked);
        ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) { rows[param].attributes = attributes; });
        // The device runs in every row, which is what makes the stop-only rows refuse the step.
        device->SetParamUpdate(RUN_MODE_PARAM, 1);
        if (linked)
            device->SetParamValue(40, param);
        // Starting from s = 1, an accepted step would change both words (to MSB 1, LSB 0), so a
        // write to either one would show in the checks below.
        device->SetParamUpdate(207, 0);
        device->SetParamUpdate(208, 1);
        FormPIDQXRefSel window(1);
        window.TimerUpdateScreen_Timer();
        QWidget *image1 = window.Area(0);
        // Only a linked selector loses the hint and gets the arrow cursor; the stop-only and
        // read-only rows keep both.
        QCOMPARE(image1->toolTip(), linked ? QString() : QStringLiteral("Double Click to Actuate"));
        QCOMPARE(image1->cursor().shape(), linked ? Qt::ArrowCursor : Qt::PointingHandCursor);
        QTest::mouseDClick(image1, Qt::LeftButton);
        QCOMPARE(device->ParamValue(207), 0);
        QCOMPARE(device->ParamValue(208), 1);
        QCOMPARE(MessageTexts(), QStringList());
    }

    // Both selectors are checked against their limits before either is
    // written: a refused one leaves the other as it was, with the set's message.
    void refSelBothOrNeither_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        // From s = 1 (MSB 0, LSB 1) the step wants MSB 1, LSB 0.
        QTest::newRow("MSB above its limit") << 207 << 0 << 0;
        // An LSB limited to 1..1 still accepts the current 1 but refuses the wanted 0.
        QTest::newRow("LSB below its limit") << 208 << 1 << 1;
    }
    void refSelBothOrNeither()
    {
        QFETCH(int, refused);
        QFETCH(int, min);
        QFETCH(int, max);
        ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) {
            rows[refused].min = min;
            rows[refused].max = max;
        });
        device->SetParamUpdate(207, 0);
        device->SetParamUpdate(208, 1);
        // Clearing the modified flag first lets the check at the end prove that neither selector
        // was written.
        device->SetSoftwareModifiedFlag(false);
        FormPIDQXRefSel window(1);
        window.Area_DblClick(0);
        QCOMPARE(device->ParamValue(207), 0);
        QCOMPARE(device->ParamValue(208), 1);
        QVERIFY(!device->SoftwareModifiedFlag());
        // The message names the refused parameter; for example, 207 gives "Invalid property value
        // Parameter: 207".
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Invalid property value Parameter: %1").arg(refused)});
    }

    // Every gate function: its picture, its layout, its input captions; a
    // code outside 0 to 22 gets the two-input layout and no picture.
    void gateLayouts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneInput");
        QTest::addColumn<QString>("inputA");
        QTest::addColumn<QString>("inputB");
        // The list is indexed by function code, 0 to 22, and its size bounds the loop that builds
        // the rows.
        const QStringList texts = {"AND",
                                   "NAND",
                                   "OR",
                                   "NOR",
                                   "XOR",
                                   "XNOR",
                                   "NOT",
                                   "Greater Than",
                                   "Greater Than or Equal",
                                   "Less Than",
                                   "Less Than or Equal",
                                   "Equal",
                                   "Not Equal",
                                   "Absolute Value",
                                   "Negative Abs Val",
                                   "Inverter",
                                   "Sum",
                                   "Difference",
                                   "Ratio",
                                   "Filter",
                                   "Set/Reset",
                                   "Positive Edge Latch",
                                   "Negative Edge Latch"};
        for (int code = 0; code < texts.size(); ++code) {
            // Codes 6 (NOT), 13 (Absolute Value), 14 (Negative Abs Val) and 15 (Inverter) take one
            // input.
            const bool one = code == 6 || code == 13 || code == 14 || code == 15;
            // Parameters 383 and 387 are gate 2's inputs (381 + 2 and 385 + 2); code 18 renames
            // input A to Ratio and code 19 renames input B to Filtering.
            QTest::addRow("%d %s", code, qPrintable(texts[code]))
                << code << texts[code] << one << (code == 18 ? "(383) Ratio" : "(383) Input A")
                << (code == 19 ? "(387) Filtering" : "(387) Input B");
        }
        // A code outside the table expects empty text, two inputs and the default captions.
        QTest::newRow("23, outside") << 23 << "" << false << "(383) Input A"
                                     << "(387) Input B";
        QTest::newRow("-1, outside") << -1 << "" << false << "(383) Input A"
                                     << "(387) Input B";
    }
    void gateLayouts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(bool, oneInput);
        QFETCH(QString, inputA);
        QFETCH(QString, inputB);
        // Row 379 is gate 2's Mode (377 + 2); with these attributes its box shows the function's
        // name, whereas gateRows, without them, shows the bare number 17.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[379].attributes = 12 * 32; });
        device->SetParamUpdate(379, code);
        FormLogicGate window(2);
        // The window is shown because isVisible reports true only for widgets inside a shown
        // window.
        window.show();
        // No picture is set before the first refresh.
        QVERIFY(window.ImageLogicGate()->pixmap().isNull());
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(0)->text(), text);
        QCOMPARE(window.OneInput(), oneInput);
        QCOMPARE(window.Label1(1)->text(), inputA);
        QCOMPARE(window.Label1(2)->text(), inputB);
        QCOMPARE(window.Label1(2)->isVisible(), !oneInput);
        QCOMPARE(window.Text1(2)->isVisible(), !oneInput);
        // The one-input layout moves input A down 180 twips (930 against 750) and its box likewise
        // (885 against 705); Line16Y is compared in twips without conversion.
        QCOMPARE(window.Label1(1)->y(), Twips::Px(oneInput ? 930 : 750));
        QCOMPARE(window.Text1(1)->y(), Twips::Px(oneInput ? 885 : 705));
        QCOMPARE(window.Line16Y(), oneInput ? 1020 : 840);
        const QPixmap shown = window.ImageLogicGate()->pixmap();
        // A code outside 0 to 22 must clear the picture; any other code must show exactly the
        // image GatePictures gives for it.
        if (code < 0 || code > 22)
            QVERIFY(shown.isNull());
        else
            QCOMPARE(shown.toImage(), GatePictures::Picture(code).toImage());
    }

    // Each block's rows name its parameters and show their values; Mode holds
    // a function (Difference) that leaves the other rows plain numbers.
    void gateRows_data()
    {
        QTest::addColumn<int>("n");
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("logic gate %d", n) << n;
    }
    void gateRows()
    {
        QFETCH(int, n);
        ClassQXPID *device = CurrentDevice();
        // Gate n's parameters are Mode 377 + n, A 381 + n, B 385 + n and Output 389 + n; for
        // example, n = 4 gives 381, 385, 389 and 393.
        const QList<int> params = {377 + n, 381 + n, 385 + n, 389 + n};
        const QStringList captions = {"Mode", "Input A", "Input B", "Output"};
        // Each input and output holds its own parameter number, so a box that shows a neighbour's
        // value fails the check.
        for (int p : params.mid(1))
            device->SetParamUpdate(p, p);
        // Mode 17 is Difference, a two-input function, so the captions stay "Input A" and "Input
        // B".
        device->SetParamUpdate(params[0], 17);
        FormLogicGate window(n);
        QCOMPARE(window.windowTitle(), QStringLiteral("Logic Gate %1").arg(n));
        QCOMPARE(window.Tag(), QString::number(n));
        QCOMPARE(window.RowCount(), 4);
        window.TimerUpdateScreen_Timer();
        for (int i = 0; i < 4; ++i) {
            const QString prefix = QStringLiteral("(%1) ").arg(params[i]);
            QCOMPARE(window.Label1(i)->Tag(), params[i]);
            QCOMPARE(window.Label1(i)->text(), prefix + captions[i]);
            QCOMPARE(window.Label1(i)->toolTip(), prefix + QStringLiteral("P%1").arg(params[i]));
            QCOMPARE(window.Text1(i)->text(), QString::number(i == 0 ? 17 : params[i]));
            // With default factory attributes, each value box's tag holds the read/write state
            // after the refresh.
            QCOMPARE(window.Text1(i)->Tag(), qint32(ParamStateReadWrite));
        }
    }

    // Changing the function moves the rows and renames the inputs back and forth.
    void gateLayoutFollowsMode()
    {
        ClassQXPID *device = CurrentDevice();
        FormLogicGate window(1);
        window.show();
        // The codes go back and forth and repeat 15, so the test checks both directions of the
        // layout change, a repeated code, and the renames for 18 and 19 being undone by 0.
        for (const int code : {6, 0, 18, 19, 0, 15, 15, 0}) {
            device->SetParamUpdate(378, code);
            window.TimerUpdateScreen_Timer();
            // Only 6 and 15 of the one-input codes appear in this sequence.
            const bool one = code == 6 || code == 15;
            QCOMPARE(window.Text1(1)->y(), Twips::Px(one ? 885 : 705));
            QCOMPARE(window.Label1(1)->y(), Twips::Px(one ? 930 : 750));
            QCOMPARE(window.Text1(2)->isVisible(), !one);
            QCOMPARE(window.Label1(1)->text(),
                     code == 18 ? QStringLiteral("(382) Ratio") : QStringLiteral("(382) Input A"));
            QCOMPARE(window.Label1(2)->text(),
                     code == 19 ? QStringLiteral("(386) Filtering") : QStringLiteral("(386) Input B"));
        }
    }

    // 23 distinct pictures, 65 by 57, transparent around black line art; the
    // gate and latch symbols have their pins where the wires meet them, the
    // text pictures none.
    void gatePictures()
    {
        // Codes just outside the table give null pixmaps.
        QVERIFY(GatePictures::Picture(-1).isNull());
        QVERIFY(GatePictures::Picture(23).isNull());
        QList<QImage> seen;
        for (int code = 0; code < 23; ++code) {
            const QImage image = GatePictures::Picture(code).toImage();
            QCOMPARE(image.size(), QSize(65, 57));
            QVERIFY(image.hasAlphaChannel());
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(64, 56)), 0);
            // Each picture is compared with all earlier ones; on a duplicate the failure names the
            // code.
            QVERIFY2(!seen.contains(image), qPrintable(QString::number(code)));
            seen.append(image);
            // Every opaque pixel must have a gray level below 64; transparent pixels are not
            // checked.
            bool black = true;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (Opaque(image, x, y))
                        black = black && qGray(image.pixel(x, y)) < 64;
            QVERIFY(black);

            // Codes 0 to 5 and 20 to 22 need input pins at left heights 16 and 40 and an output at
            // right height 28, with nothing at left height 28; code 6 has a single input at 28;
            // codes 7 to 18 have no pin at any of the three heights; code 19 meets none of the
            // branches and gets only the checks above.
            const bool twoPins = code <= 5 || code >= 20;
            const bool text = code >= 7 && code <= 18;
            if (twoPins) {
                QVERIFY(Opaque(image, 1, 16) && Opaque(image, 1, 40) && Opaque(image, 63, 28));
                QVERIFY(!Opaque(image, 1, 28));
            } else if (code == 6) {
                QVERIFY(Opaque(image, 1, 28) && Opaque(image, 63, 28));
                QVERIFY(!Opaque(image, 1, 16) && !Opaque(image, 1, 40));
            } else if (text) {
                for (int y : {16, 28, 40})
                    QVERIFY(!Opaque(image, 1, y) && !Opaque(image, 63, y));
            }
        }
    }

    // A click on the picture opens the editor on Mode, when Mode may be changed.
    void gatePictureOpensTheEditor()
    {
        // Row 381 is gate 4's Mode (377 + 4); attribute 16 is the stop-only value used in
        // refSelRefused.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[381].attributes = 16; });
        FormLogicGate window(4);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.ImageLogicGate()->toolTip(), QStringLiteral("Double Click to Change Function"));
        QCOMPARE(window.ImageLogicGate()->cursor().shape(), Qt::PointingHandCursor);
        // The script cancels each editor it is given; opened counts the editors and captions
        // records their captions.
        EditorScript editor([](FormModifyValue &form) { form.CommandCancel()->click(); });
        QTest::mouseClick(window.ImageLogicGate(), Qt::LeftButton);
        QCOMPARE(editor.opened, 1);
        // value(0) gives an empty string rather than failing when no caption was recorded.
        QVERIFY(editor.captions.value(0).endsWith(QStringLiteral("(381)")));
        // A right click is no click.
        QTest::mouseClick(window.ImageLogicGate(), Qt::RightButton);
        QCOMPARE(editor.opened, 1);
        // Stop-only while running: no editor, nothing shown.
        device->SetParamUpdate(RUN_MODE_PARAM, 1);
        // Both running and online are needed; in the ModifyParamValue tests, a stop-only parameter
        // while running but offline still opens the editor.
        frame.host->online = true;
        QTest::mouseClick(window.ImageLogicGate(), Qt::LeftButton);
        QCOMPARE(editor.opened, 1);
        QCOMPARE(MessageTexts(), QStringList());
    }

    // The rows on each side, top to bottom, and the block's title.
    void logicBlockSides_data()
    {
        QTest::addColumn<bool>("turret");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<QList<int>>("right");
        // The expected right column of the turret runs 373, 375, 374, 376, not numeric order, so
        // the test checks the drawn order of the rows.
        QTest::newRow("turret") << true << QList<int>{371, 372, 465, 466}
                                << QList<int>{373, 375, 374, 376, 377, 467, 468, 469};
        QTest::newRow("brake letoff") << false << QList<int>{522, 523, 524, 525, 526, 527, 528, 529}
                                      << QList<int>{531, 532, 533, 534, 535};
    }
    void logicBlockSides()
    {
        QFETCH(bool, turret);
        QFETCH(QList<int>, left);
        QFETCH(QList<int>, right);
        CurrentDevice();
        // The static_cast gives the conditional operator one pointer type; unique_ptr deletes the
        // window when the test ends.
        std::unique_ptr<BlockWindow> window(turret ? static_cast<BlockWindow *>(new FormQXTurretLogic)
                                                   : new FormBrakeLetoff);
        // The columns start at 2400 or 2220 twips on the left and at 5520 or 5610 on the right,
        // converted to pixels as Column requires.
        QCOMPARE(Column(*window, Twips::Px(turret ? 2400 : 2220)), left);
        QCOMPARE(Column(*window, Twips::Px(turret ? 5520 : 5610)), right);
        const QLabel *title = window->Fixed(QStringLiteral("LabelTitle"));
        // The title is checked for null before it is used.
        QVERIFY(title);
        QCOMPARE(title->text(), turret ? QStringLiteral("Turret Logic") : QStringLiteral("Brake Letoff"));
    }

    // Every label keeps its whole text inside the window.
    void labelsFitTheWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("instance");
        // The kind travels as an int in the data table and is cast back to BlockWindows::Kind when
        // the window is opened.
        QTest::newRow("reference select") << int(BlockWindows::RefSel) << 2;
        QTest::newRow("logic gate") << int(BlockWindows::LogicGate) << 4;
        QTest::newRow("turret logic") << int(BlockWindows::TurretLogic) << 0;
        QTest::newRow("brake letoff") << int(BlockWindows::BrakeLetoff) << 0;
    }
    void labelsFitTheWindow()
    {
        QFETCH(int, kind);
        QFETCH(int, instance);
        CurrentDevice();
        // The turret and brake rows give instance 0, which qMax raises to 1; with no parent,
        // unique_ptr alone owns the window.
        std::unique_ptr<BlockWindow> window(BlockWindows::Open(BlockWindows::Kind(kind), qMax(1, instance), nullptr));
        window->TimerUpdateScreen_Timer();
        for (int i = 0; i < window->RowCount(); ++i) {
            const BlockLabel *label = window->Label1(i);
            // The label must lie inside the window, and its width must reach its size hint so the
            // text is not cut; a failure names the label's text.
            QVERIFY2(window->rect().contains(label->geometry()), qPrintable(label->text()));
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
    }

    // Turret: a Shift+left press toggles a False/True value without the
    // editor; brake letoff: a Shift+click opens the editor as a click does.
    void valueBoxEntry()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[371].attributes = 2 * 32; // False/True
            rows[522].attributes = 2 * 32;
        });
        EditorScript editor([](FormModifyValue &form) { form.CommandCancel()->click(); });
        FormQXTurretLogic turret;
        turret.TimerUpdateScreen_Timer();
        // On the turret, Shift with a left click turns 371 from False (0) to True (1) and opens no
        // editor.
        QTest::mouseClick(turret.Text1(0), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(device->ParamValue(371), 1);
        QCOMPARE(editor.opened, 0);
        // A plain click opens the editor, which the script cancels, so 371 stays 1.
        QTest::mouseClick(turret.Text1(0), Qt::LeftButton);
        QCOMPARE(editor.opened, 1);
        QVERIFY(editor.captions.last().endsWith(QStringLiteral("(371)")));

        FormBrakeLetoff brake;
        brake.TimerUpdateScreen_Timer();
        // On the brake letoff, Shift with a left click opens the second editor; the script cancels
        // it, so 522 keeps 0.
        QTest::mouseClick(brake.Text1(0), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(device->ParamValue(522), 0);
        QVERIFY(editor.captions.last().endsWith(QStringLiteral("(522)")));
        // Row 8 is the first of the brake letoff's right column (parameter 531); Return there
        // opens the third editor.
        QTest::keyClick(brake.Text1(8), Qt::Key_Return);
        QVERIFY(editor.captions.last().endsWith(QStringLiteral("(531)")));
        QCOMPARE(editor.opened, 3);
    }
};

// The moc output is included below because this .cpp file declares a Q_OBJECT class.
ARVEX_TEST_MAIN(TestLogicWindows)
#include "tst_LogicWindows.moc"
