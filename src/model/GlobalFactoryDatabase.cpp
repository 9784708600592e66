/*
 * Resolves where the factory database is opened. Reads always use the program folder's file.
 * Writes use the writable folder's file, which is seeded once from the program folder through a
 * temporary ".part" copy that is renamed into place.
 */
#include "GlobalFactoryDatabase.h"
#include "Global.h"

#include <QFile>
#include <QFileInfo>

namespace Global {

QString FactoryDatabaseName() { return QStringLiteral("QXPIDpre.fil"); }

QString FactoryDatabasePath(bool forWriting)
{
    const QString original = ProgramFile(FactoryDatabaseName());
    if (!forWriting)
        return original;
    const QString target = WritableFile(FactoryDatabaseName());
    // The copy is skipped when both paths are the same file, the target already exists, or the
    // program folder has no file to copy; the target path is returned in every case.
    if (QFileInfo(target) == QFileInfo(original) || QFileInfo::exists(target) || !QFileInfo::exists(original))
        return target;
    // Copy beside the target first, so an interrupted copy never passes for the database.
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    if (QFile::copy(original, temp)) {
        QFile::setPermissions(
            temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // When the rename fails the partial copy is removed, and the target path is still returned
        // although no file may be there.
        if (!QFile::rename(temp, target))
            QFile::remove(temp);
    }
    return target;
}

} // namespace Global
