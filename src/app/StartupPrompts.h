#pragma once
// What the start-up asks of the person at the keyboard besides messages: is
// Ctrl held, and which mode to start in. Tests replace it.

class QWidget;

class StartupPrompts
{
public:
    virtual ~StartupPrompts() = default;
    // True while the Ctrl key is held down.
    virtual bool CtrlKey();
    // The start-up mode dialog, modal over `owner`; true when Online was chosen.
    virtual bool SelectCommModeOnline(QWidget *owner);
};
