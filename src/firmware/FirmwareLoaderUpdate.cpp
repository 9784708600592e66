// The update sequence: the new program is loaded and checked before anything
// on the controller changes; then page 0 (the boot flag) is erased, the
// controller restarted into its boot loader and awaited, pages 1..1023
// written and verified, page 0 cleared and the controller restarted again.

#include "FirmwareLoader.h"
#include "MessageHost.h"

bool FirmwareLoader::WriteAndVerify(const PageSettings &pages)
{
    SetPageSettings(pages);
    m_status = FW_RUNNING;
    Start(EE_CMD_WRITE, 0, 0, false);
    WaitUntilIdle();
    // Every end of a write sets a status; one refused before it began sets none.
    if (m_status == FW_RUNNING)
        m_status = FW_WRITE_FAILED;
    return m_status == FW_OK;
}

bool FirmwareLoader::WriteByteZero(bool eraseIt)
{
    FillBytes(m_image, eraseIt ? 0xFF : 0x00);
    return !WriteAndVerify({1, DefaultPageSize, 0, 0});
}

bool FirmwareLoader::LoadUpdateFile(const QString &path, QByteArray &image)
{
    image = QByteArray(ImageSize, char(0xFF));
    int bytes = 0;
    if (!LoadFirmwareFile(path, image, &bytes))
        return false;
    if (bytes <= 0) {
        Say(QStringLiteral("%1 holds no program.").arg(path), MessageStyle::Critical);
        return false;
    }
    return true;
}

void FirmwareLoader::RunUpdate(const QByteArray &image)
{
    m_stopUpdate = false;
    m_showVerified = false;
    if (WriteByteZero(true)) {
        Say(QStringLiteral("Failure while erasing Byte 0 from EEPROM"), MessageStyle::OkOnly, false);
        return;
    }
    const bool reset = SendFullReset();
    m_showVerified = true;
    // The boot loader may take a while to come up: it is polled, up to a bound.
    const auto status = reset && !m_stopUpdate ? WaitForBootLoader() : std::nullopt;
    if (!status || *status != 0) {
        Say(QStringLiteral("Loading Firmware Failed"), MessageStyle::OkOnly, false);
        return;
    }

    m_image = image;
    if (!WriteAndVerify({1, DefaultPageSize, 1, LastPage})) {
        Say(QStringLiteral("Loading Firmware Failed\r\nFirmwareUpdateStatus = %1").arg(m_status), MessageStyle::OkOnly,
            false);
        return;
    }
    m_showVerified = false;
    if (WriteByteZero(false))
        Say(QStringLiteral("Failure while Clearing Byte 0 from EEPROM"), MessageStyle::OkOnly, false);
    else
        SendFullReset();
    m_showVerified = true;
}
