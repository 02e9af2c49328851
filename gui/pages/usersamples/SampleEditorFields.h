#pragma once

#include "content/samples/SampleEditorEngine.h"
#include "state/records/UserSampleRecords.h"

namespace Tarq
{
// The view flags of a user sample's properties that the record keeps in its editor bytes (naming them in the
// record would rebuild every user of it; the file layout is the same either way).
inline u8& fullKeyboardFlag(PROP_PRESET& props) noexcept { return props.editorState6[1]; }
inline u8& lockCrossfadeFlag(PROP_PRESET& props) noexcept { return props.editorState6[0]; }
// On by default (the record's defaults set it): the display follows the zone that sounds.
inline u8& followPlayheadFlag(PROP_PRESET& props) noexcept { return reinterpret_cast<u8*>(&props.editorState8)[0]; }
// The impulse dialog's "Trim Silence" choice, kept with the import options.
inline u8& trimSilenceFlag(IMPORT_PRESET& options) noexcept { return options.reserved92; }

// Every zone of the used variations but the edited one: where the lock-crossfade flag spreads a crossfade edit.
template <typename Edit> void forEveryOtherZone(SampleEditorEngine& engine, const SAMPLE_PRESET& edited, Edit&& edit)
{
    const int variations = std::min<int>(engine.getProps().variationCount, UserSampleRecords::kMaxVariations);
    for (int v = 0; v < variations; ++v)
        for (int i = 0; i < std::min<int>(engine.getVariation(v).prop.zoneCount, UserSampleRecords::kMaxZones); ++i)
            if (auto& other = engine.getZone(v, i); &other != &edited) edit(other);
}
} // namespace Tarq
