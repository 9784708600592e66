/*
 * Keeps one shared sample buffer, created on first use. While logging is enabled, LogSample stores
 * one parameter value of the current device per channel into the next slot, cycling through slots
 * 1 to Slots. ClearSamples zeroes the buffer and restarts at slot 1.
 */
#include "DataLogger.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"

namespace DataLogger {

SampleBuffer &Buffer()
{
    static SampleBuffer buffer;
    return buffer;
}

void LogSample()
{
    SampleBuffer &b = Buffer();
    if (!b.LoggingEnabled)
        return;
    // Logging switched on before any clear starts at the first slot.
    if (b.NextIndex < 1 || b.NextIndex > Slots)
        b.NextIndex = 1;
    for (int c = 0; c < Channels; ++c) {
        const ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
        if (!device)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        b.Samples[size_t(c)][size_t(b.NextIndex)] = device->ParamValue(b.ChannelTags[size_t(c)]);
    }
    // After slot Slots the index wraps to 1, so LogSample never writes slot 0.
    b.NextIndex = b.NextIndex >= Slots ? 1 : qint16(b.NextIndex + 1);
}

qint16 GetSampleIndex() { return Buffer().NextIndex; }

void ClearSamples()
{
    SampleBuffer &b = Buffer();
    for (auto &channel : b.Samples)
        channel.fill(0);
    b.NextIndex = 1;
}

} // namespace DataLogger
