#include "foundation/platform/PitchSignalConditioner.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
float fromDb(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

PitchSignalConditioner::PitchSignalConditioner(const Config& config, float lowestHz, float highestHz, float sampleRate)
{
    (void)highestHz;
    // Butterworth high-pass at half the lowest frequency, so that the lowest notes pass unharmed.
    const float w = 2.0f * float(M_PI) * std::min(0.5f * lowestHz, 0.45f * sampleRate) / sampleRate;
    const float cosw = std::cos(w), alpha = std::sin(w) / (2.0f * 0.70710678f);
    const float a0 = 1.0f + alpha;
    b0 = (1.0f + cosw) / 2.0f / a0;
    b1 = -(1.0f + cosw) / a0;
    b2 = b0;
    a1 = -2.0f * cosw / a0;
    a2 = (1.0f - alpha) / a0;

    clip = fromDb(config.clipDb);
    threshold = config.compressorThresholdDb;
    slope = config.compressorSlope;
    makeup = config.compressorGain;
    // The level follower holds over the longest period of the range.
    envelopeRelease = std::exp(-1.0f / (sampleRate * 2.0f / std::max(lowestHz, 1.0f)));
    attackCoefficient = std::exp(-1.0f / std::max(1.0f, config.attackWidth * sampleRate));
    gateOn = fromDb(config.gateOnDb);
    gateOff = fromDb(config.gateOffDb);
    gateRelease = std::exp(-1.0f / std::max(1.0f, config.gateRelease * sampleRate));
}

float PitchSignalConditioner::operator()(float s) noexcept
{
    const float y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = s;
    y2 = y1;
    y1 = y;
    const float limited = std::clamp(y, -clip, clip);

    const float level = std::fabs(limited);
    envelope = std::max(level, envelope * envelopeRelease);
    // A fast follower over the attack width: its rise above the slow one's floor opens the gate.
    attackEnvelope = std::max(level, attackEnvelope * attackCoefficient);
    if (!open && attackEnvelope > gateOn) open = true;
    if (open && envelope < gateOff) open = false;
    gate = open ? 1.0f : gate * gateRelease;

    float gain = makeup;
    if (envelope > 0.0f)
    {
        const float db = 20.0f * std::log10(envelope);
        if (db > threshold) gain *= fromDb((threshold + (db - threshold) * slope) - db);
    }
    return limited * gain * gate;
}
} // namespace Tarq
