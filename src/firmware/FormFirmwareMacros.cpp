// The update macros as the user meets them: the question, the file, then the
// loader's update sequence; the byte-zero entries of the window's menu.

#include "FileDialogHost.h"
#include "FormFirmware.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MessageHost.h"

namespace {

bool Confirmed()
{
    return Global::ShowMessage(QStringLiteral("You are about to update the firmware on the Arvex QX.\r\n"
                                              "This may erase all parameters and settings.\r\nARE YOU SURE?"),
                               MessageStyle::YesNo, QStringLiteral("Updating Firmware"))
        == MessageStyle::Yes;
}

} // namespace

void FormFirmware::PIDFirmLoadMacro()
{
    Handle([this] {
        // The factory file is read before the question: a missing or bad
        // file is told without asking about an update that cannot run.
        QByteArray image;
        if (!m_loader.LoadUpdateFile(FirmwareLoader::FactoryFirmwarePath(), image)) {
            Global::ShowMessage(QStringLiteral("error in PIDFirmLoadMacro()"), MessageStyle::OkOnly, QString());
            return;
        }
        if (!Confirmed())
            return;
        m_loader.RunUpdate(image);
    });
}

void FormFirmware::CustomFirmLoadMacro()
{
    Handle([this] {
        if (!Confirmed())
            return;
        const QStringList files = ChooseFirmwareFiles();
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
    });
}

void FormFirmware::RunByteZero(bool eraseIt)
{
    Handle([this, eraseIt] {
        if (m_loader.WriteByteZero(eraseIt))
            Global::ShowMessage(QStringLiteral("Failure while erasing Byte 0 from EEPROM"), MessageStyle::OkOnly,
                                QString());
        else
            m_loader.SendFullReset();
    });
}

void FormFirmware::mnuEraseByteZero_Click() { RunByteZero(true); }

void FormFirmware::mnuClearByteZero_Click() { RunByteZero(false); }
