// The brake letoff's tab 2 figures, the letoff encoder's 100% calibration,
// the checks before Next, the loadcell test and the forced E/P output.

#include "BrakeLetoffCalc.h"
#include "ClassQXPID.h"
#include "GlobalFactoryDatabase.h"
#include "TestMain.h"

#include <memory>

using namespace BrakeLetoffCalc;

namespace {
using Entries = QList<QPair<int, QString>>;
using Expected = QMap<int, QString>;

CalcBoxes Boxes() { return CalcBoxes(QStringList(BoxCount, QString()), &Recalculate); }

// The saved entries put back in index order, as the window's opening does.
const Entries System{{Rating, "500"}, {RatingPressure, "80"}, {MaxDiameter, "40"}, {TensionRequired, "20"}};
}

class TestBrakeLetoffCalc : public QObject
{
    Q_OBJECT

private slots:
    // Copies the built QXPIDpre.fil from the directory named by ARVEXQX_BIN_DIR onto the factory
    // database path. The old file is removed first because QFile::copy does not overwrite an
    // existing file, and the owner is given write permission so the copy can be changed.
    void initTestCase()
    {
        const QString built = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
        const QString path = Global::FactoryDatabasePath(false);
        QFile::remove(path);
        QVERIFY2(QFile::copy(built, path), qPrintable(built));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Clears the scripted messages before each row, so Count and Last see only what that row
    // raises.
    void init() { ScriptedMessages::Instance().Clear(); }

    // First row worked through: 500 over half of 40 gives 25.00 available, 20 lbs on a 20 in
    // radius gives 400 required, and 400 of 500 at 80 gives 64.0 air.
    void recalculation_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<Expected>("expected");

        QTest::newRow("500 at 80, 40 in, 20 lbs")
            << System << Expected{{TensionAvailable, "25.00"}, {TorqueRequired, "400"}, {AirRequired, "64.0"}};
        // A later entry for a box already set overrides it. With the rating at 0 the available
        // tension stays 25.00, the torque shows 0 and the air stays 64.0.
        QTest::newRow("rating to 0") << (System + Entries{{Rating, "0"}})
                                     << Expected{
                                            {TensionAvailable, "25.00"}, {TorqueRequired, "0"}, {AirRequired, "64.0"}};
        // A rating that is not a number blanks all three figures instead of leaving stale ones.
        QTest::newRow("rating in letters") << (System + Entries{{Rating, "abc"}})
                                           << Expected{{TensionAvailable, ""}, {TorqueRequired, ""}, {AirRequired, ""}};
        // 2 over half of 10 is 0.4, which is shown as ".40" with no zero before the point.
        QTest::newRow("below 1 shows no leading zero")
            << Entries{{Rating, "2"}, {MaxDiameter, "10"}} << Expected{{TensionAvailable, ".40"}};
        // Torque 5 × 0.5 = 2.5 rounds half to even down to "2", and 5 over 0.5 gives 10.00
        // available.
        QTest::newRow("half to even")
            << Entries{{Rating, "5"}, {RatingPressure, "0.25"}, {MaxDiameter, "1"}, {TensionRequired, "5"}}
            << Expected{{TensionAvailable, "10.00"}, {TorqueRequired, "2"}, {AirRequired, "0.1"}};
        // .001 over 20 rounds to ".00". With nothing available, the torque and air boxes are left
        // empty.
        QTest::newRow("nothing available")
            << Entries{{Rating, ".001"}, {RatingPressure, "80"}, {MaxDiameter, "40"}, {TensionRequired, "20"}}
            << Expected{{TensionAvailable, ".00"}, {TorqueRequired, ""}, {AirRequired, ""}};
    }
    void recalculation()
    {
        QFETCH(Entries, entries);
        QFETCH(Expected, expected);
        CalcBoxes b = Boxes();
        // Structured bindings unpack each QPair. Entries are set in list order, so the last entry
        // for a box wins.
        for (const auto &[box, text] : entries)
            b.Set(box, text);
        // Only the boxes named in expected are checked; other boxes may hold anything.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(b.Text(it.key()), it.value());
        // Recalculation raises no message for any of these rows, not even for letters in a box.
        QVERIFY(b.Messages().isEmpty());
    }

    // speed is the line surface speed after it has been taken as a number, so it is a double
    // rather than text.
    void letoffCalibration_data()
    {
        QTest::addColumn<QString>("ppr");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("core");
        QTest::addColumn<QString>("text");
        // 600 PPR at 500 with a 3 in core gives 6366, the figure the window later writes into the
        // encoder's 100% row.
        QTest::newRow("600 PPR, 500 ft/min, 3 in") << "600" << 500.0 << "3"
                                                   << "6366";
        QTest::newRow("no speed taken") << "600" << 0.0 << "3"
                                        << "0";
        // A zero or empty core, or an encoder count in letters, yields empty text, whereas a speed
        // of 0 still yields "0".
        QTest::newRow("core 0") << "600" << 500.0 << "0"
                                << "";
        QTest::newRow("encoder in letters") << "six" << 500.0 << "3"
                                            << "";
        QTest::newRow("core empty") << "600" << 500.0 << ""
                                    << "";
    }
    void letoffCalibration()
    {
        QFETCH(QString, ppr);
        QFETCH(double, speed);
        QFETCH(QString, core);
        QFETCH(QString, text);
        QCOMPARE(LetoffCalibration(ppr, speed, core), text);
    }

    void validateSystemInfo_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::newRow("20 of 25") << System << true << QString() << 0;
        // A required tension of 30 exceeds the 25.00 available. The step fails with
        // TensionExceedsMessage, and focus goes to TensionRequired with its text selected.
        QTest::newRow("30 of 25") << (System + Entries{{TensionRequired, "30"}}) << false << TensionExceedsMessage << 0;
        // Letters in the rating leave the figures empty, which counts as missing information, and
        // no box gets focus.
        QTest::newRow("rating in letters") << (System + Entries{{Rating, "abc"}}) << false << MissingInfoMessage << 49;
    }
    void validateSystemInfo()
    {
        QFETCH(Entries, entries);
        QFETCH(bool, pass);
        QFETCH(QString, message);
        QFETCH(int, style);
        CalcBoxes b = Boxes();
        for (const auto &[box, text] : entries)
            b.Set(box, text);
        // ValidateSystemInfo sees only the texts, so it checks the figures that Recalculate filled
        // in during Set.
        const StepVerdict v = ValidateSystemInfo(b.Texts());
        QCOMPARE(v.pass, pass);
        ScriptedMessages &m = ScriptedMessages::Instance();
        // Each failure raises exactly one message, and a pass raises none.
        QCOMPARE(m.Count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(m.Last().text, message);
            QCOMPARE(m.Last().style, style);
        }
        // Only the tension-exceeds failure moves focus to TensionRequired and selects its text;
        // every other outcome leaves focus at -1.
        QCOMPARE(v.focus, message == TensionExceedsMessage ? int(TensionRequired) : -1);
        QCOMPARE(v.select, message == TensionExceedsMessage);
    }

    void validateLoadcell_data()
    {
        // note is true only in the row without a loadcell, where an empty force still passes.
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("force");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::newRow("equal") << false << "20"
                               << "20" << true << QString() << 0;
        // A force above the full load fails in style 48 and focuses and selects the force box.
        QTest::newRow("above full load") << false << "20"
                                         << "25" << false << ForceAboveFullLoadMessage << 48;
        // An empty force fails with InvalidForceMessage in style 49 and moves no focus.
        QTest::newRow("force empty") << false << "20"
                                     << "" << false << InvalidForceMessage << 49;
        QTest::newRow("no loadcell, force empty") << true << "20"
                                                  << "" << true << QString() << 0;
    }
    void validateLoadcell()
    {
        QFETCH(bool, note);
        QFETCH(QString, full);
        QFETCH(QString, force);
        QFETCH(bool, pass);
        QFETCH(QString, message);
        QFETCH(int, style);
        const StepVerdict v = ValidateLoadcell(note, full, force);
        QCOMPARE(v.pass, pass);
        ScriptedMessages &m = ScriptedMessages::Instance();
        QCOMPARE(m.Count(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(m.Last().text, message);
            QCOMPARE(m.Last().style, style);
        }
        // Focus with selection on CalibratingForceBox happens exactly in the style 48 row.
        QCOMPARE(v.focus == CalibratingForceBox && v.select, style == 48);
    }

    void validateLineSpeed_data()
    {
        QTest::addColumn<QString>("typed");
        // answer is the scripted reply to the surface speed question; the row names call 1 OK and
        // 2 Cancel.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<double>("speed");
        QTest::newRow("500") << "500" << 1 << true << 500.0;
        // Text with a unit is not a number, so the question is asked. OK keeps the step with focus
        // on SurfaceSpeedBox, while Cancel lets it pass; in both cases the taken speed stays 0.
        QTest::newRow("with its unit, OK stays") << "500 ft/min" << 1 << false << 0.0;
        QTest::newRow("with its unit, Cancel goes on") << "500 ft/min" << 2 << true << 0.0;
    }
    void validateLineSpeed()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, pass);
        QFETCH(double, speed);
        ScriptedMessages &m = ScriptedMessages::Instance();
        // The reply must be scripted before the call, because ValidateLineSpeed asks its question
        // during the call.
        m.Answer(answer);
        // taken starts at 0, so the rows with a unit can show that it is left untouched.
        double taken = 0;
        const StepVerdict v = ValidateLineSpeed(typed, taken);
        QCOMPARE(v.pass, pass);
        QCOMPARE(taken, speed);
        // Only the plain "500" row is taken without asking.
        const bool asked = typed != QLatin1String("500");
        QCOMPARE(m.Count(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(m.Last().text, SurfaceSpeedMessage);
            QCOMPARE(m.Last().style, 49);
        }
        QCOMPARE(v.focus, !pass ? int(SurfaceSpeedBox) : -1);
    }

    void loadcellTest_data()
    {
        QTest::addColumn<int>("connection"); // the parameter that carries 478, 0 none
        QTest::addColumn<int>("row0");
        QTest::addColumn<bool>("used");
        // connection names the parameter set to 478, and row0 is passed on to LoadcellInUse. The
        // last row uses the same parameter as the first but with row0 at 0, and it gets false.
        QTest::newRow("analog input 2") << 40 << 44 << true;
        QTest::newRow("none") << 0 << 4 << false;
        QTest::newRow("frequency input 1") << 67 << 69 << false;
        QTest::newRow("check failed") << 40 << 0 << false;
    }
    void loadcellTest()
    {
        QFETCH(int, connection);
        QFETCH(int, row0);
        QFETCH(bool, used);
        // A fresh device for each row, so only the parameter set here carries 478.
        auto device = std::make_unique<ClassQXPID>();
        if (connection)
            device->SetParamValue(connection, 478);
        QCOMPARE(LoadcellInUse(device.get(), row0), used);
        // A null device never reports a loadcell in use, whatever row0 is.
        QVERIFY(!LoadcellInUse(nullptr, row0));
    }

    void forcedOutput_data()
    {
        QTest::addColumn<int>("torque");
        QTest::addColumn<int>("openValue");
        // torque and openValue are the starting values of parameters 273 and 27, which Reset must
        // bring back.
        QTest::newRow("typical") << 5000 << 0;
        QTest::newRow("already at 100%") << 10000 << 0;
        QTest::newRow("open value kept") << 2500 << 1;
    }
    void forcedOutput()
    {
        QFETCH(int, torque);
        QFETCH(int, openValue);
        auto device = std::make_unique<ClassQXPID>();
        // The values are read back first to show the device holds them before anything is forced.
        device->SetParamValue(273, torque);
        device->SetParamValue(27, openValue);
        QCOMPARE(device->ParamValue(273), torque);
        QCOMPARE(device->ParamValue(27), openValue);

        ForcedOutput out;
        out.Reset(device.get()); // before any Set: nothing
        QCOMPARE(device->ParamValue(273), torque);
        QVERIFY(!out.Forced());

        // Set saves both parameters, then writes 10000 to 273 and 1 to 27.
        out.Set(device.get());
        QVERIFY(out.Forced());
        QCOMPARE(device->ParamValue(273), 10000);
        QCOMPARE(device->ParamValue(27), 1);

        // The value written here differs from the saved one. Reset bringing back torque rather
        // than 7000 shows the second Set took no new save.
        device->SetParamValue(273, 7000);
        out.Set(device.get()); // twice: the first save stands
        QCOMPARE(device->ParamValue(273), 7000);

        // Reset restores both saved values and clears Forced, whatever 273 held in between.
        out.Reset(device.get());
        QVERIFY(!out.Forced());
        QCOMPARE(device->ParamValue(273), torque);
        QCOMPARE(device->ParamValue(27), openValue);
        // Forcing and restoring the output raises no message.
        QVERIFY(ScriptedMessages::Instance().Messages().isEmpty());
    }
};

ARVEX_TEST_MAIN(TestBrakeLetoffCalc)
#include "tst_BrakeLetoffCalc.moc"
