#pragma once
// Intel HEX data records of a program of `words` words from word address 0,
// 16 bytes a record, CR LF ended, without the end record.

#include <QByteArray>

inline QByteArray HexRecords(int words)
{
    QByteArray out;
    for (int at = 0; at < 2 * words; at += 16) {
        QByteArray rec;
        rec.append(char(16)).append(char((at / 2) >> 8)).append(char((at / 2) & 0xFF)).append(char(0));
        for (int i = 0; i < 16; ++i)
            rec.append(char(at + i));
        int sum = 0;
        for (char c : std::as_const(rec))
            sum += quint8(c);
        rec.append(char((256 - (sum & 0xFF)) & 0xFF));
        out.append(':').append(rec.toHex().toUpper()).append("\r\n");
    }
    return out;
}
