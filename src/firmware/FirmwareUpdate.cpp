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

const QString kCaption = QStringLiteral("Updating Firmware");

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

bool FirmwareUpdate::Confirmed() const
{
    QString text = QStringLiteral("You are about to update the firmware on the Arvex QX.\r\n"
                                  "This may erase all parameters and settings.\r\n");
    if (m_line.held && m_line.held())
        text += QStringLiteral("The program will go offline: the update uses the serial port %1.\r\n")
                    .arg(Global::CommPort());
    text += QStringLiteral("ARE YOU SURE?");
    return Global::ShowMessage(text, MessageStyle::YesNo, kCaption) == MessageStyle::Yes;
}

bool FirmwareUpdate::LineFreed() const { return !m_line.held || !m_line.held() || (m_line.free && m_line.free()); }

void FirmwareUpdate::PIDFirmLoadMacro()
{
    m_loader.RunExclusive(
        [this] {
            QByteArray image;
            if (!m_loader.LoadUpdateFile(FirmwareLoader::FactoryFirmwarePath(), image)) {
                Global::ShowMessage(QStringLiteral("error in PIDFirmLoadMacro()"), MessageStyle::OkOnly, QString());
                return;
            }
            if (!Confirmed() || !LineFreed())
                return;
            m_loader.RunUpdate(image);
        },
        true);
}

void FirmwareUpdate::CustomFirmLoadMacro(QWidget *dialogOwner)
{
    m_loader.RunExclusive(
        [this, dialogOwner] {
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
            if (!LineFreed())
                return;
            m_loader.RunUpdate(image);
        },
        true);
}

void FirmwareUpdate::RunByteZero(bool eraseIt)
{
    m_loader.RunExclusive([this, eraseIt] {
        if (m_loader.WriteByteZero(eraseIt))
            Global::ShowMessage(QStringLiteral("Failure while erasing Byte 0 from EEPROM"), MessageStyle::OkOnly,
                                QString());
        else
            m_loader.SendFullReset();
    });
}

bool FirmwareUpdate::AskToStop()
{
    if (!m_loader.Updating())
        return true;
    if (Global::ShowMessage(QStringLiteral("A firmware update is running.\r\nStop the update?"),
                            MessageStyle::YesNo + MessageStyle::Question, kCaption)
        != MessageStyle::Yes)
        return false;
    // It may have ended while the question was open.
    if (m_loader.Updating())
        m_loader.Cancel();
    return true;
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
