/*
 * Declares a noise source whose generator, envelope and filter state persist between blocks. The
 * note callbacks only flip a flag that process() reads once per block.
 */
#pragma once

#include "framework/IEffect.h"

#include <cstdint>

namespace Tarq::fx
{
// Insert noise: filtered hiss and crackles that follow the input's envelope after the last note.
class Noise : public IEffect
{
  public:
    enum Param
    {
        kCrackle = 3,
        kNoise,
        kFollow,
        kTail,
        kDamping,
        kCrackleRate,
        kNumParams
    };

    // PCG32 (XSH-RR) with the reference initialiser.
    struct Pcg32
    {
        std::uint64_t state = 9600629759793949339ull;
        // The increment has to stay odd for the generator to reach its full period. The fixed
        // start values make each new instance produce the same sequence.
        std::uint64_t increment = 15726070495360670683ull;
        std::uint32_t next() noexcept;
    };

    Noise();

    std::int32_t getTailSamples() noexcept override { return std::int32_t(sampleRate); }
    void setBlockSize(std::uint32_t frames) noexcept override;
    void setSampleRate(float rate) noexcept override;
    void onFirstNoteOn() noexcept override { notesHeld = true; }
    void onAllNotesOff() noexcept override { notesHeld = false; }
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // The first three slots lie below kCrackle, and setParameter() ignores them. Both level
    // controls start above zero, so a new instance is audible.
    float params[kNumParams] = {0, 0, 0, 0.75f, 0.25f, 0.0f, 1.0f, 1.0f, 0.5f};
    Pcg32 random;
    float envelope = 0, pole = 0, filterState = 0;
    bool notesHeld = false;

  private:
    void updatePole() noexcept;
};
} // namespace Tarq::fx
