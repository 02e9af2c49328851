/*
 * Checks the slider's mapping between travel and value, its texts and its keys, and the toggle's
 * glide. The mapping tests centre on sticky values, which take up a stretch of travel while the
 * remaining travel is shared out over the range. Most checks call the conversion methods directly,
 * so no window or mouse is needed; the toggle test is the exception and puts a component on the
 * desktop.
 */
#include "gui/toolkit/controls/IOSToggle.h"
#include "gui/toolkit/controls/SliderEx.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using Tarq::SliderEx;

namespace
{
struct MappingCase
{
    double min, max;
    std::vector<double> sticky;
    double width;
    double proportion, value; // proportion → value, and value → proportion where exact
};
} // namespace

TEST(SliderExTravel, StickyValuesHoldTheirStretchOfTravel)
{
    SliderEx s;
    s.setRange(0.0, 127.0, 0.0);
    s.setSnapValue(64.0, 0.15);
    const auto& map = s.getSnapMap();
    // The four points are the two ends plus the start and end of the stretch that holds 64. The
    // width 0.15 leaves 0.85 of the travel for the range, so the stretch starts at 64 / 127 × 0.85
    // = 0.428346 and ends 0.15 later.
    ASSERT_EQ(map.size(), 4u);
    EXPECT_NEAR(map[1].first, 0.428346, 1e-6);
    EXPECT_NEAR(map[2].first, 0.578346, 1e-6);
    for (double p = 0.4284; p < 0.5783; p += 0.01)
        EXPECT_DOUBLE_EQ(s.proportionOfLengthToValue(p), 64.0) << p;
    // Many positions give 64, so the way back picks the middle of the stretch: 0.428346 + 0.075.
    EXPECT_NEAR(s.valueToProportionOfLength(64.0), 0.503346, 1e-6);
    // Below the sticky value the travel is compressed: 0.2 / 0.85 × 127 = 29.88.
    EXPECT_NEAR(s.proportionOfLengthToValue(0.2), 29.88, 0.01);
    EXPECT_DOUBLE_EQ(s.proportionOfLengthToValue(0.0), 0.0);
    EXPECT_DOUBLE_EQ(s.proportionOfLengthToValue(1.0), 127.0);
}

TEST(SliderExTravel, MappingTableHasNoNaNAndRoundTrips)
{
    // In the first row 0 lies halfway through the range, so its stretch begins at 0.5 × 0.9 =
    // 0.45, the position being tried. Two sticky values of 0.05 also leave 0.9 of the travel.
    const MappingCase cases[] = {
        {-1.0, 1.0, {0.0}, 0.1, 0.45, 0.0},
        {-1.0, 1.0, {0.0}, 0.1, 0.0, -1.0},
        {-1.0, 1.0, {0.0}, 0.1, 1.0, 1.0},
        {0.0, 127.0, {}, 0.15, 0.5, 63.5},
        {0.0, 10.0, {2.0, 8.0}, 0.05, 1.0, 10.0},
    };
    for (const auto& c : cases)
    {
        SliderEx s;
        s.setRange(c.min, c.max, 0.0);
        // An empty list skips this call, so that row tests the slider without sticky values.
        if (!c.sticky.empty()) s.setSnapValues(juce::Array<double>(c.sticky.data(), int(c.sticky.size())), c.width);
        EXPECT_NEAR(s.proportionOfLengthToValue(c.proportion), c.value, 1e-9);
        for (double p = 0.0; p <= 1.0; p += 0.01)
        {
            const double v = s.proportionOfLengthToValue(p);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            // The result is checked for its range and not against p, because positions inside a
            // held stretch all come back as its middle.
            const double back = s.valueToProportionOfLength(v);
            ASSERT_TRUE(std::isfinite(back));
            ASSERT_GE(back, 0.0);
            ASSERT_LE(back, 1.0);
        }
    }
}

TEST(SliderExTravel, ZeroRangeAndNaNNeverLeakOut)
{
    SliderEx s;
    s.setRange(5.0, 5.0, 0.0);
    s.setSnapValue(5.0, 0.15);
    // With equal limits a plain (value - min) / (max - min) would be 0 / 0. Even a NaN position
    // has to give the one possible value, 5.
    for (double p : {0.0, 0.3, 1.0, std::nan("")})
    {
        EXPECT_TRUE(std::isfinite(s.proportionOfLengthToValue(p)));
        EXPECT_DOUBLE_EQ(s.proportionOfLengthToValue(p), 5.0);
    }
    EXPECT_TRUE(std::isfinite(s.valueToProportionOfLength(5.0)));
    SliderEx plain;
    plain.setRange(3.0, 3.0, 0.0);
    EXPECT_TRUE(std::isfinite(plain.valueToProportionOfLength(3.0)));
    EXPECT_TRUE(std::isfinite(plain.valueToProportionOfLength(std::nan(""))));
}

TEST(SliderExTravel, RangeChangeRebuildsTheMap)
{
    SliderEx s;
    s.setRange(0.0, 127.0, 0.0);
    s.setSnapValue(10.0, 0.1);
    // Changing the range must recompute the points set up before it. A map left over from 0 to 127
    // would put 10 at about 0.121 instead of 0.5.
    s.setRange(0.0, 20.0, 0.0);
    EXPECT_NEAR(s.valueToProportionOfLength(10.0), 0.5, 1e-9); // (10 × 0.9 / 20) + 0.05
    EXPECT_DOUBLE_EQ(s.getSnapMap().back().second, 20.0);
}

TEST(SliderExTexts, NumberAndValueTexts)
{
    SliderEx s;
    s.setRange(-12.0, 12.0, 1.0);
    EXPECT_EQ(s.getTextFromValue(3.0), "+3");
    EXPECT_EQ(s.getTextFromValue(0.0), "0");
    EXPECT_EQ(s.getTextFromValue(-3.0), "-3");
    s.setTextValueSuffix(" dB");
    EXPECT_EQ(s.getTextFromValue(3.0), "+3 dB");
    s.valueTexts = {"Off", "On"};
    // The value is cut down to an index, so 1.7 picks entry 1; rounding would give 2, which is
    // past the end. The suffix is not added to these texts, and values outside the list give an
    // empty one.
    EXPECT_EQ(s.getTextFromValue(1.7), "On");
    EXPECT_EQ(s.getTextFromValue(5.0), "");
    EXPECT_EQ(s.getTextFromValue(-1.0), "");
    EXPECT_EQ(s.getTextFromValue(std::nan("")), "");
}

TEST(SliderExTexts, TypedValuesAcceptADecimalComma)
{
    SliderEx s;
    s.setRange(0.0, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(s.getValueFromText("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(s.getValueFromText("2.25"), 2.25);
    EXPECT_DOUBLE_EQ(s.getValueFromText("1.000,5"), 1.0); // reaches the framework parser unchanged
    EXPECT_TRUE(std::isfinite(s.getValueFromText("garbage")));
    EXPECT_TRUE(std::isfinite(s.getValueFromText("")));
}

TEST(SliderExKeys, ArrowsPagesHomeEndAndReturn)
{
    SliderEx s;
    s.setRange(0.0, 127.0, 1.0);
    s.setValue(10.0);
    s.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_DOUBLE_EQ(s.getValue(), 11.0);
    s.keyPressed(juce::KeyPress(juce::KeyPress::pageUpKey));
    // A page is ten steps of the interval: 11 goes to 21, and two pages down then lead to 1.
    EXPECT_DOUBLE_EQ(s.getValue(), 21.0);
    s.keyPressed(juce::KeyPress(juce::KeyPress::pageDownKey));
    s.keyPressed(juce::KeyPress(juce::KeyPress::pageDownKey));
    EXPECT_DOUBLE_EQ(s.getValue(), 1.0);
    s.keyPressed(juce::KeyPress(juce::KeyPress::endKey));
    EXPECT_DOUBLE_EQ(s.getValue(), 127.0);
    s.keyPressed(juce::KeyPress(juce::KeyPress::homeKey));
    EXPECT_DOUBLE_EQ(s.getValue(), 0.0);
    s.setSnapValue(64.0, 0.15);
    // Return goes to the snap value.
    s.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_DOUBLE_EQ(s.getValue(), 64.0);
    EXPECT_FALSE(s.keyPressed(juce::KeyPress('a')));

    SliderEx continuous;
    continuous.setRange(0.0, 1.0, 0.0);
    continuous.setValue(0.5);
    continuous.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    // Without an interval one step is a twentieth of the range. The page step that follows would
    // pass 1.0 and stops at the maximum.
    EXPECT_NEAR(continuous.getValue(), 0.55, 1e-9);
    continuous.keyPressed(juce::KeyPress(juce::KeyPress::pageUpKey));
    EXPECT_DOUBLE_EQ(continuous.getValue(), 1.0);

    SliderEx disabled;
    disabled.setEnabled(false);
    disabled.setValue(10.0);
    EXPECT_FALSE(disabled.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_DOUBLE_EQ(disabled.getValue(), 10.0);
}

TEST(IOSToggle, JumpsWhenHiddenAndGlidesInFiveTicksWhenShowing)
{
    Tarq::IOSToggle hidden("t");
    hidden.setToggleState(true, juce::dontSendNotification);
    EXPECT_FLOAT_EQ(hidden.knobPosition, 1.0f);
    EXPECT_FALSE(hidden.isGliding());

    juce::Component window;
    window.setBounds(0, 0, 100, 40);
    // The glide needs a component that is really showing, which takes a visible parent on the
    // desktop.
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    Tarq::IOSToggle shown("s");
    shown.setBounds(0, 0, 40, 20);
    window.addAndMakeVisible(shown);
    shown.setToggleState(true, juce::dontSendNotification);
    ASSERT_TRUE(shown.isGliding());
    for (float expected : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f})
    {
        // The ticks are called by hand, so the test does not depend on timer speed. Each one moves
        // the knob by 0.2.
        shown.timerCallback();
        EXPECT_NEAR(shown.knobPosition, expected, 1e-5f);
    }
    EXPECT_FALSE(shown.isGliding());
    window.removeFromDesktop();
}
