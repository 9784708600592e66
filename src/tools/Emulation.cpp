#include "Emulation.h"
#include "ClassQXPID.h"
#include "ClassQXPIDEmulation.h"

#include <QHash>

namespace Emulation {
namespace {

std::function<int()> g_mainInterval;
bool g_attached = false;

// Each set's emulation, kept for the 100 ms tick of every set rather than
// searched among the set's children each time. An entry goes with its
// emulation, which goes with its set; the table itself is never destroyed, so
// a set released at the program's end still finds it.
QHash<const ClassQXPID *, ClassQXPIDEmulation *> &Emulations()
{
    static auto *emulations = new QHash<const ClassQXPID *, ClassQXPIDEmulation *>;
    return *emulations;
}

ClassQXPIDEmulation &EmulationOf(ClassQXPID &set)
{
    if (ClassQXPIDEmulation *kept = Emulations().value(&set))
        return *kept;
    ClassQXPIDEmulation &emulation = ClassQXPIDEmulation::Of(set);
    Emulations().insert(&set, &emulation);
    QObject::connect(&emulation, &QObject::destroyed, [key = &set] { Emulations().remove(key); });
    return emulation;
}

} // namespace

void Attach(std::function<int()> mainInterval)
{
    g_mainInterval = std::move(mainInterval);
    ClassQXPID::SetEmulationTick(
        [](ClassQXPID &set, int elapsedMs) { EmulationOf(set).m_EmulateQXTimer_Timer(elapsedMs); });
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

void Emulate(ClassQXPID &set) { EmulationOf(set).Emulate(); }

} // namespace Emulation
