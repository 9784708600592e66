#include "AppMain.h"
#include "ArvexApplication.h"
#include "Global.h"
#include "HelpViewer.h"
#include "HelpViewerHost.h"
#include "Log.h"
#include "MDIFormMain.h"
#include "MessageBoxHost.h"
#include "PathFunctions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace AppMain {

namespace {

// A kill, the end of the terminal's session, Ctrl+C.
constexpr int kExitSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kExitSignalCount = int(sizeof(kExitSignals) / sizeof(kExitSignals[0]));

// The handler's end of the wake-up pipe.
volatile std::sig_atomic_t g_wakeFd = -1;

void OnExitSignal(int)
{
    // Only what a signal handler may do: one byte that wakes the event loop.
    // A full pipe already holds a wake-up.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wakeFd, &byte, 1);
    errno = saved;
}

// Reads the wake-ups in the event loop (a modal window's own included) and
// closes the main window as File > Exit does.
class ExitSignalWatch : public QObject
{
public:
    ExitSignalWatch(MDIFormMain &window, int readFd) : m_window(&window), m_notifier(readFd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { Wake(); });
    }

    void SetStarted()
    {
        m_started = true;
        Take();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_modal && event->type() == QEvent::Hide)
            StopWatching();
        return false;
    }

private:
    static constexpr int WakeBytesPerRead = 64;

    void Wake()
    {
        // One read: bytes left over wake the notifier again on the next turn.
        char bytes[WakeBytesPerRead];
        if (::read(int(m_notifier.socket()), bytes, sizeof bytes) <= 0)
            return;
        m_pending = true;
        // After the notifier's turn: the exit may ask, in a box of its own.
        QTimer::singleShot(0, this, [this] { Take(); });
    }

    void Take()
    {
        if (!m_pending || !m_started)
            return;
        // A second close starts nothing, and after the shut-down there is nothing to close.
        if (!m_window || m_window->IsUnloaded() || m_window->Closing()) {
            m_pending = false;
            return;
        }
        // File > Exit cannot be chosen under a modal window: the exit comes when it has gone.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            Watch(modal);
            return;
        }
        m_pending = false;
        m_window->close();
    }

    void Watch(QWidget *modal)
    {
        if (m_modal == modal)
            return;
        Unwatch();
        m_modal = modal;
        modal->installEventFilter(this);
        connect(modal, &QObject::destroyed, this, [this] { StopWatching(); });
    }

    void Unwatch()
    {
        if (m_modal) {
            m_modal->removeEventFilter(this);
            disconnect(m_modal, nullptr, this, nullptr);
        }
        m_modal = nullptr;
    }

    void StopWatching()
    {
        Unwatch();
        // Once it has left the modal stack; another may have come after it.
        QTimer::singleShot(0, this, [this] { Take(); });
    }

    QPointer<MDIFormMain> m_window;
    QSocketNotifier m_notifier;
    QPointer<QWidget> m_modal;
    bool m_pending = false;
    bool m_started = false;
};

std::unique_ptr<ExitSignalWatch> g_watch;
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kExitSignalCount];
bool g_caught[kExitSignalCount] = {};

} // namespace

void CatchExitSignals(MDIFormMain &window)
{
    ReleaseExitSignals();
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_watch = std::make_unique<ExitSignalWatch>(window, g_pipe[0]);
    g_wakeFd = g_pipe[1];
    for (int i = 0; i < kExitSignalCount; ++i) {
        struct sigaction previous = {};
        if (::sigaction(kExitSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue; // ignored from the start (nohup): it stays so
        struct sigaction action = {};
        action.sa_handler = OnExitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        g_caught[i] = ::sigaction(kExitSignals[i], &action, &g_previous[i]) == 0;
    }
}

void TakeExitSignals()
{
    if (g_watch)
        g_watch->SetStarted();
}

void ReleaseExitSignals()
{
    for (int i = 0; i < kExitSignalCount; ++i) {
        if (g_caught[i])
            ::sigaction(kExitSignals[i], &g_previous[i], nullptr);
        g_caught[i] = false;
    }
    g_wakeFd = -1;
    g_watch.reset();
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void PrepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

QString UsageText()
{
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (program.isEmpty())
        program = QStringLiteral("ArvexQXComm");
    return QStringLiteral("Usage: \r\n\r\n%1 [filename.aqx] [/options] where options are:\r\n"
                          " /HELP\t  Display this help window\r\n"
                          " /ONLINE\t  Bypass the startup communication mode window and go online")
        .arg(program);
}

QStringList DecodedArguments(int argc, char **argv, QStringList *unreadable)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QString decoded = QFile::decodeName(argv[i]);
        // A name the system's encoding cannot spell would be looked for under another name.
        if (QFile::encodeName(decoded) != QByteArray(argv[i])) {
            if (unreadable)
                unreadable->append(decoded);
            continue;
        }
        arguments.append(decoded);
    }
    return arguments;
}

QString UnreadableNameText(const QString &name)
{
    return QStringLiteral("The name \"%1\" given on the command line is not valid text in this system's character "
                          "encoding (UTF-8), so the file cannot be opened by that name. Rename it and open it again.")
        .arg(PathFunctions::Unbreakable(name));
}

void StartLog(bool keepEarlierLines)
{
    Log &log = Global::AppLog();
    log.SetFile(Global::WritableFile(QStringLiteral("Log.txt")));
    log.SetSeverityLevel(Log::Lowest);
    if (!keepEarlierLines)
        log.Reset();
    log.SetActive(true);
}

QString ArgumentText(const QStringList &arguments)
{
    QStringList pieces;
    for (const QString &arg : arguments) {
        const bool quote = arg.contains(QLatin1Char(' ')) && !arg.startsWith(QLatin1Char('"'));
        pieces.append(quote ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
    }
    return pieces.join(QLatin1Char(' '));
}

int Run(int argc, char **argv)
{
    // The usual Unix request for help is answered on the terminal, without a window.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            QCoreApplication plain(argc, argv);
            std::fputs(
                qPrintable(UsageText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n')),
                stdout);
            return 0;
        }
    }
    ArvexApplication app(argc, argv);
    // The program ends when the main window's shut-down has run, whatever else is open.
    app.setQuitOnLastWindowClosed(false);
    MessageBoxHost messages;
    Global::SetMessageHost(&messages);
    HelpViewer help;
    Global::SetHelpViewerHost(&help);

    // What the toolkit left of the arguments, after the program name.
    QStringList unreadable;
    const QStringList arguments = DecodedArguments(argc, argv, &unreadable);
    for (const QString &name : std::as_const(unreadable))
        Global::ShowMessage(UnreadableNameText(name), MessageStyle::OkOnly + MessageStyle::Exclamation,
                            Global::ProgramTitle());

    int code = 0;
    {
        MDIFormMain window;
        QObject::connect(&window, &MDIFormMain::Unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        // A kill, a hang-up or Ctrl+C ends the program as File > Exit does.
        CatchExitSignals(window);
        bool running = false;
        Global::RunGuarded([&] { running = window.Startup(ArgumentText(arguments)); });
        if (running) {
            TakeExitSignals();
            code = app.exec();
        }
        if (!window.IsUnloaded())
            window.close();
        // A shut-down that waits (for the port) ends in the event loop, by its bound at the latest.
        if (window.Closing())
            app.exec();
        ReleaseExitSignals();
    }
    help.CloseAll();
    Global::SetHelpViewerHost(nullptr);
    Global::SetMessageHost(nullptr);
    return code;
}

} // namespace AppMain
