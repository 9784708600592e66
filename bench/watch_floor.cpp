// The floor of the watch-file figure: the least a Qt Widgets program does to
// read a watch file's lines into a shown five-column list.
//
//   build/bench/bench_watch_floor FILE
// prints: items, wall seconds, CPU seconds.

#include "BenchClock.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_watch_floor FILE\n");
        return 2;
    }
    QTreeWidget list;
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setHeaderLabels({"Tag", "Device Name", "Description", "Value", "Device Type"});
    list.show();
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    QList<QTreeWidgetItem *> items;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].trimmed().split(',');
        if (fields.size() < 4)
            continue;
        auto *item = new QTreeWidgetItem;
        for (int c : {0, 1, 2, 4})
            item->setText(c, QString::fromLatin1(fields[c == 4 ? 3 : c]).remove(QLatin1Char('"')));
        items.append(item);
    }
    list.addTopLevelItems(items);
    list.setCurrentItem(items.isEmpty() ? nullptr : items.last());
    QCoreApplication::processEvents();
    std::printf("%d %.6f %.6f\n", list.topLevelItemCount(), double(wall.nsecsElapsed()) / 1e9, CpuSeconds() - cpu0);
    return 0;
}
