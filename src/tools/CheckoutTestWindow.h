#pragma once
// What the three checkout test windows share: block-window rows of the
// terminals under test on the current device (a click or Enter opens the
// editor where the test allows it), the checkout's help page, and their closing, which hands
// the test buttons back to the checkout window and keeps the checkout
// configuration from being offered for saving.

#include "BlockWindow.h"
#include "ProgramEndWindow.h"

class QMdiArea;

class CheckoutTestWindow : public BlockWindow, public ProgramEndWindow
{
    Q_OBJECT
public:
    explicit CheckoutTestWindow(const BlockDesign &design, QWidget *parent = nullptr);

protected:
    // The window's own last writes before its closing steps.
    virtual void Closing() {}
    void closeEvent(QCloseEvent *event) override;
    // The program's end asks nothing here; the device's save question,
    // asked before the window closes, is kept away as the close would.
    bool AskAtEnd() override;
    void TakeBackAtEnd() override;

private:
    // The device's changed mark before the program's end cleared it.
    QVariant m_endDevice;
    bool m_endModified = false;
};

namespace CheckoutTests {
// Test 0 digital inputs and relay outputs, 1 analog inputs, 2 analog and
// frequency outputs.
constexpr int Count = 3;
// The page F1 opens in each test window, the checkout's own.
inline constexpr const char *HelpTopic = "html\\Factory Checkout.htm";
// True for the tests that load a checkout file when they open.
bool LoadsFile(int test);
// The full path of that file.
QString FileOf(int test);
// Shows the test's one window, loading its file first when it is not open.
BlockWindow *Show(int test, QMdiArea *area);
BlockWindow *Loaded(int test);
} // namespace CheckoutTests
