#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// The cycle length a wavetable WAV file declares in its "clm " chunk ("<!>2048 ..."), or 0 when it declares
// none.
int readWavetableFrameLength(const juce::File& file);
} // namespace Tarq
