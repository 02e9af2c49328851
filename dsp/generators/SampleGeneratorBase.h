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
    // The voice's play positions in frames (allocates: for the editor's views).
    virtual std::vector<i32> getPlayPositions(int voice) = 0;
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
