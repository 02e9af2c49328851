#pragma once

#include "content/samples/OvsContainerReader.h"
#include "content/samples/SampleSlotAudio.h"
#include "engine/OS.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// What every sample-slot loading route shares: its messages and how it gives up or hands over frames.
namespace Tarq::SampleLoad
{
// The loading messages end with the stored name in double quotes.
inline void logError(const char* message, const juce::String& name)
{
    Logging::logMessage(message + ("\"" + name + "\""), LogLevel::error);
}

// The applying thread compares the names of earlier slots while their jobs run: written only on change.
inline void setSlotName(ORVEL_OSCILLATOR& slot, const juce::String& name)
{
    if (std::strncmp(slot.sampleName, name.toRawUTF8(), ORVEL_OSCILLATOR::kNameSize) != 0)
        copyStringZeroed(slot.sampleName, name.toRawUTF8(), ORVEL_OSCILLATOR::kNameSize);
}

inline bool failOutOfMemory(ORVEL_OSCILLATOR& slot, const juce::String& name)
{
    OS::freeSampleZones(slot);
    logError("Out of memory: Can't load ", name);
    slot.loadStatus = OS::kLoadOutOfMemory;
    return false;
}

// Hands decoded variations to the slot: zones, zone counts and key map, and the audio they point into, moved
// so that the zones' addresses stay. Throws std::bad_alloc.
inline void installVariations(ORVEL_OSCILLATOR& slot, std::vector<OvsVariation>& variations, OS::SampleRead& read)
{
    auto audio = std::make_shared<SampleSlotAudio>();
    audio->blocks.reserve(variations.size());
    slot.setVariationCount(int(variations.size()));
    for (std::size_t v = 0; v < variations.size(); ++v)
    {
        const auto& variation = variations[v];
        const std::size_t count = std::min<std::size_t>(variation.records.size(), ORVEL_OSCILLATOR::kZonesPerVariation);
        slot.zoneCounts[v] = i32(count);
        for (std::size_t z = 0; z < count; ++z)
            slot.zones[v * ORVEL_OSCILLATOR::kZonesPerVariation + z] = OvsContainerReader::makeSampleZone(variation, z);
        read.memoryUsed += i64(variation.audio.size() * sizeof(i16));
    }
    for (auto& variation : variations)
        audio->blocks.push_back(std::move(variation.audio));
    slot.audio = std::move(audio);
    slot.rebuildKeyMap(slot);
}

// Gives the frames to the slot's wavetable generator and shares its table with the second one.
inline bool installWavetable(ORVEL_OSCILLATOR& slot, OS::SampleRead& read, const float* data, int frameLength,
                             int frameCount)
{
    if (slot.wavetableMain == nullptr || frameLength < 1 ||
        !slot.wavetableMain->loadWavetable(data, frameLength, frameCount))
    {
        slot.loadStatus = OS::kLoadCorrupt;
        return false;
    }
    read.memoryUsed += i64(slot.wavetableMain->getWavetableMemorySize());
    if (slot.wavetableOctave != nullptr) slot.wavetableOctave->setWavetable(slot.wavetableMain->getWavetable());
    return true;
}
} // namespace Tarq::SampleLoad
