// The CTCW assistant's step-1 figures, the maximum tension available and the
// output gain of the refresh, the Set and Set Gain buttons, the diameter
// method and instructions, and the checks before Next.

#include "CtcwCalc.h"
#include "StepControls.h"
#include "TestMain.h"

using namespace CtcwCalc;

namespace {
using Entries = QList<QPair<int, QString>>;
using Expected = QMap<int, QString>;

// Each row starts from BoxCount empty boxes wired to Recalculate, so no figures carry over between
// rows.
CalcBoxes Boxes() { return CalcBoxes(QStringList(BoxCount, QString()), &Recalculate); }
}

class TestCtcwCalc : public QObject
{
    Q_OBJECT

private slots:
    void init() { ScriptedMessages::Instance().Clear(); }

    void recalculation_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<Expected>("expected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");

        const Entries motor{{Horsepower, "10"}, {BaseSpeed, "1750"}};
        const Entries geared = motor + Entries{{GearFirst, "10"}, {GearSecond, "1"}, {Efficiency, ".9"}};
        // 10 HP at 1750 RPM shows a motor torque of 360.00. Through 10 to 1 at .9 efficiency, that
        // becomes 360 × 10 × .9 = 3240.00.
        QTest::newRow("10 HP at 1750 RPM") << motor << Expected{{MotorTorque, "360.00"}} << QString() << -1;
        QTest::newRow("10 to 1 at .9") << geared << Expected{{GearedTorque, "3240.00"}} << QString() << -1;
        // A horsepower of 0 leaves both torques as they were, whereas an empty horsepower blanks
        // them both.
        QTest::newRow("horsepower 0 keeps the torque")
            << (geared + Entries{{Horsepower, "0"}}) << Expected{{MotorTorque, "360.00"}, {GearedTorque, "3240.00"}}
            << QString() << -1;
        QTest::newRow("clearing the horsepower empties both")
            << (geared + Entries{{Horsepower, ""}}) << Expected{{MotorTorque, ""}, {GearedTorque, ""}} << QString()
            << -1;
        // A 1 to 1 ratio is accepted and, at efficiency 1, passes the motor torque through
        // unchanged.
        QTest::newRow("1 to 1 passes") << (motor + Entries{{Efficiency, "1"}, {GearFirst, "1"}, {GearSecond, "1"}})
                                       << Expected{{GearedTorque, "360.00"}} << QString() << -1;
        // When the first gear figure is smaller than the second, the ratio is refused. Both gear
        // boxes and the geared torque are emptied, RatioMessage is raised and focus goes to
        // GearFirst. Fractions such as 2.6 to 2.9 are refused the same way.
        QTest::newRow("2 to 3") << (motor + Entries{{Efficiency, "1"}, {GearFirst, "2"}, {GearSecond, "3"}})
                                << Expected{{GearFirst, ""}, {GearSecond, ""}, {GearedTorque, ""}} << RatioMessage
                                << int(GearFirst);
        QTest::newRow("2.6 to 2.9") << (motor + Entries{{Efficiency, "1"}, {GearFirst, "2.6"}, {GearSecond, "2.9"}})
                                    << Expected{{GearFirst, ""}, {GearSecond, ""}} << RatioMessage << int(GearFirst);
        // An efficiency above 1 is refused: the box and the geared torque are emptied,
        // EfficiencyMessage is raised and focus goes to Efficiency.
        QTest::newRow("efficiency 1.2") << (geared + Entries{{Efficiency, "1.2"}})
                                        << Expected{{Efficiency, ""}, {GearedTorque, ""}} << EfficiencyMessage
                                        << int(Efficiency);
        // 100 of 162 is 61.728..., shown as 61.73.
        QTest::newRow("100 of 162") << Entries{{TensionAvailable, "162.00"}, {TensionRequired, "100"}}
                                    << Expected{{TrimPercent, "61.73"}} << QString() << -1;
        // Setting TensionAvailable to .00 afterwards leaves the percentage computed from the
        // earlier 162.00 instead of dividing by zero.
        QTest::newRow("nothing available keeps the percentage")
            << Entries{{TensionAvailable, "162.00"}, {TensionRequired, "100"}, {TensionAvailable, ".00"}}
            << Expected{{TrimPercent, "61.73"}} << QString() << -1;
    }
    void recalculation()
    {
        QFETCH(Entries, entries);
        QFETCH(Expected, expected);
        QFETCH(QString, message);
        QFETCH(int, focus);
        CalcBoxes b = Boxes();
        for (const auto &[box, text] : entries)
            b.Set(box, text);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(b.Text(it.key()), it.value());
        // A refusal raises exactly one message.
        QCOMPARE(b.Messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(b.Messages().first().text, message);
        // FocusBox reports the box a refusal focuses, or -1 when there is none.
        QCOMPARE(b.FocusBox(), focus);
        // Calling Changed on every box again adds no second message, so firing the change handlers
        // again does not repeat a refusal.
        for (int i = 0; i < BoxCount; ++i)
            b.Changed(i);
        QCOMPARE(b.Messages().size(), message.isEmpty() ? 0 : 1);
    }

    void tensionAvailable_data()
    {
        QTest::addColumn<QString>("geared");
        QTest::addColumn<int>("diameter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        // diameter is in hundredths, with 4000 for 40.00. The figure is the geared torque over the
        // radius: 1000 over 20 is 50.00.
        QTest::newRow("1000 at 40.00") << "1000" << 4000 << "50.00" << false;
        // The quotient is rounded to a whole number with halves to even before two decimals are
        // shown. 1250 over 20 is 62.5, shown as 62.00, and 10 over 20 is 0.5, shown as .00.
        QTest::newRow("62.5 to even") << "1250" << 4000 << "62.00" << false;
        QTest::newRow("one half") << "10" << 4000 << ".00" << false;
        // An empty or non-numeric torque gives an empty text, whereas a diameter of 0 gives no
        // value at all.
        QTest::newRow("no geared torque") << "" << 4000 << "" << false;
        QTest::newRow("not a number") << "lots" << 4000 << "" << false;
        QTest::newRow("diameter 0") << "1000" << 0 << "" << true;
    }
    void tensionAvailable()
    {
        QFETCH(QString, geared);
        QFETCH(int, diameter);
        QFETCH(QString, text);
        QFETCH(bool, kept);
        const auto v = TensionAvailableText(geared, diameter, 2); // two decimals
        // kept means no value was returned, so the box is left as it was.
        QCOMPARE(!v.has_value(), kept);
        if (v)
            QCOMPARE(*v, text);
    }

    void outputGain_data()
    {
        QTest::addColumn<QString>("voltage");
        QTest::addColumn<QString>("maxTorque");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("gain"); // null: kept
        // 10 V over a maximum torque of 150 gives a gain of 66.67, and 0 V is accepted and gives
        // 0.00.
        QTest::newRow("10 and 150") << "10"
                                    << "150" << false << "66.67";
        QTest::newRow("0 accepted") << "0"
                                    << "150" << false << "0.00";
        // Voltages above 10 or below 0 are refused, with no gain.
        QTest::newRow("10.01") << "10.01"
                               << "150" << true << QString();
        QTest::newRow("-0.5") << "-0.5"
                              << "150" << true << QString();
        // With no torque given, 12 is not reported as refused and no gain is produced; a torque of
        // 0 also produces no gain.
        QTest::newRow("12 without a torque") << "12"
                                             << "" << false << QString();
        QTest::newRow("torque 0 keeps") << "10"
                                        << "0" << false << QString();
    }
    void outputGain()
    {
        QFETCH(QString, voltage);
        QFETCH(QString, maxTorque);
        QFETCH(bool, refused);
        QFETCH(QString, gain);
        const GainFigure g = OutputGain(voltage, maxTorque);
        QCOMPARE(g.voltageRefused, refused);
        // A null QString in gain stands for no gain value, which is why the rows use QString()
        // rather than an empty literal.
        QCOMPARE(g.gain.has_value(), !gain.isNull());
        if (g.gain)
            QCOMPARE(*g.gain, gain);
    }

    void setTrim_data()
    {
        QTest::addColumn<QString>("available");
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("written"); // -1 nothing
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cleared");
        // The percentage is written in hundredths, so 61.73 becomes 6173 and 100.00 becomes 10000.
        QTest::newRow("61.73") << "162.00"
                               << "100"
                               << "61.73" << 6173 << QString() << false;
        QTest::newRow("all of it") << "162.00"
                                   << "162"
                                   << "100.00" << 10000 << QString() << false;
        // 200 of 162 gives 123.46, which is above 100. Nothing is written, TrimExceedsMessage is
        // raised and the required box is marked to be cleared.
        QTest::newRow("200 exceeds") << "162.00"
                                     << "200"
                                     << "123.46" << -1 << TrimExceedsMessage << true;
        // With no percentage, nothing is written and no message is raised.
        QTest::newRow("no percentage") << "162.00"
                                       << "100"
                                       << "" << -1 << QString() << false;
        // Required text that is not a number is refused with RequiredNotNumberMessage, even when a
        // percentage is present.
        QTest::newRow("required not a number") << "162.00"
                                               << "lots"
                                               << "61.73" << -1 << RequiredNotNumberMessage << false;
    }
    void setTrim()
    {
        QFETCH(QString, available);
        QFETCH(QString, required);
        QFETCH(QString, percent);
        QFETCH(int, written);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        const SetOutcome o = SetTrim(available, required, percent);
        // value_or(-1) turns no value into the -1 the rows use for nothing written.
        QCOMPARE(o.value.value_or(-1), written);
        QCOMPARE(o.message, message);
        QCOMPARE(o.clearRequired, cleared);
    }

    void setGain_data()
    {
        QTest::addColumn<QString>("gain");
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("refused");
        // Gains are written in hundredths with their sign. Anything beyond 200.00 either way is
        // refused with GainLimitMessage, and empty text writes nothing and raises no message.
        QTest::newRow("66.67") << "66.67" << 6667 << false;
        QTest::newRow("200.00") << "200.00" << 20000 << false;
        QTest::newRow("200.01") << "200.01" << -1 << true;
        QTest::newRow("-66.67 keeps its sign") << "-66.67" << -6667 << false;
        QTest::newRow("-200.00") << "-200.00" << -20000 << false;
        QTest::newRow("-200.01") << "-200.01" << -1 << true;
        QTest::newRow("empty") << "" << -1 << false;
    }
    void setGain()
    {
        QFETCH(QString, gain);
        QFETCH(int, written);
        QFETCH(bool, refused);
        const SetOutcome o = SetGain(gain);
        QCOMPARE(o.value.has_value(), written != -1);
        if (o.value)
            QCOMPARE(*o.value, written);
        QCOMPARE(o.message, refused ? GainLimitMessage : QString());
    }

    void diameterMethod_data()
    {
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("result");
        // DiameterFrameOf maps a selection to the frame shown, and DiameterMethodResult maps it to
        // the stored method. 0 and 3 map to themselves, while 7 and -1 show no frame and store 0.
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("line revolutions") << 3 << 3 << 3;
        QTest::newRow("7 shows no frame") << 7 << -1 << 0;
        QTest::newRow("-1 shows no frame") << -1 << -1 << 0;
    }
    void diameterMethod()
    {
        QFETCH(int, select);
        QFETCH(int, frame);
        QFETCH(int, result);
        QCOMPARE(StepControls::DiameterFrameOf(select), frame);
        QCOMPARE(StepControls::DiameterMethodResult(select), result);
    }

    void diameterInstructions()
    {
        // Connections 0, 40 and 42 ask for the core signal at 0% and the maximum signal at 100%.
        for (int connection : {0, 40, 42}) {
            QCOMPARE(DiameterInstruction(0, connection),
                     QStringLiteral("Input Core diameter signal and click 0% Auto."));
            QCOMPARE(DiameterInstruction(1, connection),
                     QStringLiteral("Input Maximum diameter signal and click 100% Auto."));
        }
        // For 67 and 68 the order is swapped: the maximum diameter, at minimum distance, goes with
        // 0%, and the core, at maximum distance, goes with 100%.
        QCOMPARE(DiameterInstruction(0, 67),
                 QStringLiteral("Input Maximum diameter signal (min distance) and click 0% Auto."));
        QCOMPARE(DiameterInstruction(1, 68),
                 QStringLiteral("Input Core diameter signal (max distance) and click 100% Auto."));
    }

    void validateSystemInfo_data()
    {
        QTest::addColumn<QString>("available");
        QTest::addColumn<QString>("required");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        // A required tension equal to the available one passes, and one pound above it fails with
        // TensionExceedsMessage.
        QTest::newRow("162 of 162") << "162.00"
                                    << "162" << true << QString() << 0;
        QTest::newRow("163 of 162") << "162.00"
                                    << "163" << false << TensionExceedsMessage << 0;
        // An empty required or available box counts as missing information, raised in style 49.
        QTest::newRow("required empty") << "162.00"
                                        << "" << false << MissingInfoMessage << 49;
        QTest::newRow("available empty") << ""
                                         << "100" << false << MissingInfoMessage << 49;
        // A required tension in letters fails with RequiredNotNumberMessage in style 48.
        QTest::newRow("required not a number") << "162.00"
                                               << "lots" << false << RequiredNotNumberMessage << 48;
    }
    void validateSystemInfo()
    {
        QFETCH(QString, available);
        QFETCH(QString, required);
        QFETCH(bool, pass);
        QFETCH(QString, message);
        QFETCH(int, style);
        // Only the two boxes ValidateSystemInfo reads are filled; every other box stays empty.
        QStringList boxes(BoxCount, QString());
        boxes[TensionAvailable] = available;
        boxes[TensionRequired] = required;
        const StepVerdict v = ValidateSystemInfo(boxes);
        QCOMPARE(v.pass, pass);
        ScriptedMessages &m = ScriptedMessages::Instance();
        QCOMPARE(m.Count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(m.Last().text, message);
            QCOMPARE(m.Last().style, style);
        }
        // Focus and selection go to TensionRequired on every failure except the style 49
        // missing-information one.
        const bool selects = !pass && style != 49;
        QCOMPARE(v.focus, selects ? int(TensionRequired) : -1);
        QCOMPARE(v.select, selects);
    }

    void validateLoadcell_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("force");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("message");
        QTest::newRow("100 and 100") << false << "100"
                                     << "100" << true << QString();
        QTest::newRow("100 and 120") << false << "100"
                                     << "120" << false << ForceAboveFullLoadMessage;
        QTest::newRow("force empty") << false << "100"
                                     << "" << false << InvalidForceMessage;
        // With no loadcell, the empty force passes without a message.
        QTest::newRow("no loadcell") << true << "100"
                                     << "" << true << QString();
    }
    void validateLoadcell()
    {
        QFETCH(bool, note);
        QFETCH(QString, full);
        QFETCH(QString, force);
        QFETCH(bool, pass);
        QFETCH(QString, message);
        const StepVerdict v = ValidateLoadcell(note, full, force);
        QCOMPARE(v.pass, pass);
        ScriptedMessages &m = ScriptedMessages::Instance();
        QCOMPARE(m.Count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(m.Last().text, message);
        // Only a force above the full load moves focus to the force box.
        QCOMPARE(v.focus == CalibratingForceBox, message == ForceAboveFullLoadMessage);
    }
};

ARVEX_TEST_MAIN(TestCtcwCalc)
#include "tst_CtcwCalc.moc"
