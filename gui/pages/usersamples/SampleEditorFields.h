#pragma once

#include "state/records/UserSampleRecords.h"

namespace Tarq
{
// The view flags of a user sample's properties that the record keeps in its editor bytes (naming them in the
// record would rebuild every user of it; the file layout is the same either way).
inline u8& fullKeyboardFlag(PROP_PRESET& props) noexcept { return props.editorState6[1]; }
inline u8& lockCrossfadeFlag(PROP_PRESET& props) noexcept { return props.editorState6[0]; }
} // namespace Tarq
