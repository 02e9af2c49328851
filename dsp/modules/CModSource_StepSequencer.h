#pragma once

#include "dsp/modules/EnvelopeVoiceSource.h"
#include "state/records/LayerRecords.h"

namespace Tarq
{
// A tempo-synced sequence of up to 32 steps with a shaped glide between neighbouring steps.
class CModSource_StepSequencer : public EnvelopeVoiceSource<STEPSEQUENCER_PRESET, 3>
{
  public:
    CModSource_StepSequencer() { init(); }

    void tick(int voice) noexcept override;
};
} // namespace Tarq
