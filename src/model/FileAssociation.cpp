/*
 * Builds a per-user file association from an extension and a document type. Both are turned into
 * one slug, so "Parameter Set" and ".AQX" give "parameter-set-aqx", and that slug names the MIME
 * type, the XML package file and the desktop entry file under the data folder. RegisterFileType
 * first looks for existing files or an already known type. It then writes the package and the
 * entry, and runs the two database tools only when both writes succeeded. DesktopExecArgument
 * quotes and escapes the program path for the entry's Exec line.
 */
#include "FileAssociation.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace FileAssociation {

namespace {

// Adds the leading point only when it is missing, so "AQX" and ".AQX" both give ".AQX".
QString withPoint(const QString &ext) { return ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext; }

// Letters and digits in lower case, everything else one "-".
QString slug(const QString &text)
{
    // A run of other characters becomes one dash, and leading ones add none while out is still
    // empty: " A/B " gives "a-b" after the trailing dash is chopped; non-ASCII letters count as
    // other characters.
    QString out;
    for (const QChar c : text.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out.append(c);
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char('-')))
            out.append(QLatin1Char('-'));
    }
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    // A text with no ASCII letter or digit, including an empty one, gives "document".
    return out.isEmpty() ? QStringLiteral("document") : out;
}

QString baseName(const QString &ext, const QString &docType)
{
    // The extension loses its point before the slug, giving for example "parameter-set-aqx".
    return slug(docType) + QLatin1Char('-') + slug(withPoint(ext).mid(1));
}

// May be empty; RegisterFileType then writes nothing.
QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

bool knownType(const QString &ext)
{
    // Asks the MIME database with a made-up name such as "file.aqx"; any match, whatever type it
    // belongs to, counts as known.
    const QMimeDatabase db;
    return !db.mimeTypesForFileName(QStringLiteral("file") + withPoint(ext).toLower()).isEmpty();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // Creates any missing parent folders first; a failure there or in the write gives false, and
    // the write's error text is dropped.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString error;
    return WholeFile::Write(path, content, &error);
}

QByteArray mimePackage(const QString &type, const QString &description, const QString &ext)
{
    // One mime-type element holding its comment and a lower-case glob such as "*.aqx"; the glob is
    // an empty element that takes the attribute written after it, and the two end calls close
    // mime-type and mime-info.
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    w.writeStartElement(QStringLiteral("mime-info"));
    w.writeStartElement(QStringLiteral("mime-type"));
    w.writeAttribute(QStringLiteral("type"), type);
    w.writeTextElement(QStringLiteral("comment"), description);
    w.writeEmptyElement(QStringLiteral("glob"));
    w.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + withPoint(ext).toLower());
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// A string value of a desktop entry: no line breaks or tabs raw.
QString keyFileText(const QString &text)
{
    // Escapes newline, tab, carriage return and backslash, so each value stays on its one line of
    // the entry.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else
            out += c;
    }
    return out;
}

QByteArray desktopEntry(const QString &type, const QString &docType, const QString &description,
                        const QString &programPath)
{
    QString text;
    text += QLatin1String("[Desktop Entry]\n");
    text += QLatin1String("Type=Application\n");
    text += QLatin1String("Name=") + keyFileText(docType) + QLatin1Char('\n');
    text += QLatin1String("Comment=") + keyFileText(description) + QLatin1Char('\n');
    // The desktop replaces %f with the opened file's path; the MimeType list ends in a semicolon.
    text += QLatin1String("Exec=") + DesktopExecArgument(programPath) + QLatin1String(" %f\n");
    text += QLatin1String("MimeType=") + type + QLatin1String(";\n");
    text += QLatin1String("Terminal=false\n");
    // Only the association: no menu entry.
    text += QLatin1String("NoDisplay=true\n");
    return text.toUtf8();
}

void runTool(const QString &tool, const QString &folder)
{
    // A tool not found on the search path is skipped. Otherwise it gets 2 s to start and 10 s to
    // finish, and its merged output is never read.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {folder});
    if (process.waitForStarted(2000))
        process.waitForFinished(10000);
}

} // namespace

QString MimeTypeName(const QString &ext, const QString &docType)
{
    // For example "application/x-parameter-set-aqx".
    return QStringLiteral("application/x-") + baseName(ext, docType);
}

QString MimePackageFile(const QString &ext, const QString &docType)
{
    // For example "<data home>/mime/packages/parameter-set-aqx.xml".
    return dataHome() + QStringLiteral("/mime/packages/") + baseName(ext, docType) + QStringLiteral(".xml");
}

QString DesktopEntryFile(const QString &ext, const QString &docType)
{
    return dataHome() + QStringLiteral("/applications/") + baseName(ext, docType) + QStringLiteral(".desktop");
}

QString DesktopExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted as well, so it still stands as one argument.
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        if (reserved.contains(c))
            quote = true;
    QString arg;
    // "/opt/my app" holds a space and becomes "\"/opt/my app\"", while "50%" stays unquoted as
    // "50%%". A backslash inside quotes becomes two here and four after keyFileText.
    for (const QChar c : argument) {
        if (c == QLatin1Char('%'))
            arg += QLatin1String("%%");
        else if (quote
                 && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            arg += QLatin1Char('\\') + QString(c);
        else
            arg += c;
    }
    if (quote)
        arg = QLatin1Char('"') + arg + QLatin1Char('"');
    // The key file's own escaping is undone before the Exec quoting is read.
    return keyFileText(arg);
}

void RegisterFileType(const QString &ext, const QString &docType, const QString &description,
                      const QString &programPath)
{
    // An empty extension or a bare point has nothing to name, and without a data folder there is
    // nowhere to write.
    if (ext.isEmpty() || ext == QLatin1String(".") || dataHome().isEmpty())
        return;
    const QString package = MimePackageFile(ext, docType);
    const QString entry = DesktopEntryFile(ext, docType);
    // Either file on its own counts as existing, so registration stops if just one of them is
    // there.
    if (QFileInfo::exists(package) || QFileInfo::exists(entry) || knownType(ext))
        return;
    const QString type = MimeTypeName(ext, docType);
    // The package is written first; if it fails, nothing else is written. If the entry then fails,
    // the package stays and the tools are not run.
    if (!writeFile(package, mimePackage(type, description, ext)))
        return;
    if (!writeFile(entry, desktopEntry(type, docType, description, programPath)))
        return;
    // Let the desktop see the new type now; without the tools it does at its
    // next database update.
    runTool(QStringLiteral("update-mime-database"), dataHome() + QStringLiteral("/mime"));
    // The entry's folder is the applications folder under the data home.
    runTool(QStringLiteral("update-desktop-database"), QFileInfo(entry).absolutePath());
}

} // namespace FileAssociation
