#pragma once
// Watch-window files (.wat): Latin-1 text with CR LF line ends; line 1 the
// item count, then one line per item with four fields in double quotes:
// parameter number, device name, description, device type. A file that
// starts with a UTF-8 byte-order mark is read as UTF-8 (and a line of it
// that is not UTF-8 is damage).

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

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
// The item count is a 16-bit number.
constexpr int MaxItems = 32767;
// Longer than any line a watch file needs (four fields of names and a
// description of tens of characters): a longer line is damage and is not read.
constexpr int MaxLineBytes = 4096;

// How many parameters the device an item names has; 0 when that device is
// not known (then any number from 0 to 32767 is taken).
using ParameterCount = std::function<int(const WatchItemRecord &item)>;

// Reads the file, appending each item to `items` as it is read; an AppError
// (with a description fit for the user) when it is no regular file, is
// larger than MaxFileBytes or cannot be read, and, naming the file and the
// line, when its count is not a whole number from 0 to MaxItems, it holds
// fewer or more items than its count, a line is longer than MaxLineBytes or
// (after a UTF-8 byte-order mark) not UTF-8, a quoted field has no closing
// quote (the file is cut short), or
// an item's parameter number is not a parameter of its device; a message
// quotes only the start of a field. The items read before the damage stay in `items`.
void Read(const QString &fileName, QList<WatchItemRecord> &items, const ParameterCount &parameters = {});
// The same, all or nothing.
QList<WatchItemRecord> Read(const QString &fileName, const ParameterCount &parameters = {});

// Writes the whole file or nothing (the old file stays): an AppError when a
// field cannot be stored (a double quote, a character outside Latin-1, a line
// break), an item's line would be longer than MaxLineBytes, or the file cannot be written.
void Write(const QString &fileName, const QList<WatchItemRecord> &items);

} // namespace WatchFile
