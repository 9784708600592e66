#pragma once
// A small text log: one line per entry (line breaks in an entry's text
// become blanks). The file stays open between entries
// and each line is flushed as it is written, so a crash loses nothing. The
// file never grows past MaxFileBytes: the line that would pass it first moves
// the file to OldFile() ("Log.old.txt" beside "Log.txt", replacing the one
// there) and starts a new one, so the newest lines, and the cause of a run of
// repeated errors with them, are always kept.

#include <QString>
#include <QtGlobal>

#include <memory>

class QFile;

class Log
{
public:
    Log();
    ~Log();
    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;

    enum OptionBits : qint32 { DateTimeBit = 1, SeverityBit = 2 };
    // Severities and levels: entries below the level are dropped; the program's
    // own entries are Diagnostic, so the start-up level Lowest keeps them all;
    // the level MessageBoxes shows every entry in a message box instead.
    enum Severity : qint16 { MessageBoxes = -1, Lowest = 1, Diagnostic = 9 };

    // The most a log file holds; with the rolled file, at most twice that is kept.
    static constexpr qint64 MaxFileBytes = 1 << 20;
    // The most of one entry's text written; a longer one is cut short with "...".
    static constexpr qsizetype MaxLineChars = 4096;

    void Output(const QString &text, qint16 severity);

    QString File() const { return m_file; }
    void SetFile(const QString &path); // also switches the log on
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    qint32 Options() const { return m_options; }
    void SetOptions(qint32 options) { m_options = options; }
    qint16 SeverityLevel() const { return m_severityLevel; }
    void SetSeverityLevel(qint16 level) { m_severityLevel = level; }

    // The file the log rolls to: the file's name with ".old" before its suffix.
    QString OldFile() const;

    // Deletes the file and its rolled file, if there are.
    void Reset();
    // Closes the file; the next entry opens it again.
    void Close();

    // The line Output would write for the text, without the line end.
    QString FormatLine(const QString &text, qint16 severity) const;

private:
    // Moves the full file to OldFile(); the next entry starts a new one. An empty text when done.
    QString Roll();

    QString m_file;
    std::unique_ptr<QFile> m_out; // open on m_file between entries
    qint64 m_size = 0;            // of m_file while m_out is open
    bool m_active = false;
    qint32 m_options = DateTimeBit | SeverityBit;
    qint16 m_severityLevel = 0;
};

namespace Global {
// The program's diagnostic log, created at start-up.
Log &AppLog();
}
