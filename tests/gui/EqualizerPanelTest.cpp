// The single-band equaliser panel: its dials and menu write the band record, the response curve it draws
// peaks at the band's frequency and gain, and the rendered sound is boosted there by the same amount.
#include "tests/gui/FxPanelFixture.h"

#include "gui/pages/fx/GUI_EQVisualizer.h"
#include "gui/pages/fx/GUI_FX_Equalizer.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tarq;

class EqualizerPanel : public test::FxPanelFixture
{
  protected:
    static std::pair<double, double> curvePeak(const GUI_EQVisualizer& vis)
    {
        return FxPanelFixture::curvePeak(vis.getCurvePath(), float(vis.getWidth()), float(vis.getHeight()));
    }
};
} // namespace

TEST_F(EqualizerPanel, APeakDrawnAtTheBandsFrequencyAndGainIsWhatTheSoundGets)
{
    loadChain({"eq1"}, [](OS_PRESET& p) { p.mainFxGroup().chain.eqBands[0] = {1, 5, 1000, 0, 63}; });
    auto* panel = dynamic_cast<GUI_FX_Equalizer*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getComponentID(), "eq");
    auto& band = mainChain().eqBands[0];
    EXPECT_EQ(panel->getFreq().getMaximum(), 18000.0);
    EXPECT_EQ(panel->getGain().getMinimum(), -240.0);
    EXPECT_EQ(panel->getGain().getTextFromValue(0.0), "0.0 db");
    EXPECT_EQ(panel->getGain().getTextFromValue(-125.0), "-12.5 db");
    EXPECT_EQ(panel->getGain().getTextFromValue(60.0), "+6.0 db");
    int registered = 0;
    for (const auto& [target, id] : panel->getModulationTargets())
        if (target == &panel->getFreq()) registered = id;
    EXPECT_EQ(registered, 82494 + GUI_FX_Base::kGroupDestinationStride * kMainFxGroup);

    // The eighth harmonic of C3 (1046.5 Hz) at a flat band, then boosted by 9 dB with the panel's controls.
    const double harmonic = 440.0 * std::pow(2.0, (48.0 - 69.0) / 12.0) * 8.0;
    tick();
    const auto flat = play(0.45);
    panel->getType().setSelectedId(6, juce::sendNotificationSync); // "Peak"
    panel->getFreq().setValue(1047.0, juce::sendNotificationSync);
    panel->getGain().setValue(90.0, juce::sendNotificationSync);
    panel->getQ().setValue(127.0, juce::sendNotificationSync);
    EXPECT_EQ(band.type, 5);
    EXPECT_EQ(band.freq, 1047);
    EXPECT_EQ(band.gain, 90);
    EXPECT_EQ(band.q, 127);
    tick();
    frame();
    const auto [hz, db] = curvePeak(panel->getVisualizer());
    EXPECT_NEAR(std::log2(hz / 1047.0), 0.0, 0.03) << hz << " Hz";
    EXPECT_NEAR(db, 9.0, 0.25);

    const auto boosted = play(0.45);
    const double gainDb = 20.0 * std::log10(partial(boosted, harmonic) / partial(flat, harmonic));
    EXPECT_NEAR(gainDb, 9.0, 1.0);
    // A partial two octaves below stays where it was.
    EXPECT_NEAR(20.0 * std::log10(partial(boosted, harmonic / 4) / partial(flat, harmonic / 4)), 0.0, 1.0);

    // A cut drawn as a dip at the new frequency.
    panel->getFreq().setValue(300.0, juce::sendNotificationSync);
    panel->getGain().setValue(-120.0, juce::sendNotificationSync);
    tick();
    frame();
    juce::Path::Iterator it(panel->getVisualizer().getCurvePath());
    float lowestY = -1.0f, lowestX = 0.0f;
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath && it.y1 > lowestY)
        {
            lowestY = it.y1;
            lowestX = it.x1;
        }
    EXPECT_NEAR(lowestX, GUI_EQVisualizer::frequencyToX(300.0f, float(panel->getVisualizer().getWidth())) - 1.0f, 3.0f);
    EXPECT_NEAR(lowestY, GUI_EQVisualizer::levelToY(-12.0f, float(panel->getVisualizer().getHeight())), 1.0f);
}

TEST_F(EqualizerPanel, WithLimitedAnimationsOnlyASwitchedOnBandHidesItsSpectrum)
{
    loadChain({"eq3"});
    auto* panel = dynamic_cast<GUI_FX_Equalizer*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBandIndex(), 2);
    auto& band = mainChain().eqBands[2];
    engine().settings->limitAnimations = true;
    band.enable = 0;
    frame();
    EXPECT_TRUE(panel->getSpectrum().isVisible()) << "a band that is off is left as it is";
    band.enable = 1;
    frame();
    EXPECT_FALSE(panel->getSpectrum().isVisible());
    engine().settings->limitAnimations = false;
    frame();
    EXPECT_TRUE(panel->getSpectrum().isVisible());

    // A second click on the entry's header strip closes the panel and the entry shrinks back to its strip.
    auto* entry = inspector().getEntry(0);
    ASSERT_NE(entry, nullptr);
    const juce::Point<float> at(entry->fxLabel.getX() + 120.0f, 15.0f);
    mouse(*entry, at, true);
    mouse(*entry, at, false);
    GuiTest::pump(20);
    EXPECT_EQ(inspector().getOpenPanel(), nullptr);
    EXPECT_EQ(entry->getHeight(), GUI_Group_FXInspector::kHeaderHeight);
}
