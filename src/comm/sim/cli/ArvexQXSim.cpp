// Runs the simulated controller on a pseudo-terminal and prints the path a
// serial port opens to talk to it (first line of standard output): the
// pseudo-terminal itself, or the fixed link given with --link.

#include "Global.h"
#include "SimulatedController.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The link made by --link, removed again when the simulator is stopped.
char g_link[4096];

// Signal handler: removes the link, then restores the default action and raises the signal again,
// so the process ends the way that signal normally ends it.
void removeLinkAndStop(int sig)
{
    if (g_link[0])
        ::unlink(g_link);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ArvexQXSim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated Arvex QX controller: a Modbus RTU slave on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption addressOption(
        {QStringLiteral("a"), QStringLiteral("address")},
        QStringLiteral("Network addresses to answer at, 1 to 255, comma-separated or repeated (default 1)."),
        QStringLiteral("list"));
    const QCommandLineOption modeOption({QStringLiteral("m"), QStringLiteral("mode")},
                                        QStringLiteral("Addressing mode, 0 or 1 (default 0)."), QStringLiteral("mode"),
                                        QStringLiteral("0"));
    const QCommandLineOption factoryOption(
        {QStringLiteral("f"), QStringLiteral("factory")},
        QStringLiteral("Factory database to take the parameters from (default: QXPIDpre.fil "
                       "in the program folder when present, else a plain image of 547 parameters)."),
        QStringLiteral("path"));
    const QCommandLineOption linkOption(
        {QStringLiteral("l"), QStringLiteral("link")},
        QStringLiteral("Also make the pseudo-terminal reachable by this fixed path (a symbolic "
                       "link, replaced when a link of an earlier run is there, removed at exit)."),
        QStringLiteral("path"));
    parser.addOptions({addressOption, modeOption, factoryOption, linkOption});
    parser.process(app);

    const auto fail = [](const QString &text) {
        std::fprintf(stderr, "ArvexQXSim: %s\n", qPrintable(text));
        return 2;
    };

    // Repeated options and comma lists are merged, and empty items are skipped. Duplicates are
    // dropped with the first order kept, so "-a 3,1 -a 3" answers at 3 and 1.
    QList<quint8> addresses;
    QStringList items;
    for (const QString &value : parser.values(addressOption))
        items += value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (items.isEmpty())
        items << QStringLiteral("1");
    for (const QString &item : std::as_const(items)) {
        bool ok = false;
        const int a = item.trimmed().toInt(&ok);
        if (!ok || a < 1 || a > 255)
            return fail(QStringLiteral("address \"%1\" is not a number from 1 to 255").arg(item.trimmed()));
        if (!addresses.contains(quint8(a)))
            addresses.append(quint8(a));
    }

    const QString modeText = parser.value(modeOption).trimmed();
    // Only the exact text 0 or 1 is accepted, so "01" or "1.0" is refused.
    if (modeText != QLatin1String("0") && modeText != QLatin1String("1"))
        return fail(QStringLiteral("mode \"%1\" is neither 0 nor 1").arg(modeText));
    const int mode = modeText.toInt();

    SimulatedController sim;
    QString factory = parser.value(factoryOption);
    QString source = QStringLiteral("plain image");
    // Without --factory, the table next to the program is used only if it is a regular file. An
    // explicitly named table that fails to load ends the run with code 2.
    if (factory.isEmpty()) {
        const QString candidate = Global::ProgramFile(QStringLiteral("QXPIDpre.fil"));
        if (QFileInfo(candidate).isFile())
            factory = candidate;
    }
    if (!factory.isEmpty()) {
        QString error;
        if (!sim.LoadFactoryTable(factory, &error))
            return fail(error);
        source = factory;
    }
    // Devices are added after the table is loaded, so each one copies it.
    for (quint8 a : std::as_const(addresses))
        sim.AddDevice(a, mode);

    QString error;
    if (!sim.Start(&error))
        return fail(QStringLiteral("cannot create a pseudo-terminal: %1").arg(error));

    const QString link = parser.value(linkOption);
    if (!link.isEmpty()) {
        const QByteArray linkPath = QFile::encodeName(link);
        struct stat st;
        // lstat does not follow links, so a dangling link from an earlier run is still found and
        // replaced.
        if (::lstat(linkPath.constData(), &st) == 0) {
            // Only a link, as an earlier run leaves it, is replaced; never a file.
            if (!S_ISLNK(st.st_mode))
                return fail(QStringLiteral("\"%1\" exists and is not a link").arg(link));
            ::unlink(linkPath.constData());
        }
        // The length check keeps the path and its terminating zero within g_link for the memcpy
        // below.
        if (linkPath.size() >= qsizetype(sizeof g_link)
            || ::symlink(QFile::encodeName(sim.SlavePath()).constData(), linkPath.constData()) != 0)
            return fail(QStringLiteral("cannot make the link \"%1\": %2")
                            .arg(link, QString::fromLocal8Bit(std::strerror(errno))));
        std::memcpy(g_link, linkPath.constData(), size_t(linkPath.size()) + 1);
        // The handlers are installed only after the link exists and g_link holds its path, so they
        // never remove a path this run did not make.
        std::signal(SIGINT, removeLinkAndStop);
        std::signal(SIGTERM, removeLinkAndStop);
        std::signal(SIGHUP, removeLinkAndStop);
    }

    // Flushed at once, so a process reading standard output gets the path before the simulator
    // blocks in the event loop.
    std::printf("%s\n", qPrintable(link.isEmpty() ? sim.SlavePath() : link));
    std::fflush(stdout);
    QStringList shown;
    for (quint8 a : std::as_const(addresses))
        shown << QString::number(a);
    std::fprintf(stderr, "ArvexQXSim: answering on %s at %s %s, addressing mode %d, %d parameters from %s\n",
                 qPrintable(sim.SlavePath()), shown.size() == 1 ? "address" : "addresses",
                 qPrintable(shown.join(QStringLiteral(", "))), mode, int(sim.FactoryImage().size()),
                 qPrintable(source));
    const int result = app.exec();
    // A normal exit from the event loop removes the link too, the same as a caught signal.
    if (g_link[0])
        ::unlink(g_link);
    return result;
}
