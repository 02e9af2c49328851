// The six-band equaliser panel: its band columns write the band records, its texts read as the musician
// expects, a band switched off greys its column, picking a band in the curve highlights its column, and a
// boost set in a column is drawn in the combined curve and heard in the render.
#include "tests/gui/FxPanelFixture.h"

#include "gui/pages/fx/GUI_EQType.h"
#include "gui/pages/fx/GUI_FX_HexEQ.h"
#include "gui/pages/fx/GUI_HexEQVisualizer.h"
#include "gui/pages/layer/GUI_HexEQControl.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tarq;

class HexEqualizerPanel : public test::FxPanelFixture
{
  protected:
    // Six peaking bands at 0 dB, so the chain is flat until a test boosts one.
    GUI_FX_HexEQ* open()
    {
        loadChain({"hex eq"},
                  [](OS_PRESET& p)
                  {
                      auto& eq = p.mainFxGroup().chain.hexEq;
                      const i16 freqs[] = {100, 300, 1000, 2000, 5000, 10000};
                      for (int b = 0; b < 6; ++b)
                          eq.bands[b] = {1, 5, freqs[b], 0, 127};
                  });
        return dynamic_cast<GUI_FX_HexEQ*>(openPanel(0));
    }
};
} // namespace

TEST_F(HexEqualizerPanel, FieldsReadAndTakeTextsInTheirUnits)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getComponentID(), "hex eq");
    auto& band = panel->getBand(0);
    struct Case
    {
        juce::Slider* field;
        double value;
        const char* text;
    };
    for (const auto& c : {Case{band.gain.get(), 35, "+3.5 db"}, Case{band.gain.get(), 0, "0.0 db"},
                          Case{band.gain.get(), -35, "-3.5 db"}, Case{band.freq.get(), 999.9, "999 Hz"},
                          Case{&panel->getGain(), 120, "24.0"}})
        EXPECT_EQ(c.field->getTextFromValue(c.value), c.text);
    EXPECT_EQ(panel->getGain().getValueFromText("6"), 30.0);
    EXPECT_EQ(panel->getGain().getValueFromText("loud"), 0.0);
    EXPECT_EQ(band.gain->getValueFromText("-2.5"), -25.0);
    EXPECT_EQ(band.gain->getValueFromText("high"), 0.0);

    // Each field writes its band's record; the gain dial the equaliser's output byte.
    auto& record = panel->getRecord();
    panel->getBand(2).q->setValue(300.0, juce::sendNotificationSync);
    panel->getBand(4).type->setSelectedId(7, juce::sendNotificationSync); // "Low-shelf"
    panel->getGain().setValue(-40.0, juce::sendNotificationSync);
    EXPECT_EQ(record.bands[2].q, 300);
    EXPECT_EQ(record.bands[4].type, 6);
    EXPECT_EQ(record.outputGain, -40);

    std::map<juce::Component*, int> ids(panel->getModulationTargets().begin(), panel->getModulationTargets().end());
    const int offset = GUI_FX_Base::kGroupDestinationStride * kMainFxGroup;
    EXPECT_EQ(ids[&panel->getGain()], 82509 + offset);
    EXPECT_EQ(ids[band.freq.get()], 82510 + offset);
    EXPECT_EQ(ids[panel->getBand(5).q.get()], 82527 + offset);
    EXPECT_EQ(ids.count(band.enable.get()), 0u) << "a band's switch is not a modulation target";
}

TEST_F(HexEqualizerPanel, ABandSwitchedOffGreysItsColumnAndAPickedBandIsHighlighted)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    auto& column = panel->getBand(1);
    column.enable->triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(panel->getRecord().bands[1].enable, 0);
    EXPECT_TRUE(column.enable->isEnabled());
    for (juce::Component* c : std::initializer_list<juce::Component*>{column.type.get(), column.freq.get(),
                                                                       column.gain.get(), column.q.get()})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_FALSE(panel->getCurveEditor().getDot(1).isVisible()) << "a band that is off has no handle";
    column.enable->triggerClick();
    GuiTest::pump(20);
    EXPECT_TRUE(column.gain->isEnabled());

    // Pressing band 4's handle picks it: its column's fields take the primary text colour, the others the
    // secondary one.
    auto& dot = panel->getCurveEditor().getDot(3);
    ASSERT_TRUE(dot.isShowing());
    mouse(dot, dot.getLocalBounds().getCentre().toFloat(), true);
    mouse(dot, dot.getLocalBounds().getCentre().toFloat(), false);
    EXPECT_EQ(panel->getSelectedBand(), 3);
    const auto primary = panel->findColour(findSkinColourId("text"), true);
    const auto secondary = panel->findColour(findSkinColourId("textSecondary"), true);
    ASSERT_NE(primary, secondary);
    for (int b = 0; b < GUI_FX_HexEQ::kBands; ++b)
        EXPECT_EQ(panel->getBand(b).freq->findColour(findSkinColourId("text"), false), b == 3 ? primary : secondary)
            << b;
}

TEST_F(HexEqualizerPanel, ABoostSetInAColumnIsDrawnAndHeardAtItsFrequency)
{
    auto* panel = open();
    ASSERT_NE(panel, nullptr);
    auto& vis = panel->getVisualizer();
    tick();
    frame();
    const auto [flatHz, flatDb] = curvePeak(vis.getSumPath(), float(vis.getWidth()), float(vis.getHeight()));
    EXPECT_NEAR(flatDb, 0.0, 0.05) << "six bands at 0 dB draw a flat line";
    const auto flat = play(0.45);

    // The eighth harmonic of C3 (1046.5 Hz), boosted 9 dB by the third band.
    const double harmonic = 440.0 * std::pow(2.0, (48.0 - 69.0) / 12.0) * 8.0;
    auto& column = panel->getBand(2);
    column.freq->setValue(1047.0, juce::sendNotificationSync);
    column.gain->setValue(90.0, juce::sendNotificationSync);
    EXPECT_EQ(panel->getRecord().bands[2].freq, 1047);
    EXPECT_EQ(panel->getRecord().bands[2].gain, 90);
    tick();
    frame();
    const auto [hz, db] = curvePeak(vis.getSumPath(), float(vis.getWidth()), float(vis.getHeight()));
    EXPECT_NEAR(std::log2(hz / 1047.0), 0.0, 0.03) << hz << " Hz";
    EXPECT_NEAR(db, 9.0, 0.3);
    const auto boosted = play(0.45);
    EXPECT_NEAR(20.0 * std::log10(partial(boosted, harmonic) / partial(flat, harmonic)), 9.0, 1.0);
    EXPECT_NEAR(20.0 * std::log10(partial(boosted, harmonic / 4) / partial(flat, harmonic / 4)), 0.0, 1.0);

    // Switched off, the band leaves the combined curve and the sound.
    column.enable->triggerClick();
    GuiTest::pump(20);
    tick();
    frame();
    EXPECT_NEAR(curvePeak(vis.getSumPath(), float(vis.getWidth()), float(vis.getHeight())).second, 0.0, 0.05);
    EXPECT_EQ(vis.getBandCurves().size(), 6u);
    EXPECT_NEAR(20.0 * std::log10(partial(play(0.45), harmonic) / partial(flat, harmonic)), 0.0, 1.0);
}
