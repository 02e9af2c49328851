/*
 * Checks the table that gives a preset its sixteen layer names, and the helpers that turn stored
 * values into display text and back. The table test writes comma-separated lines, a preset key
 * followed by the names, and looks keys up through one LayerNames object. The text tests call free
 * functions directly and need no file.
 */
#include "foundation/LayerNames.h"
#include "foundation/ValueTexts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
juce::String line(const juce::String& key, const juce::StringArray& names)
{
    return key + "," + names.joinIntoString(",");
}

// Pads the list with "pads" up to sixteen names, so index 0 tells the entries apart and index 15
// shows that the last field was read.
juce::StringArray sixteen(const juce::String& first)
{
    juce::StringArray names{first};
    while (names.size() < 16)
        names.add("pads");
    return names;
}
} // namespace

TEST(LayerNames, ReadsTheContentsTableExactly)
{
    const test::ScopedHome home("layer-names");
    LayerNames names;
    // The same object is asked again after the file is written, so a failed lookup must not be
    // remembered as final.
    EXPECT_FALSE(names.getLayerNames("Any/Preset").has_value()) << "no file";

    auto extra = sixteen("bass");
    extra.add("ignored");
    auto tooFew = sixteen("bass");
    // Leaves fifteen names, which with the key makes 16 fields, one short of the 17 a line needs.
    tooFew.remove(15);
    const juce::StringArray lines{line("Pack/Lead One", sixteen("Bass")),
                                  "",
                                  "   ",
                                  line("\"Pack/Comma, Name\"", sixteen("bells")),
                                  line("Pack/Extra", extra),
                                  line("Pack/Short", tooFew),
                                  line("Pack/Twice", sixteen("kick")),
                                  line("Pack/Twice", sixteen("snare"))};
    LayerNames::file().getParentDirectory().createDirectory();
    LayerNames::file().replaceWithText(lines.joinIntoString("\n"));

    const auto lead = names.getLayerNames("Pack/Lead One");
    ASSERT_TRUE(lead.has_value());
    // "Bass" is not the known name "bass", so the first slot falls back to its numbered name.
    EXPECT_EQ((*lead)[0], "layer1") << "names compare with their letter case";
    EXPECT_EQ((*lead)[15], "pads");
    EXPECT_EQ((*names.getLayerNames("Pack/Comma, Name"))[0], "bells") << "a quoted key keeps its comma";
    EXPECT_EQ((*names.getLayerNames("Pack/Extra"))[0], "bass") << "fields after the 17th are ignored";
    EXPECT_FALSE(names.getLayerNames("Pack/Short").has_value()) << "16 fields are too few";
    EXPECT_EQ((*names.getLayerNames("Pack/Twice"))[0], "snare") << "a later line replaces an earlier one";
}

TEST(ValueTexts, DisplayNames)
{
    EXPECT_EQ(getLayerDisplayName("LAYER3"), "Layer3");
    EXPECT_EQ(getLayerDisplayName("hihats"), "Hi-Hats");
    EXPECT_EQ(getLayerDisplayName("Bells"), "Bells");
    EXPECT_EQ(getLayerDisplayName("Pad Stack"), "Pad Stack");
    EXPECT_EQ(getFXGroupDisplayName("fxgrp16"), "FXGrp16");
    EXPECT_EQ(getFXGroupDisplayName("layer1"), "layer1");
    EXPECT_EQ(getLayerGroupName("main"), "arp");
    EXPECT_EQ(getLayerGroupName("layer12"), "layer");
    // Unlike the display names above, the group lookup minds letter case and returns an unknown
    // name as it came.
    EXPECT_EQ(getLayerGroupName("Layer12"), "Layer12");
    EXPECT_EQ(LayerNames::makeChoices().size(), 27);
    EXPECT_EQ(LayerNames::makeChoices()[26], "vocal");
}

TEST(ValueTexts, NumbersTimesAndRates)
{
    // The fraction is cut first: -0.7 becomes 0, which shows as "C", and 12.9 becomes 12, not 13.
    EXPECT_EQ(formatSignedInteger(-0.7), "C");
    EXPECT_EQ(formatSignedInteger(12.9), "+12");
    EXPECT_EQ(formatSignedInteger(-3.0), "-3");
    EXPECT_EQ(parseIntegerText("12 st"), 12.0);
    EXPECT_EQ(parseIntegerText("x"), 0.0);

    EXPECT_EQ(formatSyncOrTime(false, 0), "1 ms");
    EXPECT_EQ(formatSyncOrTime(false, 25), "985 ms");
    EXPECT_EQ(formatSyncOrTime(false, 127), "5.0 s");
    EXPECT_EQ(formatSyncOrTime(true, 0), "1/32");
    EXPECT_EQ(formatSyncOrTime(true, 127), "1/1 D");
    // The text is rounded to a tenth of a second, so the parsed value is compared with a
    // tolerance.
    EXPECT_NEAR(parseSyncOrTime("5.0 s", false), 127.0, 0.01);

    const double v = parseSyncOrTime("1/4 T", true);
    EXPECT_EQ(formatSyncOrTime(true, v), "1/4 T");
    EXPECT_NE(formatSyncOrTime(true, v - 1), "1/4 T") << "the smallest value with that text";
    EXPECT_EQ(parseSyncOrTime("1/3", true), 0.0);

    EXPECT_EQ(getStringHash(""), 0xEF46DB3751D8E999ull);
    EXPECT_NE(getStringHash("retro"), getStringHash("Retro"));
}
