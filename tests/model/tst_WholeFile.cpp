// What a save may replace, for every file written whole (WholeFile::Write)
// and for the parameter file: a read-only file, a file this user may not
// write, a folder that allows no new file, another user's file in a sticky
// folder, another user's link in a shared folder, pipes, devices, sockets,
// folders and links to them are refused with the reason and left as they
// were; a link, also one whose file does not exist yet, is written through
// and stays a link; the old file's ACL and extended attributes are kept, and
// where they cannot be, no one gains access. Cases of another user run a
// child process under that user when the test runs as root.

#include "ClassQXPID.h"
#include "ModelFixture.h"
#include "TestMain.h"
#include "WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <acl/libacl.h>
#include <grp.h>
#include <memory>
#include <sys/acl.h>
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

void SetAcl(const QString &path, const char *text)
{
    acl_t acl = acl_from_text(text);
    QVERIFY(acl);
    const int done = acl_set_file(Encoded(path).constData(), ACL_TYPE_ACCESS, acl);
    acl_free(acl);
    QCOMPARE(done, 0);
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ClassQXPID> set;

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
    }
    void refused()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(int, saver);
        const bool root = ::geteuid() == 0;
        const bool needsRoot =
            saver != Self || kind == QLatin1String("other's link") || kind.startsWith(QLatin1String("device"));
        if (needsRoot && !root)
            QSKIP("only root may make another user's files and device nodes, and run a child as another user");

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
        }
        reason.replace(QLatin1String("%1"), QDir::toNativeSeparators(reached))
            .replace(QLatin1String("%2"), QDir::toNativeSeparators(folder));
        const QString before = State(target);
        const QStringList listing = Listing(dir->path());

        const Outcome outcome = Save(parameterFile, target, saver);
        QVERIFY2(!outcome.saved, qPrintable(State(target)));
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        if (parameterFile)
            QVERIFY2(outcome.error.startsWith(QStringLiteral("Could not save the parameter file \"%1\": ").arg(target)),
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
    // file without an ACL gets none from its folder's default ACL.
    void keepsAclAndAttributes_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<QString>("acl"); // empty: none
        QTest::addColumn<bool>("folderDefault");
        const QString named = QStringLiteral("u::rw-,u:1000:rw-,g::r--,m::rw-,o::---");
        for (const bool aqx : {false, true}) {
            const QString k = aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, ");
            QTest::newRow(qPrintable(k + "a named user's entry")) << aqx << named << false;
            QTest::newRow(qPrintable(k + "no ACL, in a folder with a default ACL")) << aqx << QString() << true;
        }
    }
    void keepsAclAndAttributes()
    {
        QFETCH(bool, parameterFile);
        QFETCH(QString, acl);
        QFETCH(bool, folderDefault);
        QString why;
        const auto folder = AclFolder(&why);
        if (!folder)
            QSKIP(qPrintable(QStringLiteral("no folder here keeps ACLs and extended attributes: ") + why));
        const QString path = folder->filePath(QStringLiteral("kept.dat"));
        WriteBytes(path, "old");
        const QByteArray p = Encoded(path);
        QCOMPARE(::chmod(p.constData(), 0640), 0);
        if (::geteuid() == 0)
            QCOMPARE(::chown(p.constData(), 0, 100), 0);
        if (!acl.isEmpty())
            SetAcl(path, acl.toLatin1().constData());
        if (folderDefault) {
            acl_t inherited = acl_from_text("u::rwx,u:1000:rw-,g::r-x,m::rwx,o::---");
            QCOMPARE(acl_set_file(Encoded(folder->path()).constData(), ACL_TYPE_DEFAULT, inherited), 0);
            acl_free(inherited);
        }
        QCOMPARE(::setxattr(p.constData(), "user.origin", "line 4", 6, 0), 0);
        struct stat old
        {
        };
        QCOMPARE(::stat(p.constData(), &old), 0);
        const QString before = AclText(path);
        QCOMPARE(before.contains(QLatin1String("user:1000:rw-")), !acl.isEmpty());

        const Outcome outcome = Save(parameterFile, path, Self);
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
        char value[64] = {};
        QCOMPARE(::getxattr(p.constData(), "user.origin", value, sizeof value), ssize_t(6));
        QCOMPARE(QByteArray(value), QByteArray("line 4"));
        QCOMPARE(Listing(folder->path()), QStringList{QStringLiteral("kept.dat")});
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
                     .arg(Path(QStringLiteral("plain"))));
        if (::geteuid() == 0)
            return; // the superuser makes folders anywhere
        QCOMPARE(::chmod(Encoded(dir->path()).constData(), 0555), 0);
        QVERIFY(!WholeFile::MakeFolder(Path(QStringLiteral("x/y")), &error));
        QVERIFY2(error.contains(QStringLiteral("does not allow a new folder to be made there")), qPrintable(error));
    }
};

ARVEX_TEST_MAIN(TestWholeFile)
#include "tst_WholeFile.moc"
