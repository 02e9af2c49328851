/*
 * Writes arpeggiator presets and reads several generations of them back into one layer or the
 * preset level. Writing collects three named chunks, compresses the stream and scrambles it.
 * Reading picks a branch by header, undoes that generation's scrambling and renames the records
 * after the target level, because the engine's chunk list finds its destination by name. The
 * renaming is what lets a preset saved from one layer load into another. Data without a header is
 * copied field by field instead.
 */
#include "state/presets/ArpPresets.h"

#include "state/BlockDescrambler.h"
#include "state/StateHeaders.h"
#include "state/StoredState.h"
#include "state/records/PresetDefaults.h"

#include <cstring>

namespace Tarq::ArpPresets
{
namespace
{
using namespace ComponentPresetIO;

struct LevelNames
{
    juce::String settings, pattern, sequence, combined;
};

// A layer is written as one hex digit, so layer 10 gives "LAYA_ARP_PAR". That makes exactly 12
// characters, the full width of a record's name field.
LevelNames namesOf(int level)
{
    if (level < 0) return {"PRST_ARP_PAR", "PRST_ARP_PAT", "PRESET_SEQ", "PRESET_ARP"};
    const auto hex = juce::String::toHexString(level).toUpperCase();
    return {"LAY" + hex + "_ARP_PAR", "LAY" + hex + "_ARP_PAT", "LAY" + hex + "_SEQ", "LAY" + hex + "_ARP"};
}

struct Target
{
    ARP_PRESET& arp;
    ARP_PATTERN_PRESET& pattern;
    SEQUENCE_PRESET& sequence;
};

// The level must already be range-checked, as it indexes the layers directly. The result refers to
// the preset's own records, so writing through it changes the preset.
Target targetOf(OS_PRESET& p, int level)
{
    if (level < 0) return {p.arp, p.arpPattern, p.sequence};
    auto& layer = p.layers[level];
    return {layer.arp, layer.arpPattern, layer.sequence};
}

u32 load32(const u8* p) noexcept
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

// Gives the record at `offset` a new 12-byte name; false when it does not lie inside the stream.
bool renameRecordAt(juce::MemoryBlock& stream, size_t offset, const juce::String& name)
{
    // A record header takes 16 bytes: 12 for the name and 4 for the size. A name of 12 bytes fills
    // its field without a terminator; shorter ones are padded with zeros.
    if (offset + 16 > stream.getSize()) return false;
    auto* record = static_cast<u8*>(stream.getData()) + offset;
    std::memset(record, 0, 12);
    std::memcpy(record, name.toRawUTF8(), size_t(std::min(12, int(name.getNumBytesAsUTF8()))));
    return true;
}

// Distance from this record to the next, header included, or 0 when no header fits. The size is
// taken from the data and may lead past the end; renameRecordAt refuses such an offset.
size_t recordSpan(const juce::MemoryBlock& stream, size_t offset)
{
    if (offset + 16 > stream.getSize()) return 0;
    const auto size = load32(static_cast<const u8*>(stream.getData()) + offset + 12);
    return 16 + size_t(TolvenChunkList::paddedSize(size));
}

// Bytes 16-19 give the inflated length; the body from byte 20 is word-scrambled zlib data.
std::optional<juce::MemoryBlock> inflateBody(const juce::MemoryBlock& data, const char* header)
{
    if (data.getSize() <= 20) return std::nullopt;
    const u32 length = load32(static_cast<const u8*>(data.getData()) + 16);
    // The length comes from the file, so it is limited before memory is allocated for it.
    if (length == 0 || length > kMaxStreamSize) return std::nullopt;
    juce::MemoryBlock copy(data);
    // Works on a copy because the keystream changes bytes in place, and has to run before the
    // inflater can read the body.
    applyWordKeystream(header, copy);
    juce::MemoryInputStream packed(static_cast<const u8*>(copy.getData()) + 20, copy.getSize() - 20, false);
    juce::GZIPDecompressorInputStream inflater(&packed, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryBlock stream(length, true);
    // Fewer bytes than announced means a damaged or shortened body, so no partial stream is
    // returned.
    if (inflater.read(stream.getData(), int(length)) != int(length)) return std::nullopt;
    return stream;
}

// A zero first byte means the stream starts with an empty name and has no record to read.
bool isSound(const juce::MemoryBlock& stream)
{
    const std::span<const u8> bytes(static_cast<const u8*>(stream.getData()), stream.getSize());
    return stream.getSize() > 0 && bytes[0] != 0 && TolvenChunkList::isValidStream(bytes);
}

// A stream with the chunk keystream of the given triple header, from byte 16.
std::optional<juce::MemoryBlock> chunkStream(const juce::MemoryBlock& data, const char* tripleHeader)
{
    if (data.getSize() <= 16) return std::nullopt;
    juce::MemoryBlock stream(static_cast<const u8*>(data.getData()) + 16, data.getSize() - 16);
    char padded[16] = {};
    std::memcpy(padded, tripleHeader, strnlen(tripleHeader, 16));
    ComponentPresetKeystream::apply({static_cast<u8*>(stream.getData()), stream.getSize()},
                                    ComponentPresetKeystream::deriveTriple(padded));
    return stream;
}

bool readIntoEngine(StoredState& engine, const juce::MemoryBlock& stream)
{
    if (!isSound(stream)) return false;
    return engine.arpChunks.read({static_cast<const u8*>(stream.getData()), stream.getSize()}) > 0;
}

// The step pattern is not reset here, only the settings and the sequence.
void clearForOldGenerations(Target& t)
{
    std::memset(&t.arp, 0, sizeof(t.arp));
    setSequenceDefaults(t.sequence);
}

// Reads bytes 0 to 40 of r, so the caller must have checked the size. Bytes 0-5 and 40 are
// settings, 8-23 hold one flag per step and 24-39 one further value per step.
bool decodeRaw(Target t, const u8* r)
{
    static constexpr u16 kStepLengths[16] = {11, 16, 21, 32, 43, 48, 53, 64, 75, 80, 85, 96, 107, 112, 117, 128};
    clearForOldGenerations(t);
    auto* arp = reinterpret_cast<u8*>(&t.arp);
    arp[32] = r[0];
    arp[33] = r[1];
    arp[35] = r[2];
    arp[36] = r[3];
    arp[37] = r[4];
    // Widens a signed byte to 16 bits, low byte first: 0xFE is stored as FE FF.
    const auto wide = u16(i16(i8(r[5])));
    arp[42] = u8(wide);
    arp[43] = u8(wide >> 8);
    arp[38] = r[40];
    arp[40] = 2;
    for (int k = 0; k < 16; ++k)
    {
        auto* step = reinterpret_cast<u8*>(&t.pattern.steps[k]);
        step[4] = r[24 + k];
        const u8 flag = r[8 + k];
        // Only a set top bit brings a length. Flag 0xB3 has low bits 3, giving length 32, and
        // middle bits 3, giving 3 - 2 = 1 for byte 2 of the step.
        if ((flag & 0x80) != 0)
        {
            const u16 length = kStepLengths[flag & 15];
            step[0] = u8(length);
            step[1] = u8(length >> 8);
            step[2] = u8(i8(((flag >> 4) & 7) - 2));
        }
    }
    return true;
}
} // namespace

void applyWordKeystream(const char* header16, juce::MemoryBlock& file)
{
    u32 acc = 0x2545F491u;
    for (int i = 0; i < 16; ++i)
    {
        u32 ch = u8(header16[i]);
        // Lower case is folded to upper case, so the case of the header does not affect the key.
        if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
        acc += ch | ch << 9 | ch << 18 | ch << 27;
    }
    auto* bytes = static_cast<u8*>(file.getData());
    // Handles whole words only; one to three bytes left at the end would stay as they are, which
    // is why encode pads the file.
    for (size_t p = 20; p + 4 <= file.getSize(); p += 4)
    {
        // The key depends on the header and position but not on the data, so a second XOR restores
        // the original.
        acc = acc * 1664525u + 1013904223u;
        const u32 w = load32(bytes + p) ^ acc;
        bytes[p] = u8(w);
        bytes[p + 1] = u8(w >> 8);
        bytes[p + 2] = u8(w >> 16);
        bytes[p + 3] = u8(w >> 24);
    }
}

juce::MemoryBlock encode(OS_PRESET& preset, int level)
{
    auto t = targetOf(preset, level);
    const auto names = namesOf(level);
    TolvenChunkList list;
    list.addChunk(t.arp, "%s", names.settings.toRawUTF8());
    list.addChunk(t.pattern, "%s", names.pattern.toRawUTF8());
    list.addChunk(t.sequence, "%s", names.sequence.toRawUTF8());
    // The 16 extra bytes are zero and leave an empty record header at the end.
    juce::MemoryBlock stream(list.getSize() + 16, true);
    list.write({static_cast<u8*>(stream.getData()), stream.getSize()});

    juce::MemoryOutputStream out;
    char header[16] = {};
    std::memcpy(header, kHeader, 16);
    out.write(header, 16);
    out.writeInt(int(stream.getSize()));
    {
        // The inner scope destroys the compressor, which writes out its remaining data before the
        // size is padded below.
        juce::GZIPCompressorOutputStream zlib(out, 9);
        zlib.write(stream.getData(), stream.getSize());
    }
    while (out.getDataSize() % 4 != 0)
        out.writeByte(0);
    auto file = out.getMemoryBlock();
    applyWordKeystream(header, file);
    return file;
}

bool write(OS_PRESET& preset, int level, const juce::File& file)
{
    if (level < -1 || level >= kNumLayers) return false;
    const auto block = encode(preset, level);
    return writeAside(file, block.getData(), block.getSize());
}

LoadResult decode(StoredState& engine, int level, const juce::MemoryBlock& data)
{
    const auto refused = LoadResult::failure("arp_unknown_format");
    if (level < -1 || level >= kNumLayers) return refused;
    const auto* bytes = static_cast<const u8*>(data.getData());
    const auto size = data.getSize();
    const auto names = namesOf(level);
    auto target = targetOf(engine.preset, level);

    if (StateHeaders::isArp40Header(bytes, size) || StateHeaders::isArp3012Header(bytes, size))
    {
        const bool current = StateHeaders::isArp40Header(bytes, size);
        char header[16];
        std::memcpy(header, bytes, 16);
        auto stream = inflateBody(data, header);
        if (!stream.has_value()) return refused;
        size_t offset = 0;
        if (current)
        {
            for (const auto* name : {&names.settings, &names.pattern, &names.sequence})
            {
                // A missing record ends the renaming early; readIntoEngine then judges the stream
                // as it stands.
                if (!renameRecordAt(*stream, offset, *name)) break;
                offset += recordSpan(*stream, offset);
            }
        }
        else if (renameRecordAt(*stream, 0, names.combined))
        {
            renameRecordAt(*stream, recordSpan(*stream, 0), names.sequence);
        }
        return readIntoEngine(engine, *stream) ? LoadResult::success() : refused;
    }
    if (StateHeaders::isArp30Header(bytes, size) || StateHeaders::isArp23Header(bytes, size))
    {
        const bool v30 = StateHeaders::isArp30Header(bytes, size);
        // The key comes from a fixed text for each generation, not from the header in the file.
        auto stream = chunkStream(data, v30 ? "ORVEL3.0 ArpPres" : "ORVEL5.0 FXPrese");
        if (!stream.has_value() || !renameRecordAt(*stream, 0, names.combined)) return refused;
        if (v30) renameRecordAt(*stream, recordSpan(*stream, 0), names.sequence);
        // Older generations clear the settings first; only a stream that will be read may cost them.
        if (!isSound(*stream)) return refused;
        if (!v30) clearForOldGenerations(target);
        return readIntoEngine(engine, *stream) ? LoadResult::success() : refused;
    }
    if (StateHeaders::isArp2Header(bytes, size))
    {
        // The 16-byte header and the first 256 bytes of the descrambled block come before the
        // chunk stream.
        constexpr size_t kStreamAt = 272;
        if (size <= kStreamAt) return refused;
        juce::MemoryBlock copy(data);
        if (!descrambleBlock(static_cast<u8*>(copy.getData()) + 16, u32(size - 16))) return refused;
        juce::MemoryBlock stream(static_cast<const u8*>(copy.getData()) + kStreamAt, size - kStreamAt);
        if (!renameRecordAt(stream, 0, names.combined) || !isSound(stream)) return refused;
        clearForOldGenerations(target);
        return readIntoEngine(engine, stream) ? LoadResult::success() : refused;
    }
    // Comes last because it goes by size alone, so a file with a known header must be matched
    // before it.
    if (StateHeaders::isHeaderlessArp(size)) return decodeRaw(target, bytes) ? LoadResult::success() : refused;
    return refused;
}

} // namespace Tarq::ArpPresets
