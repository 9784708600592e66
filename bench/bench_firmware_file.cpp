// The time to load one firmware file into the loader's image, for a peak
// memory figure taken from outside (/usr/bin/time -v). With --make it writes
// a test file of about the size given: records repeated over and over, blank
// lines, or one program whose lines end in blanks (the largest file accepted
// when the size is just under the loader's bound).

#include "FirmwareLoader.h"
#include "HexProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

bool MakeFile(const QString &path, qint64 bytes, const QString &kind)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (kind == QLatin1String("padded")) {
        // 32512 words, nearly the whole word range, once.
        const QList<QByteArray> lines = HexRecords(0x7F00).split('\n');
        const qint64 blanks = (bytes - 13) / (lines.size() - 1) - lines.first().size() - 1;
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                f.write(line.chopped(1) + QByteArray(qMax<qint64>(0, blanks), ' ') + "\r\n");
        return f.write(":00000001FF\r\n") > 0;
    }
    // The whole word range, 32768 words, again and again (refused as overlapping).
    const QByteArray chunk = kind == QLatin1String("blank") ? QByteArray(1 << 20, '\n') : HexRecords(0x8000);
    for (qint64 written = 0; written < bytes; written += chunk.size())
        f.write(chunk.left(int(qMin<qint64>(chunk.size(), bytes - written))));
    return f.write(":00000001FF\r\n") > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--make"))
        return MakeFile(args.at(2), args.at(3).toLongLong(), args.at(4)) ? 0 : 1;
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s FILE | --make FILE BYTES records|blank|padded\n", argv[0]);
        return 1;
    }
    FirmwareLoader loader;
    QString said;
    QObject::connect(&loader, &FirmwareLoader::MessageRaised, &loader,
                     [&said](const QString &text, int, const QString &) { said = text; });
    QElapsedTimer clock;
    clock.start();
    const bool ok = loader.LoadFirmwareFile(args.at(1));
    std::printf("%s: %s in %.3f s%s%s\n", qPrintable(args.at(1)), ok ? "loaded" : "refused", clock.elapsed() / 1000.0,
                said.isEmpty() ? "" : ": ", qPrintable(said.left(200)));
    return 0;
}
