/*
 * Stores one trance-gate record as a single named chunk and reads it back. decode works on a copy
 * set to defaults, fills it from a chunk file or a headerless record, puts the file name in and
 * only then assigns it to the caller's gate. A refusal therefore returns before the gate is
 * touched.
 */
#include "state/presets/TranceGatePresets.h"

#include "state/StateHeaders.h"
#include "state/records/PresetDefaults.h"

#include <cstring>

namespace Tarq::TranceGatePresets
{
using namespace ComponentPresetIO;

juce::String chunkNameFor(int group)
{
    // Group 10 gives "FXGA_TG".
    return group == kMainFxGroup ? juce::String("PRESET_TG")
                                 : "FXG" + juce::String::toHexString(group).toUpperCase() + "_TG";
}

juce::MemoryBlock encode(TG_PRESET& gate, int group)
{
    TolvenChunkList list;
    list.addChunk(gate, "%s", chunkNameFor(group).toRawUTF8());
    return buildFile(kHeader, list);
}

bool write(TG_PRESET& gate, int group, const juce::File& file)
{
    const auto block = encode(gate, group);
    return writeAside(file, block.getData(), block.getSize());
}

LoadResult decode(TG_PRESET& gate, int group, const juce::String& fileName, const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const u8*>(data.getData());
    const auto size = data.getSize();
    auto fresh = gate;
    setTranceGateDefaults(fresh);
    if (StateHeaders::isTranceGate23Header(bytes, size))
    {
        auto stream = unscrambledStream(data, kHeader);
        // Renaming needs one whole 16-byte record head.
        if (!stream.has_value() || stream->getSize() < 16) return LoadResult::failure("tg_unknown_format");
        // The stored chunk takes the target's name, so a preset of any group loads into any other.
        auto* head = static_cast<u8*>(stream->getData());
        // Clearing all 12 name bytes first leaves no tail when "PRESET_TG" gives way to a shorter
        // name.
        std::memset(head, 0, 12);
        chunkNameFor(group).copyToUTF8(reinterpret_cast<char*>(head), 12);
        TolvenChunkList list;
        list.addChunk(fresh, "%s", chunkNameFor(group).toRawUTF8());
        if (list.read({static_cast<const u8*>(stream->getData()), stream->getSize()}) == 0)
            return LoadResult::failure("tg_unknown_format");
    }
    else if (StateHeaders::isTranceGate2Header(bytes, size))
    {
        return LoadResult::failure("tg_old_format");
    }
    else if (StateHeaders::isHeaderlessTranceGate(size))
    {
        auto* record = reinterpret_cast<u8*>(&fresh);
        // Source bytes 0 to 3 become enable, stereo, mix and speed.
        std::memcpy(record + 32, bytes, 4);
        record[36] = bytes[4];
        // Turns a small count into a length: 0 gives 8, 3 gives 32.
        record[37] = u8(8 * bytes[5] + 8);
        record[38] = bytes[6];
        // Fills settings[1] to settings[8]. Source byte 7 is skipped; shuffle and settings[0] keep
        // their defaults.
        std::memcpy(record + 41, bytes + 8, 8);
    }
    else
    {
        return LoadResult::failure("tg_unknown_format");
    }
    std::memset(fresh.name, 0, sizeof(fresh.name));
    fileName.copyToUTF8(fresh.name, sizeof(fresh.name));
    gate = fresh;
    return LoadResult::success();
}

} // namespace Tarq::TranceGatePresets
