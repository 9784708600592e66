#pragma once
// Helpers for the block-window tests: a current device on a chosen factory
// table, the default state colours, and a scripted stand-in for the editor's
// modal loop.

#include "../model/ModelFixture.h"
#include "ClassArvexQXDevices.h"
#include "Devices.h"
#include "FormModifyValue.h"
#include "GlobalDevices.h"
#include "GlobalParamState.h"
#include "MDIFormFunctions.h"
#include "ScriptedMessages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace BlockFixture {

// A fresh current device on the standard rows, edited as the test needs.
inline ClassQXPID *CurrentDevice(const std::function<void(QVector<FactoryRow> &)> &edit = {})
{
    QVector<FactoryRow> rows = ModelFixture::StandardRows();
    if (edit)
        edit(rows);
    ModelFixture::WriteFactory(rows);
    ClassQXPID *device = Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 1"), 1);
    Global::SetCurrentDeviceKey(device->Key());
    return device;
}

inline void RemoveDevices()
{
    ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    while (devices.Count() > 0) {
        devices.Item(1)->SetSoftwareModifiedFlag(false);
        devices.Remove(1);
    }
    Global::SetCurrentDeviceKey(qint16(1));
}

// The colours in use are the defaults, as the settings give them.
inline void DefaultColours()
{
    Global::InitStateColors();
    for (int s = 0; s <= 6; ++s)
        Global::SetStateColors(s, Global::DefaultStateColors(s));
}

// The texts of the messages shown so far.
inline QStringList MessageTexts()
{
    QStringList out;
    for (const RecordedMessage &m : ScriptedMessages::Instance().Messages())
        out.append(m.text);
    return out;
}

// What a block test sets up around each case: a stand-in main window first in
// the window list and the default colours for the whole run; a fresh message
// script and an offline parameter-set host for each test, and no device left.
struct TestFrame
{
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<RecordingHost> host;

    void InitTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
        DefaultColours();
    }
    void Init()
    {
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingHost>();
    }
    void Cleanup()
    {
        host.reset();
        RemoveDevices();
    }
};

// Deletes every listed window but the stand-in main window.
inline void CloseWindows(const QWidget *mainWindow)
{
    for (QWidget *w : MDIFormFunctions::Forms())
        if (w != mainWindow)
            delete w;
}

// What a test of whole block windows sets up: a stand-in main window with the
// program's caption first in the window list and the default colours; a fresh
// message script for each test; after it no window and no device left, and
// the default colours again.
struct WindowFrame
{
    std::unique_ptr<QWidget> mainWindow;

    void InitTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setWindowTitle(QStringLiteral("ArvexQX Link"));
        MDIFormFunctions::RegisterForm(mainWindow.get());
        DefaultColours();
    }
    void CleanupTestCase() { mainWindow.reset(); }
    void Init() { ScriptedMessages::Instance().Clear(); }
    void Cleanup()
    {
        CloseWindows(mainWindow.get());
        RemoveDevices();
        DefaultColours();
    }
};

// Stands in for the modal loop: every editor that opens is shown (not
// modally) and handed to the script, which ends it with OK or Cancel.
class EditorScript
{
public:
    using Script = std::function<void(FormModifyValue &)>;

    explicit EditorScript(Script script = {}) : m_script(std::move(script))
    {
        m_previous = FormModifyValue::SetModalRunner([this](FormModifyValue &form) {
            ++opened;
            captions.append(form.windowTitle());
            form.show();
            if (m_script)
                m_script(form);
        });
    }
    ~EditorScript() { FormModifyValue::SetModalRunner(m_previous); }

    void SetScript(Script script) { m_script = std::move(script); }

    int opened = 0;
    QStringList captions;

private:
    Script m_script;
    FormModifyValue::ModalRunner m_previous;
};

// Types an entry into the value box and presses OK.
inline void Enter(FormModifyValue &form, const QString &text)
{
    form.TextValue(2)->setText(text);
    form.CommandOK()->click();
}

} // namespace BlockFixture
