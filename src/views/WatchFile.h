#pragma once
// Watch-window files (.wat): Latin-1 text with CR LF line ends; line 1 the
// item count, then one line per item with four fields in double quotes:
// parameter number, device name, description, device type.

#include <QList>
#include <QString>
#include <QtGlobal>

struct WatchItemRecord
{
    qint16 param = 0;
    QString deviceName;
    QString description;
    QString deviceType;
};

namespace WatchFile {

// Larger than any watch file of 32767 items: such a file is not read.
constexpr qint64 MaxFileBytes = qint64(8) << 20;

// Reads the file, appending each item to `items` as it is read; an AppError
// (with a description fit for the user) when it is no regular file, is
// larger than MaxFileBytes, cannot be read, holds fewer items than it says,
// or an item's parameter number is not a 16-bit number. The items read
// before the damage stay in `items`.
void Read(const QString &fileName, QList<WatchItemRecord> &items);
// The same, all or nothing.
QList<WatchItemRecord> Read(const QString &fileName);

// Writes the whole file or nothing (the old file stays): an AppError when a
// field cannot be stored (a double quote, a character outside Latin-1, a line
// break) or the file cannot be written.
void Write(const QString &fileName, const QList<WatchItemRecord> &items);

} // namespace WatchFile
