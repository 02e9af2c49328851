/*
 * Checks the contents of the shared tables: preset categories, modulation sources, default texts
 * and folders, and the name tables for one layer and one effect group. The tests read the instance
 * that sharedTables() returns and must leave it unchanged, since other tests use it too. The last
 * one builds a second instance and compares a sample of its names with the shared one.
 */
#include "tables/ParameterLayout.h"
#include "tables/PresetCategories.h"
#include "tables/SharedTables.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tarq;

// A prefix is a known two-character code in exact case followed by a blank. Nothing has to follow
// the blank, so "PD " passes while "PD" fails.
TEST(SharedTables, CategoryPrefixesNeedAKnownCodeAndABlank)
{
    const std::pair<const char*, bool> cases[] = {
        {"LD Lead", true}, {"-- Unknown", true}, {"PD ", true},   {"PD", false},      {"PDx Lead", false},
        {"ZZ Lead", false}, {"ld Lead", false},  {"", false},     {"--Lead", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(hasCategoryPrefix(name), expected) << name;
}

TEST(SharedTables, ModulationSourceTables)
{
    const auto& t = sharedTables();
    EXPECT_EQ(t.modSourceRows.size(), 52u);
    EXPECT_EQ(t.modSourceNames.size(), 46u);
    EXPECT_EQ(t.modSourceNames.at(-1), juce::String("-")) << "the first marker row wins";
    // These ids have no entry at all, so the check counts them; at() would throw.
    for (const i32 id : {2, 4, 45, 46})
        EXPECT_EQ(t.modSourceNames.count(id), 0u) << id;
    // The spots pin both ends of the numbered runs: follow01 to follow16 take ids 28 to 43, cc16
    // to cc23 take 6 to 13, and au1 to au8 take 14 to 21.
    const std::pair<i32, const char*> spots[] = {{0, "---"},        {1, "mod wheel"}, {5, "pitch bend"},
                                                 {24, "macro1"},    {48, "LFO4"},     {28, "follow01"},
                                                 {43, "follow16"},  {44, "fm:main"},  {6, "cc16"},
                                                 {13, "cc23"},      {14, "au1"},      {21, "au8"}};
    for (const auto& [id, text] : spots)
        EXPECT_EQ(t.modSourceNames.at(id), juce::String(text)) << id;
    EXPECT_EQ(t.layerModSourceIndexByName.size(), 17u);
    EXPECT_EQ(t.fxGroupLfoIndexByName.size(), 2u);
}

TEST(SharedTables, CategoriesAndKeywords)
{
    const auto& t = sharedTables();
    ASSERT_EQ(t.presetCategories.size(), 28);
    EXPECT_EQ(t.presetCategories[0], juce::String("-- Unknown"));
    EXPECT_EQ(t.presetCategories[27], juce::String("WW Woodwinds"));
    EXPECT_EQ(t.presetCategoryCode(3), juce::String("BA"));
    // Index 28 is one past the last category and gives an empty code.
    EXPECT_EQ(t.presetCategoryCode(28), juce::String());
    EXPECT_TRUE(hasCategoryPrefix("BA Deep Sub"));
    EXPECT_FALSE(hasCategoryPrefix("BAD Preset"));
    EXPECT_FALSE(hasCategoryPrefix("XX Unknown code"));

    EXPECT_EQ(t.categoryLayerKeywords.size(), 17u);
    EXPECT_EQ(t.categoryLayerKeywords.at("DL"), juce::String("drums"));
    EXPECT_EQ(t.categoryLayerKeywords.at("DR"), juce::String("drums"));
    // These 11 codes have no keyword, which leaves 28 - 11 = 17 entries.
    for (const char* code : {"--", "AT", "CL", "LP", "MA", "OC", "RD", "SC", "SQ", "TG", "WW"})
        EXPECT_EQ(t.categoryLayerKeywords.count(code), 0u) << code;
}

TEST(SharedTables, TextsAndFolders)
{
    auto& t = sharedTables();
    EXPECT_TRUE(t.defaultContentRoot.endsWith("/Tarq/orvel"));
    EXPECT_TRUE(juce::File(t.defaultContentRoot).isAChildOf(juce::File(juce::SystemStats::getEnvironmentVariable("ORVEL_HOME", {}))))
        << "folders come from the configured home";
    EXPECT_EQ(t.layoutKey, juce::String("o5"));
    EXPECT_EQ(t.productTag, juce::String("o5"));
    EXPECT_EQ(t.envelopeCurveStroke.thickness, 2.0f);
    EXPECT_TRUE(t.defaultExpansionIconSvg.contains("viewBox=\"0 0 128 128\""));
    EXPECT_TRUE(t.layerKeywordTokens.startsWith("|-|claps|"));

}

TEST(SharedTables, RelativeNameTablesCoverOneLayerAndOneGroup)
{
    const auto& t = sharedTables();
    // A layer's stride is 119 parameters of its own plus 64 * 74 for its oscillators, 4855 in all.
    // A group's is 130 plus 5 inserts of 158, which makes 920.
    EXPECT_EQ(t.layerModDestIdByName.size(), std::size_t(ParameterLayout::kLayerStride));
    EXPECT_EQ(t.fxGroupModDestIdByName.size(), std::size_t(ParameterLayout::kFxGroupStride));
}

TEST(SharedTables, AFreshBuildGivesTheSameTables)
{
    const SharedTables fresh;
    const auto& names = fresh.parameterNames;
    ASSERT_EQ(names.size(), 98093u);
    // The step of 997 picks 99 ids from 0 to 97706, which spreads the comparison over the blocks
    // without reading every name.
    for (i32 id = 0; id < ParameterLayout::kNumParameters; id += 997)
        EXPECT_STREQ(names.nameOf(id), sharedTables().parameterNames.nameOf(id));
}
} // namespace
