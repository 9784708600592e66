// The .aqx file association with the desktop: quoting of the command, written
// once, file names with or without a point, an unwritable data folder.

#include "FileAssociation.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>

namespace {
// Tests how FileAssociation quotes the program path for a desktop entry's Exec key, and how it
// registers an extension under XDG_DATA_HOME. Registration writes a shared-mime-info package and a
// desktop entry, both named from the extension and a title. Later calls leave existing files
// untouched. Writing into a folder that cannot be created shows no message.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The title feeds the MIME type name; "ArvexQX Link" becomes the "arvexqx-link" part of
// application/x-arvexqx-link-aqx.
const QString kTitle = QStringLiteral("ArvexQX Link");
const QString kDescription = QStringLiteral("Arvex QX Parameter Files");
} // namespace

class TestFileAssociation : public QObject
{
    Q_OBJECT
private slots:
    void execQuoting_data()
    {
        // Each row pairs a raw program path with the exact Exec text expected for it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/arvex/ArvexQXComm"
                               << "/opt/arvex/ArvexQXComm";
        QTest::newRow("blank") << "/opt/my apps/ArvexQXComm"
                               << "\"/opt/my apps/ArvexQXComm\"";
        // A percent sign is doubled, but on its own it does not cause quoting.
        QTest::newRow("percent, no quote needed") << "/opt/100%/ArvexQXComm"
                                                  << "/opt/100%%/ArvexQXComm";
        QTest::newRow("blank and percent") << "/home/op/QX 50%/ArvexQXComm"
                                           << "\"/home/op/QX 50%%/ArvexQXComm\"";
        // Inside quotes, each of ", $ and ` gets two backslashes before it, so /a"b$c`d becomes
        // "/a\\"b\\$c\\`d".
        QTest::newRow("quote dollar backtick") << "/a\"b$c`d"
                                               << "\"/a\\\\\"b\\\\$c\\\\`d\"";
        // A single backslash becomes four inside the quotes.
        QTest::newRow("backslash") << "/a\\b"
                                   << "\"/a\\\\\\\\b\"";
        // ; & and | only force quoting; they are not escaped.
        QTest::newRow("shell characters") << "/a;b&c|d"
                                          << "\"/a;b&c|d\"";
    }
    void execQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(FileAssociation::DesktopExecArgument(path), exec);
    }

    void writtenOnce()
    {
        // Both files are expected under the folder named by XDG_DATA_HOME, in its mime/packages
        // and applications subfolders.
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        const QString package = FileAssociation::MimePackageFile(QStringLiteral("AQX"), kTitle);
        const QString entry = FileAssociation::DesktopEntryFile(QStringLiteral("AQX"), kTitle);
        QVERIFY(package.startsWith(dataHome + QStringLiteral("/mime/packages/")));
        QVERIFY(entry.startsWith(dataHome + QStringLiteral("/applications/")));
        // Before registering, no package exists and no MIME type matches job.aqx, so the checks
        // below see only this call's output.
        QVERIFY(!QFile::exists(package));
        QVERIFY(QMimeDatabase().mimeTypesForFileName(QStringLiteral("job.aqx")).isEmpty());

        // The blank and percent sign make the Exec line below need both quoting and percent
        // doubling.
        const QString program = QStringLiteral("/home/op/Arvex QX 100%/ArvexQXComm");
        FileAssociation::RegisterFileType(QStringLiteral("AQX"), kTitle, kDescription, program);

        const QString xml = readAll(package);
        const QString type = FileAssociation::MimeTypeName(QStringLiteral("AQX"), kTitle);
        // The extension is lowercased into the type name, so "AQX" yields the "-aqx" suffix.
        QCOMPARE(type, QStringLiteral("application/x-arvexqx-link-aqx"));
        QVERIFY2(xml.contains(QStringLiteral("<mime-type type=\"%1\">").arg(type)), qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("<glob pattern=\"*.aqx\"/>")));
        QVERIFY(xml.contains(QStringLiteral("<comment>Arvex QX Parameter Files</comment>")));
        QVERIFY(xml.contains(QStringLiteral("shared-mime-info")));

        const QString desktop = readAll(entry);
        QVERIFY2(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")), qPrintable(desktop));
        const QStringList lines = desktop.split(QLatin1Char('\n'));
        // The %f after the quoted path is the desktop entry placeholder for the opened file.
        QVERIFY(lines.contains(QStringLiteral("Exec=\"/home/op/Arvex QX 100%%/ArvexQXComm\" %f")));
        QVERIFY(lines.contains(QStringLiteral("MimeType=%1;").arg(type)));
        QVERIFY(lines.contains(QStringLiteral("Name=ArvexQX Link")));
        QVERIFY(lines.contains(QStringLiteral("Type=Application")));

        // Written once: a second start, even for another program, changes nothing.
        FileAssociation::RegisterFileType(QStringLiteral(".AQX"), kTitle, kDescription,
                                          QStringLiteral("/elsewhere/Other"));
        // The second call uses ".AQX" and another program, yet both files stay byte-for-byte the
        // same.
        QCOMPARE(readAll(package), xml);
        QCOMPARE(readAll(entry), desktop);

        // Our desktop entry alone also counts as an existing association.
        QVERIFY(QFile::remove(package));
        FileAssociation::RegisterFileType(QStringLiteral("AQX"), kTitle, kDescription,
                                          QStringLiteral("/elsewhere/Other"));
        // With only the desktop entry left, the package is not written again.
        QVERIFY(!QFile::exists(package));
        QCOMPARE(readAll(entry), desktop);
    }

    void pointOrNoPointSameFiles()
    {
        QCOMPARE(FileAssociation::MimePackageFile(QStringLiteral(".AQX"), kTitle),
                 FileAssociation::MimePackageFile(QStringLiteral("AQX"), kTitle));
        QCOMPARE(FileAssociation::DesktopEntryFile(QStringLiteral(".aqx"), kTitle),
                 FileAssociation::DesktopEntryFile(QStringLiteral("AQX"), kTitle));
    }

    void unwritableDataFolderIsSilent()
    {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        QTemporaryDir dir;
        // A plain file named "file" blocks creating "file/share" as a folder, so every write below
        // it fails.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("file/share")).toLocal8Bit());
        // Clearing the recorded messages lets a count of zero prove that the failure raised no
        // message.
        ScriptedMessages::Instance().Clear();
        FileAssociation::RegisterFileType(QStringLiteral("XQA"), kTitle, kDescription, QStringLiteral("/p"));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        // This check runs before XDG_DATA_HOME is restored, so it looks inside the blocked path.
        QVERIFY(!QFile::exists(FileAssociation::MimePackageFile(QStringLiteral("XQA"), kTitle)));
        qputenv("XDG_DATA_HOME", saved);
    }
};

ARVEX_TEST_MAIN(TestFileAssociation)
#include "tst_FileAssociation.moc"
