// Text helpers: path parts, file selections, wrapping, splitting lines and
// arguments, quotes and number fields.

#include "AppError.h"
#include "CommandLine.h"
#include "DatabaseFields.h"
#include "InitArray.h"
#include "LineWrap.h"
#include "PathFunctions.h"
#include "TestMain.h"
#include "Vb.h"

#include <QTextBoundaryFinder>
#include <cmath>
#include <functional>

class TestTextHelpers : public QObject
{
    Q_OBJECT
private slots:
    void pathParts_data()
    {
        // Each row splits a path at its last separator of either kind. The folder keeps that
        // separator, so folder plus name rebuilds the path.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("windows") << "C:\\dir\\a.aqx"
                                 << "a.aqx"
                                 << "C:\\dir\\";
        QTest::newRow("linux") << "/home/op/jobs/a.aqx"
                               << "a.aqx"
                               << "/home/op/jobs/";
        QTest::newRow("mixed, slash last") << "C:\\dir/sub/a.aqx"
                                           << "a.aqx"
                                           << "C:\\dir/sub/";
        QTest::newRow("mixed, backslash last") << "/home/op\\a.aqx"
                                               << "a.aqx"
                                               << "/home/op\\";
        // Without a separator the whole text is the name and the folder is empty; a trailing
        // separator gives an empty name.
        QTest::newRow("no separator") << "a.aqx"
                                      << "a.aqx"
                                      << "";
        QTest::newRow("ends in separator") << "/home/op/"
                                           << ""
                                           << "/home/op/";
        QTest::newRow("root file") << "/a.aqx"
                                   << "a.aqx"
                                   << "/";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void pathParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, folder);
        QCOMPARE(PathFunctions::FileNameOf(path), fileName);
        QCOMPARE(PathFunctions::FolderOf(path), folder);
        // This holds for every row, so no character is lost or doubled between the two parts.
        QCOMPARE(PathFunctions::FolderOf(path) + PathFunctions::FileNameOf(path), path);
    }

    // A path named in a message: shown with no line break inside it, and a
    // copy of the shown text, or of the message, holds the path again.
    void unbreakablePath_data()
    {
        // The rows include blanks, a no-break space, a surrogate pair, a single character and a
        // leading blank, each a place where a line layout could otherwise break or split the path.
        QTest::addColumn<QString>("path");
        QTest::newRow("device") << "/dev/ttyUSB0";
        QTest::newRow("pseudo-terminal") << "/dev/pts/3";
        QTest::newRow("adapter by id") << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
        QTest::newRow("blank inside") << "C:\\ports\\com 3";
        QTest::newRow("blanks and a no-break space") << QStringLiteral("~/a long folder/x\u00A0y /port");
        QTest::newRow("outside the basic plane") << QStringLiteral("/dev/tty\U0001F50Cx");
        QTest::newRow("one character") << "/";
        QTest::newRow("a blank first") << " x";
    }
    void unbreakablePath()
    {
        QFETCH(QString, path);
        // text carries the marked path; plain is the same sentence with the path exactly as given.
        const QString text = QStringLiteral("The serial port %1 is in use.").arg(PathFunctions::Unbreakable(path));
        const QString plain = QStringLiteral("The serial port %1 is in use.").arg(path);
        // Breakable strips what Unbreakable added, so the message comes back unchanged.
        QCOMPARE(PathFunctions::Breakable(text), plain);
        const QString shown = PathFunctions::ShownWhole(text);
        QCOMPARE(PathFunctions::Breakable(shown), plain);
        // The path is also shown on its own, and that display form must appear unchanged inside
        // the display form of the whole message.
        const QString shownPath = PathFunctions::ShownWhole(PathFunctions::Unbreakable(path));
        QVERIFY(shown.contains(shownPath));
        // The line boundary finder reports every place a line may break. Boundaries at 0 and at
        // the end are the path's edges, so any other boundary is a break inside the path.
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, shownPath);
        QList<qsizetype> inside;
        // toNextBoundary returns -1 once past the end, and the at > 0 test stops the loop on that
        // too.
        for (qsizetype at = lines.toNextBoundary(); at > 0 && at < shownPath.size(); at = lines.toNextBoundary())
            inside.append(at);
        QCOMPARE(inside, QList<qsizetype>{});
        // Qt's layout breaks after any space that is not a no-break one, joined or not.
        for (const QChar c : shownPath)
            QVERIFY(!c.isSpace() || c.decompositionTag() == QChar::NoBreak);
        // A character outside the basic plane keeps its two halves together.
        for (qsizetype i = 1; i < shownPath.size(); ++i)
            QVERIFY(!(shownPath.at(i) == PathFunctions::WordJoiner && shownPath.at(i - 1).isHighSurrogate()));
    }

    // A path in lines of a given width (here one unit a character): whole
    // where it fits a line with what sticks to it, else in pieces that a
    // line breaks between, cut after a separator, and inside a name only
    // where the name alone is wider than a line.
    void pathInLines_data()
    {
        // Each row gives a message with %1 where the path goes, the path, the line width, and the
        // pieces expected between break marks.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<QStringList>("pieces");
        // The path is 16 wide. With the opening quote and the closing quote and colon that stick
        // to it, it is 19 wide, which fits a width of 19 whole.
        QTest::newRow("fits with its quotes") << "file \"%1\": gone"
                                              << "/home/op/a b.aqx" << 19 << QStringList{"/home/op/a b.aqx"};
        // At 18 the path with its quotes no longer fits, so it is cut after separators, and
        // "/home/" keeps its leading separator.
        QTest::newRow("fits alone, not with its quotes")
            << "file \"%1\": gone"
            << "/home/op/a b.aqx" << 18 << QStringList{"/home/", "op/", "a b.aqx"};
        QTest::newRow("after each separator, the first kept")
            << "%1"
            << "/home/operator/jobs/line 4.aqx" << 20 << QStringList{"/home/", "operator/", "jobs/", "line 4.aqx"};
        QTest::newRow("windows separators")
            << "%1"
            << "C:\\Jobs\\Line 4\\a.aqx" << 12 << QStringList{"C:\\", "Jobs\\", "Line 4\\", "a.aqx"};
        QTest::newRow("a name wider than a line: after a blank or a hyphen")
            << "%1"
            << "/op/north hall - line 4 - settings.aqx" << 12
            << QStringList{"/op/", "north hall -", " line 4 - ", "settings.aqx"};
        // With no blank or hyphen, the 26-letter name is cut every 10 characters, and its trailing
        // separator stays with "UVWXYZ".
        QTest::newRow("a name wider than a line, nowhere to break but between characters")
            << "%1"
            << "/op/ABCDEFGHIJKLMNOPQRSTUVWXYZ/x" << 10
            << QStringList{"/op/", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ/", "x"};
        // "bcdefghi" with the closing quote and colon would be 10 wide, more than 8, so the last
        // letter goes to a line of its own with them.
        QTest::newRow("a name wider than a line, its quote and colon counted")
            << "to \"%1\": gone"
            << "/op/a-bcdefghi" << 8 << QStringList{"/op/", "a-", "bcdefgh", "i"};
        // At width 4 the surrogate pair counts as one character, so "abc" and the symbol fill one
        // line without splitting the pair.
        QTest::newRow("a character outside the basic plane stays whole")
            << "%1" << QStringLiteral("/op/abc\U0001F50Cdefg") << 4
            << QStringList{"/op/", QStringLiteral("abc\U0001F50C"), "defg"};
    }
    void pathInLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(int, lineWidth);
        QFETCH(QStringList, pieces);
        // One unit a character as shown; the marks take no room.
        const auto width = [](const QString &shown) {
            qreal w = 0;
            for (const QChar c : shown)
                w += c == PathFunctions::WordJoiner || c == PathFunctions::BlankMark || c == PathFunctions::BreakMark
                        || c.isLowSurrogate()
                    ? 0
                    : 1;
            return w;
        };
        const QString message = text.arg(PathFunctions::Unbreakable(path));
        // This overload of ShownWhole places break marks from lineWidth and the width function.
        const QString shown = PathFunctions::ShownWhole(message, lineWidth, width);
        QCOMPARE(PathFunctions::Breakable(shown), text.arg(path));
        QStringList got;
        // Splitting at BreakMark gives the pieces; each goes through Breakable to drop any other
        // marks.
        for (const QString &piece : shown.split(PathFunctions::BreakMark))
            got.append(PathFunctions::Breakable(piece));
        // The first piece also holds the text before %1, and the last piece the text after it. For
        // example, with "file \"%1\": gone", 6 characters are cut from the front and 15 - 6 - 2 =
        // 7 from the end, the 2 being the length of "%1".
        got.first() = got.first().mid(text.indexOf(QLatin1String("%1")));
        got.last().chop(text.size() - text.indexOf(QLatin1String("%1")) - 2);
        QCOMPARE(got, pieces);
        // A line may break after each mark and nowhere else inside the path.
        const qsizetype start = text.indexOf(QLatin1String("%1"));
        // end is where the path stops in shown, since the text after %1 comes through unchanged.
        const qsizetype end = shown.size() - (text.size() - start - 2);
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, shown);
        QList<qsizetype> breaks;
        // Only boundaries strictly after start and before end lie inside the path; a break right
        // before the path is not counted.
        for (qsizetype at = lines.toNextBoundary(); at > 0 && at < end; at = lines.toNextBoundary())
            if (at > start)
                breaks.append(at);
        QList<qsizetype> marks;
        // A line may break just after each mark, hence at + 1.
        for (qsizetype at = shown.indexOf(PathFunctions::BreakMark); at >= 0;
             at = shown.indexOf(PathFunctions::BreakMark, at + 1))
            marks.append(at + 1);
        // Equal lists mean every mark allows a break and nothing else inside the path does.
        QCOMPARE(breaks, marks);
    }

    void countChar()
    {
        // Matches are exact and case-sensitive, so "aAa" holds two 'a'.
        QCOMPARE(PathFunctions::CountChar(QStringLiteral("a\\b\\c"), QLatin1Char('\\')), 2);
        QCOMPARE(PathFunctions::CountChar(QStringLiteral("aAa"), QLatin1Char('a')), 2);
        QCOMPARE(PathFunctions::CountChar(QString(), QLatin1Char('a')), 0);
    }

    void splitFileSelection_data()
    {
        // A NUL character separates the folder from the names in a selection of several files.
        const QChar z(0);
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("parts");
        // A single path splits into folder and name. The folder loses its final separator, except
        // at a root such as "C:\\" or "/".
        QTest::newRow("windows file") << "C:\\dir\\f.hex" << QStringList{"C:\\dir", "f.hex"};
        QTest::newRow("windows root") << "C:\\f.hex" << QStringList{"C:\\", "f.hex"};
        QTest::newRow("several") << QString(QStringLiteral("C:\\dir") + z + "a.hex" + z + "b.hex")
                                 << QStringList{"C:\\dir", "a.hex", "b.hex"};
        QTest::newRow("linux file") << "/home/op/fw/f.hex" << QStringList{"/home/op/fw", "f.hex"};
        QTest::newRow("linux root") << "/f.hex" << QStringList{"/", "f.hex"};
        QTest::newRow("linux several") << QString(QStringLiteral("/home/op/fw") + z + "a.hex" + z + "b.hex")
                                       << QStringList{"/home/op/fw", "a.hex", "b.hex"};
        // A trailing NUL adds no empty name.
        QTest::newRow("trailing zero adds no empty name")
            << QString(QStringLiteral("/fw") + z + "a.hex" + z) << QStringList{"/fw", "a.hex"};
        QTest::newRow("no separator") << "f.hex" << QStringList{"", "f.hex"};
    }
    void splitFileSelection()
    {
        QFETCH(QString, selection);
        QFETCH(QStringList, parts);
        // The stale entry shows that the output list is replaced rather than appended to; every
        // row returns 0.
        QStringList files{"stale"};
        QCOMPARE(PathFunctions::SplitFileSelection(selection, files), 0);
        QCOMPARE(files, parts);
    }

    void wrapAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("line");
        // WrapAt returns the text up to the last blank within the first width + 1 characters,
        // dropping that blank; if there is none, it cuts at width.
        QTest::newRow("last blank within") << "abc def ghi jkl" << 10 << "abc def";
        QTest::newRow("long word after") << "abc def ghijkl" << 10 << "abc def";
        QTest::newRow("exactly width") << "abcdefghij" << 10 << "abcdefghij";
        QTest::newRow("shorter") << "abc" << 10 << "abc";
        // The blank at index 9 ends a 9-character line. In the next row, the blank at index 10,
        // just past the width, is still used.
        QTest::newRow("blank at width") << "abcdefghi jkl" << 10 << "abcdefghi";
        QTest::newRow("blank just past width") << "abcdefghij klm" << 10 << "abcdefghij";
        QTest::newRow("no blank: forced break") << "abcdefghijklmnop" << 10 << "abcdefghij";
        // A blank at index 0 is not used as a break, so the cut is forced at 10 characters with
        // the blank included.
        QTest::newRow("leading blank only") << " abcdefghijklmnop" << 10 << " abcdefghi";
        // A width of 0 is treated as 1.
        QTest::newRow("width 0 counts as 1") << "abc" << 0 << "a";
    }
    void wrapAt()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, line);
        QCOMPARE(LineWrap::WrapAt(text, width), line);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // Empty text still yields one empty line.
        QTest::newRow("empty") << "" << 10 << QStringList{""};
        QTest::newRow("short") << "abc" << 10 << QStringList{"abc"};
        QTest::newRow("words") << "abc def ghi jkl" << 10 << QStringList{"abc def", "ghi jkl"};
        QTest::newRow("long word") << "abcdefghijklmnopqrstuvw xy" << 10
                                   << QStringList{"abcdefghij", "klmnopqrst", "uvw xy"};
        // The blank taken at a break is dropped, so a trailing blank leaves no empty last line.
        QTest::newRow("break blank at end") << "abcdefghij " << 10 << QStringList{"abcdefghij"};
        // Only one blank is consumed per break, so the second blank of a pair starts the next
        // line.
        QTest::newRow("double blank") << "abc  defghijkl" << 4 << QStringList{"abc", " def", "ghij", "kl"};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(LineWrap::SplitLines(text, width), lines);
    }

    // Whatever the text, the lines fit and together hold every character
    // except the blanks the text was broken at.
    void splitLinesLosesNothing()
    {
        const QString text = QStringLiteral("Notes: the dancer   loop was tuned on site; "
                                            "see_commissioning_report_2026_rev_B_attachment_final_version for "
                                            "details.  Gain raised to 1.5 ");
        // The widths run from 1 to past the longest word. Each line must fit, and all non-blank
        // characters must survive in order.
        for (int width : {1, 2, 5, 10, 77}) {
            const QStringList lines = LineWrap::SplitLines(text, width);
            QString joined;
            for (const QString &line : lines) {
                QVERIFY(line.size() <= width);
                joined += line;
            }
            QString stripped = text;
            // Blanks are removed from both sides because the blanks broken at are dropped from the
            // lines.
            stripped.remove(QLatin1Char(' '));
            QString joinedStripped = joined;
            joinedStripped.remove(QLatin1Char(' '));
            QCOMPARE(joinedStripped, stripped);
        }
    }

    void splitArgs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("blanks only") << "   " << 0 << QStringList{};
        // Arguments are split at runs of blanks, and the count returned equals the number of
        // arguments.
        QTest::newRow("runs of blanks") << "file.aqx   /DEBUG" << 2 << QStringList{"file.aqx", "/DEBUG"};
        // A quoted part keeps its blanks and its quotes.
        QTest::newRow("quoted blank") << "\"C:\\My Files\\a.aqx\" /ONLINE" << 2
                                      << QStringList{"\"C:\\My Files\\a.aqx\"", "/ONLINE"};
        // An unclosed quote runs to the end of the text.
        QTest::newRow("unclosed quote") << "/DEBUG \"a b c" << 2 << QStringList{"/DEBUG", "\"a b c"};
        QTest::newRow("surrounding blanks") << "  /ONLINE  " << 1 << QStringList{"/ONLINE"};
        // A quote inside a word still joins the blank it encloses into that word.
        QTest::newRow("quote mid-word") << "a\"b c\"d e" << 2 << QStringList{"a\"b c\"d", "e"};
    }
    void splitArgs()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QStringList, args);
        QStringList out;
        QCOMPARE(CommandLine::SplitArgs(text, out), count);
        QCOMPARE(out, args);
    }

    void splitArgsEmptyLeavesArray()
    {
        QStringList out{"kept"};
        // Empty text returns 0 and leaves the list as it was.
        QCOMPARE(CommandLine::SplitArgs(QString(), out), 0);
        QCOMPARE(out, QStringList{"kept"});
    }

    void nextArgEnd()
    {
        // The result is the index where the next argument starts: in "ab cd" that is 3, just after
        // the blank.
        QCOMPARE(CommandLine::NextArgEnd(QStringLiteral("ab cd")), 3);
        // A blank inside quotes is skipped, so "\"a b\" c" gives 6.
        QCOMPARE(CommandLine::NextArgEnd(QStringLiteral("\"a b\" c")), 6);
        // 0 means no next argument was found, both after an unclosed quote and when nothing
        // follows.
        QCOMPARE(CommandLine::NextArgEnd(QStringLiteral("\"a b c")), 0);
        QCOMPARE(CommandLine::NextArgEnd(QStringLiteral("abc")), 0);
    }

    void stripQuotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // At most one quote is removed from each end; a lone quote counts as both ends and leaves
        // nothing.
        QTest::newRow("one quote") << "\""
                                   << "";
        QTest::newRow("both") << "\"a b\""
                              << "a b";
        QTest::newRow("start only") << "\"a"
                                    << "a";
        QTest::newRow("end only") << "a\""
                                  << "a";
        // Only the outer pair is removed.
        QTest::newRow("only one each") << "\"\"a\"\""
                                       << "\"a\"";
        QTest::newRow("none") << "abc"
                              << "abc";
    }
    void stripQuotes()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QString arg = text;
        // StripQuotes changes its argument in place and returns the same text.
        QCOMPARE(CommandLine::StripQuotes(arg), result);
        QCOMPARE(arg, result);
    }

    void initArrays()
    {
        QVector<qint16> ints{9, 9, 9, 9};
        // Strings are parsed, and halves round to even: 2.5 becomes 2 and 3.5 becomes 4.
        InitArray::ToIntegerArray(ints, {281, QStringLiteral("309"), 2.5, 3.5});
        QCOMPARE(ints, (QVector<qint16>{281, 309, 2, 4}));

        QVector<qint32> longs;
        // The empty target grows to the source's size, and "&H10" is read as hexadecimal 16.
        InitArray::ToLongArray(longs, {70000, -1, QStringLiteral("&H10")});
        QCOMPARE(longs, (QVector<qint32>{70000, -1, 16}));

        QStringList texts{"old"};
        // Each value becomes text, with true written as "True"; the one old entry is replaced.
        InitArray::ToStringArray(texts, {QStringLiteral("Waiting for response"), 1.5, 7, true});
        QCOMPARE(texts, (QStringList{"Waiting for response", "1.5", "7", "True"}));

        // An empty source empties the target.
        InitArray::ToStringArray(texts, {});
        QVERIFY(texts.isEmpty());
    }

    void initArrayErrorsKeepTarget_data()
    {
        QTest::addColumn<QVariantList>("source");
        QTest::addColumn<long>("error");
        // 40000 does not fit a qint16, so it gives the overflow error.
        QTest::newRow("overflow") << QVariantList{1, 40000} << long(AppError::OverflowNumber);
        QTest::newRow("not a number") << QVariantList{1, QStringLiteral("abc")} << long(AppError::TypeMismatchNumber);
    }
    void initArrayErrorsKeepTarget()
    {
        QFETCH(QVariantList, source);
        QFETCH(long, error);
        QVector<qint16> ints{5};
        try {
            // The first element converts, yet the target is unchanged after the error, so nothing
            // is written unless the whole source converts.
            InitArray::ToIntegerArray(ints, source);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.Number(), error);
        }
        QCOMPARE(ints, QVector<qint16>{5});
    }

    // A number field read from a file gives what the general conversion gives,
    // value, sign and error alike, whether or not it takes the integer shortcut.
    void numberFieldMatchesGeneralConversion_data()
    {
        QTest::addColumn<QString>("text");
        // The rows cover plain integers, edges of the 32-bit range, signs, blanks, decimals,
        // exponents, hexadecimal and octal prefixes, and malformed text.
        for (const char *t :
             {"0",          "7",           "-7",        "547",        "-100000",    "100000",     "007",
              "-0",         "000000000",   "999999999", "-999999999", "1000000000", "2147483647", "-2147483648",
              "2147483648", "99999999999", "+5",        " 5",         "5 ",         "- 5",        "\t5",
              "5.",         "5.0",         "-.5",       ".5",         "1e3",        "1D3",        "1e400",
              "&H10",       "&HFFFF",      "&o17",      "",           " ",          "-",          "--5",
              "5-",         "1,000",       "0x10",      "abc",        "12a"})
            QTest::newRow(*t ? t : "empty") << QString::fromLatin1(t);
        // Digits from other scripts must also give the same result from both conversions.
        QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663");
        QTest::newRow("fullwidth digit") << QStringLiteral("\uFF15");
    }
    void numberFieldMatchesGeneralConversion()
    {
        QFETCH(QString, text);
        // Runs a conversion and returns its AppError number, or returns 0 after storing the value.
        const auto convert = [](const std::function<double()> &f, double &value) -> long {
            try {
                value = f();
                return 0;
            } catch (const AppError &e) {
                return e.Number();
            }
        };
        double general = 0, field = 0;
        const long generalError = convert([&] { return Vb::CDbl(text); }, general);
        const long fieldError = convert([&] { return DatabaseFields::Number(QVariant(text)); }, field);
        QCOMPARE(fieldError, generalError);
        if (generalError == 0) {
            QCOMPARE(field, general);
            // signbit tells -0 from 0, which compare equal, so a "-0" field must keep the sign the
            // general conversion gives.
            QCOMPARE(std::signbit(field), std::signbit(general));
        }
    }
};

ARVEX_TEST_MAIN(TestTextHelpers)
#include "tst_TextHelpers.moc"
