#include "PtyEndpoint.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Pseudo-terminals held aside at most while looking for one no lock names.
constexpr int MaxLockedTerminals = 16;

// Whether a running program still holds the serial-port lock of the
// terminal at `path`: "LCK.." and its name under /dev, "/" written "_", in
// one of the folders a serial port keeps its locks in. A program removes
// its lock just after it closes the port, so on a loaded machine the
// terminal's number may already be free again, and a port opened on it
// would be refused as in use by that program.
bool LockedByARunningProgram(const QString &path)
{
    QString name = path;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QStringList folders = {
        QStringLiteral("/var/lock"),         QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),   QStringLiteral("/tmp"),       QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),  QDir::tempPath()};
    for (const QString &folder : folders) {
        QFile lock(folder + QStringLiteral("/LCK..") + name);
        if (!lock.exists())
            continue;
        // A lock still being written names no one yet: it counts as held.
        if (!lock.open(QIODevice::ReadOnly))
            return true;
        bool isNumber = false;
        const qint64 pid = lock.readLine(32).trimmed().toLongLong(&isNumber);
        if (!isNumber || pid <= 0)
            return true;
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            return true;
    }
    return false;
}

} // namespace

PtyEndpoint::PtyEndpoint(QObject *parent) : QObject(parent) {}

PtyEndpoint::~PtyEndpoint() { Close(); }

bool PtyEndpoint::Open(QString *error)
{
    Close();
    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        Close();
        return false;
    };
    // A terminal another program's lock still names is held aside, so the
    // next one has another number; all are let go once one is chosen.
    struct HeldAside
    {
        std::vector<int> fds;
        ~HeldAside()
        {
            for (const int fd : fds)
                ::close(fd);
        }
    } heldAside;
    char name[256];
    for (;;) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0)
            return fail("posix_openpt");
        if (::ptsname_r(m_master, name, sizeof name) != 0)
            return fail("ptsname_r");
        if (!LockedByARunningProgram(QString::fromLocal8Bit(name)))
            break;
        heldAside.fds.push_back(m_master);
        m_master = -1;
        if (int(heldAside.fds.size()) >= MaxLockedTerminals) {
            if (error)
                *error = QStringLiteral("the last %1 pseudo-terminals offered were still locked by other programs")
                             .arg(MaxLockedTerminals);
            Close();
            return false;
        }
    }
    if (::grantpt(m_master) != 0)
        return fail("grantpt");
    if (::unlockpt(m_master) != 0)
        return fail("unlockpt");
    m_slavePath = QString::fromLocal8Bit(name);

    // Raw bytes both ways: no echo, no line editing, no character translation.
    termios tio{};
    if (::tcgetattr(m_master, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_master, TCSANOW, &tio);
    }
    // Holding the slave side open keeps the master readable while no port is
    // attached; otherwise every close of the port would report a hang-up.
    m_slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slaveHold < 0)
        return fail("open slave");
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyEndpoint::onReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyEndpoint::onWritable);
    return true;
}

void PtyEndpoint::Close()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_slaveHold >= 0)
        ::close(m_slaveHold);
    m_slaveHold = -1;
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    m_pending.clear();
}

int PtyEndpoint::PendingInput() const
{
    int n = 0;
    if (m_master < 0 || ::ioctl(m_master, FIONREAD, &n) != 0)
        return 0;
    return n;
}

void PtyEndpoint::Write(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    m_pending.append(bytes);
    flush();
}

void PtyEndpoint::flush()
{
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

void PtyEndpoint::onWritable() { flush(); }

void PtyEndpoint::onReadable()
{
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (!received.isEmpty())
        emit BytesReceived(received);
}
