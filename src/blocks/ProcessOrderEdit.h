#pragma once
// The editing rules of the processing order, apart from any window: each
// operation takes the 46 order as they stand and gives the order after it
// with the parameter writes it makes, in the order they are made.

#include "BlockParameters.h"

#include <QVector>
#include <array>

namespace ProcessOrderEdit {

// Slot i is parameter BlockParameters::ProcessOrder::Slot(i).
using BlockParameters::ProcessOrder::SlotCount;

struct Write
{
    int param;
    int value;
    bool operator==(const Write &o) const { return param == o.param && value == o.value; }
};

// Index 1..46 holds the code in that slot, 0 for an empty slot; index 0 is unused.
using Slots = std::array<int, SlotCount + 1>;

struct Result
{
    Slots order;
    QVector<Write> writes;
};

// A pool item (block code) dropped on slot t. The blocks from t on move one
// slot down as far as the first empty slot; with no empty slot behind t the
// drop changes nothing.
Result DropPoolItem(const Slots &order, int code, int t);
// The block of slot s dropped on slot t: it takes t's place, the blocks
// between close up, and it never passes an empty slot.
Result DropSlot(const Slots &order, int s, int t);
// The block of slot s back to the pool; the blocks behind it move up as far
// as the first empty slot.
Result ReturnToPool(const Slots &order, int s);
// Every filled slot emptied, in slot order.
Result Clear(const Slots &order);

// True when a code names a block of the pool (1..46).
constexpr bool IsBlockCode(int code) { return code >= 1 && code <= SlotCount; }

// The pool items hidden by the order: a known code in its first slot. A code
// outside 1..46, or one already in an earlier slot, is an unknown block and
// hides nothing.
std::array<bool, SlotCount + 1> InSlots(const Slots &order);
// Whether slot i is an unknown block (see InSlots).
bool IsUnknown(const Slots &order, int i);

// Slot 1, every slot holding a block and every slot right after one are shown.
bool SlotVisible(const Slots &order, int i);

} // namespace ProcessOrderEdit
