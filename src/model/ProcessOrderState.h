#pragma once
// What the processing-order window is told by the online mode: a
// communication failure was reported (true) or a controller answered again
// (false). The window reads it on its own refresh; setting it does nothing else.

namespace ProcessOrderState {

bool ActvComErr();
void SetActvComErr(bool on);

} // namespace ProcessOrderState
