/*
 * Pins the lookup tables between modulation source indices and their names. Texts are found by
 * index, with -1 for "no source", while the name lookups ignore letter case and give -1 for an
 * unknown name.
 */
#include "foundation/ModulationSourceTables.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tarq;

TEST(ModulationSourceTables, TextsAndNameMaps)
{
    const auto& texts = globalModSourceTexts();
    EXPECT_STREQ(texts.at(-1), "-");
    EXPECT_STREQ(texts.at(28), "follow01");
    EXPECT_STREQ(texts.at(13), "cc23");
    EXPECT_STREQ(texts.at(21), "au8");
    // Counts cannot be negative, so a zero sum means that none of the four indices exists.
    EXPECT_EQ(texts.count(2) + texts.count(4) + texts.count(45) + texts.count(46), 0u);
    EXPECT_EQ(texts.size(), 46u);

    EXPECT_EQ(layerModSourceIndices().size(), 17u);
    EXPECT_EQ(findLayerModSource("LFO1"), 10);
    EXPECT_EQ(findLayerModSource("lfo1"), 10);
    EXPECT_EQ(findLayerModSource("FUNC5"), 16);
    EXPECT_EQ(findLayerModSource("env9"), -1);
    EXPECT_EQ(findFxGroupModulator("lfo2"), 1);
    // zlib's CRC-32 of "lfo1".
    EXPECT_EQ(modSourceNameKey("LFO1"), 0xAF555767u);
}
