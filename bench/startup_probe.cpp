// A generic input plugin that the bench loads into a Qt program
// (QT_QPA_GENERIC_PLUGINS=arvexbenchprobe): when a main window has painted for
// the first time it prints the monotonic clock and the process's CPU time and
// ends the process at once, so start-up can be timed from outside without
// touching the program.

#include "BenchClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

class Probe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *top = static_cast<QWidget *>(watched)->window();
            if (qobject_cast<QMainWindow *>(top)) {
                m_seen = true;
                // After the whole window has painted.
                QTimer::singleShot(0, [] {
                    std::printf("shown %.6f %.6f\n", ClockSeconds(CLOCK_MONOTONIC), CpuSeconds());
                    std::fflush(stdout);
                    ::_exit(0);
                });
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_probe.json")
public:
    QObject *create(const QString &, const QString &) override
    {
        auto *probe = new Probe;
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "startup_probe.moc"
