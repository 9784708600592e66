// The update macros: the new program is chosen, loaded and checked before
// anything on the controller changes; then page 0 (the boot flag) is erased,
// the controller restarted into its boot loader, pages 1..1023 written and
// verified, page 0 cleared and the controller restarted again.

#include "AppError.h"
#include "RegisterMap.h"
#include "FileDialogHost.h"
#include "FormFirmware.h"
#include "FormProgress.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MessageHost.h"
#include "PathFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QString Title() { return Global::ProgramTitle(); }

bool Confirmed()
{
    return Global::ShowMessage(QStringLiteral("You are about to update the firmware on the Arvex QX.\r\n"
                                              "This may erase all parameters and settings.\r\nARE YOU SURE?"),
                               MessageStyle::YesNo, QStringLiteral("Updating Firmware"))
        == MessageStyle::Yes;
}

} // namespace

bool FormFirmware::WaitWhileRunning()
{
    while (m_status == FW_RUNNING) {
        // A command that ended without a status (refused before it began) ends the wait too.
        if (m_state == EE_IDLE) {
            QCoreApplication::processEvents();
            if (m_state == EE_IDLE && m_status == FW_RUNNING) {
                m_status = FW_WRITE_FAILED;
                break;
            }
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return m_status == FW_OK;
}

bool FormFirmware::WriteByteZero(bool eraseIt)
{
    try {
        m_textEESize->setText(QStringLiteral("131072"));
        m_textPageSize->setText(QStringLiteral("128"));
        m_optionAll->setChecked(true);
        OptionAll_Click();
        FillBytes(m_image, eraseIt ? 0xFF : 0x00);
        m_textFromPage->setText(QStringLiteral("0"));
        m_textToPage->setText(QStringLiteral("0"));
        m_textEECode->setText(QStringLiteral("1"));
        // Page 0 is written and verified before anything else goes on.
        m_status = FW_RUNNING;
        if (!StartWriteAndVerify()) {
            m_status = FW_WRITE_FAILED;
            return true;
        }
        return !WaitWhileRunning();
    } catch (const AppError &) {
        Global::ShowMessage(QStringLiteral("An Error Occured during Initialization"), MessageStyle::OkOnly, QString());
        return true;
    }
}

bool FormFirmware::LoadUpdateFile(const QString &path, QByteArray &image)
{
    image = QByteArray(ImageSize, char(0xFF));
    int bytes = 0;
    if (!LoadFirmwareFile(path, image, &bytes))
        return false;
    if (bytes <= 0) {
        Global::ShowMessage(QStringLiteral("%1 holds no program.").arg(path), MessageStyle::Critical, Title());
        return false;
    }
    return true;
}

void FormFirmware::RunUpdate(const QByteArray &image, const QString &failedStart)
{
    m_showVerified = false;
    if (WriteByteZero(true)) {
        Global::ShowMessage(QStringLiteral("Failure while erasing Byte 0 from EEPROM"), MessageStyle::OkOnly,
                            QString());
        return;
    }
    const bool reset = SendFullReset();
    m_showVerified = true;
    const auto status = reset ? ReadTag(COMMAND_STATUS_PARAM) : std::nullopt;
    if (!status || *status != 0) {
        Global::ShowMessage(QStringLiteral("Loading Firmware Failed"), MessageStyle::OkOnly, QString());
        return;
    }

    m_textEESize->setText(QStringLiteral("131072"));
    m_textPageSize->setText(QStringLiteral("128"));
    m_optionAll->setChecked(true);
    OptionAll_Click();
    m_textFromPage->setText(QStringLiteral("1"));
    m_textToPage->setText(QStringLiteral("1023"));
    m_textEECode->setText(QStringLiteral("1"));
    m_image = image;
    m_status = FW_RUNNING;
    if (!StartWriteAndVerify()) {
        Global::ShowMessage(failedStart, MessageStyle::OkOnly, QString());
        return;
    }
    if (!WaitWhileRunning()) {
        Global::ShowMessage(QStringLiteral("Loading Firmware Failed\r\nFirmwareUpdateStatus = %1").arg(m_status),
                            MessageStyle::OkOnly, QString());
        return;
    }
    m_showVerified = false;
    if (WriteByteZero(false))
        Global::ShowMessage(QStringLiteral("Failure while Clearing Byte 0 from EEPROM"), MessageStyle::OkOnly,
                            QString());
    else
        SendFullReset();
    m_showVerified = true;
}

void FormFirmware::PIDFirmLoadMacro()
{
    if (!Confirmed())
        return;
    QByteArray image;
    if (!LoadUpdateFile(FactoryFirmwarePath(), image)) {
        Global::ShowMessage(QStringLiteral("error in PIDFirmLoadMacro()"), MessageStyle::OkOnly, QString());
        return;
    }
    RunUpdate(image, QStringLiteral("error in PIDFirmLoadMacro()"));
}

void FormFirmware::CustomFirmLoadMacro()
{
    if (!Confirmed())
        return;
    FileDialogOptions options;
    options.filter = QStringLiteral("Hex Files (*.hex)|*.hex|All Files (*.*)|*.*");
    options.fileName = QDir(Global::ProgramFolder()).filePath(QStringLiteral("Firmware/*.hex"));
    options.fileMustExist = true;
    const QStringList files = Global::FileDialogs().GetOpenFileNames(this, options);
    // Cancelled: nothing has changed on the controller.
    if (files.isEmpty())
        return;
    QByteArray image;
    if (!LoadUpdateFile(files.first(), image)) {
        Global::ShowMessage(QStringLiteral("error in mnuMacrosArvexQXFirmware_Click()"), MessageStyle::OkOnly,
                            QString());
        return;
    }
    RunUpdate(image, QStringLiteral("error in mnuMacrosArvexQXFirmware_Click()"));
}

void FormFirmware::mnuEraseByteZero_Click()
{
    if (WriteByteZero(true))
        Global::ShowMessage(QStringLiteral("Failure while erasing Byte 0 from EEPROM"), MessageStyle::OkOnly,
                            QString());
    else
        SendFullReset();
}

void FormFirmware::mnuClearByteZero_Click()
{
    if (WriteByteZero(false))
        Global::ShowMessage(QStringLiteral("Failure while erasing Byte 0 from EEPROM"), MessageStyle::OkOnly,
                            QString());
    else
        SendFullReset();
}
