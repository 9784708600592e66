#pragma once
// What the program needs of a message box. The application installs one that
// shows a real box; tests install a scripted one that records and answers.

#include <QString>
#include <QList>

// The parts of a message-box style number (button set + icon + default button).
struct MessageStyle
{
    enum Buttons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
    enum Icon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };

    // Button codes returned to the caller.
    enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    int buttonSet = OkOnly;
    int icon = NoIcon;
    int defaultIndex = 0; // 0 first button, 1 second, 2 third

    static MessageStyle FromStyle(int style);
    // The answer codes of the buttons, left to right.
    QList<int> Answers() const;
    // The answer given when the box is closed without a choice (Escape).
    int EscapeAnswer() const;
    int DefaultAnswer() const;
};

class MessageHost
{
public:
    virtual ~MessageHost() = default;
    // A null or empty caption asks for the default caption (Global::MessageTitle).
    virtual int ShowMessage(const QString &text, int style, const QString &caption) = 0;
};
