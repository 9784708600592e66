// The turret winder's system figures, the tension check on leaving box 10,
// the checks before Next and the winder target speed.

#include "TestMain.h"
#include "TurretWinderCalc.h"

using namespace TurretWinderCalc;

namespace {
using Entries = QList<QPair<int, QString>>;
using Expected = QMap<int, QString>;
}

// The tests drive TurretWinderCalc's free functions on BoxCount texts held in CalcBoxes; row is
// the text handed to Recalculate, and init resets it before each test.
class TestTurretWinderCalc : public QObject
{
    Q_OBJECT

    QString row = QStringLiteral("48.00 in");

    // The callback captures this, so Recalculate reads row as it is at each change, not as it was
    // when the boxes were built; tensionAvailableNeedsDigitsInTheRow depends on that.
    CalcBoxes Boxes()
    {
        return CalcBoxes(QStringList(BoxCount, QString()), [this](CalcBoxes &b, int) { Recalculate(b, row); });
    }
    // Typed one after another, each change running the recalculation.
    static void Type(CalcBoxes &b, const Entries &entries)
    {
        // Order matters: each Set recalculates from the boxes as they stand, so a later entry for
        // the same box replaces the figure computed from the earlier one.
        for (const auto &[box, text] : entries)
            b.Set(box, text);
    }

private slots:
    // Restored because tensionAvailableNeedsDigitsInTheRow changes row.
    void init() { row = QStringLiteral("48.00 in"); }

    // Expected lists only the boxes worth checking; an empty message and a focus of -1 mean no
    // message and no focus request.
    void recalculation_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<Expected>("expected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");

        const Entries motor{{Horsepower, "5"}, {BaseSpeed, "1750"}};
        QTest::newRow("5 HP at 1750 RPM") << motor << Expected{{MotorTorque, "180.00"}} << QString() << -1;
        // A base speed of 0 leaves the 180.00 computed before in place, so nothing is divided by
        // zero.
        QTest::newRow("speed 0 keeps the torque")
            << (motor + Entries{{BaseSpeed, "0"}}) << Expected{{MotorTorque, "180.00"}} << QString() << -1;
        QTest::newRow("7.5 HP at 1800 RPM") << Entries{{Horsepower, "7.5"}, {BaseSpeed, "1800"}}
                                            << Expected{{MotorTorque, "262.50"}} << QString() << -1;

        const Entries geared = motor + Entries{{GearFirst, "10"}, {GearSecond, "1"}, {Efficiency, ".95"}};
        // The geared torque is 180 × 10 / 1 × .95 = 1710, and the tension available is 1710 / (48
        // / 2) = 71.25, using the row's 48.00.
        QTest::newRow("10 to 1 at .95") << geared << Expected{{GearedTorque, "1710.00"}, {TensionAvailable, "71.25"}}
                                        << QString() << -1;
        // A ratio of exactly 1 is accepted, giving 180 × 1 × 1 = 180.
        QTest::newRow("5 to 5 passes") << (motor + Entries{{Efficiency, "1"}, {GearFirst, "5"}, {GearSecond, "5"}})
                                       << Expected{{GearedTorque, "180.00"}} << QString() << -1;
        // A ratio below 1 is refused: both ratio boxes and the geared torque are emptied, one
        // message is raised and focus goes to the first box. The 2.4 to 2.45 row shows that a
        // ratio just under 1 is refused too.
        QTest::newRow("1 to 10") << (motor + Entries{{GearFirst, "1"}, {GearSecond, "10"}})
                                 << Expected{{GearFirst, ""}, {GearSecond, ""}, {GearedTorque, ""}} << RatioMessage
                                 << int(GearFirst);
        QTest::newRow("2.4 to 2.45") << (motor + Entries{{GearFirst, "2.4"}, {GearSecond, "2.45"}})
                                     << Expected{{GearFirst, ""}, {GearSecond, ""}} << RatioMessage << int(GearFirst);
        // An efficiency above 1 is emptied. With no earlier figure the geared torque is empty,
        // while in the 1.4 row the earlier 1710.00 stays.
        QTest::newRow("efficiency 1.2") << (motor + Entries{{GearFirst, "10"}, {GearSecond, "1"}, {Efficiency, "1.2"}})
                                        << Expected{{Efficiency, ""}, {GearedTorque, ""}} << EfficiencyMessage
                                        << int(Efficiency);
        QTest::newRow("efficiency 1.4 after a figure")
            << (geared + Entries{{Efficiency, "1.4"}}) << Expected{{Efficiency, ""}, {GearedTorque, "1710.00"}}
            << EfficiencyMessage << int(Efficiency);
        QTest::newRow("efficiency -0.5") << (motor
                                             + Entries{{GearFirst, "10"}, {GearSecond, "1"}, {Efficiency, "-0.5"}})
                                         << Expected{{GearedTorque, "-900.00"}} << QString() << -1;

        // The effective resolution is pulses divided by the ratio: 1024 / 2 = 512, 1001 / 2 =
        // 500.5 rounds half to even to 500, and 1000 / 3 = 333.33 gives 333.
        QTest::newRow("1024 at 2 to 1") << Entries{{EncoderPpr, "1024"}, {EncoderFirst, "2"}, {EncoderSecond, "1"}}
                                        << Expected{{EffectivePpr, "512"}} << QString() << -1;
        QTest::newRow("1001 at 2 to 1, half to even")
            << Entries{{EncoderPpr, "1001"}, {EncoderFirst, "2"}, {EncoderSecond, "1"}}
            << Expected{{EffectivePpr, "500"}} << QString() << -1;
        QTest::newRow("1000 at 3 to 1") << Entries{{EncoderPpr, "1000"}, {EncoderFirst, "3"}, {EncoderSecond, "1"}}
                                        << Expected{{EffectivePpr, "333"}} << QString() << -1;
        // 36000 / 2 gives 18000. Changing the ratio to 1 would give 36000, above 32767, so the
        // 18000 already shown stays.
        QTest::newRow("beyond 16 bits keeps the figure")
            << Entries{{EncoderPpr, "36000"}, {EncoderFirst, "2"}, {EncoderSecond, "1"}, {EncoderFirst, "1"}}
            << Expected{{EffectivePpr, "18000"}} << QString() << -1;
        QTest::newRow("emptied encoder empties the figure")
            << Entries{{EncoderPpr, "1024"}, {EncoderFirst, "2"}, {EncoderSecond, "1"}, {EncoderPpr, ""}}
            << Expected{{EffectivePpr, ""}} << QString() << -1;
        QTest::newRow("encoder ratio 1 to 2")
            << Entries{{EncoderPpr, "1024"}, {EncoderFirst, "1"}, {EncoderSecond, "2"}}
            << Expected{{EncoderFirst, ""}, {EncoderSecond, ""}, {EffectivePpr, ""}} << RatioMessage
            << int(EncoderFirst);

        // Box 10 is TensionRequired; the full load force box copies its text.
        QTest::newRow("full load force follows box 10")
            << Entries{{TensionRequired, "50.46"}} << Expected{{FullLoadForce, "50.46"}} << QString() << -1;
    }
    void recalculation()
    {
        QFETCH(Entries, entries);
        QFETCH(Expected, expected);
        QFETCH(QString, message);
        QFETCH(int, focus);
        CalcBoxes b = Boxes();
        Type(b, entries);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(b.Text(it.key()), it.value());
        QCOMPARE(b.Messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(b.Messages().first().text, message);
            QCOMPARE(b.Messages().first().style, 0);
        }
        // FocusBox is -1 when nothing asked for focus.
        QCOMPARE(b.FocusBox(), focus);

        // The refresh reruns the rules every 500 ms: a refused entry is gone
        // and raises nothing more.
        b.Changed(Horsepower);
        // The extra recalculations stand in for the refresh. The refused entry was emptied, so it
        // is not refused again and the message count does not grow.
        b.Changed(Horsepower);
        QCOMPARE(b.Messages().size(), message.isEmpty() ? 0 : 1);
    }

    // With efficiency 1 the geared torque becomes 1800.00, but "n/a in" has no digits, so the
    // tension available keeps 71.25 instead of being recomputed or emptied.
    void tensionAvailableNeedsDigitsInTheRow()
    {
        CalcBoxes b = Boxes();
        Type(b, {{Horsepower, "5"}, {BaseSpeed, "1750"}, {GearFirst, "10"}, {GearSecond, "1"}, {Efficiency, ".95"}});
        QCOMPARE(b.Text(TensionAvailable), QStringLiteral("71.25"));
        row = QStringLiteral("n/a in");
        b.Set(Efficiency, QStringLiteral("1"));
        QCOMPARE(b.Text(GearedTorque), QStringLiteral("1800.00"));
        QCOMPARE(b.Text(TensionAvailable), QStringLiteral("71.25"));
    }

    // Each entry is checked against a tension available of 71.25. Above it is refused and emptied,
    // equal passes, three decimals round to two, and a non-number stays as typed with no message.
    void tensionRequiredCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");
        QTest::newRow("80 exceeds 71.25") << "80"
                                          << "" << true;
        QTest::newRow("71.25 passes") << "71.25"
                                      << "71.25" << false;
        QTest::newRow("50.456 rounds") << "50.456"
                                       << "50.46" << false;
        QTest::newRow("70 stays") << "70"
                                  << "70" << false;
        QTest::newRow("not a number") << "lots"
                                      << "lots" << false;
    }
    void tensionRequiredCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        CalcBoxes b = Boxes();
        Type(b, {{Horsepower, "5"}, {BaseSpeed, "1750"}, {GearFirst, "10"}, {GearSecond, "1"}, {Efficiency, ".95"}});
        b.Set(TensionRequired, typed);
        // The check runs on its own, as on leaving box 10. Set only copied the text into the full
        // load force, which therefore follows the checked value.
        CheckTensionRequired(b);
        QCOMPARE(b.Text(TensionRequired), after);
        QCOMPARE(b.Text(FullLoadForce), after);
        QCOMPARE(b.Messages().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(b.Messages().first().text,
                     QStringLiteral("Maximum Tension Required Exceeds the Maximum Tension Available.\r\n"
                                    "Please Reenter Value."));
            QCOMPARE(b.FocusBox(), int(TensionRequired));
        }
    }

    // Answer is the scripted reply to the message, style is the expected message style, and focus
    // is the box to focus, with -1 for none.
    void validateStep_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("loadcell");
        QTest::addColumn<Expected>("boxes");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("focus");

        const Expected system{{TensionAvailable, "71.25"}, {TensionRequired, "70"}};
        QTest::newRow("tab 2 complete") << 2 << true << system << 1 << true << QString() << 0 << -1;
        // With the required tension missing, reply 1 keeps the step and reply 2 lets it go on.
        QTest::newRow("tab 2 missing, OK stays")
            << 2 << true << Expected{{TensionAvailable, "71.25"}} << 1 << false << MissingInfoMessage << 49 << -1;
        QTest::newRow("tab 2 missing, Cancel goes on")
            << 2 << true << Expected{{TensionAvailable, "71.25"}} << 2 << true << MissingInfoMessage << 49 << -1;
        QTest::newRow("tab 2 dancer") << 2 << false << Expected{} << 1 << true << QString() << 0 << -1;

        // A calibrating force above the full load fails and focuses the calibrating force box;
        // equal forces pass.
        QTest::newRow("tab 4 force above full load")
            << 4 << true << Expected{{FullLoadForce, "100"}, {CalibratingForce, "150"}} << 1 << false
            << ForceAboveFullLoadMessage << 48 << int(CalibratingForce);
        QTest::newRow("tab 4 equal forces") << 4 << true << Expected{{FullLoadForce, "100"}, {CalibratingForce, "100"}}
                                            << 1 << true << QString() << 0 << -1;
        QTest::newRow("tab 4 empty force")
            << 4 << true << Expected{{FullLoadForce, "100"}} << 1 << false << InvalidForceMessage << 49 << -1;
        // Unlike the tab 2 message, the invalid force fails whatever the reply.
        QTest::newRow("tab 4 empty force, Cancel stays too")
            << 4 << true << Expected{{FullLoadForce, "100"}} << 2 << false << InvalidForceMessage << 49 << -1;
        QTest::newRow("tab 4 dancer") << 4 << false << Expected{} << 1 << true << QString() << 0 << -1;

        QTest::newRow("tab 6 speed") << 6 << true << Expected{{SurfaceSpeed, "500"}} << 1 << true << QString() << 0
                                     << -1;
        // The surface speed is demanded even without a loadcell.
        QTest::newRow("tab 6 empty") << 6 << false << Expected{} << 1 << false << SurfaceSpeedMessage << 48
                                     << int(SurfaceSpeed);
        // A tab with no rule passes with no message.
        QTest::newRow("tab 3 never checks") << 3 << true << Expected{} << 1 << true << QString() << 0 << -1;
    }
    void validateStep()
    {
        QFETCH(int, tab);
        QFETCH(bool, loadcell);
        QFETCH(Expected, boxes);
        QFETCH(int, answer);
        QFETCH(bool, pass);
        QFETCH(QString, message);
        QFETCH(int, style);
        QFETCH(int, focus);

        // Boxes the row does not name stay as empty strings.
        QStringList texts(BoxCount, QString());
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            texts[it.key()] = it.value();
        ScriptedMessages &messages = ScriptedMessages::Instance();
        messages.Clear();
        messages.Answer(answer);
        // 7 is a marker: only a passing tab 6 replaces it, with the surface speed 500.
        double speed = 7;
        const StepVerdict v = ValidateStep(tab, loadcell, texts, speed);
        QCOMPARE(v.pass, pass);
        QCOMPARE(v.focus, focus);
        // Select is expected only when focus goes to the calibrating force box.
        QCOMPARE(v.select, focus == CalibratingForce);
        QCOMPARE(messages.Count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(messages.Last().text, message);
            QCOMPARE(messages.Last().style, style);
            // Every message is shown with a null caption.
            QVERIFY(messages.Last().captionIsNull);
        }
        QCOMPARE(speed, tab == 6 && pass ? 500.0 : 7.0);
    }

    // The rows fit a target 5% above the taken speed: 500 × 1.05 = 525 and 123 × 1.05 = 129.15,
    // while 0 shows as "0" with no decimals.
    void targetSpeed_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("none taken") << 0.0 << "0";
        QTest::newRow("500") << 500.0 << "525";
        QTest::newRow("123") << 123.0 << "129.15";
    }
    void targetSpeed()
    {
        QFETCH(double, speed);
        QFETCH(QString, text);
        QCOMPARE(TargetSpeedText(speed), text);
    }
};

ARVEX_TEST_MAIN(TestTurretWinderCalc)
#include "tst_TurretWinderCalc.moc"
