#pragma once
// One running program per user: a lock file in the user's runtime folder (or
// the temporary folder). A lock left by a program that is no longer running
// is taken over.

#include <QString>
#include <memory>

class QLockFile;

class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();

    // True when this program holds the lock (now or already); false when
    // another running program holds it. A lock that cannot be made for any
    // other reason does not stop the program.
    bool Acquire();
    void Release();
    bool Held() const;

    static QString LockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
