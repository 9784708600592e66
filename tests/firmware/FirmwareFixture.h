#pragma once
// The firmware loader, and its window, against a simulated controller on a
// pseudo-terminal, with short line timings, scripted file dialogs and
// messages and the program's busy pointer. The loader's messages go to the
// scripted host, in order with the master's own.

#include "BusyPointerDisplay.h"
#include "EventLoopWait.h"
#include "FileDialogHost.h"
#include "FirmwareLoader.h"
#include "FirmwareUpdate.h"
#include "FormFirmware.h"
#include "FormProgress.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MDIFormFunctions.h"
#include "RtuFrame.h"
#include "ScriptedMessages.h"
#include "SimulatedController.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <optional>

namespace FirmwareFixture {

// How long a test waits for the loader's work to end: long enough that only
// a hang fails it, however loaded the machine is.
constexpr int WorkWaitMs = 300000;

// The work on the loader has ended (it returns at once; the work goes on by
// replies and timers).
inline bool WaitFree(const FirmwareLoader &loader)
{
    return EventLoopWait([&loader] { return !loader.Busy(); }, WorkWaitMs);
}

// What a continuation of the loader is called with, once it has been called.
template <class T>
class Awaited
{
public:
    std::function<void(T)> Done() const
    {
        return [got = m_got](T value) { *got = std::move(value); };
    }
    bool Wait() const
    {
        return EventLoopWait([got = m_got] { return got->has_value(); }, WorkWaitMs);
    }
    const T &Value() const { return **m_got; }

private:
    std::shared_ptr<std::optional<T>> m_got = std::make_shared<std::optional<T>>();
};

class ScriptedFiles : public FileDialogHost
{
public:
    QStringList next;
    int asked = 0;
    FileDialogOptions options;
    QStringList GetOpenFileNames(QWidget *, const FileDialogOptions &o) override
    {
        ++asked;
        options = o;
        return next;
    }
    QString GetSaveFileName(QWidget *, const FileDialogOptions &) override { return next.value(0); }
};

inline QStringList Texts()
{
    QStringList out;
    for (const RecordedMessage &m : ScriptedMessages::Instance().Messages())
        out.append(m.text);
    return out;
}

// An Intel HEX text of `words` program words from address 0, 16 bytes a line.
inline QByteArray HexProgram(int words, quint8 seed = 1)
{
    QByteArray out;
    const int bytes = 2 * words;
    for (int at = 0; at < bytes; at += 16) {
        const int n = qMin(16, bytes - at);
        QByteArray rec;
        rec.append(char(n));
        rec.append(char(((at / 2) >> 8) & 0xFF));
        rec.append(char((at / 2) & 0xFF));
        rec.append(char(0));
        for (int i = 0; i < n; ++i)
            rec.append(char(quint8(seed + at + i)));
        int sum = 0;
        for (char c : std::as_const(rec))
            sum += quint8(c);
        rec.append(char((256 - (sum & 0xFF)) & 0xFF));
        out.append(':').append(rec.toHex().toUpper()).append("\r\n");
    }
    out.append(":00000001FF\r\n");
    return out;
}

inline QString WriteFile(const QString &name, const QByteArray &content)
{
    const QString path = QDir(qEnvironmentVariable("ARVEXQX_HOME")).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

// The loader's messages through the program's one message routine.
inline void ShowMessages(FirmwareLoader &loader)
{
    QObject::connect(
        &loader, &FirmwareLoader::MessageRaised, &loader,
        [](const QString &text, int style, const QString &caption) { Global::ShowMessage(text, style, caption); });
}

// What the loader told a progress window.
struct ProgressSeen
{
    int maximum = -1;
    int shown = 0;
    int closed = 0;
    // The window is up (shown, not closed since) with this caption.
    bool up = false;
    QString caption;
    void Watch(FirmwareLoader &loader)
    {
        QObject::connect(&loader, &FirmwareLoader::ProgressRangeChanged, &loader,
                         [this](int, int max) { maximum = max; });
        QObject::connect(&loader, &FirmwareLoader::ProgressShown, &loader, [this](const QString &text, bool visible) {
            shown += visible ? 1 : 0;
            up = up || visible;
            if (!text.isEmpty())
                caption = text;
        });
        QObject::connect(&loader, &FirmwareLoader::ProgressClosed, &loader, [this] {
            ++closed;
            up = false;
        });
    }
};

// What the closing message of an update that ended after page 0 was erased says.
inline bool SaysBootLoader(const QString &text)
{
    return text.contains(QStringLiteral("boot loader"))
        && text.endsWith(QStringLiteral("Running the update again to the end recovers it."));
}

// A controller at address 1 and the settings pointing at it.
inline std::unique_ptr<SimulatedController> StartController()
{
    ScriptedMessages::Instance().Clear();
    auto sim = std::make_unique<SimulatedController>();
    QString error;
    if (!sim->Start(&error))
        qFatal("pseudo-terminal: %s", qPrintable(error));
    sim->AddDevice(1, 0);
    sim->SetRestartSilence(100);
    Global::SetCommPort(sim->SlavePath());
    Global::SetBaudRate(QStringLiteral("38400"));
    Global::SetParity(QStringLiteral("N"));
    Global::SetStopBits(QStringLiteral("2"));
    Global::SetSlaveAddress(1);
    return sim;
}

// A pseudo-terminal answers at once: short waits keep the tests fast.
inline void ShortTimings(FirmwareLoader &loader)
{
    loader.mbMaster().SetmbTimeoutDuration(200);
    loader.mbMaster().SetmbGotFrameDuration(4);
}

// Requests of one function, in order.
inline QList<QByteArray> RequestsOf(const SimulatedController &sim, int function)
{
    QList<QByteArray> out;
    for (const QByteArray &f : sim.Requests())
        if (quint8(f.at(1)) == function)
            out.append(f);
    return out;
}

// The page a memory request (67, 80) asks for, at 128 bytes a page.
inline int Page(const QByteArray &frame) { return RtuFrame::Address24(frame, 3) / 128; }

// The loader alone, without a window.
struct Rig
{
    std::unique_ptr<SimulatedController> sim;
    std::unique_ptr<FirmwareLoader> loader;
    ProgressSeen progress;

    void Start()
    {
        BusyPointerDisplay::Install();
        sim = StartController();
        loader = std::make_unique<FirmwareLoader>();
        ShowMessages(*loader);
        ShortTimings(*loader);
        progress = ProgressSeen();
        progress.Watch(*loader);
    }
    void Stop()
    {
        loader.reset();
        sim.reset();
    }
    QList<QByteArray> Requests(int function) const { return RequestsOf(*sim, function); }
    void Pages(int from, int to) { loader->SetPageSettings({1, 128, from, to}); }
    bool WaitIdle() const { return WaitFree(*loader); }
};

// The window over the program's update, as the program loads it.
struct WindowRig
{
    std::unique_ptr<SimulatedController> sim;
    std::unique_ptr<FirmwareUpdate> update;
    std::unique_ptr<FormFirmware> form;
    ScriptedFiles files;

    void Start()
    {
        BusyPointerDisplay::Install();
        sim = StartController();
        files.asked = 0;
        files.next.clear();
        Global::SetFileDialogHost(&files);
        update = std::make_unique<FirmwareUpdate>();
        form = std::make_unique<FormFirmware>(*update);
        ShortTimings(form->Loader());
    }
    void Stop()
    {
        form.reset();
        update.reset();
        sim.reset();
        Global::SetFileDialogHost(nullptr);
    }
    QList<QByteArray> Requests(int function) const { return RequestsOf(*sim, function); }
    bool WaitIdle() const { return WaitFree(form->Loader()); }
};

} // namespace FirmwareFixture
