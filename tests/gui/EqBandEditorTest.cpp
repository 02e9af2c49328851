/*
 * Checks how an equaliser band maps to a position in the drawing area and back, and how mouse
 * input reaches the band records. The first test calls static functions on plain values; the
 * second binds records to controls through a registry, hands the controls mouse events directly
 * and reads the results from the records. Binding comes before the events, and each control is
 * unbound before the test ends.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/layer/GUI_EqControl.h"
#include "gui/pages/layer/GUI_HexEQControl.h"

#include <gtest/gtest.h>

#include <cmath>

using Tarq::GUI_EqBandsControl;
using Mods = juce::ModifierKeys;

TEST(EqBandEditor, PlacingReadingBackAndQStepsStayInRange)
{
    const auto centre = GUI_EqBandsControl::bandCentre({1, 5, 440, 0, 63}, 300, 200);
    EXPECT_NEAR(centre.x, 300.0f * 0.4622222f + 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(centre.y, 100.0f);
    for (Tarq::i16 freq : {Tarq::i16(0), Tarq::i16(-300), Tarq::i16(32767)}) // damaged bands still sit on the scale
    {
        const auto p = GUI_EqBandsControl::bandCentre({1, 5, freq, 9999, 63}, 300, 200);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << freq;
    }
    struct Case
    {
        juce::Point<int> at;
        int freq, gain;
    };
    // Positions outside the 300 by 200 area are held to its edges, with gain 240 (24 dB) at the
    // top. Q drops from 2000 to its limit 1024, though no position carries it.
    for (auto c : {Case{{-50, -50}, 20, 240}, Case{{400, 300}, 18000, -240}, Case{{0, 100}, 20, 0}})
    {
        EQ_BAND band{1, 5, 1000, 0, 2000};
        GUI_EqBandsControl::readBack(band, c.at, 300, 200);
        EXPECT_EQ(band.freq, c.freq);
        EXPECT_EQ(band.gain, c.gain);
        EXPECT_EQ(band.q, 1024);
    }
    // A step up from 0 must still move by one, and a value already beyond 1024 comes back to it.
    EXPECT_EQ(GUI_EqBandsControl::stepQ(0, 1.0f), 1);
    EXPECT_EQ(GUI_EqBandsControl::stepQ(1024, 1.0f), 1024);
    EXPECT_EQ(GUI_EqBandsControl::stepQ(0, -1.0f), 0);
    EXPECT_EQ(GUI_EqBandsControl::stepQ(5000, 1.0f), 1024);
}

TEST(EqBandEditor, BoundControlsShowEnabledBandsAndWriteThroughTheRegistry)
{
    Tarq::TolvenDirectMemory registry;
    HEX_EQ_PRESET record{};
    for (int i = 0; i < 6; ++i)
        record.bands[i] = {Tarq::u8(i == 2 ? 0 : 1), 5, Tarq::i16(100 * (i + 1)), 0, 180};
    record.bands[4].freq = 0; // damaged
    Tarq::GUI_HexEQControl hex(registry);
    hex.setBounds(0, 0, 300, 200);
    registry.bind(hex, &record, Tarq::TolvenDirectMemory::typeCustom | Tarq::u32(sizeof(record)));
    int visible = 0;
    for (int i = 0; i < 6; ++i)
        visible += hex.getDot(i).isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 5);
    record.bands[2].enable = 1;
    // The record was changed directly, so the control has to be told to read it again.
    registry.updateComponent(&hex);
    EXPECT_TRUE(hex.getDot(2).isVisible());

    int reported = -2;
    hex.onHover = [&](int band) { reported = band; };
    auto& dot = hex.getDot(1);
    const auto start = dot.getBounds().getCentre().toFloat();
    // Both p and start are in the control's coordinates; the dot's position is subtracted at each
    // call, because dragging moves the dot.
    auto event = [&](juce::Point<float> p, int clicks = 1) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p - dot.getPosition().toFloat(), Mods::leftButtonModifier,
                                0, 0, 0, 0, 0, &dot, &dot, juce::Time::getCurrentTime(), start - dot.getPosition().toFloat(),
                                juce::Time::getCurrentTime(), clicks, true);
    };
    hex.mouseDown(event(start));
    EXPECT_EQ(reported, 1);
    hex.mouseDrag(event({-500.0f, -500.0f}));
    EXPECT_EQ(record.bands[1].freq, 20);
    EXPECT_EQ(record.bands[1].gain, 240);
    EXPECT_GE(dot.getRight(), 7); // at least 7 pixels of the dot stay inside
    hex.mouseUp(event({-500.0f, -500.0f}));
    // Eight double clicks bring the type round to 5 again, and a ninth gives 6.
    for (int k = 0; k < 8; ++k)
        hex.mouseDoubleClick(event(start, 2));
    EXPECT_EQ(record.bands[1].type, 5);
    hex.mouseDoubleClick(event(start, 2));
    EXPECT_EQ(record.bands[1].type, 6);
    registry.unbind(hex);

    EQ_BAND single{1, 7, 1000, 0, 63};
    Tarq::GUI_EqControl one(registry);
    one.setBounds(0, 0, 300, 200);
    registry.bind(one, &single, Tarq::TolvenDirectMemory::typeCustom | Tarq::u32(sizeof(single)));
    const auto shift = Mods(Mods::leftButtonModifier | Mods::shiftModifier);
    juce::MouseWheelDetails up{0.0f, 0.5f, false, false, false};
    one.mouseWheelMove(GuiTest::mouseAt(one, {10, 10}, shift), up);
    EXPECT_EQ(single.q, Tarq::GUI_EqBandsControl::stepQ(63, 1.0f));
    one.mouseWheelMove(GuiTest::mouseAt(one, {10, 10}), up);
    // Without shift the wheel leaves Q alone, so the value from the first step still holds.
    EXPECT_EQ(single.q, Tarq::GUI_EqBandsControl::stepQ(63, 1.0f));
    // Here hex is already unbound while one is still bound, so painting is exercised with and
    // without a record.
    for (auto size : GuiTest::oddSizes)
    {
        one.setBounds(size);
        hex.setBounds(size);
        GuiTest::paintToImage(one);
        GuiTest::paintToImage(hex);
    }
    registry.unbind(one);
}
