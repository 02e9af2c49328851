/*
 * Gives the oscillator slots their samples and answers questions about key zones and note names.
 * prepareOscillatorSample has the sample file read for a slot or, when an earlier slot already
 * holds the same name, leaves just the name in the later one. shareLoadedSamples then copies
 * tables and audio into such slots, so it has to run after the loads are finished. The key map and
 * note name functions keep no state of their own.
 */
#include "engine/OS.h"

#include "foundation/Preferences.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <atomic>

using namespace Tarq;

namespace
{
bool sameName(const char* a, const char* b)
{
    return textFromField(a, 128).equalsIgnoreCase(textFromField(b, 128));
}
} // namespace

// True means that the file was read for this slot. False covers a refused index or name, a name
// left for shareLoadedSamples, and a failed read; the failed read alone raises contentErrorCount.
bool OS::prepareOscillatorSample(int n, const char* name)
{
    if (n < 0 || n >= kNumOscillators || name == nullptr || !isSafeSampleName(name))
        return false;
    auto& slot = oscillators[n];
    // Only a slot that holds the name now can lend its data: a released slot has no name.
    for (int j = 0; j < n; ++j)
    {
        if (!oscillators[j].syntheticGenerator && sameName(oscillators[j].sampleName, name))
        {
            // Filled from slot j once its load has finished.
            copyStringZeroed(slot.sampleName, name, ORVEL_OSCILLATOR::kNameSize);
            // Loader jobs of earlier slots count on the same counter meanwhile.
            sampleLoadProgress.fetch_add(2, std::memory_order_relaxed);
            return false;
        }
    }
    slot.oscillatorIndex = n;
    if (!slot.syntheticGenerator)
        copyStringZeroed(slot.sampleName, name, ORVEL_OSCILLATOR::kNameSize);
    if (!readSampleFile || !readSampleFile(slot, name))
    {
        ++contentErrorCount;
        return false;
    }
    sampleLoadProgress.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void OS::shareLoadedSamples()
{
    for (int n = 1; n < kNumOscillators; ++n)
    {
        auto& slot = oscillators[n];
        if (slot.syntheticGenerator || slot.sampleName[0] == 0)
            continue;
        // The lowest slot with the name is the source: with one name in slots 0, 2 and 5, both 2
        // and 5 copy from 0.
        for (int j = 0; j < n; ++j)
        {
            const auto& source = oscillators[j];
            if (source.syntheticGenerator || !sameName(source.sampleName, slot.sampleName))
                continue;
            slot.variationCount = source.variationCount;
            slot.variationTable = source.variationTable;
            slot.zoneCounts = source.zoneCounts;
            slot.zones = source.zones;
            slot.audio = source.audio;
            slot.rebuildKeyMap(source);
            break;
        }
    }
}

void OS::resetVariationCounters() noexcept
{
    for (auto& slot : oscillators)
        slot.holdTimer = slot.currentVariation = slot.sampleShift = 0;
}


// Example with 10, 13, 20 and 22: keys 10 to 12 get 1/4, 2/4 and 3/4, keys 13 to 20 get 1, keys 21
// and 22 get 2/3 and 1/3, and the rest get 0.
void OS::computeKeyZoneMap(float (&map)[128], i32 start, i32 fullStart, i32 fullEnd, i32 end) noexcept
{
    for (i32 k = 0; k < std::min(start, 128); ++k)
        map[k] = 0.0f;
    for (i32 k = std::max(fullStart, 0); k <= std::min(fullEnd, 127); ++k)
        map[k] = 1.0f;
    for (i32 k = std::max(std::min(end, 127) + 1, 0); k <= 127; ++k)
        map[k] = 0.0f;
    if (fullStart > start)
    {
        const i32 n = fullStart - start;
        // The step size comes from the unclipped length, so a fade that begins below key 0 keeps
        // its slope and just loses the keys outside the map.
        for (i32 j = 0; j < n; ++j)
            if (start + j >= 0 && start + j <= 127)
                map[start + j] = f32(j + 1) / f32(n + 1);
    }
    if (end > fullEnd)
    {
        const i32 m = end - fullEnd;
        for (i32 j = 0; j < m; ++j)
            if (end - j >= 0 && end - j <= 127)
                map[end - j] = f32(j + 1) / f32(m + 1);
    }
}

std::vector<EnabledKeyZone> OS::getEnabledKeyZones() const
{
    const auto& zoneTable = currentPreset->keyZones;
    const int count = std::min(int(i8(zoneTable.count)), kNumKeyZones);
    std::vector<EnabledKeyZone> zones;
    for (int z = 0; z < count; ++z)
        if (zoneTable.zones[z].enable != 0)
            zones.push_back({zoneTable.zones[z].low, zoneTable.zones[z].high, u8(z)});
    // Widest zones come first; the stable sort keeps zones of equal width in table order.
    std::stable_sort(zones.begin(), zones.end(), [](const EnabledKeyZone& a, const EnabledKeyZone& b) {
        return int(a.high) - int(a.low) > int(b.high) - int(b.low);
    });
    return zones;
}

juce::String OS::getNoteName(int note) const
{
    return juce::MidiMessage::getMidiNoteName(note, true, true, loadShared(preferences->midiMiddleC));
}

juce::String OS::getNoteNamesMenuString() const
{
    juce::StringArray entries;
    for (int note = 0; note < 128; ++note)
    {
        entries.add(getNoteName(note));
        if (note % 12 == 11 && note != 127)
            entries.add("^");
    }
    return entries.joinIntoString("|");
}
