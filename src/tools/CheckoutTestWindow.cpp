/*
 * Keeps at most one window per checkout test in g_tests and opens it through Show, which first
 * loads the test's checkout file through the installed host when the test has a file and its
 * window is not open. A destroyed window's QPointer slot reads null, so the next Show creates the
 * window again and reloads its file. Closing a test window clears the current device's modified
 * flag and re-enables the checkout window's test buttons. At the program's end, AskAtEnd clears
 * that flag and TakeBackAtEnd puts it back.
 */
#include "CheckoutTestWindow.h"
#include "CheckoutHost.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "FormCheckOutMain.h"
#include "FormCheckoutAnalogFreqOutputs.h"
#include "FormCheckoutAnalogInputs.h"
#include "FormCheckoutDigInRelayOut.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "MDIFormFunctions.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <array>

namespace {
std::array<QPointer<BlockWindow>, CheckoutTests::Count> g_tests;
} // namespace

CheckoutTestWindow::CheckoutTestWindow(const BlockDesign &design, QWidget *parent) : BlockWindow(design, 0, parent)
{
    CommandHelp()->hide();
}

void CheckoutTestWindow::closeEvent(QCloseEvent *event)
{
    // The window's own last writes and the flag reset run inside Global::RunGuarded; the button
    // reset and the base close follow outside it.
    Global::RunGuarded([this] {
        Closing();
        if (ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey()))
            device->SetSoftwareModifiedFlag(false);
    });
    if (FormCheckOutMain *checkout = FormCheckOutMain::Loaded())
        checkout->SetButtonState(true);
    BlockWindow::closeEvent(event);
}

bool CheckoutTestWindow::AskAtEnd()
{
    // The key is kept so that TakeBackAtEnd restores the flag on this same device, even if the
    // current device changes in between.
    m_endDevice = Global::CurrentDeviceKey();
    if (ClassQXPID *device = Devices().Item(m_endDevice)) {
        m_endModified = device->SoftwareModifiedFlag();
        device->SetSoftwareModifiedFlag(false);
    }
    return true;
}

void CheckoutTestWindow::TakeBackAtEnd()
{
    if (ClassQXPID *device = Devices().Item(m_endDevice))
        device->SetSoftwareModifiedFlag(m_endModified || device->SoftwareModifiedFlag());
}

namespace CheckoutTests {

bool LoadsFile(int test) { return test == 0 || test == 2; }

QString FileOf(int test)
{
    return Global::ProgramFile(test == 0 ? QStringLiteral("Checkout/DigInDigOut.aqx")
                                         : QStringLiteral("Checkout/AnOutFreqOutIn.AQX"));
}

// Numbers outside 0..Count-1 give null instead of indexing past the array.
BlockWindow *Loaded(int test) { return test >= 0 && test < Count ? g_tests[size_t(test)].data() : nullptr; }

BlockWindow *Show(int test, QMdiArea *area)
{
    if (test < 0 || test >= Count)
        return nullptr;
    QPointer<BlockWindow> &window = g_tests[size_t(test)];
    // Only a missing window loads the file, so showing a test that is already open keeps the
    // device's current values.
    if (!window) {
        if (LoadsFile(test))
            Global::Checkout().LoadAndAssignSettingsFromFile(FileOf(test));
        if (test == 0)
            window = new FormCheckoutDigInRelayOut;
        else if (test == 1)
            window = new FormCheckoutAnalogInputs;
        else
            window = new FormCheckoutAnalogFreqOutputs;
        MDIFormFunctions::AddFixedChild(area, window.data());
    }
    MDIFormFunctions::ShowAndFocus(window.data());
    return window.data();
}

} // namespace CheckoutTests
