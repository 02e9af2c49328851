#include "engine/Microtuning.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Tarq;

TEST(EmbeddedResources, LookupByIdentifier)
{
    int size = -1;
    const char* data = BinaryData::getNamedResource("Just_Intonation_scl", size);
    ASSERT_NE(data, nullptr);
    EXPECT_GT(size, 0);
    EXPECT_EQ(data[size], 0) << "text resources end in a zero byte";
    EXPECT_TRUE(juce::String(data).contains("5/4"));

    for (const char* name : {"no_such_resource", "", "Just Intonation.scl"})
    {
        size = -1;
        EXPECT_EQ(BinaryData::getNamedResource(name, size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
    }
    size = -1;
    EXPECT_EQ(BinaryData::getNamedResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(EmbeddedResources, IdentifiersFollowTheFileNames)
{
    ASSERT_GT(BinaryData::namedResourceListSize, 0);
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String file = BinaryData::originalFilenames[i];
        const auto expected = file.replaceCharacters(" .", "__").retainCharacters(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
        EXPECT_EQ(juce::String(BinaryData::namedResourceList[i]), expected);
    }
}

TEST(EmbeddedResources, EveryBuiltInScaleTunes)
{
    int scales = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (!juce::String(BinaryData::originalFilenames[i]).endsWith(".scl"))
            continue;
        int size = 0;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        ASSERT_NE(data, nullptr);
        juce::StringArray lines;
        lines.addLines(juce::String::fromUTF8(data, size));
        float table[128];
        ASSERT_TRUE(buildMicrotuningTable(lines, 60, table)) << BinaryData::originalFilenames[i];
        EXPECT_FLOAT_EQ(table[60], 60.0f) << BinaryData::originalFilenames[i];
        ++scales;
    }
    EXPECT_EQ(scales, 28);

    int size = 0;
    const char* just = BinaryData::getNamedResource("Just_Intonation_scl", size);
    juce::StringArray lines;
    lines.addLines(juce::String::fromUTF8(just, size));
    float table[128];
    ASSERT_TRUE(buildMicrotuningTable(lines, 60, table));
    EXPECT_NEAR(table[64] - 60.0f, 3.8631f, 1e-3f) << "a pure major third, 386.3 cents";
    EXPECT_NEAR(table[72] - 60.0f, 12.0f, 1e-4f);
}

TEST(EmbeddedResources, BuiltInScalesHaveTheirPitchCountsAndPeriods)
{
    struct Case
    {
        const char* resource;
        int pitches;
        const char* period;
    } cases[] = {
        {"Bulgarian_Bagpipe_scl", 9, "1193.00000"},  {"Chopi_Xylophone_scl", 14, "5020/1269"},
        {"Indian_Raga_Bhairavi_scl", 8, "2/1"},      {"Indian_Raga_Kafi_scl", 12, "2/1"},
        {"Indian_Shrutis_scl", 22, "2/1"},           {"Indonesian_Pelog_scl", 12, "1215.00000"},
        {"Indonesian_Slendro_scl", 12, "1208.00000"}, {"Japanese_Hirajoshi_scl", 12, "2/1"},
        {"Macedonian_Bagpipe_scl", 11, "1412.00000"}, {"Maqam_Saba_scl", 12, "2/1"},
        {"Scottish_Bagpipe_scl", 7, "2/1"},          {"Thai_Ranat_scl", 7, "1200.00000"},
        {"Zimbabwe_Mbira_scl", 36, "3629.00000"},
    };
    for (const auto& c : cases)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource(c.resource, size);
        ASSERT_NE(data, nullptr) << c.resource;
        juce::StringArray lines;
        lines.addLines(juce::String::fromUTF8(data, size));
        lines.removeEmptyStrings();
        juce::StringArray values;
        for (const auto& line : lines)
            if (!line.startsWith("!"))
                values.add(line.trim());
        ASSERT_GE(values.size(), 2) << c.resource;
        EXPECT_EQ(values[1].getIntValue(), c.pitches) << c.resource;
        EXPECT_EQ(values.size() - 2, c.pitches) << c.resource;
        EXPECT_EQ(values[values.size() - 1], c.period) << c.resource;
    }
}
