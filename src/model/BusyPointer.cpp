#include "BusyPointer.h"

#include <utility>
#include <vector>

namespace BusyPointer {

namespace {

struct State
{
    // In the order taken: the last one gives the shape.
    std::vector<std::pair<int, Qt::CursorShape>> holds;
    int lastId = 0;
    int asking = 0;
    std::function<void()> display;
    bool busy = false;
    bool shown = false;
    Qt::CursorShape shape = Qt::ArrowCursor;
};

// Never destroyed: a hold ending at the program's end still finds it.
State &TheState()
{
    static State *state = new State;
    return *state;
}

// Tells the display when what shows, or whether work holds it, has changed.
void Update()
{
    State &s = TheState();
    const bool busy = Busy();
    const bool shown = Shown();
    const Qt::CursorShape shape = Shape();
    if (busy == s.busy && shown == s.shown && (!shown || shape == s.shape))
        return;
    s.busy = busy;
    s.shown = shown;
    s.shape = shape;
    if (s.display)
        s.display();
}

} // namespace

void Hold::Take(Qt::CursorShape shape)
{
    State &s = TheState();
    if (m_id == 0) {
        m_id = ++s.lastId;
        s.holds.emplace_back(m_id, shape);
    } else {
        for (auto &hold : s.holds)
            if (hold.first == m_id)
                hold.second = shape;
    }
    Update();
}

void Hold::Release()
{
    if (m_id == 0)
        return;
    State &s = TheState();
    for (auto it = s.holds.begin(); it != s.holds.end(); ++it) {
        if (it->first == m_id) {
            s.holds.erase(it);
            break;
        }
    }
    m_id = 0;
    Update();
}

Asking::Asking()
{
    ++TheState().asking;
    Update();
}

Asking::~Asking()
{
    --TheState().asking;
    Update();
}

bool Busy() { return !TheState().holds.empty(); }

bool Shown() { return Busy() && TheState().asking == 0; }

Qt::CursorShape Shape() { return Busy() ? TheState().holds.back().second : Qt::ArrowCursor; }

void SetDisplay(std::function<void()> changed)
{
    TheState().display = std::move(changed);
    if (TheState().display)
        TheState().display();
}

} // namespace BusyPointer
