/*
 * Reads the builder's tables from tab-separated text resources once into a static Content, then
 * copies them into the namespace's global arrays on every InitScreenVectors call. In each file,
 * blank and '#' lines are skipped, the first other line is a header, and each row must have
 * exactly the expected field count. A malformed field or row does not stop loading. It is recorded
 * as a "file:line: what" problem for TableProblems: bad numbers become 0, and rows with
 * out-of-range indexes are skipped. Records or slots that no row gives stay zero or empty.
 */
#include "ScreenVectors.h"

#include <QFile>
#include <QTextStream>

// The tables' text files are compiled in as resources of this library.
static void InitTableResources() { Q_INIT_RESOURCE(builder_tables); }

namespace ScreenVectors {

// The globals stay zero or empty until InitScreenVectors runs, and each call overwrites them again
// from the loaded content.
std::array<ScreenRecord, ScreenCount> ScreenTable{};
std::array<BranchRecord, BranchCount> BranchTable{};
std::array<ActionRecord, ActionCount> ActionTable{};
std::array<LinkRecord, LinkCount> LinkTable{};
std::array<QString, StringCount> BuilderStrings;
std::array<QString, OptionButtons> OptionTag;
VisibleTexts ScreenTexts;

namespace {

// Everything as the text files give it, read once.
struct Content
{
    std::array<ScreenRecord, ScreenCount> screens{};
    std::array<BranchRecord, BranchCount> branches{};
    std::array<ActionRecord, ActionCount> actions{};
    std::array<LinkRecord, LinkCount> links{};
    std::array<QString, StringCount> strings;
    std::array<QString, OptionButtons> tags;
    VisibleTexts texts;
    QStringList problems;
};

// The constructor reads the whole file and keeps only rows with the right field count; the parse
// helpers then report problems against each row's line in the file.
class TableReader
{
public:
    TableReader(const QString &name, int columns, QStringList &problems) : m_name(name), m_problems(problems)
    {
        QFile file(QStringLiteral(":/builder/") + name);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            Problem(0, QStringLiteral("cannot be read"));
            return;
        }
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        bool header = true;
        int lineNo = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // The counter also counts skipped lines, so reported line numbers match the file.
            ++lineNo;
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (header) {
                header = false;
                continue;
            }
            // Fields are not trimmed at this point, so a stray trailing tab adds an empty field
            // and the row is rejected, e.g. "17 fields instead of 16".
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() != columns) {
                Problem(lineNo, QStringLiteral("%1 fields instead of %2").arg(fields.size()).arg(columns));
                continue;
            }
            m_rows.append({lineNo, fields});
        }
    }

    struct Row
    {
        int line;
        QStringList fields;
    };
    const QList<Row> &Rows() const { return m_rows; }

    // A 16-bit whole number; a problem (and 0) otherwise.
    qint16 Number(const Row &row, int column) const
    {
        bool ok = false;
        const int v = row.fields[column].trimmed().toInt(&ok);
        // The range check runs on the int before narrowing, so "40000" is reported and gives 0
        // instead of wrapping to a negative value.
        if (!ok || v < -32768 || v > 32767) {
            Problem(row.line, QStringLiteral("field %1 is not a 16-bit number").arg(column + 1));
            return 0;
        }
        return qint16(v);
    }

    // A comma-separated list of numbers, "-" for none, at most `limit` entries.
    QList<qint16> List(const Row &row, int column, int limit) const
    {
        QList<qint16> values;
        const QString text = row.fields[column].trimmed();
        // Only "-" means an empty list; an empty field splits into one empty part, which fails
        // toInt and is reported as a bad list.
        if (text == QLatin1String("-"))
            return values;
        for (const QString &part : text.split(QLatin1Char(','))) {
            bool ok = false;
            const int v = part.trimmed().toInt(&ok);
            if (!ok || v < -32768 || v > 32767) {
                Problem(row.line, QStringLiteral("field %1 holds a bad list").arg(column + 1));
                // A single bad entry discards the whole list.
                return {};
            }
            values.append(qint16(v));
        }
        // An overlong list is reported but still used, truncated to its first `limit` entries.
        if (values.size() > limit) {
            Problem(row.line, QStringLiteral("field %1 has more than %2 entries").arg(column + 1).arg(limit));
            values.resize(limit);
        }
        return values;
    }

    // A record number inside 0..count-1, or -1 after reporting the problem.
    int Index(const Row &row, int column, int count) const
    {
        // A field that is not a number yields 0 from Number after its own problem, and 0 passes
        // this range check.
        const int v = Number(row, column);
        if (v < 0 || v >= count) {
            Problem(row.line, QStringLiteral("index %1 outside 0..%2").arg(v).arg(count - 1));
            return -1;
        }
        return v;
    }

    void Problem(int line, const QString &what) const
    {
        m_problems.append(QStringLiteral("%1:%2: %3").arg(m_name).arg(line).arg(what));
    }

private:
    QString m_name;
    QStringList &m_problems;
    QList<Row> m_rows;
};

void ReadScreens(Content &c)
{
    TableReader t(QStringLiteral("BuilderScreens.tsv"), 16, c.problems);
    for (const auto &row : t.Rows()) {
        const int n = t.Index(row, 0, ScreenCount);
        if (n < 0)
            continue;
        ScreenRecord &r = c.screens[size_t(n)];
        r[ScreenType] = t.Number(row, 1);
        r[NextScreen] = t.Number(row, 2);
        r[OptionCount] = t.Number(row, 3);
        r[FirstOption] = t.Number(row, 4);
        r[ChoiceMode] = t.Number(row, 5);
        // Writes the list into consecutive slots starting at `column`; slots past the list's end
        // keep their earlier value.
        const auto place = [&r](int column, const QList<qint16> &values) {
            for (int i = 0; i < values.size(); ++i)
                r[size_t(column + i)] = values[i];
        };
        place(OptionNext, t.List(row, 6, RowEntries));
        r[RowCount] = t.Number(row, 7);
        place(RowBox, t.List(row, 8, RowEntries));
        // The limit stops the parameter list before the CheckBoxIndex slot, so it cannot overwrite
        // it.
        place(RowParam, t.List(row, 9, CheckBoxIndex - RowParam));
        r[CheckBoxIndex] = t.Number(row, 10);
        r[Connection] = t.Number(row, 11);
        r[BranchIndex] = t.Number(row, 12);
        r[ActionIndex] = t.Number(row, 13);
        r[ListingText] = t.Number(row, 14);
        r[BackEnabled] = t.Number(row, 15);
    }
}

void ReadBranches(Content &c)
{
    TableReader t(QStringLiteral("BuilderBranches.tsv"), 8, c.problems);
    for (const auto &row : t.Rows()) {
        const int n = t.Index(row, 0, BranchCount);
        // When two rows name the same index, the later row replaces the earlier one.
        if (n >= 0)
            c.branches[size_t(n)] = {t.Number(row, 1), t.Number(row, 2), t.Number(row, 3),
                                     t.Number(row, 4), t.Number(row, 5), t.Number(row, 6)};
    }
}

void ReadActions(Content &c)
{
    TableReader t(QStringLiteral("BuilderActions.tsv"), 5, c.problems);
    for (const auto &row : t.Rows()) {
        const int n = t.Index(row, 0, ActionCount);
        if (n >= 0)
            c.actions[size_t(n)] = {t.Number(row, 1), t.Number(row, 2), t.Number(row, 3)};
    }
}

void ReadLinks(Content &c)
{
    // One line per group, in the record's order.
    TableReader groups(QStringLiteral("BuilderLinks.tsv"), 6, c.problems);
    // Counts lines seen per link record, so the nth line for a record fills group n; e.g. the
    // third line for record 5 gets g = 2.
    std::array<int, LinkCount> count{};
    for (const auto &row : groups.Rows()) {
        const int n = groups.Index(row, 0, LinkCount);
        if (n < 0)
            continue;
        const int g = count[size_t(n)]++;
        if (g >= LinkGroupCount) {
            groups.Problem(row.line, QStringLiteral("more than %1 groups").arg(LinkGroupCount));
            continue;
        }
        const QString kind = row.fields[1].trimmed();
        // An unknown kind is reported but still stored, as a set group (IsLink 0).
        if (kind != QLatin1String("set") && kind != QLatin1String("link"))
            groups.Problem(row.line, QStringLiteral("kind is neither set nor link"));
        LinkGroup &group = c.links[size_t(n)].Groups[size_t(g)];
        group.Param = groups.Number(row, 2);
        group.SetValue = groups.Number(row, 3);
        // True is stored as -1, in the same way as HasOrder below.
        group.IsLink = kind == QLatin1String("link") ? -1 : 0;
        group.LinkNumber = groups.Number(row, 4);
        group.ListingText = groups.Number(row, 5);
    }
    TableReader orders(QStringLiteral("BuilderLinkOrders.tsv"), 2, c.problems);
    for (const auto &row : orders.Rows()) {
        const int n = orders.Index(row, 0, LinkCount);
        if (n < 0)
            continue;
        // At most LinkOrderCount - 1 entries are read, so at least the last Order slot is never
        // written here.
        const QList<qint16> list = orders.List(row, 1, LinkOrderCount - 1);
        LinkRecord &r = c.links[size_t(n)];
        // A "-" list leaves HasOrder 0 and Order untouched.
        r.HasOrder = list.isEmpty() ? 0 : -1;
        for (int i = 0; i < list.size(); ++i)
            r.Order[size_t(i)] = list[i];
    }
}

void ReadStrings(Content &c)
{
    TableReader t(QStringLiteral("BuilderStrings.tsv"), 2, c.problems);
    for (const auto &row : t.Rows()) {
        const int n = t.Index(row, 0, StringCount);
        if (n >= 0)
            c.strings[size_t(n)] = row.fields[1];
    }
}

void ReadOptionTags(Content &c)
{
    TableReader t(QStringLiteral("BuilderOptionTags.tsv"), 4, c.problems);
    for (const auto &row : t.Rows()) {
        const int first = t.Index(row, 0, OptionButtons);
        const int last = t.Index(row, 1, OptionButtons);
        // A row maps the option range first..last to one point each, e.g. first 4 and last 6 need
        // exactly three points; column 2 is not read.
        const QList<qint16> points = t.List(row, 3, OptionButtons);
        if (first < 0 || last < first || points.size() != last - first + 1) {
            t.Problem(row.line, QStringLiteral("the points do not match the option range"));
            continue;
        }
        for (int i = first; i <= last; ++i)
            c.tags[size_t(i)] = QString::number(points[i - first]);
    }
}

void ReadScreenTexts(Content &c)
{
    TableReader t(QStringLiteral("BuilderScreenTexts.tsv"), 4, c.problems);
    VisibleTexts &v = c.texts;
    for (const auto &row : t.Rows()) {
        const QString kind = row.fields[0];
        const QString &text = row.fields[3];
        // Column 2 is parsed for every row, so Option and Check rows also report a problem unless
        // it holds a number.
        const int sub = t.Number(row, 2);
        if (kind == QLatin1String("Option")) {
            const int i = t.Index(row, 1, OptionButtons);
            if (i >= 0)
                v.OptionCaption[size_t(i)] = text;
            continue;
        }
        if (kind == QLatin1String("Check")) {
            // Check captions are keyed by the number in column 1 with no range check; a repeated
            // key replaces the earlier caption.
            v.CheckBoxCaption.insert(t.Number(row, 1), text);
            continue;
        }
        const int n = t.Index(row, 1, ScreenCount);
        if (n < 0)
            continue;
        if (kind == QLatin1String("Heading")) {
            v.Heading[size_t(n)] = text;
        } else if (kind == QLatin1String("Frame")) {
            v.FrameCaption[size_t(n)] = text;
        } else if (kind == QLatin1String("Row") && sub >= 0 && sub < RowEntries) {
            v.RowLabel[size_t(n)][size_t(sub)] = text;
        } else if (kind == QLatin1String("Text") && sub >= 0) {
            // The list grows as needed, e.g. sub 3 on an empty list pads it to four entries, the
            // first three empty.
            QStringList &lines = v.Text[n];
            while (lines.size() <= sub)
                lines.append(QString());
            lines[sub] = text;
        } else if (kind == QLatin1String("Finish") && sub >= 0 && sub < int(v.FinishCaption.size())) {
            v.FinishCaption[size_t(sub)] = text;
        } else {
            // This also catches Row or Finish entries whose sub is out of range, and Text entries
            // with a negative sub.
            t.Problem(row.line, QStringLiteral("unknown text kind or place"));
        }
    }
}

const Content &Loaded()
{
    // A function-local static is initialised once; the first call from InitScreenVectors or
    // TableProblems does all the reading, and the problem list is fixed after that.
    static const Content content = [] {
        InitTableResources();
        Content c;
        ReadScreens(c);
        ReadBranches(c);
        ReadActions(c);
        ReadLinks(c);
        ReadStrings(c);
        ReadOptionTags(c);
        ReadScreenTexts(c);
        return c;
    }();
    return content;
}

} // namespace

void InitScreenVectors(qint16 KeepBackFlags)
{
    const Content &c = Loaded();
    BuilderStrings = c.strings;
    LinkTable = c.links;
    ActionTable = c.actions;
    BranchTable = c.branches;
    ScreenTable = c.screens;
    OptionTag = c.tags;
    ScreenTexts = c.texts;
    // With 0, every screen's BackEnabled becomes -1, replacing the file's values; with any other
    // value the file's values stay.
    if (KeepBackFlags == 0)
        for (ScreenRecord &r : ScreenTable)
            r[BackEnabled] = -1;
}

// Loads the tables on first use and returns a copy of the problems found.
QStringList TableProblems() { return Loaded().problems; }

} // namespace ScreenVectors
