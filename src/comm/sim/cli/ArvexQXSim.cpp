// Runs the simulated controller on a pseudo-terminal and prints the path a
// serial port opens to talk to it (first line of standard output).

#include "Global.h"
#include "SimulatedController.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ArvexQXSim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Arvex QX controller: a Modbus RTU slave on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption addressOption({QStringLiteral("a"), QStringLiteral("address")},
                                           QStringLiteral("Network addresses to answer at, 1 to 255, comma-separated or repeated (default 1)."),
                                           QStringLiteral("list"));
    const QCommandLineOption modeOption({QStringLiteral("m"), QStringLiteral("mode")},
                                        QStringLiteral("Addressing mode, 0 or 1 (default 0)."), QStringLiteral("mode"),
                                        QStringLiteral("0"));
    const QCommandLineOption factoryOption({QStringLiteral("f"), QStringLiteral("factory")},
                                           QStringLiteral("Factory database to take the parameters from (default: QXPIDpre.fil "
                                                          "in the program folder when present, else a plain image of 547 parameters)."),
                                           QStringLiteral("path"));
    parser.addOptions({addressOption, modeOption, factoryOption});
    parser.process(app);

    const auto fail = [](const QString &text) {
        std::fprintf(stderr, "ArvexQXSim: %s\n", qPrintable(text));
        return 2;
    };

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
    if (modeText != QLatin1String("0") && modeText != QLatin1String("1"))
        return fail(QStringLiteral("mode \"%1\" is neither 0 nor 1").arg(modeText));
    const int mode = modeText.toInt();

    SimulatedController sim;
    QString factory = parser.value(factoryOption);
    QString source = QStringLiteral("plain image");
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
    for (quint8 a : std::as_const(addresses))
        sim.AddDevice(a, mode);

    QString error;
    if (!sim.Start(&error))
        return fail(QStringLiteral("cannot create a pseudo-terminal: %1").arg(error));

    std::printf("%s\n", qPrintable(sim.SlavePath()));
    std::fflush(stdout);
    QStringList shown;
    for (quint8 a : std::as_const(addresses))
        shown << QString::number(a);
    std::fprintf(stderr, "ArvexQXSim: answering on %s at %s %s, addressing mode %d, %d parameters from %s\n",
                 qPrintable(sim.SlavePath()), shown.size() == 1 ? "address" : "addresses", qPrintable(shown.join(QStringLiteral(", "))), mode,
                 int(sim.FactoryImage().size()), qPrintable(source));
    return app.exec();
}
