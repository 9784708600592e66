#pragma once
// Makes the desktop open parameter files with this program: a shared-mime-info
// type for the extension and a desktop entry that opens it, both in the
// user's data folder ($XDG_DATA_HOME). Nothing is written when a type for
// the extension is known already, or when our files exist: an existing
// association, whatever program it names, is left alone. Failures are silent.

#include <QString>

namespace FileAssociation {

// ext with or without its point ("AQX" or ".AQX"); docType names the type
// (the program title), description describes it, programPath is the program
// to start with the file.
void RegisterFileType(const QString &ext, const QString &docType, const QString &description,
                      const QString &programPath);

// The MIME type name, package file and desktop entry this registration uses.
QString MimeTypeName(const QString &ext, const QString &docType);
QString MimePackageFile(const QString &ext, const QString &docType);
QString DesktopEntryFile(const QString &ext, const QString &docType);

// One argument of a desktop entry's Exec line: quoted when it holds a reserved
// character, with ", `, $ and \ escaped inside the quotes, % doubled, and the
// key-file escaping of backslashes and control characters applied on top.
QString DesktopExecArgument(const QString &argument);

} // namespace FileAssociation
