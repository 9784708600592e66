// The update macros as the user meets them: the question, the file, then the
// loader's update sequence; and the byte-zero entries.

#include "FirmwareUpdate.h"
#include "FileDialogHost.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MessageHost.h"
#include "PathFunctions.h"
#include "WaitClock.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

// The caption of the update question, and of the stop question while an update runs.
const QString kCaption = QStringLiteral("Updating Firmware");

} // namespace

FirmwareUpdate::FirmwareUpdate(QObject *parent) : QObject(parent)
{
    // Each message the loader raises is passed to the program's message routine with its style and
    // caption unchanged.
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
    // The port is named only when a held callback exists and reports the port as held now.
    if (m_line.held && m_line.held())
        text += QStringLiteral("The program will go offline: the update uses the serial port %1.\r\n")
                    .arg(PathFunctions::Unbreakable(Global::CommPort()));
    text += QStringLiteral("ARE YOU SURE?");
    // Any answer other than Yes returns false, and nothing is started.
    return Global::ShowMessage(text, MessageStyle::YesNo, kCaption) == MessageStyle::Yes;
}

void FirmwareUpdate::FreeLine(std::function<void(LineOutcome)> done)
{
    // Outcomes are checked in order. No held callback, or a port not held, gives Free at once. A
    // held port with no release callback gives Kept. Otherwise the release callback decides,
    // possibly later.
    if (!m_line.held || !m_line.held()) {
        done(LineOutcome::Free);
        return;
    }
    if (!m_line.release) {
        done(LineOutcome::Kept);
        return;
    }
    // The release answer may arrive after this object is gone. In that case the guard drops it and
    // done is never called.
    QPointer<FirmwareUpdate> self(this);
    m_line.release([self, done = std::move(done)](bool released) mutable {
        if (!self)
            return;
        if (!released) {
            done(LineOutcome::Kept);
            return;
        }
        // The program closes its port at its next step; an update stopped meanwhile ends the wait.
        const auto stopped = [self] { return self->m_loader.Updating() && self->m_loader.StopRequested(); };
        // The wait ends when the port is no longer held, when a running update is stopped, or when
        // LineFreeWaitMs (30000 ms) runs out, looking every LinePollMs (50 ms). The final callback
        // ignores its bool and reads both conditions afresh.
        WaitClock::Until(
            self, [held = self->m_line.held, stopped] { return !held() || stopped(); }, LineFreeWaitMs, LinePollMs,
            [held = self->m_line.held, stopped, done = std::move(done)](bool) {
                // Stopped is tested first. So a stop that coincides with the port closing reports
                // Stopped, not Free, and a port still held after the bound reports StillHeld.
                done(stopped() ? LineOutcome::Stopped : held() ? LineOutcome::StillHeld : LineOutcome::Free);
            });
    });
}

void FirmwareUpdate::StartUpdate(const QByteArray &image)
{
    // The loader is marked as updating before the port is asked for. This lets the stopped check
    // in FreeLine, which needs Updating(), see a stop made during the wait.
    m_loader.BeginUpdate();
    FreeLine([this, image](LineOutcome outcome) {
        switch (outcome) {
        case LineOutcome::Free:
        case LineOutcome::Stopped:
            // A stopped update ends at its first step, having sent nothing.
            m_loader.RunUpdate(image);
            break;
        case LineOutcome::Kept:
            // The user chose to stay online: nothing was sent.
            m_loader.EndUpdateUnstarted(QString(), true);
            break;
        case LineOutcome::StillHeld:
            m_loader.EndUpdateUnstarted(
                QStringLiteral("The serial port %1 was not closed within %2 s; the firmware update did not start.")
                    .arg(PathFunctions::Unbreakable(Global::CommPort()))
                    .arg(LineFreeWaitMs / 1000),
                false);
            break;
        }
    });
}

void FirmwareUpdate::PIDFirmLoadMacro()
{
    m_loader.RunExclusive(
        [this] {
            QByteArray image;
            // A failed read shows the error and returns before the question, so the port and the
            // controller are untouched.
            if (!m_loader.LoadUpdateFile(FirmwareLoader::FactoryFirmwarePath(), image)) {
                Global::ShowMessage(QStringLiteral("error in PIDFirmLoadMacro()"), MessageStyle::OkOnly, QString());
                return;
            }
            if (!Confirmed())
                return;
            StartUpdate(image);
        },
        true);
}

void FirmwareUpdate::CustomFirmLoadMacro(QWidget *dialogOwner)
{
    m_loader.RunExclusive(
        [this, dialogOwner] {
            if (!Confirmed())
                return;
            // Only the first of several chosen files is read. The rest are ignored.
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
            StartUpdate(image);
        },
        true);
}

QString FirmwareUpdate::OnlineRefusal()
{
    return QStringLiteral("The serial port %1 is in use by this program's own online connection. Go offline first "
                          "(Tools > Online), then try again.")
        .arg(PathFunctions::Unbreakable(Global::CommPort()));
}

bool FirmwareUpdate::RunOnLine(const std::function<void()> &work)
{
    // Work that runs says so first; the program's own connection then holds the port too.
    if (!m_loader.Busy() && m_line.held && m_line.held()) {
        Global::ShowMessage(OnlineRefusal(), MessageStyle::Exclamation, Global::ProgramTitle());
        return false;
    }
    return m_loader.RunExclusive(work);
}

void FirmwareUpdate::RunByteZero(bool eraseIt)
{
    RunOnLine([this, eraseIt] {
        // A successful write is followed by a full reset unless a stop was asked meanwhile. A
        // failure shows its message and sends no reset.
        m_loader.WriteByteZero(eraseIt, [this](bool failed) {
            if (failed)
                Global::ShowMessage(QStringLiteral("Failure while erasing Byte 0 from EEPROM"), MessageStyle::OkOnly,
                                    QString());
            else if (!m_loader.StopRequested())
                m_loader.SendFullReset();
        });
    });
}

bool FirmwareUpdate::AskToStop()
{
    if (!AskWhetherToStop())
        return false;
    // It may have ended while the question was open.
    if (m_loader.Busy())
        m_loader.Cancel();
    return true;
}

bool FirmwareUpdate::AskWhetherToStop()
{
    // Stopped already (an update may still be starting its new program): not asked again.
    if (!m_loader.Busy() || m_loader.StopRequested())
        return true;
    const bool update = m_loader.UpdateRunning();
    QString text = update ? QStringLiteral("A firmware update is running.\r\nStop the update?")
                          : QStringLiteral("A firmware command is running.\r\nStop the command?");
    // The partial-memory warning applies only to commands other than the update. The verified note
    // can be added to either text.
    if (!update && m_loader.WritingPages())
        text += QStringLiteral("\r\nStopped, the controller's program memory is left partly written.");
    if (m_loader.ProgramVerified())
        text += QStringLiteral("\r\nThe new program is already written and verified: the controller is restarted "
                               "into it before the update ends.");
    // The question style is added to the Yes/No buttons. The caption follows the kind of work that
    // runs.
    return Global::ShowMessage(text, MessageStyle::YesNo + MessageStyle::Question,
                               update ? kCaption : Global::ProgramTitle())
        == MessageStyle::Yes;
}

void FirmwareUpdate::EraseByteZero() { RunByteZero(true); }

void FirmwareUpdate::ClearByteZero() { RunByteZero(false); }

QString FirmwareUpdate::HexFilter() { return QStringLiteral("Hex Files (*.hex)|*.hex|All Files (*.*)|*.*"); }

QStringList FirmwareUpdate::ChooseFirmwareFiles(QWidget *owner)
{
    FileDialogOptions options;
    options.filter = HexFilter();
    options.filterIndex = 1;
    // Falls back to the program's Firmware subfolder when no folder is remembered or the
    // remembered one is no longer a directory.
    options.folder = m_firmwareFolder.isEmpty() || !QFileInfo(m_firmwareFolder).isDir()
        ? QDir(Global::ProgramFolder()).filePath(QStringLiteral("Firmware"))
        : m_firmwareFolder;
    options.fileMustExist = true;
    const QStringList files = Global::FileDialogs().GetOpenFileNames(owner, options);
    if (!files.isEmpty())
        m_firmwareFolder = QFileInfo(files.first()).absolutePath();
    return files;
}
