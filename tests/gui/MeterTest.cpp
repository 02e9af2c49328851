/*
 * Checks the level displays without a window: the tests feed in levels and explicit times, then
 * read back the public proportion and peak. Bar values pass through a curve or a rounding step
 * before they are stored, so the expected numbers are those of the drawn bar and not of the input.
 * Widgets made by an LCD group are checked for name, parent and colour, and the group and meters
 * are then painted at awkward sizes.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/toolkit/controls/GUI_IndicatorBar.h"
#include "gui/toolkit/controls/GUI_LCD.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DecibelBar, DisplayCurveAndTimedFall)
{
    EXPECT_FLOAT_EQ(Tarq::GUI_DecibelBar::displayCurve(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Tarq::GUI_DecibelBar::displayCurve(0.001f), 0.0f);
    // An input of 0.0316 is about -30 dB, halfway between 0.001 (-60 dB) and 1.0 (0 dB). The
    // result is 0.375 and not 0.5, so the curve is not linear in decibels.
    EXPECT_NEAR(Tarq::GUI_DecibelBar::displayCurve(0.0316f), 0.375f, 0.002f);
    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY})
        EXPECT_TRUE(std::isfinite(Tarq::GUI_DecibelBar::displayCurve(bad)));

    Tarq::GUI_DecibelBar bar;
    bar.setBounds(0, 0, 100, 10);
    bar.update(1.0f, 10.0);
    // Puts the peak's start on the same made-up clock as the updates, so its hold is counted from
    // 10.0.
    bar.peakTime = 10.0;
    EXPECT_FLOAT_EQ(bar.proportion, 1.0f);
    for (int i = 1; i <= 5; ++i)
        bar.update(std::nullopt, 10.0 + 0.1 * i);
    // Half a second takes the bar from 1.0 to 0.5. The tolerance is a sixteenth of a pixel on a
    // bar 100 wide: 1 / (16 * 100).
    EXPECT_NEAR(bar.proportion, 0.5f, 1.0f / 1600.0f);
    EXPECT_FLOAT_EQ(bar.peak, 1.0f); // still held
    for (int i = 6; i <= 15; ++i)
        bar.update(std::nullopt, 10.0 + 0.1 * i);
    EXPECT_LT(bar.peak, 1.0f);
    EXPECT_FLOAT_EQ(bar.proportion, 0.0f);
}

TEST(IndicatorBar, QuantisesToSixteenthsAndIgnoresNoSize)
{
    Tarq::GUI_IndicatorBar bar;
    bar.setProportion(0.5f); // no size yet: nothing
    EXPECT_FLOAT_EQ(bar.proportion, 0.0f);
    bar.setBounds(0, 0, 100, 8);
    bar.setProportion(0.5f);
    EXPECT_FLOAT_EQ(bar.proportion * 100.0f, 50.0f);
    // 0.00031 * 100 pixels * 16 is 0.496 of a step, which gives zero steps.
    bar.setProportion(0.00031f);
    EXPECT_FLOAT_EQ(bar.proportion, 0.0f);
    bar.setProportion(std::nanf(""));
    EXPECT_FLOAT_EQ(bar.proportion, 0.0f);
    bar.setProportion(7.0f);
    EXPECT_FLOAT_EQ(bar.proportion, 1.0f);
    EXPECT_FLOAT_EQ(bar.peak, 0.0f); // hold -1: no peak
}

TEST(LCDWidgets, GroupOwnsWhatItCreatesAndEverythingPaints)
{
    Tarq::GUI_LCD_Group group("info", 0x200000d);
    group.setColour(0x2000004, juce::Colours::white);
    auto* label = group.addLabel("Root");
    EXPECT_EQ(label->getParentComponent(), &group);
    EXPECT_EQ(label->getName(), "RootL");
    auto* editor = group.addTextEditor("Volume");
    EXPECT_EQ(editor->getName(), "VolumeL");
    EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId), juce::Colours::white);
    auto* button = group.addButton("Mode");
    auto* number = group.addNumberSlider("Root", 0, 127);
    EXPECT_EQ(number->getName(), "RootL");
    EXPECT_EQ(number->getMaximum(), 127.0);
    Tarq::GUI_LevelMeter meter;
    Tarq::GUI_DecibelBar bar;
    bar.vertical = true;
    bar.cornerSize = 3.0f;
    for (const auto& r : GuiTest::oddSizes)
    {
        for (juce::Component* c : std::initializer_list<juce::Component*>{&group, label, button, editor, &meter, &bar})
            c->setBounds(r);
        meter.setLevel(0.5f);
        bar.setLevel(2.0f);
        for (juce::Component* c : std::initializer_list<juce::Component*>{&group, &meter, &bar})
            GuiTest::paintToImage(*c);
    }
    meter.setEnabled(false);
    GuiTest::paintToImage(meter);
}
