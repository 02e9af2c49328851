/*
 * Stores one effect or a whole FX group as a scrambled chunk file and reads such files back, older
 * versions included. Encoding binds the records to a TolvenChunkList and passes it to buildFile.
 * Decoding picks the key by header, unscrambles, reads the chunks through an equally built list
 * and then runs convertEffectPresetVersion. A single effect is tried on a scratch copy before the
 * group is read into; a rack is built completely in a copy and assigned at the end.
 */
#include "state/presets/EffectPresets.h"

#include "foundation/TextUtilities.h"
#include "state/BlockDescrambler.h"
#include "state/FxPresetChunkLists.h"
#include "state/FxPresetChunkNames.h"
#include "state/StateHeaders.h"
#include "state/records/PresetDefaults.h"

#include <cmath>
#include <cstring>

namespace Tarq::EffectPresets
{
namespace
{
using namespace ComponentPresetIO;

bool isInsertId(int fxId) noexcept
{
    return fxId == 0 || fxId == 1 || (fxId >= 11 && fxId <= 13);
}

// stream is already unscrambled; version is the code that convertEffectPresetVersion expects.
struct Decoded
{
    juce::MemoryBlock stream;
    int version = 0;
};

// The plain chunk stream of an effect file and its version; empty for an unknown header or a damaged stream.
std::optional<Decoded> decodeEffectFile(const juce::MemoryBlock& data, LoadResult& failure)
{
    const auto* bytes = static_cast<const u8*>(data.getData());
    const auto size = data.getSize();
    // Set before the checks, so each early return below already has its message.
    failure = LoadResult::failure("fx_unknown_format");
    if (StateHeaders::isEffect2Header(bytes, size))
    {
        constexpr size_t kStreamAt = 272;
        // Guarantees at least one stream byte after offset 272 and a length that fits the u32
        // argument of descrambleBlock.
        if (size <= kStreamAt || size - kHeaderSize > 0xFFFFFFFFu) return std::nullopt;
        juce::MemoryBlock copy(data);
        // Descrambling has to start at byte 16 although the chunks start at 272; the 256 bytes
        // between are processed and then dropped.
        auto* body = static_cast<u8*>(copy.getData()) + kHeaderSize;
        if (!descrambleBlock(body, u32(size - kHeaderSize))) return std::nullopt;
        juce::MemoryBlock stream(static_cast<const u8*>(copy.getData()) + kStreamAt, size - kStreamAt);
        if (!TolvenChunkList::isValidStream({static_cast<const u8*>(stream.getData()), stream.getSize()}, true))
            return std::nullopt;
        return Decoded{std::move(stream), 20};
    }
    // Version 2.3 files were written with the 5.0 triple.
    const char* triple = nullptr;
    int version = 0;
    if (StateHeaders::isEffect23Header(bytes, size))
        triple = kEffectHeader, version = 23;
    else if (StateHeaders::isEffect40Header(bytes, size))
        triple = "ORVEL4.0 FXPrese", version = 40;
    else if (StateHeaders::isEffect50Header(bytes, size))
        triple = kEffectHeader, version = 50;
    if (triple == nullptr) return std::nullopt;
    auto stream = unscrambledStream(data, triple);
    if (!stream.has_value()) return std::nullopt;
    return Decoded{std::move(*stream), version};
}

// A zero first byte means the stream opens with its terminating record, so it holds no chunk.
bool streamIsEmpty(const juce::MemoryBlock& stream)
{
    return stream.getSize() == 0 || static_cast<const u8*>(stream.getData())[0] == 0;
}

u8* bytesOf(auto& record) noexcept
{
    return reinterpret_cast<u8*>(&record);
}
} // namespace

juce::String impulseName(const IMPULSE_PRESET& impulse)
{
    // strnlen stops at the field's 128 bytes, so a name that fills it without a terminator is
    // still read within bounds.
    return juce::String::fromUTF8(impulse.name, int(strnlen(impulse.name, sizeof(impulse.name))));
}

juce::MemoryBlock encodeEffectPreset(FX_GROUP_PRESET& group, int fxId, const juce::String& fileName)
{
    TolvenChunkList list;
    FxPresetChunkLists::addSingleEffectChunks(group, list, fxId, fileName);
    return buildFile(kEffectHeader, list, FxPresetChunkNames::withoutIndex);
}

bool saveEffectPreset(FX_GROUP_PRESET& group, int fxId, const juce::File& file)
{
    const auto block = encodeEffectPreset(group, fxId, file.getFileNameWithoutExtension());
    return writeAside(file, block.getData(), block.getSize());
}

LoadResult decodeEffectPreset(FX_GROUP_PRESET& group, int fxId, const juce::String& fileName,
                              const juce::MemoryBlock& data)
{
    LoadResult failure;
    auto decoded = decodeEffectFile(data, failure);
    if (!decoded.has_value()) return failure;
    auto& stream = decoded->stream;
    const std::span<u8> bytes(static_cast<u8*>(stream.getData()), stream.getSize());
    // Has to precede both reads: the file's chunk names carry no slot number, while the lists
    // below are built for this fxId. A negative index means the names stay as they are.
    if (const int index = FxPresetChunkNames::renameIndex(fxId); index >= 0)
        FxPresetChunkNames::addIndexToFXChunkNames(bytes, index);
    TolvenChunkList list;
    FxPresetChunkLists::addSingleEffectChunks(group, list, fxId, fileName);
    // Read into a copy first: a file that holds nothing for this effect is refused untouched.
    auto scratch = std::make_unique<FX_GROUP_PRESET>(group);
    TolvenChunkList scratchList;
    FxPresetChunkLists::addSingleEffectChunks(*scratch, scratchList, fxId, fileName);
    // An empty stream passes this check and counts as a successful load, unlike in
    // decodeRackPreset.
    if (scratchList.read(bytes) == 0 && !streamIsEmpty(stream)) return LoadResult::failure("fx_unknown_format");
    list.read(bytes);
    convertEffectPresetVersion(decoded->version, fxId, group);
    return LoadResult::success();
}

juce::MemoryBlock encodeRackPreset(FX_GROUP_PRESET& group)
{
    TolvenChunkList list;
    FxPresetChunkLists::addWholeGroupChunks(group, list);
    return buildFile(kRackHeader, list);
}

bool writeRackPreset(FX_GROUP_PRESET& group, const juce::File& file)
{
    const auto block = encodeRackPreset(group);
    return writeAside(file, block.getData(), block.getSize());
}

LoadResult decodeRackPreset(FX_GROUP_PRESET& group, const juce::String& fileName, const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const u8*>(data.getData());
    int version = 0;
    const char* triple = nullptr;
    if (StateHeaders::isEffectRack40Header(bytes, data.getSize()))
        triple = "ORVEL4.0 FXRackP", version = 40;
    else if (StateHeaders::isEffectRack50Header(bytes, data.getSize()))
        triple = kRackHeader, version = 50;
    if (triple == nullptr) return LoadResult::failure("fx_unknown_format");
    // A damaged stream must not cost the user the group: nothing is reset unless the file can be read.
    auto stream = unscrambledStream(data, triple);
    // Also refuses a stream without chunks, which would otherwise replace the group with bare
    // defaults.
    if (!stream.has_value() || streamIsEmpty(*stream)) return LoadResult::failure("fx_unknown_format");
    // Starts as a copy of the group because resetFxGroupForRack keeps the hex EQ it finds there.
    auto fresh = std::make_unique<FX_GROUP_PRESET>(group);
    resetFxGroupForRack(*fresh);
    TolvenChunkList list;
    FxPresetChunkLists::addWholeGroupChunks(*fresh, list);
    if (list.read({static_cast<const u8*>(stream->getData()), stream->getSize()}) == 0)
        return LoadResult::failure("fx_unknown_format");
    // Ids without a branch in the conversion change nothing, and the insert ids write the same
    // constants each time. The delay id must pass only once: time 1 becomes 8, and a second pass
    // would make it 57.
    for (int id = 0; id < 24; ++id)
        convertEffectPresetVersion(version, id, *fresh);
    // The chain's name field (bytes 0-63) takes the file name.
    auto* name = reinterpret_cast<char*>(fresh->chain.prop.unused0);
    std::memset(name, 0, sizeof(fresh->chain.prop.unused0));
    fileName.copyToUTF8(name, sizeof(fresh->chain.prop.unused0));
    group = *fresh;
    return LoadResult::success();
}

void convertEffectPresetVersion(int versionCode, int fxId, FX_GROUP_PRESET& group)
{
    auto& chain = group.chain;
    // The impulse branch below ignores this flag and goes by the record's content instead.
    const bool old = versionCode < 50;
    if (fxId == 8 && old)
    {
        static constexpr u8 kTimes[18] = {0, 8, 15, 22, 29, 36, 43, 50, 57, 64, 71, 78, 85, 92, 99, 106, 113, 121};
        auto& time = bytesOf(chain.delay)[3];
        // Maps an old index to the present scale: 5 becomes 36 and 17 becomes 121. Negative values
        // and those above 17 stay.
        if (i8(time) >= 0 && time <= 17) time = kTimes[time];
    }
    else if (isInsertId(fxId) && old)
    {
        for (auto& slot : chain.inserts)
        {
            slot.types[12].values[6] = 0;
            slot.types[12].values[7] = 45;
        }
    }
    else if (fxId == 10)
    {
        auto* impulse = bytesOf(chain.impulse);
        // A non-empty legacyName marks a name still in the old 32-byte field. It moves to the
        // 128-byte name field and the old one is cleared, so a second pass finds nothing to move.
        if (impulse[0] != 0)
        {
            char name[128] = {};
            std::memcpy(name, impulse, strnlen(reinterpret_cast<const char*>(impulse), 127));
            std::memcpy(chain.impulse.name, name, sizeof(chain.impulse.name));
            std::memset(impulse, 0, 32);
        }
    }
    else if (fxId == 15 && old)
    {
        auto* otter = bytesOf(chain.otter);
        for (int k = 0; k < 2; ++k)
        {
            // Multiplying by 257 puts the same byte in both halves: 100 becomes 0x6464. The middle
            // threshold thus fills the low and high thresholds, and the middle ratio fills the low
            // and high ratios.
            const u16 wide = u16(otter[3 + k] * 257);
            otter[11 + 2 * k] = u8(wide);
            otter[12 + 2 * k] = u8(wide >> 8);
        }
        for (int k = 5; k <= 6; ++k)
        {
            // Rescales lowSplit and highSplit logarithmically: 64 gives x = 0.504, y = 0.828 and
            // the stored value 105. 127 gives y just above 1 and is clamped to 127; negative
            // values and 1 to 3 become 0.
            const float x = float(i8(otter[k])) / 127.0f;
            const float y = x > 0.0f ? 0.1f * std::log2(1223.122f * x * x) : -1.0f;
            otter[k] = (x == 0.0f || y < 0.0f) ? 0 : u8(127.0f * std::min(y, 1.0f));
        }
        auto* glitch = bytesOf(chain.glitch);
        // gridX and gridY are replaced as a pair, so 0 and 8 also become 64 and 16.
        if (glitch[36921] == 0 || glitch[36922] == 0)
        {
            glitch[36921] = 64;
            glitch[36922] = 16;
        }
    }
}

void resetFxGroupForRack(FX_GROUP_PRESET& group)
{
    // Saved here and put back below, so that it survives setFxChainDefaults.
    const auto hexEq = group.chain.hexEq;
    std::memset(&group.properties, 0, sizeof(group.properties));
    setFxChainDefaults(group.chain);
    group.chain.hexEq = hexEq;
    for (auto& slot : group.chain.inserts)
    {
        std::memset(&slot, 0, sizeof(slot));
        // Byte 1 of each of the 31 type blocks starts at 127; the memset has zeroed the rest of
        // the slot.
        for (auto& type : slot.types)
            type.values[1] = 127;
    }
    for (auto& lfo : group.lfos)
    {
        std::memset(&lfo, 0, sizeof(lfo));
        // Bytes 6 and 7 are smooth and depth.
        bytesOf(lfo)[6] = 127;
        bytesOf(lfo)[7] = 127;
    }
    for (auto& slot : group.modSlots)
    {
        std::memset(&slot, 0, sizeof(slot));
        // Copies three characters without a terminator and relies on the memset to have cleared
        // any older text.
        std::memcpy(slot.source, "---", 3);
        std::memcpy(slot.destination, "---", 3);
        bytesOf(slot)[33] = 1;
    }
}
} // namespace Tarq::EffectPresets
