// Turns a readable checkout configuration into the parameter file the
// checkout windows load: a set starts from the factory table, takes every
// listed value through the ordinary checked write (so the link rules run)
// and is saved by the program's own writer.
// Usage: MakeCheckoutFile <factory.fil> <config.txt> <out.aqx>

#include "ClassQXPID.h"
#include "Global.h"
#include "MessageHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

int Fail(const QString &why)
{
    std::fprintf(stderr, "MakeCheckoutFile: %s\n", qPrintable(why));
    return 1;
}

// Any message the model shows is a failure of the build step.
class FailingMessages : public MessageHost
{
public:
    int ShowMessage(const QString &text, int, const QString &) override
    {
        shown.append(text);
        return MessageStyle::Ok;
    }
    QStringList shown;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return Fail(QStringLiteral("usage: MakeCheckoutFile <factory.fil> <config.txt> <out.aqx>"));
    // The set reads (and tidies) the factory database of its program folder:
    // it gets a copy of its own, so the built one is never touched.
    QTemporaryDir home;
    if (!home.isValid())
        return Fail(QStringLiteral("no temporary folder"));
    qputenv("ARVEXQX_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    const QString factory = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    if (!QFile::copy(factory, Global::ProgramFile(QStringLiteral("QXPIDpre.fil"))))
        return Fail(factory + QStringLiteral(": cannot be copied"));

    FailingMessages messages;
    Global::SetMessageHost(&messages);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return Fail(source + QStringLiteral(": ") + in.errorString());

    try {
        ClassQXPID set;
        QList<QPair<int, qint32>> wanted;
        QTextStream text(&in);
        int lineNo = 0;
        while (!text.atEnd()) {
            const QString line = text.readLine();
            ++lineNo;
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            bool okNumber = false, okValue = false;
            const int number = f.value(0).toInt(&okNumber);
            const qint32 value = f.value(1).toInt(&okValue);
            const QString where = QStringLiteral("%1:%2: ").arg(source).arg(lineNo);
            if (f.size() < 2 || !okNumber || !okValue)
                return Fail(where + QStringLiteral("expected a parameter number and a value"));
            if (number <= 0 || number >= set.ParamCountSoftware())
                return Fail(where + QStringLiteral("no parameter %1").arg(number));
            if (value < set.ParamMin(number) || value > set.ParamMax(number))
                return Fail(where
                            + QStringLiteral("%1 lies outside %2..%3 of parameter %4")
                                  .arg(value)
                                  .arg(set.ParamMin(number))
                                  .arg(set.ParamMax(number))
                                  .arg(number));
            set.SetParamValue(number, value);
            if (!messages.shown.isEmpty())
                return Fail(where + messages.shown.join(QLatin1Char(' ')));
            wanted.append({number, value});
        }
        // A later line whose rules changed an earlier one would ship a file
        // that does not hold what the text says.
        for (const auto &w : wanted)
            if (set.ParamValue(w.first) != w.second)
                return Fail(QStringLiteral("%1: parameter %2 ends as %3, not %4")
                                .arg(source)
                                .arg(w.first)
                                .arg(set.ParamValue(w.first))
                                .arg(w.second));
        QFile::remove(target);
        set.SaveSettingsToFile(target);
    } catch (...) {
        return Fail(Global::CurrentErrorText());
    }
    if (!messages.shown.isEmpty())
        return Fail(messages.shown.join(QLatin1Char(' ')));
    Global::SetMessageHost(nullptr);
    return 0;
}
