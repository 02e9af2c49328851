/*
 * Tests name lookups for modulation sources: turning a bipolar name into its plain form in place,
 * finding out whether an LFO feeds one of the slots, and mapping a name to a group LFO. LFO
 * indices count from 0 although the names count from 1, and case doesn't matter.
 */
#include "state/conversion/ModSourceNames.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tarq;

TEST(ModSourceNames, BipolarNamesBecomePlainWithTheRestOfTheFieldCleared)
{
    struct Case
    {
        const char* stored;
        bool converted;
        const char* after;
    };
    // The whole name has to match, so biLFO1x stays although it begins with a known name.
    const Case cases[] = {{"biLFO1", true, "LFO1"},  {"BIenv3", true, "env3"}, {"bikey", true, "key"},
                          {"biStep2", true, "step2"}, {"biLFO1x", false, "biLFO1x"}, {"LFO2", false, "LFO2"},
                          {"", false, ""}};
    for (const auto& c : cases)
    {
        char field[16];
        // The z filler shows whether the bytes behind the terminator are cleared on conversion and
        // left alone otherwise.
        std::memset(field, 'z', sizeof field);
        std::memcpy(field, c.stored, std::strlen(c.stored) + 1);
        char before[16];
        std::memcpy(before, field, 16);
        EXPECT_EQ(convertBipolarSourceName(field), c.converted) << c.stored;
        EXPECT_STREQ(field, c.after);
        if (c.converted)
            for (size_t i = std::strlen(c.after); i < 16; ++i)
                EXPECT_EQ(field[i], 0) << c.stored;
        else
            EXPECT_EQ(std::memcmp(field, before, 16), 0) << c.stored;
    }
}

TEST(ModSourceNames, LfoUseIsASubstringTestOverTheSlots)
{
    char slots[3][36] = {};
    std::strcpy(slots[0], "env1");
    std::strcpy(slots[2], "biLFO1");
    EXPECT_TRUE(isLfoModulationSource(0, slots, 3));
    EXPECT_FALSE(isLfoModulationSource(1, slots, 3));
    EXPECT_FALSE(isLfoModulationSource(0, slots, 2));
    EXPECT_FALSE(isLfoModulationSource(0, slots, 0));
    EXPECT_FALSE(isLfoModulationSource(0, slots, -1));
    // A source field without a terminator is read within its 16 bytes only.
    std::memset(slots[1], 'x', 36);
    // Byte 16 is the first one past the source field, so a match here would mean that the search
    // ran on into the rest of the slot.
    std::memcpy(slots[1] + 16, "lfo2", 4);
    EXPECT_FALSE(isLfoModulationSource(1, slots, 2));
}

TEST(ModSourceNames, FxGroupSources)
{
    EXPECT_EQ(findFxGroupModSource("LFO1"), 0);
    EXPECT_EQ(findFxGroupModSource("lfo2"), 1);
    EXPECT_EQ(findFxGroupModSource("Lfo2"), 1);
    EXPECT_EQ(findFxGroupModSource("LFO3"), -1);
    EXPECT_EQ(findFxGroupModSource(""), -1);
    EXPECT_EQ(findFxGroupModSource(nullptr), -1);
}
