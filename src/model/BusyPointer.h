#pragma once
// The program-wide busy pointer and its one rule: busy while any work holds
// it; normal over every message and question, and busy again after it while
// work still holds it; normal once no work holds it. Work holds it with a
// Hold that belongs to what ends the work (a member, a capture of the work's
// continuations), so the pointer is normal again however the work ended.
//
// Every message asks through Global::ShowMessage, which counts as a question
// here; the display the application installs (BusyPointerDisplay, ui/) also
// counts each modal window opened meanwhile. Model code only holds and asks.

#include <QtCore/qnamespace.h>
#include <functional>

namespace BusyPointer {

// One piece of work's hold, from Take to Release or to its end. The latest
// hold still held gives the shape (Qt::WaitCursor, the hourglass; or
// Qt::BusyCursor, the arrow with the hourglass where the work can be
// cancelled).
class Hold
{
public:
    Hold() = default;
    explicit Hold(Qt::CursorShape shape) { Take(shape); }
    ~Hold() { Release(); }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    // Taken again, it keeps its place and takes the new shape.
    void Take(Qt::CursorShape shape = Qt::WaitCursor);
    void Release();
    bool Held() const { return m_id != 0; }

private:
    int m_id = 0;
};

// While one lives a message or question is open: the pointer is normal.
class Asking
{
public:
    Asking();
    ~Asking();
    Asking(const Asking &) = delete;
    Asking &operator=(const Asking &) = delete;
};

// Some work holds the pointer (whether or not a question hides it).
bool Busy();
// What shows: true for the busy pointer of Shape(), false for the normal one.
bool Shown();
Qt::CursorShape Shape();

// Told whenever what shows, or Busy(), changes; it reads them. One display;
// an empty function removes it.
void SetDisplay(std::function<void()> changed);

} // namespace BusyPointer
