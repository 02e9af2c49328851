#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// The "phaser" insert: each channel is shifted in frequency by a slowly moving amount through a
// single-sideband modulator, band-limited, soft-limited and fed back into itself; left and right shift
// opposite ways with feedback of opposite sign.
class Phaser : public IEffect
{
  public:
    static constexpr int kNumParameters = 6;

    Phaser();

    void reset() noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParameters] = {0.0f, 1.0f, -1.0f, 0.2f, 0.8f, 0.7f};

    // Two chains of three second-order all-pass sections in z^-2: a 90-degree pair.
    struct AllpassChain
    {
        float x1[3] = {}, x2[3] = {}, y1[3] = {}, y2[3] = {};
        float last = 0;
        float run(const float (&c)[3], float input) noexcept;
    };
    struct Channel
    {
        float memory = 0, dc = 0, phase = 0, lowPass = 0;
        AllpassChain a, b;
        float delayedB = 0;
    };
    Channel channel[2];

  private:
    float shift(Channel& c, float u, float depth, float direction) noexcept;

    EffectSmoother dry, wet, feedback, depth;
    float k = 0, oneMinusK = 1;
};
} // namespace Tarq::fx
