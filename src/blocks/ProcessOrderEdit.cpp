/*
 * Edits a copy of the processing order: each operation starts from the given slots, changes them
 * only through Set, and returns the new order with its parameter writes in the order made.
 */
#include "ProcessOrderEdit.h"

namespace ProcessOrderEdit {

namespace {

// Every change passes here, so writes replays the edit step by step; one slot may be written
// twice.
void Set(Result &r, int slot, int code)
{
    r.order[slot] = code;
    r.writes.append({BlockParameters::ProcessOrder::Slot(slot), code});
}

bool ValidSlot(int i) { return i >= 1 && i <= SlotCount; }

} // namespace

Result DropPoolItem(const Slots &order, int code, int t)
{
    Result r{order, {}};
    if (!ValidSlot(t) || !IsBlockCode(code))
        return r;
    if (order[t] != 0) {
        int e = t + 1;
        while (e <= SlotCount && order[e] != 0)
            ++e;
        // No room behind t: the block stays in the pool.
        if (e > SlotCount)
            return r;
        // Runs back from the empty slot so each block is copied before it is overwritten: [5,7,0]
        // with 9 on slot 1 writes 3=7, 2=5, then 1=9.
        for (int i = e; i >= t + 1; --i)
            Set(r, i, r.order[i - 1]);
    }
    Set(r, t, code);
    return r;
}

Result DropSlot(const Slots &order, int s, int t)
{
    Result r{order, {}};
    if (!ValidSlot(s) || !ValidSlot(t) || s == t || order[s] == 0)
        return r;
    const int c = order[s];
    int f = t;
    if (t > s) {
        // Moving down, the block stops before an empty slot: [A,B,0] with s=1, t=3 gives [B,A,0]
        // with f=2.
        for (int i = s; i <= t - 1; ++i) {
            if (r.order[i + 1] == 0) {
                f = i;
                break;
            }
            Set(r, i, r.order[i + 1]);
        }
    } else {
        for (int i = s; i >= t + 1; --i)
            Set(r, i, r.order[i - 1]);
    }
    Set(r, f, c);
    return r;
}

Result ReturnToPool(const Slots &order, int s)
{
    Result r{order, {}};
    if (!ValidSlot(s) || order[s] == 0)
        return r;
    Set(r, s, 0);
    // Each step writes the moved block, then a 0 behind it: [A,B,0] with s=1 writes 1=0, 1=B, 2=0.
    for (int i = s; i < SlotCount && r.order[i + 1] != 0; ++i) {
        Set(r, i, r.order[i + 1]);
        Set(r, i + 1, 0);
    }
    return r;
}

Result Clear(const Slots &order)
{
    Result r{order, {}};
    for (int i = 1; i <= SlotCount; ++i)
        if (order[i] != 0)
            Set(r, i, 0);
    return r;
}

std::array<bool, SlotCount + 1> InSlots(const Slots &order)
{
    std::array<bool, SlotCount + 1> in{};
    for (int i = 1; i <= SlotCount; ++i)
        if (IsBlockCode(order[i]) && !in[order[i]])
            in[order[i]] = true;
    return in;
}

bool IsUnknown(const Slots &order, int i)
{
    const int c = order[i];
    if (c == 0)
        return false;
    if (!IsBlockCode(c))
        return true;
    for (int j = 1; j < i; ++j)
        if (order[j] == c)
            return true;
    return false;
}

bool SlotVisible(const Slots &order, int i) { return i == 1 || order[i] != 0 || order[i - 1] != 0; }

} // namespace ProcessOrderEdit
