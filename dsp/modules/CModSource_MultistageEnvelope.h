#pragma once

#include "dsp/modules/EnvelopeVoiceSource.h"
#include "state/records/LayerRecords.h"

namespace Tarq
{
// A drawn breakpoint envelope of up to 128 points with curves, an optional loop and a free or synced time axis.
class CModSource_MultistageEnvelope : public EnvelopeVoiceSource<MULTISTAGE_ENV_PRESET, 2>
{
  public:
    CModSource_MultistageEnvelope() { init(); }

    void tick(int voice) noexcept override;

    static const LfoSyncTable& getLfoSyncLengths() noexcept { return lfoSyncLengths(); }
};
} // namespace Tarq
