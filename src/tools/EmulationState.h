#pragma once
// The per-set memory of the offline emulation: eight 100 ms delay channels
// and the steps of the timer blocks, gates and turret rolls. Zeroed with the
// set, never reset afterwards and never saved.

#include <QtGlobal>
#include <array>

struct EmulatedTimerChannel
{
    qint16 Preset = 0;  // tenths of a second, loaded when the channel starts
    qint16 Elapsed = 0; // tenths of a second counted since the start
    bool Enabled = false;
    bool Done = false;
    bool StartRequest = false;
};

struct EmulationState
{
    static constexpr int Timers = 4;
    static constexpr int ChannelsPerTimer = 2;
    static constexpr int Gates = 4;
    static constexpr int Rolls = 2;

    // [timer 0..3][channel 0..1]
    std::array<std::array<EmulatedTimerChannel, ChannelsPerTimer>, Timers> TimerChannels{};
    std::array<qint16, Timers> TimerStep{};
    std::array<bool, Gates> GatePreviousB{};
    std::array<qint16, Rolls> TurretStep{};

    // Timer t 1..4, channel c 1..2.
    EmulatedTimerChannel &Channel(int t, int c) { return TimerChannels[size_t(t - 1)][size_t(c - 1)]; }
};
