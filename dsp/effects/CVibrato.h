#pragma once

#include <algorithm>

namespace DSP::FX
{
// Stereo modulated delay of the turntable wobble: a long line read with linear interpolation, its delay
// following a slow coupled-form sine. The owner provides the two 65538-float buffers.
class CVibrato
{
  public:
    static constexpr int kBufferSize = 65538;

    virtual ~CVibrato() = default;

    void processSample(float* outL, float* outR, float inL, float inR) noexcept
    {
        amount = amount + 1e-19f + (amountTarget - amount) * 0.00011f;
        amount = amount + 1e-19f + (amountTarget - amount) * 0.00011f;
        depth = depth + 1e-19f + (depthTarget - depth) * 0.01f;
        y -= coefficient * x;
        x += coefficient * y;
        const float target = (x + 1.0f) * amount * depth;
        // Kept two samples inside the line so that the read never precedes its start.
        delay = std::clamp(delay + 1e-19f + (target - delay) * 0.01f, 0.0f, 65534.0f);
        float p = float(writeIndex) - delay;
        if (p < 1.0f) p += 65535.0f;
        const int i = int(p);
        const float f = p - float(i);
        const float l = bufferL[i - 1] + (bufferL[i] - bufferL[i - 1]) * f;
        const float r = bufferR[i - 1] + (bufferR[i] - bufferR[i - 1]) * f;
        bufferL[writeIndex] = inL;
        bufferR[writeIndex] = inR;
        if (writeIndex++ >= 65535)
        {
            bufferL[0] = inL;
            bufferR[0] = inR;
            writeIndex = 1;
        }
        *outL = l;
        *outR = r;
    }

    float sampleRate = 44100.0f, rate = 0.0f, x = 0.0f, y = 1.0f, coefficient = 0.0f;
    float* bufferL = nullptr;
    float* bufferR = nullptr;
    int writeIndex = 1;
    float delay = 0.0f, depth = 0.0f, depthTarget = 0.0f, amount = 1.0f, amountTarget = 1.0f;
};
} // namespace DSP::FX
