#include "Emulation.h"
#include "ClassQXPID.h"
#include "ClassQXPIDEmulation.h"

namespace Emulation {
namespace {

std::function<int()> g_mainInterval;
bool g_attached = false;

} // namespace

void Attach(std::function<int()> mainInterval)
{
    g_mainInterval = std::move(mainInterval);
    ClassQXPID::SetEmulationTick(
        [](ClassQXPID &set, int elapsedMs) { ClassQXPIDEmulation::Of(set).m_EmulateQXTimer_Timer(elapsedMs); });
    g_attached = true;
}

void Detach()
{
    ClassQXPID::SetEmulationTick(nullptr);
    g_mainInterval = nullptr;
    g_attached = false;
}

bool Attached() { return g_attached; }

int MainInterval() { return g_mainInterval ? g_mainInterval() : 500; }

void Emulate(ClassQXPID &set) { ClassQXPIDEmulation::Of(set).Emulate(); }

} // namespace Emulation
