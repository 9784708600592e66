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

class QWidget;

class FirmwareUpdate : public QObject
{
    Q_OBJECT
public:
    explicit FirmwareUpdate(QObject *parent = nullptr);
    ~FirmwareUpdate() override;

    FirmwareLoader &Loader() { return m_loader; }
    const FirmwareLoader &Loader() const { return m_loader; }

    // The update from the program's factory file: the file is read before
    // the question, so a missing or bad file is told without asking.
    void PIDFirmLoadMacro();
    // The update from a file the user chooses (the first of several), after the question.
    void CustomFirmLoadMacro(QWidget *dialogOwner = nullptr);
    // Page 0 all FFh (erase) or all 00h, then the controller restarted; a failure told.
    void EraseByteZero();
    void ClearByteZero();

    // The open dialog for firmware files: in the folder last chosen from
    // (the program's Firmware folder at first), with no name filled in.
    QStringList ChooseFirmwareFiles(QWidget *owner);
    // The filter of the firmware file dialogs.
    static QString HexFilter();

private:
    void RunByteZero(bool eraseIt);

    FirmwareLoader m_loader;
    // The folder the last firmware file was chosen from.
    QString m_firmwareFolder;
};
