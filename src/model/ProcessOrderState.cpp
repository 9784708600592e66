/*
 * One file-local flag, false at start, behind a getter and setter.
 */
#include "ProcessOrderState.h"

namespace ProcessOrderState {

namespace {
bool g_actvComErr = false;
}

bool ActvComErr() { return g_actvComErr; }
void SetActvComErr(bool on) { g_actvComErr = on; }

} // namespace ProcessOrderState
