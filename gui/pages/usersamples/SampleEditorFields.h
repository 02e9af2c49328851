#pragma once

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
} // namespace Tarq
