// Start-up and shut-down of the main window, the command line and the stored settings.

#include "AppMain.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "CommandLine.h"
#include "WaitClock.h"
#include "Devices.h"
#include "FileAssociation.h"
#include "FormCheckOutMain.h"
#include "FormSelectCommMode.h"
#include "FormDebug.h"
#include "Global.h"
#include "GlobalCommandWork.h"
#include "GlobalDevices.h"
#include "GlobalOnline.h"
#include "GlobalOptions.h"
#include "GlobalParamState.h"
#include "GlobalSettings.h"
#include "LineWrap.h"
#include "MDIFormFunctions.h"
#include "Log.h"
#include "MDIFormMain.h"
#include "MDIFormMainFirmware.h"
#include "MessageHost.h"
#include "ModbusMaster.h"
#include "ParameterDefines.h"
#include "ParameterNumbers.h"
#include "PathFunctions.h"
#include "SerialPortObject.h"
#include "SettingText.h"
#include "SettingsStore.h"
#include "StartupPrompts.h"
#include "Twips.h"
#include "Vb.h"
#include "WindowFit.h"
#include "WritesWait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>
#include <exception>
#include <memory>

namespace {

// Twips per pixel at the usual 96 pixels to the inch.
constexpr double TwipsPerPixel = Twips::PerPixel;

int PixelsOf(float twips)
{
    const double pixels = double(twips) / TwipsPerPixel;
    // A placement far outside any screen is a bad setting, not a window.
    if (pixels < -100000.0 || pixels > 100000.0)
        throw AppError::InvalidPropertyValue();
    return int(Vb::RoundHalfEven(pixels));
}

StartupPrompts &RealPrompts()
{
    static StartupPrompts prompts;
    return prompts;
}

// Most characters of a stored text a message quotes.
constexpr qsizetype QuotedSettingChars = 40;

// A stored placement in twips that stands for a window's edge or size.
float PlacementTwips(const QString &text)
{
    const float twips = SettingText::ToSingle(text);
    PixelsOf(twips);
    return twips;
}

// The stored port: a number or a device path; anything else is replaced by
// the default, with a message.
void ReadCommPort()
{
    QString port = Global::ReadSetting(SettingKeys::CommPort);
    if (!port.trimmed().startsWith(QLatin1Char('/')) && !Vb::IsNumeric(port)) {
        Global::ShowMessage(QStringLiteral("Error reading CommPort value from registry.  "
                                           "CommPort has been reset to default value of 1."),
                            MessageStyle::OkOnly + MessageStyle::Exclamation, Global::ProgramTitle());
        port = SettingKeys::CommPort.Default();
    }
    Global::SetCommPort(port);
}

// The serial line's settings, kept in the program's values once read: how a
// read of the store sets each, and the value it set.
struct LineSetting
{
    const SettingKey &setting;
    void (*read)();
    QString (*value)();
};

const LineSetting LineSettings[] = {
    {SettingKeys::CommPort, ReadCommPort, Global::CommPort},
    {SettingKeys::BaudRate, [] { Global::SetBaudRate(Global::ReadSetting(SettingKeys::BaudRate)); }, Global::BaudRate},
    {SettingKeys::Parity, [] { Global::SetParity(Global::ReadSetting(SettingKeys::Parity)); }, Global::Parity},
    {SettingKeys::StopBits, [] { Global::SetStopBits(Global::ReadSetting(SettingKeys::StopBits)); }, Global::StopBits},
};

const LineSetting &LineSettingOf(const SettingKey &setting)
{
    for (const LineSetting &line : LineSettings)
        if (qstrcmp(line.setting.section, setting.section) == 0 && qstrcmp(line.setting.key, setting.key) == 0)
            return line;
    throw AppError::InvalidCall();
}

} // namespace

// ---------------------------------------------------------------- prompts

bool StartupPrompts::CtrlKey() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

bool StartupPrompts::SelectCommModeOnline(QWidget *owner)
{
    FormSelectCommMode form(owner);
    form.exec();
    return form.OptionSerialCommMode(0)->isChecked();
}

void MDIFormMain::SetPrompts(StartupPrompts *prompts) { m_prompts = prompts; }

bool MDIFormMain::CtrlKey() { return (m_prompts ? *m_prompts : RealPrompts()).CtrlKey(); }

// ---------------------------------------------------------------- the ladder

bool MDIFormMain::Startup(const QString &argumentText)
{
    m_restartFlag = false;
    for (;;) {
        try {
            m_inStartup = true;
            const bool running = RunStartup(argumentText);
            m_inStartup = false;
            m_startupCompleted = running;
            return running;
        } catch (const StartupEnd &end) {
            m_inStartup = false;
            if (end.restart && !m_restartFlag) {
                m_restartFlag = true;
                continue;
            }
            return false;
        }
    }
}

void MDIFormMain::Step(const std::function<void()> &body)
{
    if (!m_inStartup) {
        body();
        return;
    }
    for (;;) {
        QString description;
        try {
            body();
            return;
        } catch (const StartupEnd &) {
            throw;
        } catch (...) {
            description = Global::CurrentErrorText();
        }
        const QString text = QStringLiteral("Error.  ") + description;
        try {
            Global::AppLog().Output(text, Log::Diagnostic);
        } catch (...) {
            // The message below still comes.
        }
        if (m_restartFlag) {
            // The restarted run is not offered a second chance.
            Global::ShowMessage(description + QStringLiteral("\r\n\r\nThe program ends."),
                                MessageStyle::OkOnly + MessageStyle::Critical, Global::ProgramTitle());
            throw StartupEnd{false};
        }
        if (Global::ShowMessage(text + QStringLiteral("\r\n\r\nContinue?"),
                                MessageStyle::YesNo + MessageStyle::Exclamation, Global::ProgramTitle())
            == MessageStyle::Yes)
            continue;
        const bool reset =
            Global::ShowMessage(QStringLiteral("Would you like to reset all Arvex QX registry settings and retry?"),
                                MessageStyle::YesNo + MessageStyle::Exclamation, Global::ProgramTitle())
            == MessageStyle::Yes;
        throw StartupEnd{reset};
    }
}

void MDIFormMain::LogStep(const QString &text)
{
    Step([&] { Global::AppLog().Output(text, Log::Diagnostic); });
}

QString MDIFormMain::Setting(const SettingKey &setting, const QString &defaultValue)
{
    return defaultValue.isNull() ? Global::ReadSetting(setting) : Global::ReadSetting(setting, defaultValue);
}

void MDIFormMain::SettingStep(const QList<SettingKey> &used, const std::function<void()> &body)
{
    bool retry = false;
    Step([&] {
        // A retry reads the settings again: one put right before Yes is the one used.
        StoredTexts texts;
        for (const SettingKey &setting : used) {
            const LineSetting &line = LineSettingOf(setting);
            if (retry)
                line.read();
            texts.append({setting, line.value()});
        }
        retry = true;
        try {
            body();
        } catch (const AppError &e) {
            throw AppError(e.Number(), SettingProblem(texts, e.Description()), e.Source());
        }
    });
}

void MDIFormMain::ReadStep(const SettingKey &setting, const std::function<void(const QString &)> &use,
                           const QString &defaultValue)
{
    Step([&] {
        // Read at every try: a setting put right before Yes is the one used.
        const QString text = Setting(setting, defaultValue);
        try {
            use(text);
        } catch (const AppError &e) {
            throw AppError(e.Number(), SettingProblem({{setting, text}}, e.Description()), e.Source());
        }
    });
}

QString MDIFormMain::SettingProblem(const StoredTexts &used, const QString &description) const
{
    QStringList named;
    for (const auto &[setting, text] : used)
        named.append(setting.Key() + QLatin1Char('=') + LineWrap::Elided(text, QuotedSettingChars));
    const bool several = named.size() > 1;
    const QString list = several
        ? named.mid(0, named.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + named.last()
        : named.join(QString());
    const QString section = used.isEmpty() ? QString() : used.first().first.Section();
    QString text = several ? QStringLiteral("The stored settings %1 in section [%2] cannot be used together: %3.")
                           : QStringLiteral("The stored setting %1 in section [%2] cannot be used: %3.");
    text = text.arg(list, section, description);
    // The file's path stands whole on a line of its own; the home folder is
    // "~", which keeps it short enough.
    QString file = Global::Settings().Location(Global::ProgramTitle());
    const QString home = QDir::homePath();
    if (home.size() > 1 && file.startsWith(home + QLatin1Char('/')))
        file = QLatin1Char('~') + file.mid(home.size());
    if (!file.isEmpty())
        text += QStringLiteral("\r\nThe stored settings are in\r\n%1\r\n").arg(PathFunctions::Unbreakable(file));
    // The restarted run has cleared them and asks nothing.
    if (!m_restartFlag)
        text += QStringLiteral("%1Correct the %2%3 and answer Yes to try again, or answer No and then Yes to clear the "
                               "stored settings and start with their defaults.")
                    .arg(file.isEmpty() ? QStringLiteral(" ") : QString(),
                         several ? QStringLiteral("settings") : QStringLiteral("setting"),
                         file.isEmpty() ? QString() : QStringLiteral(" there"));
    return text.trimmed();
}

// ---------------------------------------------------------------- start-up

bool MDIFormMain::RunStartup(const QString &argumentText)
{
    // 1. One program per user.
    bool alone = true;
    Step([&] { alone = m_instance.Acquire(); });
    if (!alone) {
        Global::ShowMessage(QStringLiteral("QX Link is already running!"),
                            MessageStyle::OkOnly + MessageStyle::Exclamation, Global::ProgramTitle());
        return false;
    }

    // 2. A new diagnostic log; a run started again goes on in the first
    // run's, so that the cause of the restart stays in it.
    Step([&] {
        AppMain::PrepareProcess();
        AppMain::StartLog(m_restartFlag);
    });

    // 3. Help.
    Step([&] { hHelp().SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm"))); });
    LogStep(QStringLiteral("HTML Help File Setup Complete"));

    // 4. State colours.
    Step([] { Global::InitStateColors(); });

    // 5. The first device; a restarted run keeps the one it has.
    Step([] { Global::SetCurrentDeviceKey(QVariant(qint16(1))); });
    Step([] {
        // Every window works on the current device: without one the program
        // cannot go on. Why it could not be made is the ladder's question.
        if (Global::MainDevices().AvxQx().Count() == 0)
            Global::AddNewDeviceOrRaise();
    });
    LogStep(QStringLiteral("QX Device Setup Complete"));

    // 6. The Modbus master on the main serial port.
    Step([&] { CreateCommMachine(); });
    LogStep(QStringLiteral("Modbus Master Setup Complete"));

    // 7. Items that start disabled or hidden.
    Step([&] {
        SetItemEnabled(QStringLiteral("mnuToolsWatchSave(0)"), false);
        SetItemEnabled(QStringLiteral("mnuToolsWatchSave(1)"), false);
        for (const char *name : {"mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsSaveDrive", "mnuToolsLoadDrive"})
            SetItemEnabled(QString::fromLatin1(name), false);
        for (const char *name : {"mnuDebug", "mnuCheckout", "mnuLinkPopUp"})
            SetItemVisible(QString::fromLatin1(name), false);
    });

    // 8. The command line.
    ProcessCommandLine(argumentText);
    LogStep(QStringLiteral("CommandLine examined"));

    // 9. Ctrl held: offer to clear the settings.
    Step([&] {
        if (CtrlKey()
            && Global::ShowMessage(QStringLiteral("Clear all QX Link Registry Settings?"),
                                   MessageStyle::YesNo + MessageStyle::Question, QStringLiteral("QX Link"))
                == MessageStyle::Yes)
            Global::SetClearRegOption(true);
    });

    // 10. Clearing (the recent files stay).
    Step([&] {
        if (!Global::ClearRegOption() && !m_restartFlag)
            return;
        SettingsStore &store = Global::Settings();
        for (const char *section : SettingKeys::ClearedSections)
            if (!store.DeleteSection(Global::ProgramTitle(), QString::fromLatin1(section)))
                throw AppError(75, QStringLiteral("The stored settings could not be deleted."));
        Global::AppLog().Output(QStringLiteral("QX Registry Settings Deleted"), Log::Diagnostic);
    });

    // 11. Firmware items only with /FIRMWARE.
    Step([&] {
        SetItemVisible(QStringLiteral("mnuLoadNewFirmware"), Global::FirmwareOption());
        SetItemVisible(QStringLiteral("mnuClearFirmware"), Global::FirmwareOption());
    });

    // 12. The stored settings.
    ReadSettings();

    // 13. Recent files.
    Step([&] { LoadMRUList(); });

    // 14, 15. Limits, then the master's timings.
    Step([&] { ApplyLimits(); });
    Step([&] { UpdateModbusMasterTimings(); });

    // 16, 17. The serial port and the firmware loader's address.
    SetupComms();

    // 18. Enabled only while online.
    Step([&] { SetItemEnabled(QStringLiteral("mnuClearFirmware"), false); });

    // 19. The parameter files open with this program.
    Step([] {
        FileAssociation::RegisterFileType(QStringLiteral("AQX"), Global::ProgramTitle(),
                                          QStringLiteral("Arvex QX Parameter Files"),
                                          QCoreApplication::applicationFilePath());
    });
    LogStep(QStringLiteral(".AQX Association Complete"));

    // The window shows with its stored placement, before anything is asked over it.
    Step([&] { show(); });

    // 20. Online or offline.
    StartOnlineOrOffline();
    LogStep(QStringLiteral("Online/Offline options Processed"));

    // 21. Tips.
    Step([&] {
        if (TipsAtStartup())
            ShowGettingStartedTips();
    });
    LogStep(QStringLiteral("Getting Started Tips Processed"));

    // 22. Checkout.
    Step([&] {
        if (!Global::CheckoutOption())
            return;
        SetItemVisible(QStringLiteral("mnuCheckout"), true);
        ShowCheckoutWindow();
    });
    LogStep(QStringLiteral("Checkout Form Option Processed"));

    // 23. Block names of the processing order.
    Step([] { ParameterDefines::InitBlockNames(); });
    LogStep(QStringLiteral("Processing Order Declared"));
    return true;
}

void MDIFormMain::ReadSettings()
{
    using namespace SettingText;
    LogStep(QStringLiteral("Loading registry values..."));
    ReadStep(SettingKeys::Top, [&](const QString &t) { m_placement.top = PlacementTwips(t); });
    ReadStep(SettingKeys::Left, [&](const QString &t) { m_placement.left = PlacementTwips(t); });
    ReadStep(SettingKeys::Height, [&](const QString &t) { m_placement.height = PlacementTwips(t); });
    ReadStep(SettingKeys::Width, [&](const QString &t) { m_placement.width = PlacementTwips(t); });
    ReadStep(SettingKeys::WindowState, [&](const QString &t) {
        const qint16 state = ToInteger(t);
        if (state < 0 || state > 2)
            throw AppError::InvalidPropertyValue();
        m_placement.state = state;
    });
    Step([&] { ApplyPlacement(); });
    LogStep(QStringLiteral("Loaded Window Settings"));

    for (int i = 0; i < 6; ++i)
        ReadStep(
            SettingKeys::StateColors[i], [&](const QString &t) { Global::SetStateColors(i, ToLong(t)); },
            QString::number(Global::DefaultStateColors(i)));
    LogStep(QStringLiteral("Loaded Color Settings"));

    ReadStep(SettingKeys::ShowTips,
             [&](const QString &t) { SetItemChecked(QStringLiteral("mnuOptionsShowTipsonStartup"), ToBoolean(t)); });
    ReadStep(SettingKeys::ToolbarVisible,
             [&](const QString &t) { SetItemChecked(QStringLiteral("mnuOptionsShowToolbar"), ToBoolean(t)); });
    ReadStep(SettingKeys::ToolbarShowText,
             [&](const QString &t) { SetItemChecked(QStringLiteral("mnuOptionsShowText"), ToBoolean(t)); });
    Step([&] { ApplyToolbarVisible(); });
    Step([&] { ApplyToolbarText(); });

    ReadStep(SettingKeys::TipNumber, [](const QString &t) { Global::SetTipNumber(ToInteger(t)); });
    LogStep(QStringLiteral("Loaded TipNumber"));

    Step([] { LineSettingOf(SettingKeys::CommPort).read(); });
    LogStep(QStringLiteral("Loaded CommPort"));
    Step([] { LineSettingOf(SettingKeys::BaudRate).read(); });
    LogStep(QStringLiteral("Loaded BaudRate"));
    Step([] { LineSettingOf(SettingKeys::Parity).read(); });
    LogStep(QStringLiteral("Loaded Parity"));
    Step([] { LineSettingOf(SettingKeys::StopBits).read(); });
    LogStep(QStringLiteral("Loaded StopBits"));
    ReadStep(SettingKeys::CrcErrorLevel, [](const QString &t) { Global::SetCrcErrorLevel(ToByte(t)); });
    LogStep(QStringLiteral("Loaded CRCErrorLevel"));
    ReadStep(SettingKeys::TimeoutErrorLevel, [](const QString &t) { Global::SetTimeoutErrorLevel(ToByte(t)); });
    LogStep(QStringLiteral("Loaded TimeoutErrorLevel"));
    ReadStep(SettingKeys::FrameTimeout, [](const QString &t) { Global::SetCommTimings(1, ToInteger(t)); });
    LogStep(QStringLiteral("Loaded FrameTimeout"));
    ReadStep(SettingKeys::Timeout, [](const QString &t) { Global::SetCommTimings(0, ToInteger(t)); });
    LogStep(QStringLiteral("Loaded Timeout"));
    LogStep(QStringLiteral("Loading Registry Values Complete"));
}

void MDIFormMain::ApplyPlacement()
{
    // The stored values were checked as they were read.
    const QRect stored(PixelsOf(m_placement.left), PixelsOf(m_placement.top), PixelsOf(m_placement.width),
                       PixelsOf(m_placement.height));
    // The stored size is the window's own; the title bar above it must fit as
    // well. The borders may run a pixel or two over: the placement is the user's.
    const QRect r = WindowFit::ClampFrameToScreen(stored, QMargins(0, WindowFit::FrameMargins(this).top(), 0, 0), this);
    if (r != stored) {
        // What is kept at exit is the placement the window really had.
        m_placement.left = float(r.left() * TwipsPerPixel);
        m_placement.top = float(r.top() * TwipsPerPixel);
        m_placement.width = float(r.width() * TwipsPerPixel);
        m_placement.height = float(r.height() * TwipsPerPixel);
    }
    setWindowState(Qt::WindowNoState);
    resize(r.size());
    // A message before the placement (the usage of /?) makes the window's
    // native window early, told to keep its inside where it is put; the window
    // manager's title bar above it would then stand over the top of the
    // screen. Made again when shown, it takes the point as its frame's.
    if (testAttribute(Qt::WA_WState_Created) && !isVisible())
        destroy();
    move(r.topLeft());
    m_placement.applied = QRect(pos(), size());
    if (m_placement.state == 2)
        setWindowState(Qt::WindowMaximized);
    else if (m_placement.state == 1)
        setWindowState(Qt::WindowMinimized);
}

void MDIFormMain::ApplyLimits()
{
    Global::SetCrcErrorLevel(quint8(SettingKeys::CrcErrorLevel.Limited(Global::CrcErrorLevel())));
    Global::SetTimeoutErrorLevel(quint8(SettingKeys::TimeoutErrorLevel.Limited(Global::TimeoutErrorLevel())));
    Global::SetCommTimings(1, qint16(SettingKeys::FrameTimeout.Limited(Global::CommTimings(1))));
    Global::SetCommTimings(0, qint16(SettingKeys::Timeout.Limited(Global::CommTimings(0))));
}

void MDIFormMain::UpdateModbusMasterTimings()
{
    if (ModbusMaster *master = mbMaster()) {
        master->SetmbTimeoutDuration(Global::CommTimings(0));
        master->SetmbGotFrameDuration(Global::CommTimings(1));
    }
}

void MDIFormMain::SetupComms()
{
    LogStep(QStringLiteral("Setting up Comms..."));
    SettingStep({SettingKeys::CommPort}, [&] {
        const QString port = Global::CommPort().trimmed();
        if (port.startsWith(QLatin1Char('/')))
            MSComm1()->SetCommPort(port);
        else
            MSComm1()->SetCommPort(int(Vb::CInt(port)));
    });
    LogStep(QStringLiteral("Setting CommPort"));
    SettingStep({SettingKeys::BaudRate, SettingKeys::Parity, SettingKeys::StopBits}, [&] {
        MSComm1()->SetSettings(Global::BaudRate() + QLatin1Char(',') + Global::Parity() + QStringLiteral(",8,")
                               + Global::StopBits());
    });
    LogStep(QStringLiteral("Setting Comm values"));
    ReadStep(SettingKeys::SlaveAddress, [](const QString &t) { Global::SetSlaveAddress(SettingText::ToLong(t)); });
    LogStep(QStringLiteral("Setting SlaveAddress"));
    LogStep(QStringLiteral("Comm Setup Complete"));
}

void MDIFormMain::StartOnlineOrOffline()
{
    Step([&] {
        if (Global::StartOptions(0)) {
            SetAutoReadOnConnect(true);
            ToggleComStatus();
        } else if (Global::FileOnCommandLine()) {
            ShowComStatus(Vb::False);
        } else if ((m_prompts ? *m_prompts : RealPrompts()).SelectCommModeOnline(this)) {
            SetAutoReadOnConnect(true);
            ToggleComStatus();
        } else {
            ShowComStatus(Vb::False);
        }
    });
}

bool MDIFormMain::TipsAtStartup()
{
    // Compared with True, the missing key reading as 1: the very first start shows no tips.
    const QString stored = Setting(SettingKeys::ShowTips, QStringLiteral("1")).trimmed();
    if (stored.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (stored.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return Vb::CDbl(stored) == double(Vb::True);
}

// ---------------------------------------------------------------- command line

void MDIFormMain::ProcessCommandLine(const QString &argumentText)
{
    QStringList pieces;
    if (CommandLine::SplitArgs(argumentText, pieces) == 0)
        return;
    QString echo;
    for (const QString &piece : std::as_const(pieces)) {
        Step([&] {
            const QString option = piece.toUpper();
            if (option == QLatin1String("/DEBUG")) {
                Global::SetDebugOption(true);
                SetItemVisible(QStringLiteral("mnuDebug"), true);
            } else if (option == QLatin1String("/CHECKOUT")) {
                Global::SetCheckoutOption(true);
                SetItemVisible(QStringLiteral("mnuCheckout"), true);
            } else if (option == QLatin1String("/ONLINE")) {
                Global::SetStartOptions(0, true);
            } else if (option == QLatin1String("/CMDLINE")) {
                Global::SetStartOptions(1, true);
            } else if (option == QLatin1String("/FIRMWARE")) {
                Global::SetFirmwareOption(true);
            } else if (option == QLatin1String("/CLEARREG")) {
                Global::SetClearRegOption(true);
            } else if (option == QLatin1String("/HELP") || option == QLatin1String("?")
                       || option == QLatin1String("/?")) {
                Global::ShowMessage(AppMain::UsageText(), MessageStyle::OkOnly + MessageStyle::Information,
                                    Global::ProgramTitle());
            } else {
                QString file = piece;
                CommandLine::StripQuotes(file);
                // Started offline whether or not the file could be read.
                Global::SetFileOnCommandLine(true);
                if (ClassQXPID *device = CurrentDevice())
                    LoadParameterFile(*device, file, false);
            }
        });
        echo += piece + QStringLiteral("\r\n");
    }
    Step([&] {
        if (Global::StartOptions(1))
            Global::ShowMessage(QStringLiteral("Command Line Options Selected: \r\n\r\n") + echo,
                                MessageStyle::OkOnly + MessageStyle::Information, Global::ProgramTitle());
    });
}

// ---------------------------------------------------------------- shut-down

bool MDIFormMain::Unload()
{
    if (m_unloaded)
        return true;
    // A shut-down runs: a second close starts nothing.
    if (m_unloading)
        return false;
    m_unloading = true;
    m_endCheckout = Global::CheckoutActive();

    // Every question comes first, and nothing closes or ends before the last
    // answer: Cancel at any of them leaves every window and the program as
    // they were. The other windows' own questions (a changed watch list,
    // work they hold) come first, in the order Window > Close All asks them.
    if (!AskChildWindows()) {
        CancelUnload({});
        return false;
    }

    // Then the devices' save questions, with Cancel.
    QList<ClassQXPID *> discarded;
    if (!AskSaveQuestionsBeforeExit(discarded)) {
        CancelUnload({});
        return false;
    }

    // A firmware update never runs on under a closed window, and a device
    // command waiting for the controller is not left behind: each is stopped
    // once the end is decided, when the user says so, else the program
    // keeps running. A restart wait is short and is let end.
    if (FirmwareHoldsClose(*this) || !Global::AgreeToStopCommandWork(QStringLiteral("the program"))) {
        CancelUnload(discarded);
        return false;
    }

    // 1. Offline: the user may keep the connection, and the program then
    // keeps running. Going offline answered already is joined, not asked again.
    QString offline = QStringLiteral("1");
    if (IsPortOpen() && !m_goingOffline) {
        offline = AskGoingOffline();
        // The connection may have ended while the question was up: offline all the same.
        if (offline == QLatin1String("0") && IsPortOpen()) {
            CancelUnload(discarded);
            return false;
        }
    }
    EndDecided(offline, discarded);
    return m_unloaded;
}

bool MDIFormMain::AskChildWindows()
{
    m_endAsked.clear();
    const QList<QWidget *> forms = MDIFormFunctions::Forms();
    QList<QPointer<QWidget>> kept(forms.cbegin(), forms.cend());
    for (int i = int(kept.size()) - 1; i >= 1; --i) {
        auto *window = dynamic_cast<ProgramEndWindow *>(kept[i].data());
        if (!window)
            continue;
        if (!window->AskToEnd())
            return false;
        m_endAsked.append(kept[i]);
    }
    return true;
}

void MDIFormMain::EndDecided(const QString &offlineAnswer, const QList<ClassQXPID *> &discarded)
{
    // Nothing new starts while the end waits for what it ends.
    // (Making the parameters permanent, the end's own command, is still to come.)
    m_endDecided = true;
    SetEndControls(false);
    // The work the user let stop ends now; a firmware work is waited for to
    // its end (within the loader's own bounds), its outcome told while the
    // window stands.
    Global::StopCommandWork();
    StopFirmwareForClose(*this, [this, offlineAnswer, discarded] { CloseForEnd(offlineAnswer, discarded); });
}

void MDIFormMain::CloseForEnd(const QString &offlineAnswer, const QList<ClassQXPID *> &discarded)
{
    // The debug window's DTR toggling ends before the port is closed.
    FormDebug::StopToggling();
    // The windows close as their close boxes would, asking nothing more; an
    // assistant sets back in its device what it forced, to go to the
    // controller before the connection ends.
    QList<ProgramEndWindow::Restore> restores;
    for (const QPointer<QWidget> &asked : std::as_const(m_endAsked))
        if (auto *window = dynamic_cast<ProgramEndWindow *>(asked.data()))
            restores += window->Restores();
    m_endAsked.clear();
    CloseChildWindows(false);

    const bool makingPermanent = offlineAnswer == QLatin1String("2");
    WaitForEndWrites(restores, makingPermanent, [this, offlineAnswer, makingPermanent, discarded](bool restored) {
        // What is forced is never made permanent.
        const QString answer = makingPermanent && !restored ? QStringLiteral("1") : offlineAnswer;
        GoOffline(
            answer,
            [this, discarded](int result) {
                // Making the parameters permanent failed (told): the program keeps running, online.
                if (result != 0)
                    CancelUnload(discarded);
                else
                    UnloadOffline();
            },
            true);
    });
}

void MDIFormMain::WaitForEndWrites(const QList<ProgramEndWindow::Restore> &restores, bool makingPermanent,
                                   std::function<void(bool)> then)
{
    using LineWrite = CommStateMachine::LineWrite;
    QList<LineWrite> restoreWrites;
    for (const ProgramEndWindow::Restore &r : restores)
        restoreWrites.append({r.deviceKey, r.param});
    QList<LineWrite> writes = restoreWrites;
    // The user's changes on their way go before the line closes too, unless
    // going offline, already under way, waits for them.
    const bool online = m_machine && IsPortOpen();
    if (online && !m_goingOffline)
        for (const LineWrite &w : m_machine->WaitingWrites())
            if (!writes.contains(w))
                writes.append(w);
    if (writes.isEmpty() || !m_machine) {
        then(true);
        return;
    }
    const auto told = [restores, restoreWrites, makingPermanent,
                       then = std::move(then)](const QList<LineWrite> &notWritten) {
        const auto deviceOf = [](const ProgramEndWindow::Restore &r) {
            return Global::MainDevices().AvxQx().Item(QVariant(r.deviceKey));
        };
        const auto setBack = [&notWritten](const ProgramEndWindow::Restore &r) {
            return !notWritten.contains(LineWrite{r.deviceKey, r.param});
        };
        // Not set back: never sent (the line was gone), refused, or still on its way.
        QStringList lines;
        QList<int> done;
        for (int i = 0; i < restores.size(); ++i) {
            const ProgramEndWindow::Restore &r = restores[i];
            const ClassQXPID *device = deviceOf(r);
            if (!device || done.contains(i) || setBack(r))
                continue;
            // One line an output, naming its parameters.
            QStringList params;
            for (int j = i; j < restores.size(); ++j) {
                const ProgramEndWindow::Restore &same = restores[j];
                if (same.deviceKey != r.deviceKey || same.output != r.output || setBack(same))
                    continue;
                params << QStringLiteral("(%1) %2").arg(same.param).arg(device->ParamName(same.param));
                done.append(j);
            }
            lines << QStringLiteral("%1 of %2: %3").arg(r.output, device->Name(), params.join(QStringLiteral(", ")));
        }
        // The other changes not written, named after the outputs.
        QList<LineWrite> changes;
        for (const LineWrite &w : notWritten)
            if (!restoreWrites.contains(w))
                changes.append(w);
        const QString changesText = WritesWait::NotWrittenText(changes, Global::MainDevices().AvxQx());
        if (lines.isEmpty() && changesText.isEmpty()) {
            then(true);
            return;
        }
        QStringList parts;
        // Not taken may still mean written (an answer lost): said as it is known.
        if (!lines.isEmpty())
            parts << QStringLiteral("What was forced on the Arvex QX could not be set back before the program "
                                    "closed. These outputs may still hold the values forced on them:\r\n\r\n")
                    + lines.join(QStringLiteral("\r\n"));
        if (!changesText.isEmpty())
            parts << changesText;
        // What is forced is never made permanent.
        if (makingPermanent && !lines.isEmpty())
            parts << QStringLiteral("The parameters were not made permanent.");
        Global::ShowMessage(parts.join(QStringLiteral("\r\n\r\n")), MessageStyle::OkOnly + MessageStyle::Exclamation,
                            Global::ProgramTitle());
        then(lines.isEmpty());
    };
    WritesWait::Until(*m_machine, this, writes, online ? qMax(RestoreWaitMs, WritesWait::BoundMs()) : 0, told);
}

void MDIFormMain::CancelUnload(const QList<ClassQXPID *> &discarded)
{
    for (ClassQXPID *device : Global::MainDevices().AvxQx().NewEnum())
        if (discarded.contains(device))
            device->SetSoftwareModifiedFlag(true);
    // The windows asked are as they were; their next close asks again.
    for (const QPointer<QWidget> &asked : std::as_const(m_endAsked))
        if (auto *window = dynamic_cast<ProgramEndWindow *>(asked.data()))
            window->EndCancelled();
    m_endAsked.clear();
    Global::ForgetCommandWorkStop();
    if (m_endDecided) {
        m_endDecided = false;
        SetEndControls(true);
    }
    // The checkout window closed for an end that did not come: its state,
    // which skips the save questions, ends with the window. Still open, it
    // is as the end found it (a skipped save question clears it).
    if (FormCheckOutMain::IsOpen())
        Global::SetCheckoutActive(m_endCheckout);
    else if (Global::CheckoutActive() != Vb::False)
        Global::SetCheckoutActive(Vb::False);
    m_unloading = false;
}

void MDIFormMain::SetEndControls(bool usable)
{
    menuBar()->setEnabled(usable);
    if (m_toolbar)
        m_toolbar->setEnabled(usable);
}

void MDIFormMain::UnloadOffline()
{
    // No device command starts from here on.
    m_commandsClosed = true;
    ApplyDeviceCommandLock();
    // 2. No emulation step during the shut-down.
    m_TimerEmulateQX.stop();

    // 3. From here on a failing step is skipped. A run whose start-up did not
    // complete writes no setting: the file keeps what the user put there.
    if (m_startupCompleted) {
        try {
            SaveSettings();
        } catch (...) {
        }
    }
    // 4. Help windows, unless debugging.
    if (!Global::DebugOption()) {
        try {
            hHelp().HHClose();
        } catch (...) {
        }
    }
    // 5. The online state machine closes the port at its next turn.
    WaitForPortClosed([this] { EndUnload(); });
}

void MDIFormMain::EndUnload()
{
    // 6, 7. The devices go, position 1 (the current device) first.
    try {
        Global::SetCurrentDeviceKey(QVariant(qint16(1)));
    } catch (...) {
    }
    try {
        RemoveDevices();
    } catch (...) {
    }
    m_instance.Release();
    m_unloaded = true;
    m_unloading = false;
    emit Unloaded();
    // Ended after the close event had returned: the window closes now.
    if (!m_inCloseEvent)
        close();
}

bool MDIFormMain::AskSaveQuestionsBeforeExit(QList<ClassQXPID *> &discarded)
{
    const QVariant current = Global::CurrentDeviceKey();
    bool goOn = true;
    for (ClassQXPID *device : Global::MainDevices().AvxQx().NewEnum()) {
        if (!Global::MainDevices().AvxQx().NewEnum().contains(device) || !device->SoftwareModifiedFlag())
            continue;
        // The device asked about is the current one while its question is open.
        Global::SetCurrentDeviceKey(device->Key());
        UpdateCaption();
        const int result = PromptToSaveChanges(*device, true);
        if (result == -1) {
            goOn = false;
            break;
        }
        if (m_lastSaveAnswer == MessageStyle::No)
            discarded.append(device);
    }
    Global::SetCurrentDeviceKey(current);
    UpdateCaption();
    if (!goOn) {
        for (ClassQXPID *device : Global::MainDevices().AvxQx().NewEnum())
            if (discarded.contains(device))
                device->SetSoftwareModifiedFlag(true);
    }
    return goOn;
}

void MDIFormMain::SaveSetting(const SettingKey &setting, const QString &value)
{
    try {
        Global::SaveSetting(setting, value);
    } catch (...) {
        // A key that cannot be written is skipped.
    }
}

void MDIFormMain::SaveSettings()
{
    const auto number = [](qint64 v) { return QString::number(v); };
    SaveSetting(SettingKeys::CommPort, Global::CommPort());
    SaveSetting(SettingKeys::BaudRate, Global::BaudRate());
    SaveSetting(SettingKeys::Parity, Global::Parity());
    SaveSetting(SettingKeys::StopBits, Global::StopBits());
    SaveSetting(SettingKeys::CrcErrorLevel, number(Global::CrcErrorLevel()));
    SaveSetting(SettingKeys::TimeoutErrorLevel, number(Global::TimeoutErrorLevel()));
    SaveSetting(SettingKeys::Timeout, number(Global::CommTimings(0)));
    SaveSetting(SettingKeys::FrameTimeout, number(Global::CommTimings(1)));
    SaveSetting(SettingKeys::ShowTips,
                SettingText::FromBoolean(ItemChecked(QStringLiteral("mnuOptionsShowTipsonStartup"))));
    SaveSetting(SettingKeys::TipNumber, number(Global::TipNumber()));
    for (int i = 0; i < 6; ++i) {
        try {
            SaveSetting(SettingKeys::StateColors[i], number(Global::StateColors(i)));
        } catch (...) {
        }
    }
    SaveSetting(SettingKeys::ToolbarVisible,
                SettingText::FromBoolean(ItemChecked(QStringLiteral("mnuOptionsShowToolbar"))));
    SaveSetting(SettingKeys::ToolbarShowText,
                SettingText::FromBoolean(ItemChecked(QStringLiteral("mnuOptionsShowText"))));

    const qint16 state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    if (state == 0) {
        const QRect now(pos(), size());
        // Unmoved, the stored twips go back as they were read.
        const bool unchanged = now == m_placement.applied;
        const auto twips = [](int pixels) { return Vb::CStr(pixels * TwipsPerPixel); };
        SaveSetting(SettingKeys::Top, unchanged ? Vb::CStr(m_placement.top) : twips(now.top()));
        SaveSetting(SettingKeys::Left, unchanged ? Vb::CStr(m_placement.left) : twips(now.left()));
        SaveSetting(SettingKeys::Height, unchanged ? Vb::CStr(m_placement.height) : twips(now.height()));
        SaveSetting(SettingKeys::Width, unchanged ? Vb::CStr(m_placement.width) : twips(now.width()));
    }
    if (state != 1)
        SaveSetting(SettingKeys::WindowState, number(state));
}

void MDIFormMain::WaitForPortClosed(std::function<void()> done)
{
    if (!IsPortOpen()) {
        done();
        return;
    }
    WaitClock::Until(
        this, [this] { return !IsPortOpen(); }, PortCloseWaitMs, PortCloseTickMs,
        [this, done = std::move(done)](bool closed) {
            // Whatever holds it, the port does not outlive the program.
            if (!closed && m_machine)
                m_machine->CloseNow();
            done();
        });
}

void MDIFormMain::RemoveDevices()
{
    ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    while (devices.Count() > 0)
        devices.Remove(QVariant(qint16(1)));
}
