#pragma once
// The main window online against a simulated controller on a pseudo-terminal,
// with short line time-outs, and what the controller was sent.

#include "MainWindowFixture.h"
#include "FormCheckOutMain.h"
#include "GlobalCommandWork.h"
#include "RegisterMap.h"
#include "ParameterNumbers.h"
#include "SimulatedController.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

namespace OnlineFixture {

using namespace MainFixture;

// Starts a controller at address 1 (mode 0) from the built factory table and
// points the settings at it.
inline std::unique_ptr<SimulatedController> StartController()
{
    auto sim = std::make_unique<SimulatedController>();
    QString error;
    if (!sim->Start(&error))
        qFatal("pseudo-terminal: %s", qPrintable(error));
    if (!sim->LoadFactoryTable(qEnvironmentVariable("ARVEXQX_BIN_DIR") + "/QXPIDpre.fil", &error))
        qFatal("factory table: %s", qPrintable(error));
    sim->AddDevice(1, 0);
    sim->SetRestartSilence(200);
    Settings().Set("Options/CommPort", sim->SlavePath());
    // A pseudo-terminal answers at once: short waits keep the tests fast.
    Settings().Set("Options/Timeout", "150");
    Settings().Set("Options/FrameTimeout", "15");
    return sim;
}

// Starts the program online (the controller's parameters read without a
// question). Going offline answers the make-permanent question with "go
// offline" until the test says otherwise.
inline bool StartOnline(Window &win)
{
    MDIFormMain *main = win.w.get();
    main->SetMakeParamsPermWindow([main] { main->SetTag(QStringLiteral("1")); });
    if (!win.Start(QStringLiteral("/ONLINE")))
        return false;
    return QTest::qWaitFor([&] { return win->StatusPanel("ComStatus")->text() == QLatin1String("OnLine"); }, 10000)
        && win->IsPortOpen();
}

// The writes to one register, in order: the request's index and the value.
inline QList<QPair<int, quint16>> WriteRequests(const SimulatedController &sim, int reg)
{
    QList<QPair<int, quint16>> writes;
    const QList<QByteArray> requests = sim.Requests();
    for (int i = 0; i < requests.size(); ++i) {
        const QByteArray &f = requests[i];
        if (f.size() < 9 || quint8(f.at(1)) != 16)
            continue;
        const int start = (quint8(f.at(2)) << 8) | quint8(f.at(3));
        const int count = (quint8(f.at(4)) << 8) | quint8(f.at(5));
        if (reg < start || reg >= start + count)
            continue;
        const int at = 7 + 2 * (reg - start);
        writes.append({i, quint16((quint8(f.at(at)) << 8) | quint8(f.at(at + 1)))});
    }
    return writes;
}

// The values written to one register, in order.
inline QList<quint16> WritesTo(const SimulatedController &sim, int reg)
{
    QList<quint16> values;
    for (const auto &w : WriteRequests(sim, reg))
        values.append(w.second);
    return values;
}

// Waits until the device command under way has ended: its handshakes,
// waits and messages are over.
inline bool WaitCommandEnded(int ms = 30000)
{
    return EventLoopWait([] { return !Global::CommandWorkRunning(); }, ms);
}

// The first write of one code to the command parameter, as the controller
// takes it: `then` runs after the reply has gone out, in the program's own turn.
class CommandWatch : public QObject
{
public:
    CommandWatch(SimulatedController &sim, quint16 code, std::function<void()> then)
    {
        connect(&sim, &SimulatedController::RequestTaken, this, [this, code, then](const QByteArray &f) {
            if (m_seen || f.size() != 11 || quint8(f.at(1)) != 16 || quint8(f.at(3)) != COMMAND_ENTRY_PARAM
                || ((quint8(f.at(7)) << 8) | quint8(f.at(8))) != code)
                return;
            m_seen = true;
            QTimer::singleShot(0, this, then);
        });
    }
    bool Seen() const { return m_seen; }

private:
    bool m_seen = false;
};

// Online, then Checkout from its menu: the window, once its memory test can start.
inline FormCheckOutMain *OpenCheckoutOnline(Window &win)
{
    if (!StartOnline(win))
        return nullptr;
    win->show();
    win->TriggerItem(QStringLiteral("mnuCheckoutCheckout"));
    QPointer<FormCheckOutMain> checkout = FormCheckOutMain::Loaded();
    if (!checkout || !QTest::qWaitFor([&] { return checkout && checkout->CommandCheckout(3)->isEnabled(); }, 10000))
        return nullptr;
    return checkout;
}

// Waits until the controller has been sent `more` further requests.
inline bool WaitForRequests(const SimulatedController &sim, int more)
{
    const int target = int(sim.Requests().size()) + more;
    return QTest::qWaitFor([&] { return sim.Requests().size() >= target; }, 10000);
}

} // namespace OnlineFixture
