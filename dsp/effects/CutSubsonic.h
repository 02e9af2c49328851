#pragma once

#include "framework/IEffect.h"

namespace Tarq::fx
{
// Fixed four-stage one-pole high-pass near 4.8 Hz, owned by the engine ("subsonic-pre", "subsonic-post").
// It runs once it has learnt a sample rate; resets leave its states alone.
class CutSubsonic : public IEffect
{
  public:
    void setSampleRate(float rate) noexcept override;
    void reset() noexcept override {}
    void setParameter(int, float) noexcept override {}
    float getParameter(int) noexcept override { return 0.0f; }
    void process(float** channels, int numSamples) noexcept override;

    float corner = 30.0f;
    float state[8] = {};

  private:
    // The cascade over eight, four and the last one to three samples of a block as linear maps from the four
    // stage states and the inputs to the outputs and the states after them, left in lanes 0-3 and right in 4-7;
    // made for the g they hold (the same filter as sample by sample, rounded differently).
    void prepareBlocks(float g) noexcept;
    float blockG = -1.0f;
    // Aligned rows, read in place by the loops: a copy into registers spills, and the spill's wide loads would
    // wait on the copy's narrower stores at every call.
    alignas(32) float maps[56][8] = {};
};
} // namespace Tarq::fx
