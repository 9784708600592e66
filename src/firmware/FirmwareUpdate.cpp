// The update macros as the user meets them: the question, the file, then the
// loader's update sequence; and the byte-zero entries.

#include "FirmwareUpdate.h"
#include "FileDialogHost.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MessageHost.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool Confirmed()
{
    return Global::ShowMessage(QStringLiteral("You are about to update the firmware on the Arvex QX.\r\n"
                                              "This may erase all parameters and settings.\r\nARE YOU SURE?"),
                               MessageStyle::YesNo, QStringLiteral("Updating Firmware"))
        == MessageStyle::Yes;
}

} // namespace

FirmwareUpdate::FirmwareUpdate(QObject *parent) : QObject(parent)
{
    connect(&m_loader, &FirmwareLoader::MessageRaised, this,
            [](const QString &text, int style, const QString &caption) { Global::ShowMessage(text, style, caption); });
}

FirmwareUpdate::~FirmwareUpdate()
{
    // The loader outlives this body: nothing it says on its way out is shown.
    m_loader.disconnect(this);
}

void FirmwareUpdate::PIDFirmLoadMacro()
{
    QByteArray image;
    if (!m_loader.LoadUpdateFile(FirmwareLoader::FactoryFirmwarePath(), image)) {
        Global::ShowMessage(QStringLiteral("error in PIDFirmLoadMacro()"), MessageStyle::OkOnly, QString());
        return;
    }
    if (!Confirmed())
        return;
    m_loader.RunUpdate(image);
}

void FirmwareUpdate::CustomFirmLoadMacro(QWidget *dialogOwner)
{
    if (!Confirmed())
        return;
    const QStringList files = ChooseFirmwareFiles(dialogOwner);
    // Cancelled: nothing has changed on the controller.
    if (files.isEmpty())
        return;
    QByteArray image;
    if (!m_loader.LoadUpdateFile(files.first(), image)) {
        Global::ShowMessage(QStringLiteral("error in mnuMacrosArvexQXFirmware_Click()"), MessageStyle::OkOnly,
                            QString());
        return;
    }
    m_loader.RunUpdate(image);
}

void FirmwareUpdate::RunByteZero(bool eraseIt)
{
    if (m_loader.WriteByteZero(eraseIt))
        Global::ShowMessage(QStringLiteral("Failure while erasing Byte 0 from EEPROM"), MessageStyle::OkOnly,
                            QString());
    else
        m_loader.SendFullReset();
}

void FirmwareUpdate::EraseByteZero() { RunByteZero(true); }

void FirmwareUpdate::ClearByteZero() { RunByteZero(false); }

QString FirmwareUpdate::HexFilter() { return QStringLiteral("Hex Files (*.hex)|*.hex|All Files (*.*)|*.*"); }

QStringList FirmwareUpdate::ChooseFirmwareFiles(QWidget *owner)
{
    FileDialogOptions options;
    options.filter = HexFilter();
    options.filterIndex = 1;
    options.folder = m_firmwareFolder.isEmpty() || !QFileInfo(m_firmwareFolder).isDir()
        ? QDir(Global::ProgramFolder()).filePath(QStringLiteral("Firmware"))
        : m_firmwareFolder;
    options.fileMustExist = true;
    const QStringList files = Global::FileDialogs().GetOpenFileNames(owner, options);
    if (!files.isEmpty())
        m_firmwareFolder = QFileInfo(files.first()).absolutePath();
    return files;
}
