// The update sequence: the new program is loaded and checked before anything
// on the controller changes; then page 0 (the boot flag) is erased, the
// controller restarted into its boot loader and awaited, pages 1..1023
// written and verified, page 0 cleared, the controller restarted again and
// awaited running the new program. Every end but that one says where the
// controller was left and that running the update again recovers it.

#include "FirmwareLoader.h"
#include "MessageHost.h"

namespace {

const QString kMayStartInBootLoader =
    QStringLiteral("Page 0 may be erased: the controller may start in its boot loader. "
                   "Running the update again to the end recovers it.");
const QString kWillStartInBootLoader = QStringLiteral("Page 0 is erased: the controller will start in its boot loader. "
                                                      "Running the update again to the end recovers it.");
const QString kNotRestarted =
    QStringLiteral("The controller did not restart into the new program; it may still be in its boot loader. "
                   "Running the update again to the end recovers it.");
const QString kCancelled = QStringLiteral("The firmware update was cancelled.");

QString Lines(const QString &first, const QString &second)
{
    return second.isEmpty() ? first : first + QStringLiteral("\r\n") + second;
}

} // namespace

qint32 FirmwareLoader::WriteAndVerify(const PageSettings &pages)
{
    emit UpdatePagesChosen(pages.from, pages.to);
    SetPageSettings(pages);
    WaitUntilIdle();
    SetCommandStatus(FW_RUNNING);
    // The outcome is this write's own, taken as it ends: no later command
    // and no other caller's status can stand for it.
    bool ended = false;
    qint32 outcome = FW_RUNNING;
    Start(EE_CMD_WRITE, 0, 0, false, [&](RegisterOutcome, qint16) {
        ended = true;
        outcome = m_commandStatus;
    });
    WaitFor([&] { return ended; });
    // Every end of a write sets a status; one refused before it began sets none.
    if (outcome == FW_RUNNING) {
        outcome = FW_WRITE_FAILED;
        SetCommandStatus(outcome);
    }
    return outcome;
}

bool FirmwareLoader::WriteByteZero(bool eraseIt)
{
    FillBytes(m_image, eraseIt ? 0xFF : 0x00);
    return WriteAndVerify({1, DefaultPageSize, 0, 0}) != FW_OK;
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

void FirmwareLoader::EndUpdate(const QString &text, bool cancelled, qint32 status)
{
    // A step that ended well (or was stopped by a lost line) is no outcome of a failed update.
    if (cancelled)
        m_status = FW_CANCELLED;
    else if (status == FW_OK || status == FW_RUNNING || status == FW_CANCELLED)
        m_status = FW_UPDATE_FAILED;
    else
        m_status = status;
    m_updating = false;
    emit ProgressClosed();
    Say(text, MessageStyle::OkOnly, false);
}

void FirmwareLoader::RunUpdate(const QByteArray &image)
{
    m_stopUpdate = false;
    m_updateCancelled = false;
    m_pageWritesSent = 0;
    m_updating = true;
    // The update's status is its own: running until its last step has ended.
    m_status = FW_RUNNING;
    // Whatever ends the update, its progress window goes with it.
    struct Scope
    {
        FirmwareLoader &loader;
        ~Scope()
        {
            if (loader.m_updating) {
                loader.m_updating = false;
                emit loader.ProgressClosed();
            }
            emit loader.UpdateEnded();
        }
    } scope{*this};

    m_showVerified = false;
    if (WriteByteZero(true)) {
        const QString note = m_pageWritesSent > 0 ? kMayStartInBootLoader : QString();
        EndUpdate(
            Lines(m_updateCancelled ? kCancelled : QStringLiteral("Failure while erasing Byte 0 from EEPROM"), note),
            m_updateCancelled);
        return;
    }
    emit ProgressShown(QStringLiteral("Restarting the controller"), true);
    const bool reset = !m_stopUpdate && SendFullReset();
    m_showVerified = true;
    // The boot loader may take a while to come up: it is polled, up to a bound.
    const auto status = reset && !m_stopUpdate ? WaitForBootLoader() : std::nullopt;
    if (!status || *status != CMD_STATUS_DONE || m_stopUpdate) {
        EndUpdate(
            Lines(m_updateCancelled ? kCancelled : QStringLiteral("Loading Firmware Failed"), kWillStartInBootLoader),
            m_updateCancelled);
        return;
    }

    m_image = image;
    const qint32 written = WriteAndVerify({1, DefaultPageSize, 1, LastPage});
    if (written != FW_OK || m_stopUpdate) {
        const QString failed = QStringLiteral("Loading Firmware Failed\r\nFirmwareUpdateStatus = %1").arg(written);
        EndUpdate(Lines(m_updateCancelled ? kCancelled : failed, kWillStartInBootLoader), m_updateCancelled, written);
        return;
    }
    m_showVerified = false;
    const bool notCleared = WriteByteZero(false);
    m_showVerified = true;
    if (notCleared || m_stopUpdate) {
        EndUpdate(Lines(m_updateCancelled ? kCancelled : QStringLiteral("Failure while Clearing Byte 0 from EEPROM"),
                        kMayStartInBootLoader),
                  m_updateCancelled);
        return;
    }
    emit ProgressShown(QStringLiteral("Restarting the controller"), true);
    // The boot loader does not answer the program's registers: an answer
    // there is the new program running.
    const bool restarted = SendFullReset() && !m_stopUpdate
        && WaitForRestart(FIRMWARE_MAJOR_PARAM, QStringLiteral("Waiting for the controller to run the new program"))
        && !m_stopUpdate;
    if (!restarted) {
        EndUpdate(Lines(m_updateCancelled ? kCancelled : QStringLiteral("Loading Firmware Failed"), kNotRestarted),
                  m_updateCancelled);
        return;
    }
    m_status = FW_OK;
}
