/*
 * Turns a container file of the library into zones that a tool can read without the engine. A load
 * empties the object, reads the whole file and takes one of two paths: a wavetable becomes a
 * single looped zone, other containers keep their variations and records. The zones hold pointers
 * into audio this object owns, so they stay good only until its next load or its end.
 */
#include "tools/ToolSampleContainer.h"

#include "content/samples/OvsFormat.h"
#include "foundation/ProcessValues.h"

#include <cstring>

namespace Tarq::Tools
{
namespace
{
// Containers in an installed folder are read as current content; the header tells the generation.
constexpr u32 kContentVersion = 0x050212;
} // namespace

ToolSampleContainer::Result ToolSampleContainer::load(const juce::String& folder, const juce::String& stem)
{
    // Emptied first, so a failed load leaves no zones that point at the previous audio.
    variations.clear();
    container = {};
    wavetableSamples.clear();
    const auto file = getLibraryFolder().getChildFile("Samples").getChildFile(folder).getChildFile(stem + ".ovs");
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes) || bytes.getSize() < OvsFormat::kMinimumFileSize)
        return Result::unreadable;

    OvsReadOptions options;
    options.contentVersion = kContentVersion;
    options.sampleName = folder + "/" + stem;
    const auto* data = static_cast<const u8*>(bytes.getData());
    if (stem.startsWithChar('&'))
    {
        auto table = OvsContainerReader::readWavetable(data, bytes.getSize(), options);
        if (!table.ok())
            return Result::corrupt;
        // Moved before the zone takes its pointer, which must address the member's storage.
        wavetableSamples = std::move(table.samples);
        SampleZone zone;
        zone.sampleRate = table.record.sampleRate;
        zone.length = i32(wavetableSamples.size());
        zone.loopStart = i32(table.record.loopStart);
        zone.loopEnd = zone.length;
        zone.rootKey = table.record.rootKey;
        zone.flags = SampleZone::kLoop;
        std::memcpy(zone.name, table.record.name, sizeof(zone.name) - 1);
        zone.data[0] = wavetableSamples.empty() ? nullptr : wavetableSamples.data();
        auto record = table.record;
        // Keeps the record in step with the zone: loop set, stereo cleared, length as decoded.
        record.flags = u8((record.flags | OvsZoneRecord::kLoop) & ~OvsZoneRecord::kStereo);
        record.length = u32(zone.length);
        variations.push_back({{record}, {zone}});
        return Result::ok;
    }

    auto read = OvsContainerReader::read(data, bytes.getSize(), options);
    if (!read.ok())
        return Result::corrupt;
    container = std::move(read.container);
    // Zones are made from the member's variations, not from the local result, which is gone on
    // return.
    for (const auto& v : container.variations)
    {
        Variation out;
        out.records = v.records;
        for (std::size_t z = 0; z < v.records.size(); ++z)
            out.zones.push_back(OvsContainerReader::makeSampleZone(v, z));
        variations.push_back(std::move(out));
    }
    return Result::ok;
}
} // namespace Tarq::Tools
