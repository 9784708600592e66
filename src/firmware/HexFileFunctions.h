#pragma once
// The two firmware file formats: Intel HEX text with word addresses, and the
// program's own binary records ("-", three address bytes, 128 data bytes, a
// check byte). Both read into a copy of the image; the caller takes the copy
// only when the whole file was good.

#include "RegisterMap.h"

#include <QByteArray>
#include <QString>

namespace HexFileFunctions {

// The program memory image: one memory area.
constexpr int ImageSize = MemoryAreaBytes;
// Where an Intel HEX program starts in the image (after the header).
constexpr int BaseOffset = 130;
constexpr int RecordSize = 133;

enum Result {
    InvalidLine = -1, // a line without ":" (or a binary record without "-")
    ChecksumError = -2,
    ExtendedLinear = -3, // type 04h
    InvalidType = -4,    // any type but 00h, 01h, 04h
    Malformed = -5,      // not hexadecimal, short line, more after the check pair, address 8000h
                         // or more, data past the image
    Layout = -6,         // odd byte count, gaps or overlaps: the header would be wrong
};

// Reads every line of an Intel HEX text into `image`; CR, LF and CR LF all
// end a line, and blanks may end it. Returns the number of
// data bytes stored, or a Result; `detail` says what was wrong for -5 and -6.
int ReadIntelHex(const QByteArray &text, QByteArray &image, int baseOffset, QString *detail = nullptr);
// Reads whole binary records into `image`; returns 128 x the records read or a Result.
int ReadBinaryRecords(const QByteArray &data, QByteArray &image, QString *detail = nullptr);

// After an Intel HEX load of n bytes: the boot flag bytes 0 and 1, the word
// count at 128-129 and the sum of the words after the program.
void BuildImageHeader(QByteArray &image, int n);

} // namespace HexFileFunctions
