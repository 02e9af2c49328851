/*
 * Saves and loads one oscillator slot as a scrambled chunk file. encode and decode both fill their
 * list through addChunks, so they agree on the content: one chunk for type 6, none for other
 * types. decode reads into a local FMPreset and stores it only after the stream has been accepted.
 */
#include "state/presets/OscillatorPresets.h"

#include "state/StateHeaders.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"

namespace Tarq::OscillatorPresets
{
using namespace ComponentPresetIO;

namespace
{
constexpr int kFmType = 6;

// fm is a separate argument so that encode can bind the stored settings and decode its local copy.
void addChunks(OS_PRESET& preset, int slot, TolvenChunkList& list, FMPreset& fm)
{
    if (preset.osc[slot].type == kFmType) list.addChunk(fm, "OSC_FM");
}
} // namespace

juce::String typePrefix(int type)
{
    return juce::String(getOscillatorTypeShortName(type));
}

juce::String filePatterns()
{
    juce::StringArray patterns;
    for (int type = 0; type < kNumOscillatorTypes; ++type)
        patterns.add("*." + typePrefix(type).toLowerCase());
    return patterns.joinIntoString(";");
}

juce::MemoryBlock encode(OS_PRESET& preset, int slot)
{
    TolvenChunkList list;
    addChunks(preset, slot, list, preset.fm[slot]);
    return buildFile(kHeader, list);
}

bool write(OS_PRESET& preset, int slot, const juce::File& file)
{
    // encode indexes the preset's arrays without a check, so the range is tested here.
    if (slot < 0 || slot >= kNumOscillators) return false;
    const auto block = encode(preset, slot);
    return writeAside(file, block.getData(), block.getSize());
}

LoadResult decode(OS_PRESET& preset, int slot, const juce::MemoryBlock& data)
{
    if (slot < 0 || slot >= kNumOscillators ||
        !StateHeaders::isOscillator50Header(static_cast<const u8*>(data.getData()), data.getSize()))
        return LoadResult::failure("fx_unknown_format");
    auto stream = unscrambledStream(data, kHeader);
    if (!stream.has_value()) return LoadResult::failure("fx_unknown_format");
    // Values absent from the file take their defaults; a damaged file changes nothing.
    FMPreset fm = preset.fm[slot];
    // The slot's current type decides, not the file. For other types fm stays an unchanged copy,
    // and storing it back alters nothing.
    if (preset.osc[slot].type == kFmType) setFMPresetDefaults(fm);
    TolvenChunkList list;
    addChunks(preset, slot, list, fm);
    list.read({static_cast<const u8*>(stream->getData()), stream->getSize()});
    preset.fm[slot] = fm;
    return LoadResult::success();
}

} // namespace Tarq::OscillatorPresets
