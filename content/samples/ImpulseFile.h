#pragma once

#include "dsp/effects/ImpulseData.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

namespace Tarq
{
// The ".imp" factory impulse: optional "ORVEL2.5 Sample" header and version, a zone count and a 28-byte zone
// header masked by the impulse name, then the channels in the lossless sample-data code.
namespace ImpulseFile
{
constexpr std::size_t kMinimumSize = 32;
// Stored lengths beyond this, and rates outside what a sample container holds (SampleZone::kMinRate to
// kMaxRate), are forged or damaged: refused before anything is allocated.
constexpr i32 kMaxSeconds = 30;

enum class Status
{
    loaded,
    empty,       // a left channel of size 0: nothing to load
    unsupported, // a newer version or more than one zone: ignored without a message
    corrupt,
    stopped,
};

// Parses a whole file into out (released first). Corrupt files and a stop request are logged at error level.
Status read(const void* data, std::size_t size, const juce::String& impulseName, ImpulseData& out,
            const std::function<bool()>& stopRequested = {});

// One zone, with header; right may be null for a mono impulse.
juce::MemoryBlock write(const juce::String& impulseName, i32 rate, const i16* left, const i16* right, i32 frames);
} // namespace ImpulseFile
} // namespace Tarq
