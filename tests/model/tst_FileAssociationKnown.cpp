// A type for *.aqx that some other program installed is left alone. Its own
// process: the MIME database is read once, before anything is registered.

#include "FileAssociation.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>

class TestFileAssociationKnown : public QObject
{
    Q_OBJECT
private slots:
    void otherProgramsTypeLeftAlone()
    {
        // Another vendor's package goes under the user data folder named by XDG_DATA_HOME and
        // claims *.aqx before RegisterFileType is called.
        const QString packages = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/mime/packages");
        QVERIFY(QDir().mkpath(packages));
        QFile other(packages + QStringLiteral("/other-vendor.xml"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("<?xml version=\"1.0\"?>\n"
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                    "  <mime-type type=\"application/x-other-vendor-aqx\">\n"
                    "    <comment>Other</comment>\n"
                    "    <glob pattern=\"*.aqx\"/>\n"
                    "  </mime-type>\n"
                    "</mime-info>\n");
        other.close();
        // shared-mime-info globs match without regard to case unless marked otherwise, so the
        // upper-case name finds the lower-case glob; if the database missed the package, the
        // checks below would pass for the wrong reason.
        QVERIFY2(!QMimeDatabase().mimeTypesForFileName(QStringLiteral("job.AQX")).isEmpty(),
                 "the MIME database does not read the user's packages");

        const QString title = QStringLiteral("ArvexQX Link");
        // Because *.aqx already has a type, registration writes neither a package nor a desktop
        // entry. The paths checked are the ones the two helpers give for the same extension and
        // title.
        FileAssociation::RegisterFileType(QStringLiteral("AQX"), title, QStringLiteral("Arvex QX Parameter Files"),
                                          QStringLiteral("/opt/arvex/ArvexQXComm"));
        QVERIFY(!QFile::exists(FileAssociation::MimePackageFile(QStringLiteral("AQX"), title)));
        QVERIFY(!QFile::exists(FileAssociation::DesktopEntryFile(QStringLiteral("AQX"), title)));
    }
};

ARVEX_TEST_MAIN(TestFileAssociationKnown)
#include "tst_FileAssociationKnown.moc"
