#pragma once

#include "dsp/generators/SampleZone.h"
#include "foundation/FileUtilities.h"

namespace Tarq::Tools
{
// Writes one decoded zone as a 16-bit PCM WAV file with a sampler chunk (root key, and for a looped zone
// one loop up to the last frame). The path comes from a printf-style format of ours and its arguments; a
// path that does not fit 1,023 characters is refused. True when the whole file was written.
// The zone is passed by pointer: the variable arguments follow it.
bool writeZoneWavFormatted(const char* format, const SampleZone* zone, ...) ORVEL_PRINTF_FORMAT(1, 3);
} // namespace Tarq::Tools
