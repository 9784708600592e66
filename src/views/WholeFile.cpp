#include "WholeFile.h"

#include <QSaveFile>

namespace WholeFile {

bool Write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write shows in the count (a buffered flush hides it).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.error() == QFileDevice::NoError ? QStringLiteral("the file could not be written whole")
                                                      : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace WholeFile
