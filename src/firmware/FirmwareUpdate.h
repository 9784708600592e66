#pragma once
// The firmware update as the program runs it: the update macros and the
// byte-zero entries. They ask their question through the program's message
// routine and the file through its file-dialog host, and drive one
// FirmwareLoader, whose messages they show the same way. No window is
// needed; the firmware window, when open, shows this loader and runs its
// commands on it. The program makes one with its main window.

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
    explicit FirmwareUpdate(QObject *parent = nullptr);
    ~FirmwareUpdate() override;

    FirmwareLoader &Loader() { return m_loader; }
    const FirmwareLoader &Loader() const { return m_loader; }

    // The program's own use of the serial port the loader opens: whether it
    // holds it now, and freeing it (false: it stays held, the user kept the
    // connection). Without one the port is taken as free.
    struct Line
    {
        std::function<bool()> held;
        std::function<bool()> free;
    };
    void SetLine(Line line) { m_line = std::move(line); }

    // Each entry below is refused, and the user told, before its question
    // while anything runs on the loader.
    // The update from the program's factory file: the file is read before
    // the question, so a missing or bad file is told without asking and
    // nothing changes. A line the update takes is named in the question and
    // freed only after Yes.
    void PIDFirmLoadMacro();
    // The update from a file the user chooses (the first of several), after
    // the question; the line is freed once the file has been read.
    void CustomFirmLoadMacro(QWidget *dialogOwner = nullptr);
    // Page 0 all FFh (erase) or all 00h, then the controller restarted; a failure told.
    void EraseByteZero();
    void ClearByteZero();

    // While an update runs: asks whether to stop it and, when the user says
    // so, cancels it as Cancel does. False when it goes on.
    bool AskToStop();

    // The open dialog for firmware files: in the folder last chosen from
    // (the program's Firmware folder at first), with no name filled in.
    QStringList ChooseFirmwareFiles(QWidget *owner);
    // The filter of the firmware file dialogs.
    static QString HexFilter();

private:
    void RunByteZero(bool eraseIt);
    bool Confirmed() const;
    // The line freed for the update; false when it stays held.
    bool LineFreed() const;

    FirmwareLoader m_loader;
    Line m_line;
    // The folder the last firmware file was chosen from.
    QString m_firmwareFolder;
};
