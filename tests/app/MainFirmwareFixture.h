#pragma once
// The main window's firmware entries under test: the program's loader, a
// step run when the update writes a page, and the end of the loader's work
// awaited in a real event loop (the work returns at once and goes on by
// replies and timers).

#include "EventLoopWait.h"
#include "FirmwareUpdate.h"
#include "FormFirmware.h"
#include "OnlineFixture.h"
#include "RtuFrame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <memory>

namespace MainFirmwareFixture {

using namespace OnlineFixture;

const QString kStopQuestion = QStringLiteral("A firmware update is running.\r\nStop the update?");
// The same once the new program is verified, and how such a stopped update ends.
const QString kStopVerifiedQuestion = kStopQuestion
    + QStringLiteral("\r\nThe new program is already written and verified: the controller is restarted into it "
                     "before the update ends.");
const QString kStartedAfterStop = QStringLiteral("The new program was already written and verified: the controller "
                                                 "was restarted and runs it. The firmware update is complete.");
const QString kRunning = QStringLiteral("A firmware update is running. Try again when it has ended.");

// Long enough that only a hang fails a test, however loaded the machine is.
constexpr int WorkWaitMs = 300000;

inline FirmwareLoader &LoaderOf(Window &win) { return win->findChild<FirmwareUpdate *>()->Loader(); }

// A first run's state, with the factory firmware file in the program folder
// (the update entries read it before they ask).
inline bool ResetWithFactoryFile()
{
    Reset();
    const QDir home(Global::ProgramFolder());
    home.mkpath(QStringLiteral("Firmware"));
    QFile hex(home.filePath(QStringLiteral("Firmware/PID.hex")));
    return hex.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && hex.write(":0400000012345678E8\r\n:00000001FF\r\n") > 0;
}

// The loader's work has ended.
inline bool WaitFree(const FirmwareLoader &loader)
{
    return EventLoopWait([&loader] { return !loader.Busy(); }, WorkWaitMs);
}

// Runs `step` once, from the event loop, when the update writes page `page`.
inline void AtPage(SimulatedController &sim, QObject *context, int page, std::function<void()> step)
{
    auto done = std::make_shared<bool>(false);
    QObject::connect(&sim, &SimulatedController::RequestTaken, context,
                     [done, context, page, step](const QByteArray &f) {
                         if (*done || quint8(f.at(1)) != FC_EXTENDED_WRITE || RtuFrame::Address24(f, 3) / 128 != page)
                             return;
                         *done = true;
                         QTimer::singleShot(0, context, step);
                     });
}

inline void AtPageTwo(SimulatedController &sim, QObject *context, std::function<void()> step)
{
    AtPage(sim, context, 2, std::move(step));
}

// The requests of one function the controller was sent.
inline int RequestsOf(const SimulatedController &sim, int function)
{
    int n = 0;
    for (const QByteArray &f : sim.Requests())
        n += quint8(f.at(1)) == function ? 1 : 0;
    return n;
}

// The commands written to the controller's command parameter, a reset sent
// again while unanswered counted once: each restart is the entry code, then the reset.
inline QList<quint16> CommandsSent(const SimulatedController &sim)
{
    QList<quint16> out;
    for (const quint16 code : WritesTo(sim, COMMAND_ENTRY_PARAM))
        if (out.isEmpty() || out.last() != code)
            out.append(code);
    return out;
}

inline bool IsUpdateQuestion(const QString &text)
{
    return text.startsWith(QStringLiteral("You are about to update the firmware"));
}

// The firmware windows in existence, shown or not.
inline int FirmwareWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += qobject_cast<FormFirmware *>(w) ? 1 : 0;
    return n;
}

} // namespace MainFirmwareFixture
