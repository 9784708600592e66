/*
 * Decodes a message-box style number into its button set, icon and default button, with each
 * out-of-range part falling back to the first choice, and gives the answer codes its buttons
 * return.
 */
#include "MessageHost.h"

MessageStyle MessageStyle::FromStyle(int style)
{
    MessageStyle s;
    s.buttonSet = style & 0x0F;
    if (s.buttonSet > RetryCancel)
        s.buttonSet = OkOnly;
    s.icon = style & 0xF0;
    if (s.icon != Critical && s.icon != Question && s.icon != Exclamation && s.icon != Information)
        s.icon = NoIcon;
    // Example: 0x124 gives buttons YesNo, icon Question and default index 1, so DefaultAnswer is
    // No.
    s.defaultIndex = (style & 0xF00) >> 8;
    if (s.defaultIndex >= s.Answers().size())
        s.defaultIndex = 0;
    return s;
}

QList<int> MessageStyle::Answers() const
{
    switch (buttonSet) {
    case OkCancel:
        return {Ok, Cancel};
    case AbortRetryIgnore:
        return {Abort, Retry, Ignore};
    case YesNoCancel:
        return {Yes, No, Cancel};
    case YesNo:
        return {Yes, No};
    case RetryCancel:
        return {Retry, Cancel};
    default:
        return {Ok};
    }
}

int MessageStyle::EscapeAnswer() const
{
    const QList<int> a = Answers();
    if (a.contains(Cancel))
        return Cancel;
    if (buttonSet == OkOnly)
        return Ok;
    if (buttonSet == YesNo)
        return No;
    return Ignore; // Abort/Retry/Ignore: closing never aborts silently
}

// Falls back to Ok when defaultIndex was set past the buttons directly.
int MessageStyle::DefaultAnswer() const { return Answers().value(defaultIndex, Ok); }
