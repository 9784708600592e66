#include "SingleInstance.h"
#include "Global.h"
#include "Log.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() { Release(); }

QString SingleInstance::LockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder + QLatin1Char('/') + Global::ProgramTitle() + QStringLiteral(".lock");
    // The temporary folder is shared by every user: the lock names its owner.
    folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return folder + QLatin1Char('/') + Global::ProgramTitle() + QStringLiteral("-%1.lock").arg(::getuid());
}

bool SingleInstance::Acquire()
{
    if (m_held)
        return true;
    m_lock = std::make_unique<QLockFile>(LockPath());
    // Only a lock whose program has ended is stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_held = true;
        return true;
    }
    if (m_lock->error() == QLockFile::LockFailedError)
        return false;
    m_lock.reset();
    return true;
}

void SingleInstance::Release()
{
    if (m_lock && m_held)
        m_lock->unlock();
    m_lock.reset();
    m_held = false;
}

bool SingleInstance::Held() const { return m_held; }
