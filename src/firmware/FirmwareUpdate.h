#pragma once
// The firmware update as the program runs it: the update macros and the
// byte-zero entries. They ask their question through the program's message
// routine and the file through its file-dialog host, and drive one
// FirmwareLoader, whose messages they show the same way. No window is
// needed; the firmware window, when open, shows this loader and runs its
// commands on it. The program makes one with its main window.
//
// An entry returns once its work has begun; the work goes on by the loader's
// replies and timers, and the loader's WorkEnded (and UpdateEnded) tell its end.

#include "FirmwareLoader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class FirmwareUpdate : public QObject
{
    Q_OBJECT
public:
    // How long the program may take to close its serial port for an update
    // (counted while the program runs, WaitClock), and how often it is looked at.
    static constexpr int LineFreeWaitMs = 30000;
    static constexpr int LinePollMs = 50;

    explicit FirmwareUpdate(QObject *parent = nullptr);
    ~FirmwareUpdate() override;

    FirmwareLoader &Loader() { return m_loader; }
    const FirmwareLoader &Loader() const { return m_loader; }

    // The program's own use of the serial port the loader opens: whether it
    // holds it now, and letting it go. `release` answers, perhaps later (a
    // make-permanent may run first), whether the program lets the port go
    // (false: it stays held, the user kept the connection); let go, the port
    // closes on its own. Without one the port is taken as free.
    struct Line
    {
        std::function<bool()> held;
        std::function<void(std::function<void(bool released)>)> release;
    };
    void SetLine(Line line) { m_line = std::move(line); }
    // How asking for the port ended.
    enum class LineOutcome { Free, Kept, StillHeld, Stopped };
    // Lets go of the program's port and calls `done` once it is closed, the
    // user kept it, the bound ran out, or (during an update) the update was stopped.
    void FreeLine(std::function<void(LineOutcome)> done);

    // Each entry below is refused, and the user told, before its question
    // while anything runs on the loader.
    // The update from the program's factory file: the file is read before
    // the question, so a missing or bad file is told without asking and
    // nothing changes. A line the update takes is named in the question and
    // freed only after Yes; from Yes on the update holds the loader.
    void PIDFirmLoadMacro();
    // The update from a file the user chooses (the first of several), after
    // the question; the line is freed once the file has been read.
    void CustomFirmLoadMacro(QWidget *dialogOwner = nullptr);
    // Page 0 all FFh (erase) or all 00h, then the controller restarted; a failure told.
    void EraseByteZero();
    void ClearByteZero();

    // Runs `work`, which talks to the controller, as the loader's one piece of
    // work: refused, and the user told, while anything runs on the loader or
    // while the program's own connection holds the port (go offline first).
    bool RunOnLine(const std::function<void()> &work);
    // The message of that refusal, naming the port.
    static QString OnlineRefusal();

    // While anything runs on the loader: asks whether to stop it and, when
    // the user says so, stops it as Cancel does. False when it goes on; true
    // without a question when it was stopped already.
    bool AskToStop();
    // The same question, stopping nothing: true when nothing runs or the
    // user says to stop (the program's end stops it once decided).
    bool AskWhetherToStop();

    // The open dialog for firmware files: in the folder last chosen from
    // (the program's Firmware folder at first), with no name filled in.
    QStringList ChooseFirmwareFiles(QWidget *owner);
    // The filter of the firmware file dialogs.
    static QString HexFilter();

private:
    void RunByteZero(bool eraseIt);
    bool Confirmed() const;
    // From the user's Yes: the update holds the loader, frees the line, runs.
    void StartUpdate(const QByteArray &image);

    FirmwareLoader m_loader;
    Line m_line;
    // The folder the last firmware file was chosen from.
    QString m_firmwareFolder;
};
