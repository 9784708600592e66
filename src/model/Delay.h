#pragma once
// A wait that keeps the program responsive.

namespace Delay {

// Returns after the given time, measured on a monotonic clock, dispatching
// the program's events all the while: timers, the serial receive event and
// window events run meanwhile and may call WaitSeconds again. A time of zero
// or less dispatches the pending events once.
void WaitSeconds(float seconds);

} // namespace Delay
