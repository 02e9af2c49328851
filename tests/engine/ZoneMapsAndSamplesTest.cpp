// Key-zone gain maps, enabled zones, sample-slot key maps and sample sharing while a preset loads.
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Preferences.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tarq;

namespace
{
// Every entry starts at -1, a value no gain can have, so a key that computeKeyZoneMap left
// unwritten would fail the checks for 0 or for the range 0 to 1 instead of passing by chance.
std::vector<float> zoneMap(int start, int fullStart, int fullEnd, int end)
{
    float map[128];
    std::fill(std::begin(map), std::end(map), -1.0f);
    OS::computeKeyZoneMap(map, start, fullStart, fullEnd, end);
    return {std::begin(map), std::end(map)};
}

// A slot with one variation whose zones cover the given key ranges.
void giveZones(ORVEL_OSCILLATOR& slot, std::initializer_list<std::pair<int, int>> ranges)
{
    slot.setVariationCount(1);
    int z = 0;
    for (const auto& [lo, hi] : ranges)
    {
        slot.zones[size_t(z)].lowKey = u8(lo);
        slot.zones[size_t(z)].highKey = u8(hi);
        slot.zones[size_t(z)].index = z;
        ++z;
    }
    // The ranges and their count go in before the key map is rebuilt; a zone changed after that
    // needs another rebuild to show up in zoneForKey.
    slot.zoneCounts[0] = z;
    slot.rebuildKeyMap(slot);
}
} // namespace

TEST(KeyZoneMap, FadesAndLimits)
{
    // With start equal to full start and full end equal to end there is no fade: both border keys,
    // 40 and 60, are at full gain and their neighbours at 0.
    auto m = zoneMap(40, 40, 60, 60);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(m[size_t(k)], k >= 40 && k <= 60 ? 1.0f : 0.0f) << k;

    // The outer limits still sound, as a fade counts one step more than its keys. Fading in from
    // 38 to 40 gives 1/3, 2/3, then 1; fading out after 60 towards 63 gives 3/4, 2/4, 1/4, then 0
    // at key 64.
    m = zoneMap(38, 40, 60, 63);
    EXPECT_FLOAT_EQ(m[37], 0.0f);
    EXPECT_FLOAT_EQ(m[38], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(m[39], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(m[61], 0.75f);
    EXPECT_FLOAT_EQ(m[62], 0.5f);
    EXPECT_FLOAT_EQ(m[63], 0.25f);
    EXPECT_FLOAT_EQ(m[64], 0.0f);

    // Both limits lie outside the keyboard. By the same steps key 127 would get (141 - 127) / 121,
    // about 0.12: the fade keeps its slope and is cut at the last key, not squeezed to end there.
    m = zoneMap(-10, 0, 20, 140);
    EXPECT_EQ(m[0], 1.0f) << "fade entries below 0 are skipped";
    EXPECT_GT(m[127], 0.0f);
    EXPECT_LT(m[127], 1.0f);
    for (float v : m)
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
}

TEST(KeyZones, EnabledZonesWidestFirst)
{
    OrvelAudioProcessor p;
    auto& zones = p.getEngine().preset.keyZones;
    std::memset(&zones, 0, sizeof(zones));
    zones.count = 3;
    // Zone 1 is as wide as zone 2 but its first field is 0, so it is left out. The order 2, 0 in
    // the result comes from the width, 128 keys before 13, and not from the index.
    zones.zones[0] = {1, 60, 72};
    zones.zones[1] = {0, 0, 127};
    zones.zones[2] = {1, 0, 127};
    const auto list = p.getEngine().getEnabledKeyZones();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 2);
    EXPECT_EQ(list[1].index, 0);
    zones.count = 0xF0; // a negative count from a file
    EXPECT_TRUE(p.getEngine().getEnabledKeyZones().empty());
}

TEST(SampleSlot, KeyMapFollowsZonesStaysInRangeAndCopiesOwnIt)
{
    // The source lives on the heap so that it can be destroyed before its copy is used.
    auto source = std::make_unique<ORVEL_OSCILLATOR>();
    // The ranges overlap on purpose: key 65 lies in zones 0 and 1, key 125 in zones 0 and 3. Zone
    // 2 lies wholly past the 128 entries of the map, and zone 3 only partly.
    giveZones(*source, {{0, 127}, {60, 72}, {200, 255}, {120, 250}});
    EXPECT_EQ(source->keyMap.size(), 128u);
    EXPECT_EQ(source->zoneForKey(0, 10)->index, 0);
    EXPECT_EQ(source->zoneForKey(0, 65)->index, 1) << "a later zone overrides an earlier one";
    EXPECT_EQ(source->zoneForKey(0, 125)->index, 3) << "keys past 127 from a file are cut, not written";
    EXPECT_EQ(source->zoneForKey(0, 128), nullptr);

    ORVEL_OSCILLATOR copy;
    copy = *source;
    // With the source gone, a key map copied as it was would point into freed zones. Comparing
    // addresses below shows that the copy's map was made to refer to its own.
    source.reset();
    ASSERT_EQ(copy.keyMap.size(), 128u);
    EXPECT_EQ(copy.zoneForKey(0, 65), &copy.zones[1]) << "the copy's map points into its own zones";
}

TEST(SampleSharing, OneReadPerNameAndCopiesForTheRest)
{
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    int reads = 0;
    // Takes the place of reading from disk. The count goes up before the name is looked at, so a
    // failed read counts too; the shared pointer gives the audio an identity that can be compared
    // after sharing.
    e.readSampleFile = [&](ORVEL_OSCILLATOR& slot, const char* name) {
        ++reads;
        if (std::strcmp(name, "Broken") == 0)
            return false;
        giveZones(slot, {{0, 63}, {64, 127}});
        slot.audio = std::make_shared<int>(1);
        return true;
    };
    // Slots 0 and 1 differ only in case, slots 3 and 4 not at all. Slot 3 is marked synthetic
    // below, so it has no samples to offer and slot 4 must read its own.
    std::strcpy(e.preset.oscNames[0].name, "Pad");
    std::strcpy(e.preset.oscNames[1].name, "pad");
    std::strcpy(e.preset.oscNames[2].name, "Broken");
    std::strcpy(e.preset.oscNames[3].name, "Lead");
    std::strcpy(e.preset.oscNames[4].name, "Lead");
    e.oscillators[0].syntheticGenerator = false; // the init patch's saw no longer sits in slot 0
    e.oscillators[3].syntheticGenerator = true;
    e.sampleLoadProgress = 0;
    e.contentErrorCount = 0;

    EXPECT_TRUE(e.prepareOscillatorSample(0, "Pad"));
    EXPECT_FALSE(e.prepareOscillatorSample(1, "pad")) << "same name in another case: no second read";
    EXPECT_EQ(e.sampleLoadProgress.load(), 3);
    EXPECT_FALSE(e.prepareOscillatorSample(2, "Broken"));
    EXPECT_EQ(e.contentErrorCount, 1);
    EXPECT_TRUE(e.prepareOscillatorSample(4, "Lead")) << "its namesake is a synthetic generator";
    // The three reads are Pad, Broken and Lead; slot 1 caused none.
    EXPECT_EQ(reads, 3);

    // A skipped slot gets its zones and audio only here, so sharing has to come after the slots
    // are prepared.
    e.shareLoadedSamples();
    EXPECT_EQ(e.oscillators[1].variationCount, 1);
    EXPECT_EQ(e.oscillators[1].audio, e.oscillators[0].audio) << "the audio is shared, not read twice";
    // Key 70 falls in the second range, 64 to 127, and the zone found is slot 1's own although the
    // audio is shared.
    EXPECT_EQ(e.oscillators[1].zoneForKey(0, 70), &e.oscillators[1].zones[1]);
    EXPECT_EQ(e.oscillators[0].variationCount, 1) << "slot 0 keeps its own";

    e.oscillators[1].currentVariation = 5;
    e.resetVariationCounters();
    EXPECT_EQ(e.oscillators[1].currentVariation, 0);
}

TEST(NoteNames, MiddleCFollowsThePreference)
{
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    // The checks that follow are EXPECT and not ASSERT, so a failing one still reaches the line
    // that puts the preference back.
    const auto saved = e.preferences->midiMiddleC;
    e.preferences->midiMiddleC = 3;
    EXPECT_EQ(e.getNoteName(60), "C3");
    EXPECT_EQ(e.getNoteName(61), "C#3");
    const auto menu = juce::StringArray::fromTokens(e.getNoteNamesMenuString(), "|", "");
    // 128 names fall into ten full octaves and a rest of eight, with a "^" between neighbouring
    // groups: ten separators, the first at index 12 after twelve names.
    EXPECT_EQ(menu.size(), 128 + 10);
    EXPECT_EQ(menu[12], "^");
    EXPECT_EQ(menu[menu.size() - 1], e.getNoteName(127));
    e.preferences->midiMiddleC = saved;
}

TEST(NoteControlledEffects, KeyTriggeredGlitchTakesTheLowestOctave)
{
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    EXPECT_FALSE(e.anyFxChainNoteControlled());
    e.preset.fxGroups[6].chain.glitch.midiTrigger = 1;
    EXPECT_TRUE(e.anyFxChainNoteControlled());
    // The range is keys 0 to 11; -1, as a caller may pass for no note, must not count as inside
    // it.
    EXPECT_TRUE(e.isNoteInFxTriggerRange(11));
    EXPECT_FALSE(e.isNoteInFxTriggerRange(12));
    EXPECT_FALSE(e.isNoteInFxTriggerRange(-1));
}
