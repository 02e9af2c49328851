/*
 * Delays a stereo signal by an amount that follows a sine, so its pitch wavers. Each sample first
 * moves the smoothed values and the oscillator, then reads the line, then writes the input. Slot 0
 * mirrors slot 65535, so the interpolation crosses the wrap without a special case.
 */
#include "dsp/primitives/CVibrato.h"

#include <algorithm>

namespace DSP::FX
{
void CVibrato::allocateBuffers()
{
    bufferL.reset(new float[kLength]());
    bufferR.reset(new float[kLength]());
}

void CVibrato::freeBuffers() noexcept
{
    bufferL.reset();
    bufferR.reset();
}

void CVibrato::reset() noexcept
{
    if (bufferL && bufferR)
    {
        std::fill_n(bufferL.get(), kLength, 0.0f);
        std::fill_n(bufferR.get(), kLength, 0.0f);
    }
    writeIndex = 1;
    x = 0.0f;
    y = 1.0f;
}

void CVibrato::processSample(float* outL, float* outR, float inL, float inR) noexcept
{
    if (!bufferL || !bufferR)
    {
        *outL = inL;
        *outR = inR;
        return;
    }
    for (int i = 0; i < 2; ++i)
        amount = amount + 1e-19f + (amountTarget - amount) * 0.00011f;
    depth = depth + 1e-19f + (depthTarget - depth) * 0.01f;
    // x is advanced with the y just updated; this order keeps the sine's amplitude from drifting.
    y -= coefficient * x;
    x += coefficient * y;
    const float target = (x + 1.0f) * amount * depth;
    delay = std::max(0.0f, std::min(kMaxDelay, delay + 1e-19f + (target - delay) * 0.01f));

    float p = float(writeIndex) - delay;
    // With writeIndex 1 and delay 2.5, p goes from -1.5 to 65533.5 and the read blends slots 65532
    // and 65533.
    if (p < 1.0f) p += 65535.0f;
    const int i = int(p);
    const float f = p - float(i);
    const float* l = bufferL.get();
    const float* r = bufferR.get();
    const float left = l[i - 1] + (l[i] - l[i - 1]) * f;
    const float right = r[i - 1] + (r[i] - r[i - 1]) * f;

    bufferL[size_t(writeIndex)] = inL;
    bufferR[size_t(writeIndex)] = inR;
    if (writeIndex++ >= 65535)
    {
        bufferL[0] = inL;
        bufferR[0] = inR;
        writeIndex = 1;
    }
    *outL = left;
    *outR = right;
}
} // namespace DSP::FX
