// Run-time helpers: rounding and conversions, number texts, message styles and
// scripted messages, guarded errors, the log's lines, levels, failures and
// size bound, and the program folders.

#include "AppError.h"
#include "Global.h"
#include "Log.h"
#include "MessageHost.h"
#include "TestMain.h"
#include "Vb.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Qt Test runs each private slot as a test, and a slot named with the suffix _data supplies the
// rows for the slot of the same name without it, which reads them back with QFETCH.
class TestRuntime : public QObject
{
    Q_OBJECT
private slots:
    // Ties go to the even neighbour and other fractions round normally: 2.5 gives 2, 1.5 gives 2,
    // 2.51 gives 3, and -32768.5 rounds to the even -32768, so it stays inside the 16-bit range.
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("-3.5") << -3.5 << -4;
        QTest::newRow("2.51") << 2.51 << 3;
        QTest::newRow("32767.4") << 32767.4 << 32767;
        QTest::newRow("-32768.5") << -32768.5 << -32768;
    }
    void roundHalfEven()
    {
        QFETCH(double, in);
        QFETCH(int, out);
        QCOMPARE(int(Vb::CInt(in)), out);
    }

    // Each row names the target width, 16 for CInt or 32 for CLng, and the error number expected.
    void conversionErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bits");
        QTest::addColumn<long>("error");
        // 32767.5 is a tie that rounds to the even 32768, one past the 16-bit maximum, so it
        // overflows even though 32767.4 converts.
        QTest::newRow("int overflow") << "32767.5" << 16 << long(AppError::OverflowNumber);
        QTest::newRow("int underflow") << "-32769" << 16 << long(AppError::OverflowNumber);
        QTest::newRow("long overflow") << "2147483648" << 32 << long(AppError::OverflowNumber);
        QTest::newRow("empty") << "" << 16 << long(AppError::TypeMismatchNumber);
        QTest::newRow("letters") << "abc" << 32 << long(AppError::TypeMismatchNumber);
        // Only a point counts as the decimal mark here, so a comma makes the text no number at all
        // rather than 15 or 1.5.
        QTest::newRow("comma decimal") << "1,5" << 16 << long(AppError::TypeMismatchNumber);
        QTest::newRow("two points") << "1.2.3" << 16 << long(AppError::TypeMismatchNumber);
    }
    void conversionErrors()
    {
        QFETCH(QString, text);
        QFETCH(int, bits);
        QFETCH(long, error);
        // Reaching the QFAIL means the conversion returned normally; the catch checks both the
        // number and that the description is the standard text for that number.
        try {
            if (bits == 16)
                Vb::CInt(text);
            else
                Vb::CLng(text);
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(e.Number(), error);
            QCOMPARE(e.Description(), AppError::StandardDescription(error));
        }
    }

    // The value column is checked only for rows that IsNumeric accepts, so rejected rows carry a
    // placeholder 0.
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("int") << "42" << true << 42.0;
        QTest::newRow("blanks") << "  -3.25 " << true << -3.25;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("hex") << "&H1F" << true << 31.0;
        // Hex text is read as a 16-bit signed value, so &HFFFF gives -1 rather than 65535.
        QTest::newRow("hex 16-bit negative") << "&HFFFF" << true << -1.0;
        QTest::newRow("plus") << "+7" << true << 7.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
        QTest::newRow("trailing text") << "12abc" << false << 0.0;
    }
    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        QCOMPARE(Vb::IsNumeric(text), numeric);
        if (numeric)
            QCOMPARE(Vb::CDbl(text), value);
    }

    // Val reads the longest numeric prefix instead of failing: it skips blanks between digits,
    // stops at the first character that can't continue the number, and gives 0 when there is no
    // prefix at all.
    void valAndText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("val");
        QTest::newRow("prefix") << "-12abc" << -12.0;
        QTest::newRow("blanks inside") << " 1 2.5" << 12.5;
        QTest::newRow("nothing") << "abc" << 0.0;
        // The second point ends the number, so "1.2.3" yields 1.2.
        QTest::newRow("two points") << "1.2.3" << 1.2;
    }
    void valAndText()
    {
        QFETCH(QString, text);
        QFETCH(double, val);
        QCOMPARE(Vb::Val(text), val);
    }

    // Ties round away from zero on the decimal value as written: 0.15 is stored as a double
    // slightly below 0.15, yet the expected text is "0.2".
    void formatFixed_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("tie away") << 1.25 << 1 << "1.3";
        QTest::newRow("binary tie") << 0.15 << 1 << "0.2";
        QTest::newRow("negative tie") << -1.25 << 1 << "-1.3";
        QTest::newRow("no decimals") << 2.5 << 0 << "3";
        QTest::newRow("pad") << 3.0 << 3 << "3.000";
        // -0.004 rounds to zero at two places and must print without a leading minus.
        QTest::newRow("no minus zero") << -0.004 << 2 << "0.00";
        QTest::newRow("large") << 123456.789 << 2 << "123456.79";
    }
    void formatFixed()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(Vb::FormatFixed(value, decimals), text);
    }

    // German formatting uses a comma as the decimal mark, so this checks that CStr ignores the
    // default locale; the default is set back to the C locale so later tests are not affected.
    void cstrUsesPoint()
    {
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(Vb::CStr(1.5), QStringLiteral("1.5"));
        QCOMPARE(Vb::CStr(-0.25), QStringLiteral("-0.25"));
        QCOMPARE(Vb::CStr(100), QStringLiteral("100"));
        QLocale::setDefault(QLocale::c());
    }

    // The rows show a style splitting into an icon part and a button part: 53 gives icon 48 and
    // leaves 5, whose answers are 4 then 2, and 292 is 256 plus 36, moving the default to the
    // second answer.
    void messageStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("escape");
        QTest::newRow("0") << 0 << QList<int>{1} << 0 << 1 << 1;
        QTest::newRow("48") << 48 << QList<int>{1} << 48 << 1 << 1;
        QTest::newRow("36") << 36 << QList<int>{6, 7} << 32 << 6 << 7;
        QTest::newRow("53") << 53 << QList<int>{4, 2} << 48 << 4 << 2;
        QTest::newRow("292 second default") << 292 << QList<int>{6, 7} << 32 << 7 << 7;
        QTest::newRow("3") << 3 << QList<int>{6, 7, 2} << 0 << 6 << 2;
        QTest::newRow("2") << 2 << QList<int>{3, 4, 5} << 0 << 3 << 5;
        // A default position beyond the last button falls back to the first answer.
        QTest::newRow("default past the buttons") << 512 << QList<int>{1} << 0 << 1 << 1;
    }
    void messageStyles()
    {
        QFETCH(int, style);
        QFETCH(QList<int>, answers);
        QFETCH(int, icon);
        QFETCH(int, defaultAnswer);
        QFETCH(int, escape);
        const MessageStyle s = MessageStyle::FromStyle(style);
        QCOMPARE(s.Answers(), answers);
        QCOMPARE(s.icon, icon);
        QCOMPARE(s.DefaultAnswer(), defaultAnswer);
        QCOMPARE(s.EscapeAnswer(), escape);
    }

    void scriptedMessages()
    {
        // The fake is a shared instance, so it is cleared first to drop messages and answers left
        // by earlier tests.
        auto &fake = ScriptedMessages::Instance();
        fake.Clear();
        fake.Answer(7);
        QCOMPARE(Global::ShowMessage(QStringLiteral("Save?"), 36, QStringLiteral("QX Link")), 7);
        // With no scripted answer left, the call returns the default answer of style 0, which is
        // 1.
        QCOMPARE(Global::ShowMessage(QStringLiteral("Oops")), 1); // queue empty: default button
        QCOMPARE(fake.Count(), 2);
        QCOMPARE(fake.Messages().at(0).caption, QStringLiteral("QX Link"));
        QCOMPARE(fake.Messages().at(0).style, 36);
        // A call that passes no caption is recorded with a null caption, while an explicit empty
        // caption in the next call is recorded as not null, so the two cases stay apart.
        QVERIFY(fake.Last().captionIsNull);
        QCOMPARE(Global::ShowMessage(QStringLiteral("x"), 0, QStringLiteral("")), 1);
        QVERIFY(!fake.Last().captionIsNull);
    }

    void guardShowsDescription()
    {
        auto &fake = ScriptedMessages::Instance();
        fake.Clear();
        // RunGuarded catches the AppError, shows only its description with style 0 and no caption,
        // and reports the failure by returning false.
        const bool ok = Global::RunGuarded([] { throw AppError::SubscriptOutOfRange(QStringLiteral("t")); });
        QVERIFY(!ok);
        QCOMPARE(fake.Count(), 1);
        QCOMPARE(fake.Last().text, QStringLiteral("Subscript out of range"));
        QCOMPARE(fake.Last().style, 0);
        QVERIFY(fake.Last().captionIsNull);
        QVERIFY(Global::RunGuarded([] {}));
    }

    // The rows show what each option bit adds in front of the text: 2 adds the level and a tab, 1
    // adds the M/D/YYYY h:mm:ss AM/PM time and a tab, and 0 writes the text alone.
    void logLineFormats_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("3")
            << 3 << "^9\t\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} (AM|PM)\tOnline/Offline options Processed$";
        QTest::newRow("2") << 2 << "^9\tOnline/Offline options Processed$";
        QTest::newRow("1")
            << 1 << "^\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} (AM|PM)\tOnline/Offline options Processed$";
        QTest::newRow("0") << 0 << "^Online/Offline options Processed$";
    }
    void logLineFormats()
    {
        QFETCH(int, options);
        QFETCH(QString, pattern);
        QTemporaryDir dir;
        // A new log is off and has options 3 until SetFile gives it a path, which also switches it
        // on.
        Log log;
        QVERIFY(!log.Active());
        QCOMPARE(log.Options(), 3);
        log.SetFile(dir.filePath(QStringLiteral("Log.txt")));
        QVERIFY(log.Active());
        log.SetOptions(options);
        log.Output(QStringLiteral("Online/Offline options Processed"), 9);
        QFile f(log.File());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        // Each entry is exactly one line ended by CRLF; the two ending bytes are cut off before
        // the pattern is matched.
        QVERIFY(content.endsWith("\r\n"));
        QCOMPARE(content.count("\r\n"), 1);
        const QString line = QString::fromLocal8Bit(content.chopped(2));
        QVERIFY2(QRegularExpression(pattern).match(line).hasMatch(), qPrintable(line));
    }

    void logLevels()
    {
        QTemporaryDir dir;
        auto &fake = ScriptedMessages::Instance();
        fake.Clear();
        Log log;
        const QString path = dir.filePath(QStringLiteral("Log.txt"));
        log.SetFile(path);
        // A message whose level is below the severity level is dropped without creating the file.
        log.SetSeverityLevel(1);
        log.Output(QStringLiteral("dropped"), 0);
        QVERIFY(!QFile::exists(path));
        // A negative severity level sends entries to a message box instead of the file, with
        // caption "Log", style 64 and the level in front of the text.
        log.SetSeverityLevel(-1);
        log.Output(QStringLiteral("shown"), 0);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(fake.Count(), 1);
        QCOMPARE(fake.Last().caption, QStringLiteral("Log"));
        QCOMPARE(fake.Last().style, 64);
        QVERIFY(fake.Last().text.endsWith(QStringLiteral("\tshown")));
        QVERIFY(fake.Last().text.startsWith(QStringLiteral("0\t")));

        log.SetSeverityLevel(0);
        log.SetActive(false);
        log.Output(QStringLiteral("off"), 9);
        QVERIFY(!QFile::exists(path));
        // SetFile switches the log on again after SetActive(false) had switched it off.
        log.SetFile(path); // writing the file switches it on again
        log.Output(QStringLiteral("on"), 9);
        QVERIFY(QFile::exists(path));

        // Reset deletes the file, and a second Reset when there is no file raises nothing.
        log.Reset();
        QVERIFY(!QFile::exists(path));
        log.Reset(); // nothing there: no error
    }

    void logUnwritableFolderRaises()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(folder));
        Log log;
        // A path under a plain file cannot be created, even by root.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path runs through a plain file, so the file can't be created; Output raises an
        // AppError from Log::Output and switches the log off.
        log.SetFile(dir.filePath(QStringLiteral("file/Log.txt")));
        try {
            log.Output(QStringLiteral("x"), 9);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.Number(), -2147213504L);
            QCOMPARE(e.Source(), QStringLiteral("Log::Output"));
            QVERIFY(!e.Description().isEmpty());
        }
        QVERIFY(!log.Active());
        // Once the log is switched off, the next Output does nothing, so no second error follows.
        log.Output(QStringLiteral("quiet"), 9); // switched off: no second error
    }

    // A log written without end keeps its newest lines in at most two files
    // of the bound each: the full one moves aside and a new one starts.
    void logStaysWithinItsBound()
    {
        QTemporaryDir dir;
        Log log;
        log.SetOptions(0);
        log.SetFile(dir.filePath(QStringLiteral("Log.txt")));
        QCOMPARE(log.OldFile(), dir.filePath(QStringLiteral("Log.old.txt")));
        const QString filler(1000, QLatin1Char('x'));
        // Enough to fill the file twice over: it rolls twice.
        const int count = int(2 * Log::MaxFileBytes / filler.size()) + 100;
        for (int i = 0; i < count; ++i)
            log.Output(QString::number(i) + QLatin1Char(' ') + filler, 9);
        QVERIFY(log.Active());

        // Gives the leading number of each line in a file, or an empty list when the file can't be
        // opened.
        const auto numbers = [](const QString &path) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return QList<int>();
            QList<int> out;
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty())
                    out.append(line.left(line.indexOf(' ')).toInt());
            return out;
        };
        QVERIFY(QFileInfo(log.File()).size() <= Log::MaxFileBytes);
        QVERIFY(QFileInfo(log.OldFile()).size() <= Log::MaxFileBytes);
        const QList<int> old = numbers(log.OldFile());
        const QList<int> current = numbers(log.File());
        QVERIFY(!old.isEmpty() && !current.isEmpty());
        // The rolled file's lines and then the file's: the newest, in order, none lost between.
        const QList<int> kept = old + current;
        QCOMPARE(kept.last(), count - 1);
        for (int i = 1; i < kept.size(); ++i)
            QCOMPARE(kept[i], kept[i - 1] + 1);
        // Requiring more than a third of all entries shows the rolled pair keeps a large share,
        // not just a few trailing lines.
        QVERIFY(kept.size() > count / 3);

        // One entry is one line, cut short, so no line can pass the bound by itself.
        log.Output(QString(Log::MaxLineChars * 2, QLatin1Char('y')), 9);
        // Line breaks inside one entry become single spaces, so the whole message stays on one
        // line.
        log.Output(QStringLiteral("a message\r\nof\nthree lines"), 9);
        QFile f(log.File());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Splitting on LF leaves an empty piece after the final line, which accounts for the third
        // extra element besides the two new lines.
        QCOMPARE(lines.size(), current.size() + 3);
        // An overlong entry keeps MaxLineChars characters followed by "..."; trimmed removes the
        // CR that is left over from the split.
        QCOMPARE(lines.at(current.size()).trimmed(), QByteArray(Log::MaxLineChars, 'y') + "...");
        QCOMPARE(lines.at(current.size() + 1), QByteArray("a message of three lines\r"));
        f.close();

        // A new run starts without either file.
        log.Reset();
        QVERIFY(!QFile::exists(log.File()));
        QVERIFY(!QFile::exists(log.OldFile()));
    }

    void logResetFailureRaises()
    {
        QTemporaryDir dir;
        // A folder in place of the file cannot be deleted as a file.
        const QString path = dir.filePath(QStringLiteral("Log.txt"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inner")));
        Log log;
        log.SetFile(path);
        try {
            // Reset fails because the path names a folder, raises an AppError from Log::Reset and
            // switches the log off.
            log.Reset();
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.Number(), -2147213503L);
            QCOMPARE(e.Source(), QStringLiteral("Log::Reset"));
        }
        QVERIFY(!log.Active());
    }

    void programFolders()
    {
        // The program folder is the cleaned ARVEXQX_HOME path, and while that folder can take
        // files the writable folder is the same path.
        QCOMPARE(Global::ProgramFolder(), QDir::cleanPath(qEnvironmentVariable("ARVEXQX_HOME")));
        QCOMPARE(Global::WritableFolder(), Global::ProgramFolder());
        const QByteArray saved = qgetenv("ARVEXQX_HOME");
        QTemporaryDir dir;
        // A program folder that cannot take files (here: under a plain file,
        // which holds even for root) sends what the program writes elsewhere.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString bad = dir.filePath(QStringLiteral("file/program"));
        // Under a plain file the program folder can't hold files, so WritableFolder falls back to
        // a writable folder under XDG_DATA_HOME; the variable is restored at the end.
        qputenv("ARVEXQX_HOME", bad.toLocal8Bit());
        QCOMPARE(Global::ProgramFolder(), bad);
        QVERIFY(Global::WritableFolder() != bad);
        QVERIFY(QFileInfo(Global::WritableFolder()).isWritable());
        QVERIFY(Global::WritableFolder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        qputenv("ARVEXQX_HOME", saved);
    }
};

ARVEX_TEST_MAIN(TestRuntime)
#include "tst_Runtime.moc"
