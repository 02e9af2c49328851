/*
 * Sets up, repairs and registers the plain records of a user sample, which are stored byte for
 * byte. The defaults start from zeroed memory, so reserved bytes have a known value too.
 * clampCounts brings counts, indices and ranges within the fixed arrays, and registerChunks
 * settles the chunk names and their order.
 */
#include "state/records/UserSampleRecords.h"

#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cstring>

namespace Tarq
{
juce::String SAMPLE_PRESET::getSourceName() const
{
    return textFromField(sourceName, sizeof(sourceName));
}

void SAMPLE_PRESET::setSourceName(const juce::String& name) noexcept
{
    // The whole field is stored, so clearing it first keeps the tail of a longer earlier name out
    // of the file.
    std::memset(sourceName, 0, sizeof(sourceName));
    // The size includes the terminator, which leaves at most 259 bytes of UTF-8 text.
    name.copyToUTF8(sourceName, sizeof(sourceName));
}

void SAMPLE_PRESET::setDisplayName(const juce::String& name) noexcept
{
    std::memset(displayName, 0, sizeof(displayName));
    name.copyToUTF8(displayName, sizeof(displayName));
}

void UserSampleRecords::setDefaults(IMPORT_PRESET& import) noexcept
{
    std::memset(&import, 0, sizeof(import));
    import.loopMode = 1;
    import.crossfade = 1;
    import.detectRoot = 1;
    import.firstRoot = 21;
    import.crossfadePercent = 5;
    import.loopAttack = 30.0f;
    import.endSensitivity = 100.0f;
    std::strcpy(import.destination, "User Samples");
    import.beatSensitivity = 50.0f;
    import.count = 8;
}

void UserSampleRecords::setEmptyZone(SAMPLE_PRESET& zone) noexcept
{
    std::memset(&zone, 0, sizeof(zone));
    // The low ends stay 0, so an empty zone spans every key and velocity; zeroes alone would cover
    // only key 0.
    zone.highKey = 127;
    zone.highVelocity = 127;
    zone.enabled = 1;
}

void UserSampleRecords::setDefaults() noexcept
{
    std::memset(this, 0, sizeof(*this));
    props.version = kVersion;
    props.editorState8 = 1;
    // Zero would be a valid zone index here, so "none" has to be written explicitly.
    props.secondZone = 0xFFFF;
    props.selectedSource = -1;
    props.viewStart = props.viewEnd = -1.0;
    std::strcpy(props.libraryName, "User Samples");
    props.editorState96 = 64;
    props.editorState100[0] = 1000.0f;
    props.editorState100[1] = 1.0f;
    props.editorState100[2] = 1000.0f;
    props.editorState100[3] = 1.0f;
    setDefaults(import);
    midiExport = {36, 96, 4, 4, 6, 64};
    for (auto& v : variations)
        for (auto& z : v.zones)
            setEmptyZone(z);
    wavetable.cycleLength = -1;
    wavetable.inputCycles = -1;
    wavetable.outputCycles = -1;
}

namespace
{
// MIDI ranges: both ends within 0..127 and the low end never above the high one, which keeps its place.
void clampRange(u8& low, u8& high) noexcept
{
    // The high end is limited first because it then bounds the low one: low 100 with high 60
    // becomes 60 and 60, low 200 with high 255 becomes 127 and 127.
    high = std::min<u8>(high, 127);
    low = std::min(low, high);
}
} // namespace

void UserSampleRecords::clampCounts() noexcept
{
    props.variationCount = u8(std::min<int>(props.variationCount, kMaxVariations));
    props.currentVariation = u8(std::min<int>(props.currentVariation, kMaxVariations - 1));
    props.libraryName[sizeof(props.libraryName) - 1] = 0;
    import.destination[sizeof(import.destination) - 1] = 0;
    for (auto& v : variations)
    {
        v.prop.zoneCount = u16(std::min<int>(v.prop.zoneCount, kMaxZones));
        for (auto& z : v.zones)
        {
            z.sourceName[sizeof(z.sourceName) - 1] = 0;
            z.displayName[sizeof(z.displayName) - 1] = 0;
            clampRange(z.lowKey, z.highKey);
            clampRange(z.lowVelocity, z.highVelocity);
        }
    }
    // Indexing here relies on currentVariation and every zoneCount having been clamped above.
    const int zones = variations[props.currentVariation].prop.zoneCount;
    // With 5 zones a stored 9 becomes 4; with no zones the index falls to 0, so it can equal the
    // count.
    if (props.currentZone >= zones) props.currentZone = u16(std::max(0, zones - 1));
    if (props.secondZone != 0xFFFF && props.secondZone >= zones) props.secondZone = 0xFFFF;
    // A sample opens on its current zone, shown whole.
    props.selectedSource = -1;
    props.viewStart = props.viewEnd = -1.0;
}

void UserSampleRecords::registerChunks(TolvenChunkList& chunks)
{
    chunks.addChunk(props, "PROP");
    chunks.addChunk(import, "IMPORT");
    chunks.addChunk(midiExport, "MIDI");
    chunks.addChunk(wavetable, "WT");
    for (int v = 0; v < kMaxVariations; ++v)
    {
        chunks.addChunk(variations[v].prop, "VPROP%d", v);
        // All 192 zones are registered whatever zoneCount says, from V0SAMP0 to V15SAMP191.
        for (int z = 0; z < kMaxZones; ++z)
            chunks.addChunk(variations[v].zones[z], "V%dSAMP%d", v, z);
    }
}
} // namespace Tarq
