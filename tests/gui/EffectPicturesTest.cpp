// The effect pictures inside their panels, fed by the render as a musician hears it: each insert type shows
// its own picture and its slot's level, the pictures draw what their settings and the sound say, the vowel
// marker follows the fader and the trance gate's playhead runs while the gate sounds.
#include "tests/gui/FxPanelFixture.h"

#include "dsp/effects/FxChain.h"
#include "engine/UiTexts.h"
#include "gui/pages/arp/GUI_TranceGatePatternEditor.h"
#include "gui/pages/fx/GUI_FX_MultiEffect.h"
#include "gui/pages/fx/GUI_FX_RecordPanel.h"
#include "gui/pages/fx/InsertVisualizers.h"
#include "gui/pages/fx/MotionVisualizers.h"
#include "gui/pages/fx/PictureVisualizers.h"
#include "gui/pages/fx/SignalVisualizers.h"
#include "scripts/overdrive-waves/OverdriveWaves.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <set>

namespace
{
using namespace Tarq;

// Paints the picture once, as a frame of the editor does.
void paint(juce::Component& c)
{
    if (c.getWidth() <= 0 || c.getHeight() <= 0) c.setSize(200, 60);
    c.createComponentSnapshot(c.getLocalBounds());
}

class EffectPictures : public test::FxPanelFixture
{
  protected:
    GUI_FX_MultiEffect* openInsert(int type)
    {
        loadChain({"insert1"}, [&](OS_PRESET& p) { p.mainFxGroup().chain.inserts[0].prop.type = u8(type); });
        return dynamic_cast<GUI_FX_MultiEffect*>(openPanel(0));
    }

    void selectType(GUI_FX_MultiEffect& panel, int type)
    {
        panel.getRecord().prop.type = u8(type);
        registry().fieldChanged(&panel.getRecord().prop.type);
        GuiTest::pump(10);
    }

    // Writes a byte of the shown insert type's block as a control does and lets the ticks push it.
    void setByte(GUI_FX_MultiEffect& panel, int type, int byte, int value)
    {
        auto& b = panel.getRecord().types[type].values[byte];
        b = i8(value);
        registry().fieldChanged(&b);
        tick();
    }

    GUI_FX_RecordPanel* openRecordPanel(const char* name, const std::function<void(OS_PRESET&)>& edit = {})
    {
        loadChain({name}, edit);
        return dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
    }
};

TEST_F(EffectPictures, EachInsertTypeShowsItsPictureAndItsSlotsLevelRisesWithSoundAndFalls)
{
    struct Case
    {
        int type;
        std::function<bool(juce::Component*)> is;
    };
    auto of = [](auto* sample) { return [](juce::Component* c) { return dynamic_cast<decltype(sample)>(c) != nullptr; }; };
    const Case cases[] = {
        {4, of((GUI_DegraderVisualizer*)nullptr)},   {5, of((GUI_DistortionVisualizer*)nullptr)},
        {7, of((GUI_StereoEnhancerVisualizer*)nullptr)}, {8, of((GUI_RingmodVisualizer*)nullptr)},
        {11, of((GUI_TalkboxVisualizer*)nullptr)},   {13, of((GUI_KesmoDistVisualizer*)nullptr)},
        {14, of((GUI_NoiseVisualizer*)nullptr)},
        {15, of((GUI_RazorVisualizer*)nullptr)},     {16, of((GUI_MagneticVisualizer*)nullptr)},
        {17, of((GUI_WideMonoVisualizer*)nullptr)},  {18, of((GUI_FuzzerVisualizer*)nullptr)},
        {19, of((GUI_TubeVisualizer*)nullptr)},
        {21, of((GUI_RotaryVisualizer*)nullptr)},    {26, of((GUI_AnalogPhaser2Visualizer*)nullptr)},
    };
    auto* panel = openInsert(4);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(dynamic_cast<GUI_WahWahVisualizer*>(panel->getPicture(20)), nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        selectType(*panel, c.type);
        auto* picture = dynamic_cast<GUI_LevelPairVisualizer*>(panel->getPicture(c.type));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(c.is(picture));
        play(0.2);
        frame();
        paint(*picture);
        const float loud = picture->getMeter();
        EXPECT_GT(loud, 0.2f) << "the held note shows in the slot's level";
        // Silence: the pair falls by 2 % with every paint, from where the first paint after the last block put it
        // (the hold of the last 30 to 60 ms may still raise it there, by more or less as the editor painted since).
        tick();
        paint(*picture);
        const float held = picture->getMeter();
        for (int k = 0; k < 60; ++k)
            paint(*picture);
        EXPECT_LT(picture->getMeter(), held * 0.6f);
    }
}

// A level picture falls on its own copy of what the render measured: the render's measure stays as it was, a
// second picture of the same slot starts from that measure rather than from the first one's fall, and the next
// blocks raise a fallen picture again.
TEST_F(EffectPictures, EachLevelPictureFallsOnItsOwnCopyOfTheRendersMeasure)
{
    auto* panel = openInsert(4);
    ASSERT_NE(panel, nullptr);
    auto* first = dynamic_cast<GUI_LevelPairVisualizer*>(panel->getPicture(4));
    ASSERT_NE(first, nullptr);
    play(0.2);
    const StereoPeak& measure = engine().fxChains[kMainFxGroup].slotPeaks[1];
    const float measured = measure.left.load();
    ASSERT_GT(measured, 0.05f);
    paint(*first);
    const float loud = first->getMeter();
    for (int k = 0; k < 60; ++k)
        paint(*first);
    EXPECT_LT(first->getMeter(), loud * 0.6f);
    EXPECT_EQ(measure.left.load(), measured) << "the picture's fall leaves the render's measure alone";

    selectType(*panel, 5);
    auto* second = dynamic_cast<GUI_LevelPairVisualizer*>(panel->getPicture(5));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    paint(*second);
    EXPECT_GT(second->getMeter(), loud * 0.9f) << "a second picture of the slot does not start from the first's fall";

    const float fallen = first->getMeter();
    play(0.2);
    paint(*first);
    EXPECT_GT(first->getMeter(), fallen * 1.2f) << "new blocks raise the fallen picture again";
    EXPECT_FLOAT_EQ(first->getMeter(), UiTexts::stereoLevelToMeter({measure.left.load(), measure.right.load()}));
}

TEST_F(EffectPictures, InsertPicturesDrawWhatTheirSettingsSay)
{
    auto* panel = openInsert(15);
    ASSERT_NE(panel, nullptr);
    auto& razor = *dynamic_cast<GUI_RazorVisualizer*>(panel->getPicture(15));
    // Pattern 0 lights four cells of eight, the last pattern every other one; the lower row is the upper's
    // complement.
    for (const auto& [pattern, lit] : {std::pair{0, 4}, {3, 4}})
    {
        setByte(*panel, 15, 2, pattern);
        const auto rows = razor.litCells();
        EXPECT_EQ(std::popcount(unsigned(rows[0])), lit) << pattern;
        EXPECT_EQ(rows[0] ^ rows[1], 0xFF) << pattern;
        if (pattern == 3) EXPECT_TRUE(rows[0] == 0x55 || rows[0] == 0xAA) << rows[0];
        else EXPECT_TRUE(rows[0] == 0x0F || rows[0] == 0xF0 || std::popcount(unsigned(rows[0] & 0x3C)) == 2) << rows[0];
    }

    // A ring modulator at frequency 0 draws a flat band from -1 to 1 whose edges stand still.
    selectType(*panel, 8);
    setByte(*panel, 8, 3, 0);
    auto& ring = *dynamic_cast<GUI_RingmodVisualizer*>(panel->getPicture(8));
    const auto band = ring.advanceAndBuild().getBounds();
    EXPECT_NEAR(band.getY(), -1.0f, 1e-4f);
    EXPECT_NEAR(band.getBottom(), 1.0f, 1e-4f);
    const float phase = ring.getUpperPhase();
    ring.advanceAndBuild();
    EXPECT_EQ(ring.getUpperPhase(), phase);

    // The tube at drive 0 passes the test sine: 4.5 periods, nine sign changes across the box.
    selectType(*panel, 19);
    setByte(*panel, 19, 4, 0);
    auto& tube = *dynamic_cast<GUI_TubeVisualizer*>(panel->getPicture(19));
    const auto& out = tube.runSine();
    int changes = 0;
    for (int i = 1; i < 256; ++i)
        changes += (out.getSample(0, i) > 0.0f) != (out.getSample(0, i - 1) > 0.0f) ? 1 : 0;
    EXPECT_NEAR(changes, 9, 1);
    // Driven, its output flattens towards a square: more of the period sits near its peak.
    setByte(*panel, 19, 4, 127);
    auto share = [&]
    {
        const auto& o = tube.runSine();
        const float peak = o.getMagnitude(0, 0, 256);
        int high = 0;
        for (int i = 0; i < 256; ++i)
            high += std::abs(o.getSample(0, i)) > 0.7f * peak ? 1 : 0;
        return high;
    };
    const int driven = share();
    setByte(*panel, 19, 4, 0);
    EXPECT_GT(driven, share() + 10);

    // The degrader at its coarsest holds four time steps of two amplitude steps.
    selectType(*panel, 4);
    for (const int byte : {2, 3})
        setByte(*panel, 4, byte, 0);
    auto& degrader = *dynamic_cast<GUI_DegraderVisualizer*>(panel->getPicture(4));
    const auto wave = degrader.buildWave();
    juce::Path::Iterator it(wave);
    std::set<float> levels;
    while (it.next())
        if (it.elementType == juce::Path::Iterator::lineTo) levels.insert(std::round(it.y1 * 100.0f) / 100.0f);
    for (float y : levels)
        EXPECT_NEAR(std::abs(y), std::round(std::abs(y) / 0.3f) * 0.3f, 1e-3f) << y;
    EXPECT_LE(levels.size(), 5u);
}

TEST_F(EffectPictures, TheOverdrivePictureShowsEachModelsWaveAsTheModelRendersIt)
{
    auto* panel = openInsert(13);
    ASSERT_NE(panel, nullptr);
    auto& picture = *dynamic_cast<GUI_KesmoDistVisualizer*>(panel->getPicture(13));
    auto* menu = GuiTest::findChild<juce::ComboBox>(*picture.getParentComponent());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getNumItems(), 5);
    setByte(*panel, 13, 3, 127); // full out gain draws the wave at its own height
    setByte(*panel, 13, 6, 64);  // the neutral modulation leaves the period unskewed

    // The 64 heights across one period of the picture.
    auto heights = [&]
    {
        std::vector<float> y;
        const auto wave = picture.buildWave();
        juce::Path::Iterator it(wave);
        while (it.next())
            if (it.elementType == juce::Path::Iterator::lineTo) y.push_back(it.y1);
        y.pop_back(); // the closing point on the axis
        return y;
    };
    // Each height is the model's output (upward is negative y) at its place in the period, give or take the
    // neighbouring sample the tiny skew may pick.
    auto expectModelWave = [&](const std::vector<float>& y, const std::vector<float>& wave)
    {
        ASSERT_EQ(y.size(), 64u);
        for (int k = 0; k < 64; ++k)
        {
            const int i = k * OverdriveWaves::kPeriod / 64;
            float nearest = 1e9f;
            for (const int j : {i - 1, i, i + 1})
                nearest = std::min(nearest, std::abs(y[size_t(k)] + wave[size_t((j + OverdriveWaves::kPeriod) % OverdriveWaves::kPeriod)]));
            EXPECT_LT(nearest, 1e-3f) << "point " << k;
        }
    };
    std::vector<std::vector<float>> lowPictures;
    for (int model = 0; model < 5; ++model)
    {
        SCOPED_TRACE(OverdriveWaves::kModels[model]);
        const auto w = GUI_KesmoDistVisualizer::waves(model);
        ASSERT_TRUE(w.low != nullptr && w.high != nullptr) << "both waves come with the program";
        menu->setSelectedId(menu->getItemId(model), juce::sendNotificationSync);
        tick();
        EXPECT_EQ(panel->getRecord().types[13].values[4], model);
        const auto [low, high] = OverdriveWaves::modelWaves(model);
        setByte(*panel, 13, 5, 0);
        lowPictures.push_back(heights());
        expectModelWave(lowPictures.back(), low);
        setByte(*panel, 13, 5, 127);
        const auto driven = heights();
        expectModelWave(driven, high);
        float change = 0.0f;
        for (size_t k = 0; k < driven.size(); ++k)
            change = std::max(change, std::abs(driven[k] - lowPictures.back()[k]));
        EXPECT_GT(change, 0.05f) << "the drive changes the picture";
        paint(picture);
    }
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
        {
            float difference = 0.0f;
            for (size_t k = 0; k < 64; ++k)
                difference = std::max(difference, std::abs(lowPictures[size_t(a)][k] - lowPictures[size_t(b)][k]));
            EXPECT_GT(difference, 0.1f) << OverdriveWaves::kModels[a] << " and " << OverdriveWaves::kModels[b];
        }

    // The modulation skews the period: the same heights, met at other places.
    setByte(*panel, 13, 5, 0);
    const auto straight = heights();
    setByte(*panel, 13, 6, 0);
    const auto skewed = heights();
    EXPECT_EQ(skewed.front(), straight.front());
    EXPECT_NE(skewed, straight);
}

TEST_F(EffectPictures, TheStereoEnhancerMeasuresHowWideTheSlotsOutputIs)
{
    auto* panel = openInsert(7);
    ASSERT_NE(panel, nullptr);
    auto& speakers = *dynamic_cast<GUI_StereoEnhancerVisualizer*>(panel->getPicture(7));
    // The saw is mono: the slot's output has no side, the speakers close in.
    for (int k = 0; k < 20; ++k)
    {
        play(0.05);
        speakers.updateWidth();
    }
    EXPECT_LT(speakers.getWidth(), 0.05f);
    // Output in anti-phase in the slot's output queue, as the chain writes its peaks: all side, they drift apart.
    auto& tap = *engine().fxChains[kMainFxGroup].taps[2].output;
    ASSERT_GT(tap.getCapacity(), 4) << "the panel opened the slot's taps";
    for (int k = 0; k < 40; ++k)
    {
        for (int i = 0; i < 8; ++i)
            tap.pushStereoPeak(1, 0.5f, -0.5f);
        speakers.updateWidth();
    }
    EXPECT_GT(speakers.getWidth(), 0.95f);
}

TEST_F(EffectPictures, TheBucketBrigadeRingSwellsWithWhatItsStagesHold)
{
    auto* panel = openRecordPanel("bucket delay", [](OS_PRESET& p) { p.mainFxGroup().chain.bbd.mix = 127; });
    ASSERT_NE(panel, nullptr);
    auto& ring = *dynamic_cast<GUI_BbdVisualizer*>(panel->getPicture());
    EXPECT_NEAR(ring.rebuild(), 0.5f, 1e-4f) << "empty stages: a plain ring at half the radius";
    play(0.3);
    EXPECT_GT(ring.rebuild(), 0.52f) << "the held note fills the stages";
    const float before = ring.getPhase();
    frame();
    EXPECT_NEAR(ring.getPhase() - before, 0.008f, 1e-5f) << "one refresh turns it by 0.008";
}

TEST_F(EffectPictures, TheReverbGlowsWithItsOutputAndFadesOverASecond)
{
    auto* panel = openRecordPanel("reverb", [](OS_PRESET& p)
                                  {
                                      setText(p.mainFxGroup().chain.reverb.type, "hall");
                                      p.mainFxGroup().chain.reverb.mix = 127;
                                  });
    ASSERT_NE(panel, nullptr);
    auto& glow = *dynamic_cast<GUI_ReverbVisualizer*>(panel->getPicture());
    EXPECT_FLOAT_EQ(glow.getInset(), 0.15f);
    frame(); // opens the reverb's output tap
    play(0.3);
    paint(glow);
    EXPECT_GT(glow.getGlow(), 0.5f);
    // Without input the glow falls by 2 % a paint: below a tenth of full after 114 paints from full.
    tick(40);
    for (int k = 0; k < 114; ++k)
        paint(glow);
    EXPECT_LT(glow.getGlow(), 0.1f);
    setText(mainChain().reverb.type, "room");
    EXPECT_FLOAT_EQ(glow.getInset(), 0.25f);
}

TEST_F(EffectPictures, AClickOnACompressorBandSwitchesItAndTheSoundFollows)
{
    auto* panel = openRecordPanel("otter", [](OS_PRESET& p)
                                  {
                                      auto& o = p.mainFxGroup().chain.otter;
                                      o.flag15 = o.flag16 = o.unused17[0] = 1;
                                      o.dry = 0;
                                      o.wet = 127;
                                  });
    ASSERT_NE(panel, nullptr);
    auto* bands = dynamic_cast<GUI_OttVisualizer*>(panel->getPicture());
    ASSERT_NE(bands, nullptr);
    ASSERT_TRUE(bands->isShowing());
    const float w = bands->plotArea.getWidth(), y = bands->plotArea.getCentreY();
    tick();
    const auto allBands = play(0.3);
    // The narrow gap between the first two bands switches nothing; the middle of the box switches the mid band.
    mouse(*bands, {0.335f * w, y}, true);
    mouse(*bands, {0.335f * w, y}, false);
    EXPECT_TRUE(bands->isBandOn(0) && bands->isBandOn(1) && bands->isBandOn(2));
    mouse(*bands, {0.5f * w, y}, true);
    mouse(*bands, {0.5f * w, y}, false);
    EXPECT_FALSE(bands->isBandOn(1));
    EXPECT_EQ(mainChain().otter.flag16, 0);
    tick();
    const auto withoutMid = play(0.3);
    EXPECT_GT(difference(allBands, withoutMid), 0.1) << "the mid band no longer sounds";
    mouse(*bands, {0.5f * w, y}, true);
    mouse(*bands, {0.5f * w, y}, false);
    EXPECT_TRUE(bands->isBandOn(1)) << "a second click restores it";
    // The held note moves the band meters.
    play(0.2);
    const auto levels = bands->readLevels();
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 0.0f);
}

TEST_F(EffectPictures, ParticlesAreBornFromAudibleGrainsAndTheRecordSpinsAtItsSpeed)
{
    {
        auto* panel = openRecordPanel("particle");
        ASSERT_NE(panel, nullptr);
        auto& sparks = *dynamic_cast<GUI_ParticleVisualizer*>(panel->getPicture());
        frame();
        EXPECT_EQ(sparks.getCount(), 0) << "no grain has sounded";
        for (int k = 0; k < 10; ++k)
        {
            play(0.1);
            frame();
        }
        EXPECT_GT(sparks.getCount(), 0);
        EXPECT_LE(sparks.getCount(), GUI_ParticleVisualizer::kMaxParticles);
    }
    auto* panel = openRecordPanel("vinylizer", [](OS_PRESET& p) { p.mainFxGroup().chain.vinylizer.params[18] = 127; });
    ASSERT_NE(panel, nullptr);
    auto& record = *dynamic_cast<GUI_VinylizerVisualizer*>(panel->getPicture());
    tick();
    frame();
    const float before = record.getAngle();
    paint(record);
    EXPECT_NEAR(record.getAngle() - before, record.step(), 1e-5f);
    EXPECT_NEAR(record.step(), 0.021666670f, 1e-6f) << "78 rpm at 60 paints a second";
    panel->refreshLimited();
    paint(record);
    EXPECT_EQ(record.getAngle(), 0.0f) << "stopped, the record stands upright";
}

TEST_F(EffectPictures, TheVowelMarkerFollowsTheFaderAndTheMouthTheSequence)
{
    auto* panel = openRecordPanel("vowel filter");
    ASSERT_NE(panel, nullptr);
    auto* mouth = dynamic_cast<GUI_VowelVisualizer*>(panel->getPicture());
    auto* marker = GuiTest::findChild<GUI_VowelDashed>(*panel);
    ASSERT_NE(mouth, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_GT(marker->getWidth(), 50);
    auto& record = mainChain().vowelFilter;
    auto* fader = dynamic_cast<juce::Slider*>(panel->findControl("Fader"));
    ASSERT_NE(fader, nullptr);
    for (const double v : {127.0, 0.0})
    {
        fader->setValue(v, juce::sendNotificationSync);
        tick();
        frame();
        const float expected = float(v / 127.0);
        EXPECT_NEAR(mouth->getPosition(), expected, 0.01f);
        EXPECT_NEAR(marker->getPosition(), expected, 0.01f);
        EXPECT_NEAR(marker->getMarkerBounds().getX(), (0.135f + 0.725f * expected) * float(marker->getWidth()), 0.5f);
    }
    // At the fader's end both shapes are the last vowel of the sequence.
    record.vowels[4] = 127;
    registry().fieldChanged(&record.vowels[4]);
    fader->setValue(127.0, juce::sendNotificationSync);
    tick();
    const auto morph = mouth->getMorph();
    EXPECT_EQ(morph.from, morph.to);
    EXPECT_EQ(morph.from, 5);
}

TEST_F(EffectPictures, TheTranceGatePlayheadRunsWhileTheGateSounds)
{
    auto* panel = openRecordPanel("tg", [](OS_PRESET& p) { p.mainFxGroup().chain.tranceGate.length = 16; });
    ASSERT_NE(panel, nullptr);
    auto* steps = GuiTest::findChild<GUI_TranceGatePatternEditor>(*panel);
    ASSERT_NE(steps, nullptr);
    frame();
    EXPECT_EQ(steps->getPlayingStep(), -1) << "nothing sounds";
    std::set<int> seen;
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
    processor->processBlock(buffer, on);
    for (int k = 0; k < 60; ++k)
    {
        juce::MidiBuffer none;
        for (int b = 0; b < 8; ++b)
            processor->processBlock(buffer, none);
        frame();
        seen.insert(steps->getPlayingStep());
    }
    EXPECT_EQ(seen.count(-1), 0u) << "the playhead shows while the note sounds";
    EXPECT_GE(seen.size(), 3u) << "and moves from step to step";
    // Off, the gate shows no playhead even while sound plays.
    mainChain().tranceGate.enable = 0;
    registry().fieldChanged(&mainChain().tranceGate.enable);
    juce::MidiBuffer none;
    processor->processBlock(buffer, none);
    frame();
    EXPECT_EQ(steps->getPlayingStep(), -1);
}
} // namespace
