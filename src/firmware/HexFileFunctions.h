#pragma once
// The two firmware file formats: Intel HEX text with word addresses, and the
// program's own binary records ("-", three address bytes, 128 data bytes, a
// check byte). Both read into a copy of the image; the caller takes the copy
// only when the whole file was good.

#include "RegisterMap.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace HexFileFunctions {

// The program memory image: one memory area.
constexpr int ImageSize = MemoryAreaBytes;
// Where an Intel HEX program starts in the image (after the header).
constexpr int BaseOffset = 130;
constexpr int RecordSize = 133;
// No firmware file is read past this size. The whole memory area as Intel HEX
// at one data byte a record, CR LF ended, takes about 2 MB; the binary
// records of the whole area 136 KB.
constexpr qint64 MaxFileBytes = qint64(8) << 20;

enum Result {
    InvalidLine = -1, // a line without ":" (or a binary record without "-")
    ChecksumError = -2,
    ExtendedLinear = -3, // type 04h
    InvalidType = -4,    // any type but 00h, 01h, 04h
    Malformed = -5,      // not hexadecimal, short line, more after the check pair, address 8000h
                         // or more, data past the image
    Layout = -6,         // odd byte count, gaps or overlaps: the header would be wrong
    NoEndRecord = -7,    // records, but no end record (type 01h): the file may be cut short
};

// Reads an Intel HEX text line by line into `image`, stopping at the first
// refusal; CR, LF and CR LF all end a line, and blanks may end it. Records
// after the end record are read too. Returns the number of data bytes
// stored, or a Result; `detail` says what was wrong for -5 and -6.
int ReadIntelHex(QIODevice &in, QByteArray &image, int baseOffset, QString *detail = nullptr);
// Reads whole binary records into `image`; returns 128 x the records read or a Result.
int ReadBinaryRecords(const QByteArray &data, QByteArray &image, QString *detail = nullptr);

// After an Intel HEX load of n bytes: the boot flag bytes 0 and 1, the word
// count at 128-129 and the sum of the words after the program.
void BuildImageHeader(QByteArray &image, int n);

} // namespace HexFileFunctions
