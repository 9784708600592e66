#pragma once
// The program's one sample store for the chart: five channels, each bound
// to a parameter number of the current device, and a ring of 1000 sample
// sets. The online scan and the emulation take the samples; the chart binds
// the channels, switches logging on and off and reads the ring.

#include <QtGlobal>
#include <array>

namespace DataLogger {

constexpr int Channels = 5;
constexpr int Slots = 1000;

struct SampleBuffer
{
    // Parameter sampled on channel 1..5 (index 0..4); 0 is a free channel.
    std::array<qint16, Channels> ChannelTags{};
    // Samples[channel 0..4][slot 1..1000]; slot 0 is unused.
    std::array<std::array<qint32, Slots + 1>, Channels> Samples{};
    // The slot the next sample set goes to, 1..1000 (0 until the first clear).
    qint16 NextIndex = 0;
    bool LoggingEnabled = false;
};

// The store itself, read and written directly by the chart.
SampleBuffer &Buffer();

// One sample set of the current device, when logging is on: each channel's
// parameter value at NextIndex, which then moves on, back to 1 after 1000.
// Errors (no current device) go to the caller.
void LogSample();
qint16 GetSampleIndex();
// Every sample 0 and NextIndex 1; channels and the logging switch stay.
void ClearSamples();

} // namespace DataLogger
