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
    // A short write is followed by another, whose failure names the cause
    // (no space left, file too large).
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != bytes.size()) {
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
