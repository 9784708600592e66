/*
 * Lets the factory checkout windows reach the main window through the CheckoutHost interface. A
 * helper object parented to the main window registers itself as the global host when built and
 * puts the earlier host back when destroyed. Each request is forwarded to the main window or to
 * its communication state machine.
 */
#include "MDIFormMainCheckout.h"
#include "CheckoutHost.h"
#include "CommStateMachine.h"
#include "MDIFormMain.h"

#include <QObject>

namespace {

// The main window as the checkout windows see it; lives as long as the window.
class MainCheckout : public QObject, public CheckoutHost
{
public:
    explicit MainCheckout(MDIFormMain &main) : QObject(&main), m_main(main)
    {
        // The host installed before is kept so the destructor can restore it, unwinding nested
        // hosts in order.
        m_previous = Global::SetCheckoutHost(this);
    }
    ~MainCheckout() override { Global::SetCheckoutHost(m_previous); }

    int ToggleComStatus() override { return m_main.ToggleComStatus(); }
    void LoadAndAssignSettingsFromFile(const QString &fileName) override
    {
        m_main.LoadAndAssignSettingsFromFile(fileName);
    }
    void ExitProgram() override { m_main.close(); }
    bool ProgramEnding() const override { return m_main.Closing(); }
    void HoldPointerForRestart() override
    {
        if (CommStateMachine *machine = m_main.CommMachine())
            machine->HoldPointerForRestart();
    }
    bool RestartUnderWay() const override
    {
        const CommStateMachine *machine = m_main.CommMachine();
        // With no state machine no restart counts as under way.
        return machine && machine->RestartUnderWay();
    }

private:
    MDIFormMain &m_main;
    CheckoutHost *m_previous = nullptr;
};

} // namespace

// The main window, as Qt parent, deletes the helper, and that deletion restores the earlier host.
void ConnectCheckout(MDIFormMain &main) { new MainCheckout(main); }
