#pragma once
// Attaches the offline emulation to the parameter sets: from then on every
// set's 100 ms channel timer steps its emulated delay channels. The
// application attaches it once, with the interval of its emulation timer,
// which the ramps read at every use, and runs the passes through Emulate.

#include <functional>

class ClassQXPID;

namespace Emulation {

// `mainInterval` gives the main window's emulation interval in milliseconds.
void Attach(std::function<int()> mainInterval);
// The sets keep their timers; their ticks then do nothing.
void Detach();
bool Attached();
// The main emulation interval; 500 when nothing is attached.
int MainInterval();
// One emulation pass over the set (inputs, ramps, processing order, outputs,
// LEDs, chart sample). Reports nothing.
void Emulate(ClassQXPID &set);

} // namespace Emulation
