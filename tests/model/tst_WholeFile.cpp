// What a save may replace, for every file written whole (WholeFile::Write)
// and for the parameter file: a read-only, immutable or append-only file, a
// mount point, a file this user may not write, a folder that allows no new
// file or is immutable or append-only, another user's file in a sticky
// folder, another user's link in a shared folder, pipes, devices, sockets,
// folders and links to them are refused with the reason and left as they
// were; a link, also one whose file does not exist yet, is written through
// and stays a link; the old file's ACL and extended attributes are kept, or
// the save is refused (where the file system will not set it, an ACL that
// says no more than the bits, and bits the new file has already, are no
// loss); a new file gets what its folder gives a new file; names and paths
// as long as the system takes are written; what dead saves left (unlocked
// and untouched for an hour) is removed, and nothing else. Cases of another
// user run a child process under that user, and attributes, mounts and
// small file systems are made, when the test runs as root.

#include "ClassQXPID.h"
#include "ModelFixture.h"
#include "TestMain.h"
#include "WholeFile.h"
#include "PathFunctions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <acl/libacl.h>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <memory>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace ModelFixture;

namespace {

constexpr int Nobody = 65534;
// An owner that is neither this process nor the saver.
constexpr int Someone = 1000;
constexpr int Self = -1;

QByteArray Encoded(const QString &path) { return QFile::encodeName(path); }

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString LinkText(const QString &path)
{
    QByteArray to(4096, '\0');
    const ssize_t n = ::readlink(Encoded(path).constData(), to.data(), size_t(to.size()));
    return n < 0 ? QString() : QFile::decodeName(to.left(n));
}

// What a name is on disk: kind and mode, owner, where a link points and what
// it reaches, a file's content.
QString State(const QString &path, int depth = 0)
{
    struct stat st
    {
    };
    if (::lstat(Encoded(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    QString s = QStringLiteral("%1 %2:%3").arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_gid);
    if (S_ISLNK(st.st_mode) && depth < 4) {
        const QString to = LinkText(path);
        s += QStringLiteral(" -> %1 [%2]").arg(to, State(QFileInfo(path).dir().filePath(to), depth + 1));
    } else if (S_ISREG(st.st_mode)) {
        s += QLatin1Char(' ') + QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha1).toHex();
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        s += QStringLiteral(" device %1,%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
    }
    return s;
}

QStringList Listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

struct Outcome
{
    bool saved = false;
    QString error;
};

// Runs `save` as this process, or as `uid` in a child process that gives up
// root's rights first.
Outcome SaveAs(int uid, const std::function<Outcome()> &save)
{
    if (uid == Self)
        return save();
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {false, QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        Outcome o{false, QStringLiteral("could not become user %1").arg(uid)};
        if (::setgroups(0, nullptr) == 0 && ::setgid(gid_t(uid)) == 0 && ::setuid(uid_t(uid)) == 0) {
            try {
                o = save();
            } catch (...) {
                o = {false, QStringLiteral("an exception")};
            }
        }
        const QByteArray out = (o.saved ? "1" : "0") + o.error.toUtf8();
        (void)!::write(pipe[1], out.constData(), size_t(out.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (out.isEmpty())
        return {false, QStringLiteral("the child said nothing")};
    return {out.startsWith('1'), QString::fromUtf8(out.mid(1))};
}

// A folder whose file system keeps ACLs and user extended attributes: under
// the temporary folder, else under the build folder; null, with the reason,
// when neither does (tmpfs may keep no user attributes).
std::unique_ptr<QTemporaryDir> AclFolder(QString *why)
{
    for (const QString &base : {QDir::tempPath(), QCoreApplication::applicationDirPath()}) {
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/acl-XXXXXX"));
        if (!dir->isValid())
            continue;
        const QByteArray probe = Encoded(dir->filePath(QStringLiteral("probe")));
        WriteBytes(QFile::decodeName(probe), "x");
        acl_t acl = acl_from_text("u::rw-,u:1000:r--,g::---,m::r--,o::---");
        const bool acls = acl && acl_set_file(probe.constData(), ACL_TYPE_ACCESS, acl) == 0;
        if (acl)
            acl_free(acl);
        const bool attributes = ::setxattr(probe.constData(), "user.probe", "1", 1, 0) == 0;
        ::unlink(probe.constData());
        if (acls && attributes)
            return dir;
        *why +=
            base + (acls ? QStringLiteral(" keeps no user extended attributes; ") : QStringLiteral(" keeps no ACLs; "));
    }
    return nullptr;
}

QString SystemText(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

QString AclText(const QString &path)
{
    acl_t acl = acl_get_file(Encoded(path).constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return QStringLiteral("none");
    char *text = acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    const QString out = QString::fromLatin1(text);
    acl_free(text);
    acl_free(acl);
    return out;
}

void SetAcl(const QString &path, const char *text, acl_type_t type = ACL_TYPE_ACCESS)
{
    acl_t acl = acl_from_text(text);
    QVERIFY(acl);
    const int done = acl_set_file(Encoded(path).constData(), type, acl);
    acl_free(acl);
    QCOMPARE(done, 0);
}

// Sets or clears a file's or folder's append-only or immutable attribute
// (chattr +a, +i); false when this process or the file system cannot.
bool SetFlag(const QString &path, int flag, bool on)
{
    const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | flag : flags & ~flag;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

QString AttributeOf(const QString &path, const char *name)
{
    QByteArray value(65536, '\0');
    const ssize_t n = ::getxattr(Encoded(path).constData(), name, value.data(), size_t(value.size()));
    return n < 0 ? QStringLiteral("none") : QString::fromLatin1(value.left(n));
}

// A file's mode, owner, group and ACL.
QString Rights(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(Encoded(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1 %2:%3 %4").arg(st.st_mode & 07777, 0, 8).arg(st.st_uid).arg(st.st_gid).arg(AclText(path));
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ClassQXPID> set;
    // What a case made that outlives it unless undone: attributes, mounts.
    QStringList flagged, mounted;

    QString Path(const QString &name) const { return dir->filePath(name); }

    // Saves `path` with "new" (notes "new" in a parameter file) as `uid`.
    Outcome Save(bool parameterFile, const QString &path, int uid)
    {
        set->SetNotes(QStringLiteral("new"));
        return SaveAs(uid, [&]() -> Outcome {
            if (!parameterFile) {
                QString error;
                const bool saved = WholeFile::Write(path, "new", &error);
                return {saved, error};
            }
            try {
                return {set->SaveSettingsToFile(path), QString()};
            } catch (const AppError &e) {
                return {false, e.Description()};
            }
        });
    }

    // Whether the file at `path` holds what Save wrote.
    static bool HoldsNew(bool parameterFile, const QString &path)
    {
        if (!parameterFile)
            return ReadBytes(path) == "new";
        ClassQXPID reader;
        return reader.LoadSettingsFromFile(path) && reader.Notes() == QLatin1String("new");
    }

    void AddRows(const char *name, const QString &kind, const QString &reason, int saver)
    {
        for (const bool aqx : {false, true})
            QTest::newRow(qPrintable((aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, "))
                                     + QLatin1String(name)))
                << aqx << kind << reason << saver;
    }

private slots:
    void initTestCase() { WriteFactory(StandardRows(547)); }
    void init()
    {
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingHost>();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        set = std::make_unique<ClassQXPID>();
    }
    void cleanup()
    {
        WholeFile::SetCopyFault({});
        for (const QString &path : std::as_const(flagged))
            SetFlag(path, FS_APPEND_FL | FS_IMMUTABLE_FL, false);
        flagged.clear();
        while (!mounted.isEmpty())
            ::umount2(Encoded(mounted.takeLast()).constData(), MNT_DETACH);
        set.reset();
        host.reset();
        // A child's files and a folder made read-only must go too.
        ::chmod(Encoded(dir->path()).constData(), 0700);
        dir.reset();
    }

    // Refused with the reason; the target, what a link reaches and the
    // folder are as they were.
    void refused_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("saver");
        AddRows("read-only", "read-only", "the Read Only attribute is set", Self);
        AddRows("read-only through a link", "read-only link", "the Read Only attribute is set (it links to \"%1", Self);
        AddRows("another user's file this user may not write", "other's", "it is read-only for this user", Nobody);
        AddRows("a folder that allows this user no new file", "closed folder",
                "the folder \"%2\" does not allow a new file to be made there", Nobody);
        AddRows("a new file in a folder that allows this user none", "closed folder, no file",
                "the folder \"%2\" does not allow a new file to be made there", Nobody);
        AddRows("another user's file in a sticky folder", "sticky",
                "the folder \"%2\" is shared (its sticky bit is set)", Nobody);
        AddRows("another user's link in a shared folder", "other's link",
                "belongs to another user, so it is not followed", Self);
        AddRows("a pipe", "pipe", "it is a device, pipe or socket, not a file", Self);
        AddRows("a device node", "device", "it is a device, pipe or socket, not a file", Self);
        AddRows("a link to a device node", "device link",
                "it is a device, pipe or socket, not a file (it links to \"%1", Self);
        AddRows("a socket", "socket", "it is a device, pipe or socket, not a file", Self);
        AddRows("a folder", "folder", "it is a folder, not a file", Self);
        AddRows("a link loop", "loop", "a link loop", Self);
        AddRows("a dangling link into a missing folder", "missing folder", "the folder \"%2\" does not exist", Self);
        AddRows("an append-only file", "append-only", "it is append-only (its \"a\" attribute is set", Self);
        AddRows("an immutable file", "immutable", "it is immutable (its \"i\" attribute is set", Self);
        AddRows("a file in an append-only folder", "append-only folder",
                "the folder \"%2\" is append-only (its \"a\" attribute is set", Self);
        AddRows("a new file in an append-only folder", "append-only folder, no file",
                "the folder \"%2\" is append-only (its \"a\" attribute is set", Self);
        AddRows("a new file in an immutable folder", "immutable folder, no file",
                "the folder \"%2\" is immutable (its \"i\" attribute is set", Self);
        AddRows("a bind-mounted file", "mount", "it is a mount point", Self);
    }
    void refused()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(int, saver);
        const bool root = ::geteuid() == 0;
        const bool needsRoot = saver != Self || kind == QLatin1String("other's link")
            || kind.startsWith(QLatin1String("device")) || kind.startsWith(QLatin1String("append-only"))
            || kind.startsWith(QLatin1String("immutable")) || kind == QLatin1String("mount");
        if (needsRoot && !root)
            QSKIP("only root may make another user's files and device nodes, run a child as another user, set "
                  "the append-only and immutable attributes and mount a file");

        const QString target = Path(QStringLiteral("target.dat"));
        const QString file = Path(QStringLiteral("file.dat"));
        QString reached = file; // what a link reaches, named in the reason
        QString folder = dir->path();
        const QByteArray t = Encoded(target);
        if (kind == QLatin1String("read-only")) {
            WriteBytes(target, "old");
            QCOMPARE(::chmod(t.constData(), 0444), 0);
        } else if (kind == QLatin1String("read-only link")) {
            WriteBytes(file, "old");
            QCOMPARE(::chmod(Encoded(file).constData(), 0444), 0);
            QVERIFY(QFile::link(QStringLiteral("file.dat"), target));
        } else if (kind == QLatin1String("other's")) {
            QCOMPARE(::chmod(Encoded(folder).constData(), 0777), 0);
            WriteBytes(target, "old");
            QCOMPARE(::chmod(t.constData(), 0644), 0);
            QCOMPARE(::chown(t.constData(), Someone, Someone), 0);
        } else if (kind.startsWith(QLatin1String("closed folder"))) {
            QCOMPARE(::chmod(Encoded(folder).constData(), 0755), 0);
            if (!kind.endsWith(QLatin1String("no file"))) {
                WriteBytes(target, "old");
                QCOMPARE(::chmod(t.constData(), 0666), 0);
            }
        } else if (kind == QLatin1String("sticky")) {
            QCOMPARE(::chmod(Encoded(folder).constData(), 01777), 0);
            WriteBytes(target, "old");
            QCOMPARE(::chmod(t.constData(), 0666), 0);
            QCOMPARE(::chown(t.constData(), Someone, Someone), 0);
        } else if (kind == QLatin1String("other's link")) {
            QCOMPARE(::chmod(Encoded(folder).constData(), 01777), 0);
            WriteBytes(file, "old");
            QVERIFY(QFile::link(QStringLiteral("file.dat"), target));
            QCOMPARE(::lchown(t.constData(), Someone, Someone), 0);
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(t.constData(), 0644), 0);
        } else if (kind.startsWith(QLatin1String("device"))) {
            const QString node = kind == QLatin1String("device") ? target : file;
            // The null device's numbers: a node of our own, never the system's.
            if (::mknod(Encoded(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("this system does not allow device nodes here");
            if (node != target)
                QVERIFY(QFile::link(QStringLiteral("file.dat"), target));
        } else if (kind == QLatin1String("socket")) {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(t.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, t.constData(), size_t(t.size()));
            QCOMPARE(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            ::close(s);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(target));
        } else if (kind == QLatin1String("loop")) {
            QVERIFY(QFile::link(QStringLiteral("target.dat"), target));
        } else if (kind == QLatin1String("missing folder")) {
            QVERIFY(QFile::link(QStringLiteral("missing/new.dat"), target));
            folder = Path(QStringLiteral("missing"));
        } else if (kind == QLatin1String("append-only") || kind == QLatin1String("immutable")) {
            WriteBytes(target, "old");
            flagged << target;
            if (!SetFlag(target, kind == QLatin1String("immutable") ? FS_IMMUTABLE_FL : FS_APPEND_FL, true))
                QSKIP("this file system keeps no append-only or immutable attribute");
        } else if (kind.endsWith(QLatin1String(" folder")) || kind.endsWith(QLatin1String("folder, no file"))) {
            if (!kind.endsWith(QLatin1String("no file")))
                WriteBytes(target, "old");
            flagged << folder;
            if (!SetFlag(folder, kind.startsWith(QLatin1String("immutable")) ? FS_IMMUTABLE_FL : FS_APPEND_FL, true))
                QSKIP("this file system keeps no append-only or immutable attribute");
        } else if (kind == QLatin1String("mount")) {
            WriteBytes(file, "mounted");
            WriteBytes(target, "old");
            if (::mount(Encoded(file).constData(), t.constData(), nullptr, MS_BIND, nullptr) != 0)
                QSKIP("a file cannot be mounted here");
            mounted << target;
        }
        // A message marks each path it names, so that a message box keeps it whole.
        reason.replace(QLatin1String("%1"), PathFunctions::Unbreakable(QDir::toNativeSeparators(reached)))
            .replace(QLatin1String("%2"), PathFunctions::Unbreakable(QDir::toNativeSeparators(folder)));
        const QString before = State(target);
        const QStringList listing = Listing(dir->path());

        const Outcome outcome = Save(parameterFile, target, saver);
        QVERIFY2(!outcome.saved, qPrintable(State(target)));
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        if (parameterFile)
            QVERIFY2(outcome.error.startsWith(QStringLiteral("Could not save the parameter file \"%1\": ")
                                                  .arg(PathFunctions::Unbreakable(target))),
                     qPrintable(outcome.error));
        QCOMPARE(State(target), before);
        QCOMPARE(Listing(dir->path()), listing);
    }

    // A link is written through, also one whose file does not exist yet (made
    // with a new file's permissions); the link stays as it was.
    void writtenThroughLinks_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<QString>("link");  // what target.dat points to
        QTest::addColumn<QString>("file");  // the file that gets the content
        QTest::addColumn<bool>("existing"); // whether that file is there before (mode 0640)
        for (const bool aqx : {false, true}) {
            const QString k = aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, ");
            QTest::newRow(qPrintable(k + "link to a file")) << aqx << "file.dat"
                                                            << "file.dat" << true;
            QTest::newRow(qPrintable(k + "two links")) << aqx << "second.lnk"
                                                       << "file.dat" << true;
            QTest::newRow(qPrintable(k + "dangling link")) << aqx << "made.dat"
                                                           << "made.dat" << false;
            QTest::newRow(qPrintable(k + "dangling link into another folder")) << aqx << "%1/sub/made.dat"
                                                                               << "sub/made.dat" << false;
        }
    }
    void writtenThroughLinks()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, link);
        QFETCH(QString, file);
        QFETCH(bool, existing);
        link.replace(QLatin1String("%1"), dir->path());
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("sub")));
        const QString target = Path(QStringLiteral("target.dat"));
        QVERIFY(QFile::link(link, target));
        if (link == QLatin1String("second.lnk"))
            QVERIFY(QFile::link(QStringLiteral("file.dat"), Path(link)));
        const QString written = Path(file);
        if (existing) {
            WriteBytes(written, "old");
            QCOMPARE(::chmod(Encoded(written).constData(), 0640), 0);
        }
        const mode_t mask = ::umask(0);
        ::umask(mask);

        const Outcome outcome = Save(parameterFile, target, Self);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        QVERIFY(QFileInfo(target).isSymLink());
        QCOMPARE(LinkText(target), link);
        QVERIFY(HoldsNew(parameterFile, written));
        struct stat st
        {
        };
        QCOMPARE(::lstat(Encoded(written).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), existing ? 0640 : int(0666 & ~mask));
        // Nothing beside them: no new file of the link's name, nothing half made.
        QStringList expected{QStringLiteral("sub"), QStringLiteral("target.dat")};
        if (link == QLatin1String("second.lnk"))
            expected << QStringLiteral("second.lnk");
        if (!file.contains(QLatin1Char('/')))
            expected << file;
        expected.sort();
        QCOMPARE(Listing(dir->path()), expected);
    }

    // The old file's ACL (a named user's entry, the owning group narrower than
    // the mask) and its extended attributes are the new file's too; the group
    // bits stay the ACL's mask and never become the owning group's rights. A
    // file without an ACL gets none from its folder's default ACL. A file its
    // owner may only write keeps the attributes the owner could not read.
    void keepsAclAndAttributes_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<QString>("acl"); // empty: none
        QTest::addColumn<bool>("folderDefault");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("saver"); // also the file's owner, when not this process
        const QString named = QStringLiteral("u::rw-,u:1000:rw-,g::r--,m::rw-,o::---");
        for (const bool aqx : {false, true}) {
            const QString k = aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, ");
            QTest::newRow(qPrintable(k + "a named user's entry")) << aqx << named << false << 0640 << Self;
            QTest::newRow(qPrintable(k + "no ACL, in a folder with a default ACL"))
                << aqx << QString() << true << 0640 << Self;
            QTest::newRow(qPrintable(k + "only its owner's to write (mode 260), saved by its owner"))
                << aqx << QString() << false << 0260 << Nobody;
        }
    }
    void keepsAclAndAttributes()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, acl);
        QFETCH(bool, folderDefault);
        QFETCH(int, mode);
        QFETCH(int, saver);
        if (saver != Self && ::geteuid() != 0)
            QSKIP("only root may make a file of another user and run a child as that user");
        QString why;
        const auto folder = AclFolder(&why);
        if (!folder)
            QSKIP(qPrintable(QStringLiteral("no folder here keeps ACLs and extended attributes: ") + why));
        const QString path = folder->filePath(QStringLiteral("kept.dat"));
        WriteBytes(path, "old");
        const QByteArray p = Encoded(path);
        if (saver != Self) {
            QCOMPARE(::chmod(Encoded(folder->path()).constData(), 0777), 0);
            QCOMPARE(::chown(p.constData(), uid_t(saver), gid_t(saver)), 0);
        } else if (::geteuid() == 0) {
            QCOMPARE(::chown(p.constData(), 0, 100), 0);
        }
        if (!acl.isEmpty())
            SetAcl(path, acl.toLatin1().constData());
        if (folderDefault)
            SetAcl(folder->path(), "u::rwx,u:1000:rw-,g::r-x,m::rwx,o::---", ACL_TYPE_DEFAULT);
        QCOMPARE(::setxattr(p.constData(), "user.origin", "line 4", 6, 0), 0);
        QCOMPARE(::chmod(p.constData(), mode_t(mode)), 0);
        struct stat old
        {
        };
        QCOMPARE(::stat(p.constData(), &old), 0);
        const QString before = AclText(path);
        QCOMPARE(before.contains(QLatin1String("user:1000:rw-")), !acl.isEmpty());

        const Outcome outcome = Save(parameterFile, path, saver);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        QVERIFY(HoldsNew(parameterFile, path));
        QCOMPARE(AclText(path), before);
        struct stat now
        {
        };
        QCOMPARE(::stat(p.constData(), &now), 0);
        QCOMPARE(now.st_mode, old.st_mode);
        QCOMPARE(now.st_uid, old.st_uid);
        QCOMPARE(now.st_gid, old.st_gid);
        QCOMPARE(AttributeOf(path, "user.origin"), QStringLiteral("line 4"));
        QCOMPARE(Listing(folder->path()), QStringList{QStringLiteral("kept.dat")});
    }

    // A file the save cannot give the old file's ACL or extended attributes
    // (the volume is full, or a test makes the call fail) is not saved: the
    // old file stays as it was, its rights and attributes with it, and
    // nothing is left beside it.
    void refusedWhenNotKept_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<QString>("failing"); // "attribute", "acl", or "full" for a nearly full volume
        QTest::addColumn<QString>("reason");
        for (const bool aqx : {false, true}) {
            const QString k = aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, ");
            QTest::newRow(qPrintable(k + "an attribute cannot be set"))
                << aqx << "attribute"
                << "its extended attribute \"user.origin\" could not be kept: ";
            QTest::newRow(qPrintable(k + "the ACL cannot be set")) << aqx << "acl"
                                                                   << "its access control list could not be kept: ";
            QTest::newRow(qPrintable(k + "a nearly full volume"))
                << aqx << "full"
                << "its extended attribute \"user.origin\" could not be kept: ";
        }
    }
    void refusedWhenNotKept()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, failing);
        QFETCH(QString, reason);
        const QByteArray big(3000, 'a');
        // The old file: mode 660, four named entries, a 3000-byte user attribute.
        const auto makeOld = [&](const QString &path) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write("old") != 3)
                return false;
            f.close();
            acl_t acl = acl_from_text("u::rw-,u:1000:rw-,u:1001:r--,g::rw-,g:100:rw-,g:101:r--,m::rw-,o::---");
            const bool set = acl && acl_set_file(Encoded(path).constData(), ACL_TYPE_ACCESS, acl) == 0;
            if (acl)
                acl_free(acl);
            return set
                && ::setxattr(Encoded(path).constData(), "user.origin", big.constData(), size_t(big.size()), 0) == 0;
        };
        std::unique_ptr<QTemporaryDir> aclFolder;
        QString folder;
        if (failing == QLatin1String("full")) {
            if (::geteuid() != 0)
                QSKIP("only root may mount a small file system");
            // A tmpfs counts extended attributes against its inodes: the first
            // size on which a new file, and a journal beside it, still fit but
            // the old file's attribute does not.
            folder = Path(QStringLiteral("full"));
            QVERIFY(QDir().mkdir(folder));
            bool ready = false;
            for (int inodes = 5; inodes <= 16 && !ready; ++inodes) {
                const QByteArray options = "size=1m,nr_inodes=" + QByteArray::number(inodes);
                if (::mount("tmpfs", Encoded(folder).constData(), "tmpfs", 0, options.constData()) != 0)
                    QSKIP("a tmpfs cannot be mounted here");
                mounted << folder;
                const QString probe = folder + QStringLiteral("/probe"), second = folder + QStringLiteral("/second");
                const auto make = [](const QString &file) {
                    const int fd = ::open(Encoded(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                    return fd >= 0 && ::close(fd) == 0;
                };
                if (makeOld(folder + QStringLiteral("/kept.dat"))) {
                    ready = make(probe) && make(second)
                        && ::setxattr(Encoded(probe).constData(), "user.origin", big.constData(), size_t(big.size()), 0)
                            != 0
                        && errno == ENOSPC;
                    QFile::remove(probe);
                    QFile::remove(second);
                }
                if (!ready)
                    QCOMPARE(::umount2(Encoded(mounted.takeLast()).constData(), MNT_DETACH), 0);
            }
            if (!ready)
                QSKIP("no small tmpfs here leaves room for a new file but not for the old file's attribute");
        } else {
            QString why;
            aclFolder = AclFolder(&why);
            if (!aclFolder)
                QSKIP(qPrintable(QStringLiteral("no folder here keeps ACLs and extended attributes: ") + why));
            folder = aclFolder->path();
            QVERIFY(makeOld(folder + QStringLiteral("/kept.dat")));
            const WholeFile::Kept failed =
                failing == QLatin1String("acl") ? WholeFile::Kept::Acl : WholeFile::Kept::Attribute;
            WholeFile::SetCopyFault([failed](WholeFile::Kept what) { return what == failed ? ENOSPC : 0; });
        }
        const QString path = folder + QStringLiteral("/kept.dat");
        const QString before = State(path), rights = Rights(path);
        QVERIFY2(rights.startsWith(QLatin1String("660 ")), qPrintable(rights));

        const Outcome outcome = Save(parameterFile, path, Self);
        QVERIFY(!outcome.saved);
        QVERIFY2(outcome.error.contains(reason + SystemText(ENOSPC)), qPrintable(outcome.error));
        QCOMPARE(State(path), before);
        QCOMPARE(Rights(path), rights);
        QCOMPARE(AttributeOf(path, "user.origin"), QString::fromLatin1(big));
        QCOMPARE(Listing(folder), QStringList{QStringLiteral("kept.dat")});
    }

    // A file system that refuses to set what the old file had: one that keeps
    // no ACLs and no attributes (exFAT through FUSE: "not supported"), one
    // whose attributes are read-only (bindfs --xattr-ro: "permission
    // denied"), one that shows every file with an owner other than the saver
    // (ntfs-3g without uid=, sshfs with another remote account: only an owner
    // may set an ACL, "not permitted"), one that lets no user change a mode
    // (an exFAT stick mounted by root with umask=0, every file 777). Each
    // reads a file's ACL from its bits (the seam answers the setting). What
    // the new file has already is no loss: an ACL that says no more than its
    // bits, the bits it was made with. A named entry, a mask, an attribute,
    // bits the new file lacks, or a new file's ACL that its folder gave it
    // would be lost or kept wrongly: refused, the old file as it was.
    void settingRefusedByTheFileSystem_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<QString>("acl"); // the old file's; empty: none
        QTest::addColumn<bool>("attribute");
        QTest::addColumn<bool>("folderDefault");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("setting");     // errno of setting an ACL or an attribute; 0: done
        QTest::addColumn<int>("modeSetting"); // errno of setting the bits; 0: done
        QTest::addColumn<QString>("reason");  // empty: saved
        const QString named = QStringLiteral("u::rw-,u:1000:r--,g::r--,m::r--,o::---");
        const QString mask = QStringLiteral("u::rw-,g::r--,m::rw-,o::---");
        const auto aclLost = [](int e) {
            return QStringLiteral("its access control list could not be kept: ") + SystemText(e);
        };
        const auto attributeLost = [](int e) {
            return QStringLiteral("its extended attribute \"user.origin\" could not be kept: ") + SystemText(e);
        };
        const QString bitsLost = QStringLiteral("its permission bits could not be kept: ") + SystemText(EPERM);
        for (const bool aqx : {false, true}) {
            const auto row = [aqx](const char *name) -> QTestData & {
                return QTest::newRow(
                           qPrintable((aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, "))
                                      + QLatin1String(name)))
                    << aqx;
            };
            row("no ACL, no attributes, none supported")
                << QString() << false << false << 0640 << ENOTSUP << 0 << QString();
            row("a named user's entry, not supported")
                << named << false << false << 0640 << ENOTSUP << 0 << aclLost(ENOTSUP);
            row("a mask, not supported") << mask << false << false << 0640 << ENOTSUP << 0 << aclLost(ENOTSUP);
            row("an attribute, not supported")
                << QString() << true << false << 0640 << ENOTSUP << 0 << attributeLost(ENOTSUP);
            row("no ACL, in a folder with a default ACL, not supported")
                << QString() << false << true << 0640 << ENOTSUP << 0 << aclLost(ENOTSUP);
            row("no ACL, setting one denied") << QString() << false << false << 0640 << EACCES << 0 << QString();
            row("no ACL, setting one not permitted") << QString() << false << false << 0640 << EPERM << 0 << QString();
            row("a named user's entry, setting one not permitted")
                << named << false << false << 0640 << EPERM << 0 << aclLost(EPERM);
            row("a mask, setting one denied") << mask << false << false << 0640 << EACCES << 0 << aclLost(EACCES);
            row("an attribute, setting one not permitted")
                << QString() << true << false << 0640 << EPERM << 0 << attributeLost(EPERM);
            row("no ACL, in a folder with a default ACL, setting one not permitted")
                << QString() << false << true << 0640 << EPERM << 0 << aclLost(EPERM);
            row("bits not to be changed, the new file has them")
                << QString() << false << false << 0600 << 0 << EPERM << QString();
            row("bits and ACL not to be changed, the new file has the bits")
                << QString() << false << false << 0600 << EPERM << EPERM << QString();
            row("bits not to be changed, the new file lacks them")
                << QString() << false << false << 0640 << 0 << EPERM << bitsLost;
        }
    }
    void settingRefusedByTheFileSystem()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, acl);
        QFETCH(bool, attribute);
        QFETCH(bool, folderDefault);
        QFETCH(int, mode);
        QFETCH(int, setting);
        QFETCH(int, modeSetting);
        QFETCH(QString, reason);
        QString why;
        const auto folder = AclFolder(&why);
        if (!folder)
            QSKIP(qPrintable(QStringLiteral("no folder here keeps ACLs and extended attributes: ") + why));
        const QString path = folder->filePath(QStringLiteral("kept.dat"));
        const QByteArray p = Encoded(path);
        WriteBytes(path, "old");
        QCOMPARE(::chmod(p.constData(), mode_t(mode)), 0);
        if (!acl.isEmpty())
            SetAcl(path, acl.toLatin1().constData());
        if (attribute)
            QCOMPARE(::setxattr(p.constData(), "user.origin", "line 4", 6, 0), 0);
        if (folderDefault)
            SetAcl(folder->path(), "u::rwx,u:1000:rw-,g::r-x,m::rwx,o::---", ACL_TYPE_DEFAULT);
        WholeFile::SetCopyFault(
            [=](WholeFile::Kept what) { return what == WholeFile::Kept::Mode ? modeSetting : setting; });
        const QString before = State(path), rights = Rights(path);

        const Outcome outcome = Save(parameterFile, path, Self);
        QCOMPARE(Listing(folder->path()), QStringList{QStringLiteral("kept.dat")});
        QCOMPARE(Rights(path), rights);
        if (reason.isEmpty()) {
            QVERIFY2(outcome.saved, qPrintable(outcome.error));
            QVERIFY(HoldsNew(parameterFile, path));
            QCOMPARE(AttributeOf(path, "user.origin"), QStringLiteral("none"));
            return;
        }
        QVERIFY(!outcome.saved);
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        QCOMPARE(State(path), before);
        QCOMPARE(AttributeOf(path, "user.origin"), attribute ? QStringLiteral("line 4") : QStringLiteral("none"));
    }

    // A new file gets what the system gives a new file in its folder, as
    // "touch" gets it: the folder's default ACL (private, or shared with a
    // named user and group), or without one the file-creation mask.
    void newFileTakesFolderRights_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<QString>("defaultAcl"); // empty: none
        QTest::addColumn<int>("creationMask");
        for (const bool aqx : {false, true}) {
            const QString k = aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, ");
            QTest::newRow(qPrintable(k + "private default ACL")) << aqx << "u::rwx,g::---,o::---" << 022;
            QTest::newRow(qPrintable(k + "default ACL shared with a user and a group"))
                << aqx << "u::rwx,u:1000:rw-,g::r-x,g:100:rw-,m::rwx,o::---" << 022;
            QTest::newRow(qPrintable(k + "no default ACL, mask 027")) << aqx << QString() << 027;
        }
    }
    void newFileTakesFolderRights()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, defaultAcl);
        QFETCH(int, creationMask);
        QString why;
        const auto folder = AclFolder(&why);
        if (!folder)
            QSKIP(qPrintable(QStringLiteral("no folder here keeps ACLs and extended attributes: ") + why));
        if (!defaultAcl.isEmpty())
            SetAcl(folder->path(), defaultAcl.toLatin1().constData(), ACL_TYPE_DEFAULT);
        const mode_t mask = ::umask(mode_t(creationMask));
        const auto restore = qScopeGuard([mask] { ::umask(mask); });
        const QString touched = folder->filePath(QStringLiteral("touched"));
        const int fd = ::open(Encoded(touched).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        QVERIFY(fd >= 0);
        ::close(fd);

        const QString path = folder->filePath(QStringLiteral("new.dat"));
        const Outcome outcome = Save(parameterFile, path, Self);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        QVERIFY(HoldsNew(parameterFile, path));
        QCOMPARE(Rights(path), Rights(touched));
    }

    // A save removes what saves that no longer run left in its folder: their
    // new files and those files' journals, unlocked and untouched for an
    // hour. A running save's files (it holds its lock), those of a save that
    // may run on another computer sharing the folder (unlocked, but written
    // within the hour by the file system's clock, or later than it shows
    // now), another user's, a journal whose file is not there, and the
    // user's own names that only begin like the program's stay; a later
    // save removes what has aged.
    void leftoversOfDeadSaves_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::newRow("whole file") << false;
        QTest::newRow("parameter file") << true;
    }
    void leftoversOfDeadSaves()
    {
        QFETCH(bool, parameterFile);
        const QStringList dead{".ArvexQX-save-dead01", ".ArvexQX-save-dead01-journal", ".ArvexQX-save-dead02",
                               ".ArvexQX-save-dead02-wal", ".ArvexQX-save-dead02-shm"};
        const QStringList running{".ArvexQX-save-live01", ".ArvexQX-save-live01-journal"};
        // Name and age in seconds (negative: written later than the file system's clock shows now).
        const QList<std::pair<QString, qint64>> young{{".ArvexQX-save-frsh01", 0},
                                                      {".ArvexQX-save-frsh02", 2 * WholeFile::LeftoverSeconds},
                                                      {".ArvexQX-save-frsh02-journal", 1},
                                                      {".ArvexQX-save-frsh03", WholeFile::LeftoverSeconds - 600},
                                                      {".ArvexQX-save-frsh04", -2 * WholeFile::LeftoverSeconds}};
        QStringList others{".ArvexQX-save-backup-notes", ".ArvexQX-save-report-old-copy",
                           ".ArvexQX-save-dead01.txt",   ".ArvexQX-save-dead01-journal-copy",
                           ".ArvexQX-save-dead01-notes", ".ArvexQX-save-orph01-journal",
                           ".ArvexQX-save-seven77",      ".ArvexQX-old-AbCdEf"};
        const auto age = [this](const QString &name, qint64 seconds) {
            const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
            return ::utimensat(AT_FDCWD, Encoded(Path(name)).constData(), times, 0) == 0;
        };
        QStringList youngNames;
        for (const auto &[name, seconds] : young)
            youngNames << name;
        for (const QString &name : dead + running + others + youngNames)
            WriteBytes(Path(name), "left");
        if (::geteuid() == 0) {
            others << QStringLiteral(".ArvexQX-save-othr01") << QStringLiteral(".ArvexQX-save-dead02-journal");
            for (const QString &name : others.mid(others.size() - 2)) {
                WriteBytes(Path(name), "left");
                QCOMPARE(::chown(Encoded(Path(name)).constData(), Someone, Someone), 0);
            }
        }
        const qint64 old = WholeFile::LeftoverSeconds + 60;
        for (const QString &name : dead + running + others)
            QVERIFY(age(name, old));
        for (const auto &[name, seconds] : young)
            QVERIFY(age(name, seconds));
        QFile live(Path(running.first()));
        QVERIFY(live.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(live.handle(), LOCK_EX | LOCK_NB), 0);

        const QString target = Path(QStringLiteral("target.dat"));
        Outcome outcome = Save(parameterFile, target, Self);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        QStringList expected = running + others + youngNames + QStringList{QStringLiteral("target.dat")};
        expected.sort();
        QCOMPARE(Listing(dir->path()), expected);

        // Its save ended: the next save removes its files too.
        live.close();
        outcome = Save(parameterFile, target, Self);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        expected = others + youngNames + QStringList{QStringLiteral("target.dat")};
        expected.sort();
        QCOMPARE(Listing(dir->path()), expected);

        // Untouched for an hour, the others' files are a dead save's too.
        for (const QString &name : youngNames)
            QVERIFY(age(name, old));
        outcome = Save(parameterFile, target, Self);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        expected = others + QStringList{QStringLiteral("target.dat")};
        expected.sort();
        QCOMPARE(Listing(dir->path()), expected);
        QVERIFY(HoldsNew(parameterFile, target));
        for (const QString &name : others)
            QCOMPARE(ReadBytes(Path(name)), QByteArray("left"));
    }

    // Names as long as a name may be (also too long for a "-journal" beside
    // them), names with what a URI or a shell would read otherwise, and paths
    // close to the system's limit, deeper than the database library takes,
    // are made and replaced, and read back.
    void unusualNames_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<QString>("name");  // empty: "set.dat" or nameBytes long
        QTest::addColumn<int>("nameBytes"); // 0: a short name
        QTest::addColumn<int>("pathBytes"); // 0: in the test's folder
        for (const bool aqx : {false, true}) {
            const QString k = aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, ");
            QTest::newRow(qPrintable(k + "a 255-byte name")) << aqx << QString() << 255 << 0;
            QTest::newRow(qPrintable(k + "a 248-byte name")) << aqx << QString() << 248 << 0;
            QTest::newRow(qPrintable(k + "a name with a line break, %, ?, # and a leading dash"))
                << aqx << "-a\n%41?b#c d.aqx" << 0 << 0;
            QTest::newRow(qPrintable(k + "a 510-byte path")) << aqx << QString() << 0 << 510;
            QTest::newRow(qPrintable(k + "a 4090-byte path")) << aqx << QString() << 0 << 4090;
        }
    }
    void unusualNames()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, name);
        QFETCH(int, nameBytes);
        QFETCH(int, pathBytes);
        if (name.isEmpty())
            name = nameBytes ? QString(nameBytes - 4, QLatin1Char('n')) + QStringLiteral(".dat")
                             : QStringLiteral("set.dat");
        QString folder = dir->path();
        for (int room; pathBytes && (room = pathBytes - int(folder.size() + 1 + name.size())) > 0;) {
            if (room == 1) {
                name.prepend(QLatin1Char('x'));
                break;
            }
            folder += QLatin1Char('/') + QString(qMin(room - 1, 200), QLatin1Char('d'));
            QVERIFY(QDir().mkdir(folder));
        }
        const QString path = folder + QLatin1Char('/') + name;
        if (pathBytes)
            QCOMPARE(int(Encoded(path).size()), pathBytes);
        if (nameBytes)
            QCOMPARE(int(Encoded(name).size()), nameBytes);

        Outcome outcome = Save(parameterFile, path, Self);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        QVERIFY(HoldsNew(parameterFile, path));
        WriteBytes(path, "old");
        outcome = Save(parameterFile, path, Self);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        QVERIFY(HoldsNew(parameterFile, path));
        QCOMPARE(Listing(folder), QStringList{name});
    }

    // A user who may not keep the file's group cannot keep its ACL either:
    // the group bits and the named entries go, and no one gains access.
    void aclNotKeptWidensNothing()
    {
        if (::geteuid() != 0)
            QSKIP("only root may make a file of another user and run a child as that user");
        QString why;
        const auto folder = AclFolder(&why);
        if (!folder)
            QSKIP(qPrintable(QStringLiteral("no folder here keeps ACLs and extended attributes: ") + why));
        QCOMPARE(::chmod(Encoded(folder->path()).constData(), 0777), 0);
        const QString path = folder->filePath(QStringLiteral("shared.dat"));
        const QByteArray p = Encoded(path);
        WriteBytes(path, "old");
        QCOMPARE(::chown(p.constData(), Nobody, Someone), 0);
        SetAcl(path, "u::rw-,u:1234:rw-,g::rw-,m::rw-,o::---");

        const Outcome outcome = Save(false, path, Nobody);
        QVERIFY2(outcome.saved, qPrintable(outcome.error));
        struct stat now
        {
        };
        QCOMPARE(::stat(p.constData(), &now), 0);
        QCOMPARE(int(now.st_uid), Nobody);
        QCOMPARE(int(now.st_gid), Nobody);
        QCOMPARE(int(now.st_mode & 0777), 0600);
        QCOMPARE(AclText(path), QStringLiteral("user::rw-,group::---,other::---"));
        QCOMPARE(ReadBytes(path), QByteArray("new"));
    }

    // The folder of a file the program writes is made when it is missing; when
    // it cannot be, the reason names the folder.
    void makeFolder()
    {
        QString error;
        const QString deep = Path(QStringLiteral("a/b/c"));
        QVERIFY2(WholeFile::MakeFolder(deep, &error), qPrintable(error));
        QVERIFY(QFileInfo(deep).isDir());
        QVERIFY2(WholeFile::MakeFolder(deep, &error), qPrintable(error));

        WriteBytes(Path(QStringLiteral("plain")), "x");
        QVERIFY(!WholeFile::MakeFolder(Path(QStringLiteral("plain/data")), &error));
        QCOMPARE(error,
                 QStringLiteral("the folder \"%1\" could not be made: something that is not a folder has that name")
                     .arg(PathFunctions::Unbreakable(Path(QStringLiteral("plain")))));
        if (::geteuid() == 0)
            return; // the superuser makes folders anywhere
        QCOMPARE(::chmod(Encoded(dir->path()).constData(), 0555), 0);
        QVERIFY(!WholeFile::MakeFolder(Path(QStringLiteral("x/y")), &error));
        QVERIFY2(error.contains(QStringLiteral("does not allow a new folder to be made there")), qPrintable(error));
    }
};

ARVEX_TEST_MAIN(TestWholeFile)
#include "tst_WholeFile.moc"
