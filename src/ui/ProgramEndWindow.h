#pragma once
// A window whose close asks the user something, ends work it holds or hands
// something over (its entries into its device, what it forced on a
// controller set back). The program's end asks every such window before
// anything closes or ends: AskToEnd asks what the window's close would ask
// (a Yes that saves, saves) and readies what the close hands over, closing
// nothing; EndCancelled takes that back when a later question keeps the
// program; once the end is decided the window is closed and its close asks
// nothing more. Window > Close All and the window's own close box ask as
// they always do.

#include <QList>
#include <QString>

class ProgramEndWindow
{
public:
    // A value the window's close writes to a controller to set back what
    // the window forced on it.
    struct Restore
    {
        // The device's key (ClassQXPID::Key).
        QString deviceKey;
        int param = 0;
        qint32 value = 0;
        // What was forced, as the user knows it.
        QString output;
    };

    // True when the window may close for the program's end; false keeps it
    // open as it was, and the end is cancelled.
    bool AskToEnd()
    {
        m_endAnswered = AskAtEnd();
        return m_endAnswered;
    }
    // A later question kept the program: the window is as it was, and its
    // next close asks again.
    void EndCancelled()
    {
        if (m_endAnswered)
            TakeBackAtEnd();
        m_endAnswered = false;
    }
    // Its close follows an answered end: nothing is asked.
    bool EndAnswered() const { return m_endAnswered; }
    // What its close will set back on a controller, asked after AskToEnd;
    // only what was really sent there.
    virtual QList<Restore> Restores() const { return {}; }

protected:
    ~ProgramEndWindow() = default;
    // The questions of the window's close, and what it readies; false when
    // the user keeps the window (it is then left as it was).
    virtual bool AskAtEnd() = 0;
    // Undoes what AskAtEnd readied.
    virtual void TakeBackAtEnd() {}

private:
    bool m_endAnswered = false;
};
