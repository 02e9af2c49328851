#pragma once

#include "dsp/generators/SampleZone.h"
#include "framework/IDSPModule.h"
#include "dsp/primitives/NoiseGenerator.h"

#include <vector>

namespace Tarq
{
// Common base of the generators that play zones of loaded sample data.
class SampleGeneratorBase : public IDSPModule
{
  public:
    // The zone the voice plays, or null.
    virtual const SampleZone* getVoiceZone(int voice) = 0;
    static constexpr int kMaxPlayPositions = 8;
    // Writes the voice's play positions in frames, one per read head, at most `max` of them; returns how many.
    // Allocation-free: the engine publishes them at its control tick for the editor's views.
    virtual int copyPlayPositions(int voice, i32* out, int max) const noexcept = 0;
    // The same as a list (allocates).
    std::vector<i32> getPlayPositions(int voice) const
    {
        i32 positions[kMaxPlayPositions];
        return {positions, positions + copyPlayPositions(voice, positions, kMaxPlayPositions)};
    }
    // Rebinds the sounding voices to an edited zone array.
    virtual void updateZones(bool reassign, const SampleZone* zones, int count) = 0;

    // The engine points the random draws at its own generator.
    void setNoiseGenerator(NoiseGenerator* generator) noexcept { noise = generator != nullptr ? generator : &ownNoise; }

    bool fixedZones = true;

  protected:
    NoiseGenerator& randomSource() noexcept { return *noise; }

  private:
    NoiseGenerator ownNoise;
    NoiseGenerator* noise = &ownNoise;
};
} // namespace Tarq
