#pragma once

#include "state/presets/ComponentPresetIO.h"
#include "state/records/PresetRecords.h"

namespace Tarq
{
class StoredState;
}

// Arpeggiator presets (".ova"): settings, step pattern and sequencer pattern of one layer (0..15) or of the
// preset level (-1). Six generations are read; the current one is written.
namespace Tarq::ArpPresets
{
using ComponentPresetIO::LoadResult;

constexpr const char* kHeader = "ORVEL4.0 ArpPres";
// Far above the three chunks of the current generation (about 8 KB); a larger length field is refused.
constexpr juce::uint32 kMaxStreamSize = 1024 * 1024;

// The arpeggiator word keystream (from byte 20 of the file; scrambling and unscrambling are the same).
void applyWordKeystream(const char* header16, juce::MemoryBlock& file);

juce::MemoryBlock encode(OS_PRESET& preset, int level);
bool write(OS_PRESET& preset, int level, const juce::File& file);

// Picks the decoder by the header and reads into the stored state's edit buffer through its arpeggiator chunk
// list; the caller holds the engine lock. A file that cannot be read completely changes nothing and is
// refused with "arp_unknown_format".
LoadResult decode(StoredState& engine, int level, const juce::MemoryBlock& data);
} // namespace Tarq::ArpPresets
