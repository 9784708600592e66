// The update sequence: the new program is loaded and checked before anything
// on the controller changes; then page 0 (the boot flag) is erased, the
// controller restarted into its boot loader and awaited, pages 1..1023
// written and verified, page 0 cleared, the controller restarted again and
// awaited running the new program. Each step starts at the end of the one
// before. Every end but that one says where the controller was left and,
// while it may start in its boot loader, that running the update again
// recovers it. Stopped once the new program is verified, the update still
// clears page 0 and restarts the controller into it, and says so.

#include "FirmwareLoader.h"
#include "MessageHost.h"
#include "PathFunctions.h"

namespace {

const QString kMayStartInBootLoader =
    QStringLiteral("Page 0 may be erased: the controller may start in its boot loader. "
                   "Running the update again to the end recovers it.");
const QString kWillStartInBootLoader = QStringLiteral("Page 0 is erased: the controller will start in its boot loader. "
                                                      "Running the update again to the end recovers it.");
const QString kNotRestarted =
    QStringLiteral("The controller did not restart into the new program; it may still be in its boot loader. "
                   "Running the update again to the end recovers it.");
const QString kStartNotSeen = QStringLiteral("The line to the controller was lost after the new program was written "
                                             "and verified and page 0 cleared; its start was not seen. The "
                                             "controller may still be in its boot loader. Running the update again "
                                             "to the end recovers it.");
// Asked to stop once the new program was verified, the update started it instead.
const QString kStartedAfterStop = QStringLiteral("The new program was already written and verified: the controller "
                                                 "was restarted and runs it. The firmware update is complete.");
const QString kCancelled = QStringLiteral("The firmware update was cancelled.");

QString Lines(const QString &first, const QString &second)
{
    return second.isEmpty() ? first : first + QStringLiteral("\r\n") + second;
}

} // namespace

void FirmwareLoader::WriteAndVerify(const PageSettings &pages, Then<qint32> done)
{
    emit UpdatePagesChosen(pages.from, pages.to);
    SetPageSettings(pages);
    Register(EE_CMD_WRITE, 0, 0, false, [this, done = std::move(done)](RegisterOutcome, qint16) {
        // The outcome is this write's own, taken as it ends: no later command
        // and no other caller's status can stand for it. Every end of a write
        // sets a status; one refused before it began sets none.
        if (m_commandStatus == FW_RUNNING)
            SetCommandStatus(FW_WRITE_FAILED);
        if (done)
            done(m_commandStatus);
    });
}

void FirmwareLoader::WriteByteZero(bool eraseIt, Then<bool> done)
{
    FillBytes(m_image, eraseIt ? 0xFF : 0x00);
    WriteAndVerify({1, DefaultPageSize, 0, 0}, [done = std::move(done)](qint32 status) {
        if (done)
            done(status != FW_OK);
    });
}

bool FirmwareLoader::LoadUpdateFile(const QString &path, QByteArray &image)
{
    image = QByteArray(ImageSize, char(0xFF));
    int bytes = 0;
    if (!LoadFirmwareFile(path, image, &bytes))
        return false;
    if (bytes <= 0) {
        Say(QStringLiteral("%1 holds no program.").arg(PathFunctions::Unbreakable(path)), MessageStyle::Critical);
        return false;
    }
    return true;
}

void FirmwareLoader::BeginUpdate()
{
    if (m_updating)
        return;
    Hold();
    // The line is the one of the user's Yes, whatever is chosen later.
    m_line = ProgramLine();
    m_pageWritesSent = 0;
    m_writingProgram = false;
    m_programVerified = false;
    m_updating = true;
    // The update's status is its own: running until its last step has ended.
    m_status = FW_RUNNING;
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
    m_restartClock.Stop();
    emit ProgressClosed();
    if (!text.isEmpty())
        Say(text, MessageStyle::OkOnly, false);
    emit UpdateEnded();
    ReleaseIfFree();
}

void FirmwareLoader::EndUpdateUnstarted(const QString &text, bool cancelled)
{
    if (m_updating)
        EndUpdate(text, cancelled);
}

void FirmwareLoader::FinishUpdate()
{
    m_status = FW_OK;
    m_updating = false;
    emit ProgressClosed();
    // Asked to stop, the user learns that it was completed instead.
    if (m_stopWhenStarted)
        Say(kStartedAfterStop, MessageStyle::OkOnly, false);
    emit UpdateEnded();
    ReleaseIfFree();
}

void FirmwareLoader::RunUpdate(const QByteArray &image)
{
    BeginUpdate();
    m_newImage = image;
    UpdateEraseBootFlag();
}

void FirmwareLoader::UpdateEraseBootFlag()
{
    // Stopped before it began: nothing was sent.
    if (m_stopWork) {
        EndUpdate(m_cancelled ? kCancelled : QStringLiteral("Loading Firmware Failed"), m_cancelled);
        return;
    }
    m_showVerified = false;
    WriteByteZero(true, [this](bool failed) {
        if (!failed && !m_stopWork) {
            UpdateRestartIntoBootLoader();
            return;
        }
        const QString note = m_pageWritesSent > 0 ? kMayStartInBootLoader : QString();
        EndUpdate(Lines(m_cancelled ? kCancelled : QStringLiteral("Failure while erasing Byte 0 from EEPROM"), note),
                  m_cancelled);
    });
}

void FirmwareLoader::UpdateRestartIntoBootLoader()
{
    const auto failed = [this] {
        EndUpdate(Lines(m_cancelled ? kCancelled : QStringLiteral("Loading Firmware Failed"), kWillStartInBootLoader),
                  m_cancelled);
    };
    emit ProgressShown(QStringLiteral("Restarting the controller"), true);
    SendFullReset([this, failed](bool reset) {
        m_showVerified = true;
        if (!reset || m_stopWork) {
            failed();
            return;
        }
        // The boot loader may take a while to come up: it is polled, up to a bound.
        WaitForBootLoader([this, failed](std::optional<qint16> status) {
            if (!status || *status != CMD_STATUS_DONE || m_stopWork)
                failed();
            else
                UpdateWriteProgram();
        });
    });
}

void FirmwareLoader::UpdateWriteProgram()
{
    m_image = m_newImage;
    m_writingProgram = true;
    WriteAndVerify({1, DefaultPageSize, 1, LastPage}, [this](qint32 written) {
        m_writingProgram = false;
        if (written == FW_OK && !m_stopWork) {
            UpdateClearBootFlag();
            return;
        }
        const QString failed = QStringLiteral("Loading Firmware Failed\r\nFirmwareUpdateStatus = %1").arg(written);
        EndUpdate(Lines(m_cancelled ? kCancelled : failed, kWillStartInBootLoader), m_cancelled, written);
    });
}

// The new program is verified: Cancel no longer stops the update, which
// goes on to start it; only a lost line ends it here.
void FirmwareLoader::UpdateClearBootFlag()
{
    m_showVerified = false;
    WriteByteZero(false, [this](bool notCleared) {
        m_showVerified = true;
        if (!notCleared && !m_stopWork) {
            UpdateRestartNewProgram();
            return;
        }
        EndUpdate(Lines(QStringLiteral("Failure while Clearing Byte 0 from EEPROM"), kMayStartInBootLoader), false);
    });
}

void FirmwareLoader::UpdateRestartNewProgram()
{
    // From here on the new program is in place: the line lost, its start is
    // unknown; heard from the boot loader or not at all, it did not start.
    const auto failed = [this] {
        if (m_stopWork)
            EndUpdate(kStartNotSeen, false);
        else
            EndUpdate(Lines(QStringLiteral("Loading Firmware Failed"), kNotRestarted), false);
    };
    emit ProgressShown(QStringLiteral("Restarting the controller"), true);
    SendFullReset([this, failed](bool reset) {
        if (!reset || m_stopWork) {
            failed();
            return;
        }
        // The boot loader does not answer the program's registers: an answer
        // there is the new program running.
        WaitForRestart(FIRMWARE_MAJOR_PARAM, QStringLiteral("Waiting for the controller to run the new program"),
                       [this, failed](std::optional<qint16> answer) {
                           if (!answer || m_stopWork)
                               failed();
                           else
                               FinishUpdate();
                       });
    });
}
