/*
 * Builds the start state of an FM record by clearing all 580 bytes and then setting start values
 * on top.
 */
#include "state/records/FMPreset.h"

#include <cstring>

namespace Tarq
{
FMPreset::FMPreset() noexcept
{
    // This has to come first, because it would wipe any value assigned before it.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    Algorithm = 0;
    Oversampling = 1;
    static constexpr std::int8_t levels[4] = {127, 59, 0, 0};
    for (int k = 0; k < 4; ++k)
    {
        auto& o = op[k];
        o.Enabled = 1;
        o.Level = levels[k];
        o.Freqratio = k == 1 ? 200 : 100;
        o.Attack = 1;
        o.Decay = 16;
        o.Release = 32;
        o.Peak = 127;
        o.Sustain = 127;
        o.userHarmonicCodes[0] = 32767;
        o.userHarmonicMagnitudes[0] = 32767;
        o.userHarmonics[0] = 1.0f;
    }
}
} // namespace Tarq
