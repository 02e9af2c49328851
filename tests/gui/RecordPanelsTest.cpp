// The panels of the reverb, bucket-brigade delay, boost, ducker, follower, group filter, three-band compressor
// and particle effects: each control edits its field of the effect's record, and moving it reaches the effect.
#include "tests/gui/FxPanelFixture.h"

#include "dsp/effects/Ducker.h"
#include "dsp/effects/FxChain.h"
#include "gui/pages/arp/GUI_TranceGatePatternEditor.h"
#include "gui/pages/fx/GUI_BBoostVisualizer.h"
#include "gui/pages/fx/GUI_DuckerVisualizer.h"
#include "gui/pages/fx/GUI_FilterVisualizer.h"
#include "gui/pages/fx/GUI_FX_RecordPanel.h"
#include "gui/pages/fx/PictureVisualizers.h"
#include "gui/toolkit/controls/GUI_RadioSelector.h"
#include "gui/widgets/GUI_Icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace Tarq;

struct Case
{
    const char* slot;
    const char* component; // the panel's component ID
    const char* controls;  // "Name@byte" in the panel's order; "#id" for a modulation destination of group 0
};

const Case kCases[] = {
    {"reverb", "reverb",
     "Mix@2#82456 Pre-Delay@8 Decay@3#82458 Modulation@7#82457 Low-Cut@5#82459 High-Cut@6#82460 "
     "Damping@26#82461 Early-Late@27 Shimmer@28 Feedback@29#82462 Shift@30#82463 Split@31 type@10"},
    {"bucket delay", "bbd",
     "Mix@1#82549 Time@2#82550 High-Cut@9#82552 Low-Cut@8#82551 Feedback@3#82553 Drive@4#82554 Age@5#82555 "
     "Width@6#82556 sync@7"},
    {"boost", "boost", "Low@1 Mid@2 Freq@3 High@4"},
    {"ducker", "ducker", "Depth@1#82528 Length@2#82530 Shape@3#82529"},
    {"follower", "follower", "Gain@1 Attack@2 Release@3 Delay@4"},
    {"filter", "filter", "Cutoff@2#82449 Res@3#82450 type@4"},
    {"otter", "otter",
     "Dry@1#82477 Wet@2#82478 Mid-Threshold@3#82485 Mid-Ratio@4#82481 Low-Split@5#82487 High-Split@6#82488 "
     "Low-Gain@7#82489 Mid-Gain@8#82490 High-Gain@9#82491 Env-Scale@10#82492 Low-Threshold@11#82484 "
     "High-Threshold@12#82486 Low-Ratio@13#82480 High-Ratio@14#82482"},
    {"particle", "particle",
     "Mix@1#82561 Density@2#82562 Lifetime@3#82563 Feedback@4#82564 Width@5#82565 Low-Range@6#82566 "
     "High-Range@7#82567 Low-Cut@8#82568 High-Cut@9#82569 Noise@10#82570 Motion@11#82571 Space@12#82572 "
     "Variation@13#82573 Pre-Delay@14#82574"},
    // The trance gate's destinations are the same for every group.
    {"tg", "trancegate",
     "Speed@35#98092! Stereo@33 Length@37 Mix@34#98088! Contour@36#98089! Width@38#98090! Delay@49 FadeIn@50 "
     "Shuffle@39#98091!"},
    {"vowel filter", "vowel",
     "Mix@8#82557 Fader@6#82558 Vowel1@1 Vowel2@2 Vowel3@3 Vowel4@4 Vowel5@5 Brightness@9#82560 GainOut@7#82559"},
    {"vinylizer", "vinylizer",
     "Mix@1#82531 Auto@2 Input@3 Hum@4#82534 H-typ@5 Scra@6#82535 S-cut@7#82536 S-typ@8 Crkl@9#82537 "
     "C-cut@10#82538 C-typ@11 Tone@12#82539 T-hrn@13#82540 Dist@14#82541 Vint@15#82542 Nois@16#82543 N-typ@17 "
     "Eng@18#82544 E-spd@19 Age@20#82546 A-off@21#82547 Rmbl@22#82548 R-typ@23"},
};

class RecordPanels : public test::FxPanelFixture
{
  protected:
    // A note held and released every round.
    static void pulse(juce::MidiBuffer& midi, int round)
    {
        midi.addEvent(round % 2 == 0 ? juce::MidiMessage::noteOn(1, 48, juce::uint8(100))
                                     : juce::MidiMessage::noteOff(1, 48),
                      0);
    }
};
} // namespace

TEST_F(RecordPanels, EachControlEditsItsFieldAndReachesTheEffect)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.slot);
        loadChain({c.slot});
        auto* panel = dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getComponentID(), c.component);
        EXPECT_GT(panel->getHeight(), 60);
        const int id = FXId::fromName(c.slot, kChainEntryLength);
        const auto block = OSHelpers::FX::getFXPresetBlock(mainChain(), id);
        ASSERT_NE(block.data, nullptr);
        auto& chain = engine().fxChains[kMainFxGroup];
        auto* effect = chain.effect(id);
        auto parameters = [&chain, effect, id]
        {
            std::vector<float> v;
            // The filter is a module: read what the chain set on it.
            if (id == FXId::kFilter)
                return std::vector<float>{chain.getFilter().getParameter(0), chain.getFilter().getParameter(1)};
            for (int k = 0; effect != nullptr && k < 40; ++k)
                v.push_back(effect->getParameter(k));
            return v;
        };
        for (const auto& token : juce::StringArray::fromTokens(c.controls, " ", ""))
        {
            const auto name = token.upToFirstOccurrenceOf("@", false, false);
            const int byte = token.fromFirstOccurrenceOf("@", false, false).getIntValue();
            const int destination = token.contains("#") ? token.fromFirstOccurrenceOf("#", false, false).getIntValue() : 0;
            const bool perGroup = !token.endsWithChar('!');
            SCOPED_TRACE(name.toStdString());
            auto* control = panel->findControl(name);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(control->isVisible());
            const auto* binding = registry().getBinding(control);
            ASSERT_NE(binding, nullptr);
            EXPECT_EQ(static_cast<const u8*>(binding->field) - static_cast<const u8*>(block.data), byte);
            int registered = 0;
            for (const auto& [target, target_id] : panel->getModulationTargets())
                if (target == control) registered = target_id;
            if (dynamic_cast<juce::Slider*>(control) != nullptr && dynamic_cast<GUI_RadioSelector*>(control) == nullptr)
            {
                EXPECT_EQ(registered, destination == 0 || !perGroup
                                          ? destination
                                          : destination + GUI_FX_Base::kGroupDestinationStride * kMainFxGroup);
            }

            std::vector<u8> before(static_cast<const u8*>(block.data), static_cast<const u8*>(block.data) + block.size);
            tick();
            const auto beforeParameters = parameters();
            move(*control);
            int changed = 0;
            for (size_t k = 0; k < block.size; ++k)
                changed += before[k] != static_cast<const u8*>(block.data)[k] ? 1 : 0;
            EXPECT_GE(changed, 1);
            if (name != "type")
            {
                EXPECT_NE(before[size_t(byte)], static_cast<const u8*>(block.data)[byte]);
            }
            tick();
            // The shimmer split, the routing texts and the sync switch change how the effect runs, not a
            // parameter; the follower keeps its parameters to itself.
            if (name != "Split" && name != "type" && name != "sync" && id != FXId::kFollower && id != FXId::kTranceGate)
            {
                EXPECT_NE(parameters(), beforeParameters) << "the effect never saw it";
            }
        }
    }
}

TEST_F(RecordPanels, TheReverbsShimmerMarkShowsOverItsSwitchAndLetsClicksThrough)
{
    loadChain({"reverb"});
    auto* panel = dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    GUI_Icon* mark = nullptr;
    for (auto* child : panel->getChildren())
        if (child->getName() == "lines") mark = dynamic_cast<GUI_Icon*>(child);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(mark->getBounds().isEmpty()) << "the layout places it";
    const auto shimmer = panel->findControl("Shimmer")->getBounds();
    EXPECT_NEAR(mark->getBounds().getCentreX(), shimmer.getCentreX(), 4);
    EXPECT_LT(mark->getBottom(), shimmer.getY() + 4);
    const auto outline = mark->getOutline().getBounds();
    EXPECT_GT(outline.getWidth(), 0.5f * float(mark->getWidth())) << "its picture comes with the program";
    EXPECT_FALSE(mark->getWantsKeyboardFocus());
    EXPECT_NE(panel->getComponentAt(mark->getBounds().getCentre()), mark);
}

TEST_F(RecordPanels, TheDuckerDrawsItsEnvelopeAndADotThatRunsWhileNotesPlay)
{
    loadChain({"ducker"});
    auto* panel = dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    auto* vis = dynamic_cast<GUI_DuckerVisualizer*>(panel->getPicture());
    ASSERT_NE(vis, nullptr);
    auto* ducker = dynamic_cast<fx::Ducker*>(engine().fxChains[kMainFxGroup].effect(FXId::kDucker));
    ASSERT_NE(ducker, nullptr);
    auto dial = [&](const char* name, double v)
    { dynamic_cast<juce::Slider*>(panel->findControl(name))->setValue(v, juce::sendNotificationSync); };

    // Full depth, shortest length: from silence at the beat's start up to full level at a quarter of it. The
    // drawn curve's height at a point's time is that point's level; between them it bends as the effect does.
    for (double shape : {0.0, 127.0, -127.0})
    {
        SCOPED_TRACE(shape);
        dial("Depth", 127);
        dial("Length", 0);
        dial("Shape", shape);
        tick();
        frame();
        const auto& p = ducker->points;
        EXPECT_NEAR(p[1].time, 0.25f, 1.0e-3f);
        for (float t : {0.0f, 0.5f, 0.9f})
        {
            const float x = p[0].time + (p[1].time - p[0].time) * t;
            const float level = p[0].level + (p[1].level - p[0].level) * fx::Ducker::shapeAt(t, p[1].curve);
            const auto at = vis->toPixel(x, level);
            const auto drawn = vis->curveAt(at.x);
            ASSERT_TRUE(drawn.has_value());
            EXPECT_NEAR(*drawn, at.y, 1.5f) << t;
        }
        EXPECT_NEAR(*vis->curveAt(vis->toPixel(0.0f, 0.0f).x), vis->toPixel(0.0f, 0.0f).y, 0.5f)
            << "full depth starts at the bottom";
    }
    EXPECT_LT(vis->toPixel(0.0f, 1.0f).y, vis->toPixel(0.0f, 0.0f).y);

    // A held note: the dot shows the effect's position; after the note it goes.
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
    processor->processBlock(buffer, on);
    for (int k = 0; k < 20; ++k)
    {
        juce::MidiBuffer none;
        processor->processBlock(buffer, none);
    }
    frame();
    EXPECT_GE(vis->getPosition(), 0.0f);
    EXPECT_FLOAT_EQ(vis->getPosition(), ducker->getPosition());
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, 48), 0);
    processor->processBlock(buffer, off);
    for (int k = 0; k < 200 && engine().activeVoiceCount() > 0; ++k)
    {
        juce::MidiBuffer none;
        processor->processBlock(buffer, none);
    }
    frame();
    EXPECT_EQ(vis->getPosition(), -1.0f);
}

TEST_F(RecordPanels, TheBoostDrawsTheGainTheSoundGets)
{
    loadChain({"boost"});
    auto* panel = dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    auto* vis = dynamic_cast<GUI_BBoostVisualizer*>(panel->getPicture());
    ASSERT_NE(vis, nullptr);
    auto dial = [&](const char* name, double v)
    { dynamic_cast<juce::Slider*>(panel->findControl(name))->setValue(v, juce::sendNotificationSync); };
    // Centred weights: flat through the lows. The two cascaded stages lift the highs by about 3 dB even then,
    // in the picture as in the sound, so each frequency is compared with the centred setting at that frequency.
    for (const char* band : {"Low", "Mid", "High"})
        dial(band, 64);
    dial("Freq", 20);
    tick();
    frame();
    const double fundamental = 440.0 * std::pow(2.0, (48.0 - 69.0) / 12.0);
    const auto flat = play(0.45);
    const double probes[] = {fundamental, fundamental * 8.0, fundamental * 24.0, fundamental * 40.0};
    std::vector<float> centred;
    for (double hz : probes)
        centred.push_back(vis->levelAt(float(hz)));
    EXPECT_NEAR(centred[0], 0.0f, 0.5f);

    // The lows raised, the highs lowered: the curve moves at each partial by what the render measures there,
    // up to 5.2 kHz.
    dial("Low", 127);
    dial("High", 0);
    tick();
    frame();
    const auto shaped = play(0.45);
    for (size_t k = 0; k < std::size(probes); ++k)
    {
        const double hz = probes[k];
        SCOPED_TRACE(hz);
        const double heard = 20.0 * std::log10(partial(shaped, hz) / partial(flat, hz));
        const double drawn = vis->levelAt(float(hz)) - centred[k];
        EXPECT_GT(std::abs(heard), 2.0) << "the settings change the sound here";
        EXPECT_NEAR(drawn, heard, 1.0);
    }
}

TEST_F(RecordPanels, TheFilterPictureFollowsItsSettingsAndIsDraggedToSetThem)
{
    loadChain({"filter"});
    auto* panel = dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    auto* vis = dynamic_cast<GUI_FilterVisualizer*>(panel->getPicture());
    ASSERT_NE(vis, nullptr);
    auto& record = mainChain().filter;
    auto* cutoff = dynamic_cast<juce::Slider*>(panel->findControl("Cutoff"));
    auto* type = dynamic_cast<juce::ComboBox*>(panel->findControl("type"));
    ASSERT_NE(cutoff, nullptr);
    ASSERT_NE(type, nullptr);
    auto& filter = engine().fxChains[kMainFxGroup].getFilter();

    // The peak sits at the cutoff, as high as the resonance says; a high-pass opens to the right edge instead
    // of the left.
    for (const auto& [name, opensRight] : {std::pair{"Low-pass 24dB", false}, {"High-pass 12dB", true}})
    {
        SCOPED_TRACE(name);
        type->setText(name, juce::sendNotificationSync);
        cutoff->setValue(60.0, juce::sendNotificationSync);
        dynamic_cast<juce::Slider*>(panel->findControl("Res"))->setValue(127.0, juce::sendNotificationSync);
        tick();
        frame();
        const float w = float(vis->getWidth()), h = float(vis->getHeight());
        const auto bounds = vis->getShape().getBoundsTransformed(vis->toPixels());
        ASSERT_FALSE(bounds.isEmpty());
        const float peakX = (0.85f * filter.getParameter(0) + 0.26f) * w;
        const float peakY = (1.0f - (0.4f * filter.getParameter(1) + 0.5f)) * (h - 4.0f) + 4.0f;
        EXPECT_NEAR(bounds.getY(), peakY, 1.5f);
        if (opensRight)
            EXPECT_GE(bounds.getRight(), w);
        else
            EXPECT_LE(bounds.getX(), 0.0f);
        EXPECT_GT(opensRight ? peakX - bounds.getX() : bounds.getRight() - peakX, 0.0f);
    }

    // A drag to the right on the picture raises the cutoff; the dial follows.
    juce::Component* control = nullptr;
    for (auto* c : panel->getChildren())
        if (c->getName() == "filterControl") control = c;
    ASSERT_NE(control, nullptr);
    const auto before = record.cutoff;
    const auto centre = control->getLocalBounds().getCentre().toFloat();
    mouse(*control, centre, true);
    mouse(*control, centre + juce::Point<float>(60.0f, 0.0f), true);
    mouse(*control, centre + juce::Point<float>(60.0f, 0.0f), false);
    EXPECT_GT(record.cutoff, before);
    EXPECT_EQ(int(cutoff->getValue()), record.cutoff);
}

// The trance gate's playhead shows while keys are held or sound rings out. The panel reads the held keys and the
// gate's position as the audio thread published them, so it may refresh while a host renders on its own thread
// (a data race here shows under ThreadSanitizer).
// Its tests run another thread beside the editor.
class RecordPanelsThreaded : public RecordPanels
{
};

TEST_F(RecordPanelsThreaded, TheTranceGatePlayheadFollowsHeldKeysWhileAnotherThreadRenders)
{
    loadChain({"tg"});
    auto* panel = openPanel(0);
    ASSERT_NE(panel, nullptr);
    GUI_TranceGatePatternEditorGroup* pattern = nullptr;
    std::function<void(juce::Component&)> find = [&](juce::Component& c)
    {
        if (auto* p = dynamic_cast<GUI_TranceGatePatternEditorGroup*>(&c)) pattern = p;
        for (auto* child : c.getChildren())
            find(*child);
    };
    find(*panel);
    ASSERT_NE(pattern, nullptr);
    bool shown = false, finite = true;
    frameWhileAnotherThreadRenders(
        pulse,
        [&]
        {
            const float at = pattern->getPlayPosition();
            finite = finite && std::isfinite(at);
            shown = shown || at >= 0.0f;
        });
    EXPECT_TRUE(finite);
    EXPECT_TRUE(shown) << "the playhead ran while the key was held";

    // Released, silent and its level fallen: the playhead goes.
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, 48), 0);
    processor->processBlock(buffer, off);
    for (int k = 0; k < 400 && engine().activeVoiceCount() > 0; ++k)
        tick(1);
    for (int f = 0; f < 100 && pattern->getPlayPosition() >= 0.0f; ++f)
        frame();
    EXPECT_EQ(pattern->getPlayPosition(), -1.0f);
}

// The ducker's picture takes the points and the position the audio thread published: its dot and curve may be
// drawn while a host renders on its own thread and the ticks move them.
TEST_F(RecordPanelsThreaded, TheDuckerPictureFollowsTheEffectWhileAnotherThreadRenders)
{
    loadChain({"ducker"});
    auto* panel = dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    auto* vis = dynamic_cast<GUI_DuckerVisualizer*>(panel->getPicture());
    ASSERT_NE(vis, nullptr);
    auto* depth = dynamic_cast<juce::Slider*>(panel->findControl("Depth"));
    ASSERT_NE(depth, nullptr);
    bool ran = false, inRange = true;
    int f = 0;
    frameWhileAnotherThreadRenders(
        pulse,
        [&]
        {
            // The dial moves while the audio thread pushes it to the effect at its ticks.
            if (++f % 20 == 0) depth->setValue(f % 40 == 0 ? 0.0 : 127.0, juce::sendNotificationSync);
            const float at = vis->getPosition();
            inRange = inRange && (at == -1.0f || (at >= 0.0f && at <= 1.0f));
            ran = ran || at >= 0.0f;
        });
    EXPECT_TRUE(inRange);
    EXPECT_TRUE(ran) << "the dot ran while the note sounded";
    // Settled: the curve drawn is the effect's own shape.
    tick();
    frame();
    auto* ducker = dynamic_cast<fx::Ducker*>(engine().fxChains[kMainFxGroup].effect(FXId::kDucker));
    ASSERT_NE(ducker, nullptr);
    const auto& p = ducker->points;
    const auto start = vis->toPixel(p[0].time, p[0].level);
    ASSERT_TRUE(vis->curveAt(start.x).has_value());
    EXPECT_NEAR(*vis->curveAt(start.x), start.y, 1.0f);
}

// The particle picture takes the grains the effect hands over as they are born: it may refresh while a host
// renders on its own thread, and it never reads the effect's recording.
TEST_F(RecordPanelsThreaded, ParticlesAreBornFromTheGrainsWhileAnotherThreadRenders)
{
    loadChain({"particle"});
    auto* panel = dynamic_cast<GUI_FX_RecordPanel*>(openPanel(0));
    ASSERT_NE(panel, nullptr);
    auto* sparks = dynamic_cast<GUI_ParticleVisualizer*>(panel->getPicture());
    ASSERT_NE(sparks, nullptr);
    // Sparks fade as the picture paints, so how many show at the end depends on the pace of the frames: the
    // most seen at once is what is judged. Grains read seconds back into the recording, which is silent until
    // enough pulses went in; a loaded machine renders fewer blocks per frame, so the step goes on until the audio
    // has filled it (bounded), not for a number of frames.
    int most = 0, over = 0;
    for (int attempt = 0; attempt < 30 && most == 0; ++attempt)
        frameWhileAnotherThreadRenders(pulse,
                                       [&]
                                       {
                                           most = std::max(most, sparks->getCount());
                                           over += sparks->getCount() > GUI_ParticleVisualizer::kMaxParticles;
                                       });
    EXPECT_EQ(over, 0);
    EXPECT_GT(most, 0) << "the held note's grains were heard";
}

// The delay's and the reverb's pictures switch their chain's taps, and the inspector its meters, while a host
// renders on its own thread: panels opened, closed with the inspector and opened again, the chain reading both
// switches and the reverb's record at every block. (Another inspector of the editor may keep the meters on too.)
TEST_F(RecordPanelsThreaded, TapsAndMetersSwitchWhileAnotherThreadRenders)
{
    loadChain({"delay", "reverb"});
    auto& chain = engine().fxChains[kMainFxGroup];
    int f = 0;
    int opened[2] = {};
    int tapsWrong = 0, metersOff = 0, bytesMoved = 0;
    frameWhileAnotherThreadRenders(pulse,
                                   [&]
                                   {
                                       if (++f % 50 != 0) return;
                                       inspector().clear();
                                       // Closed with the inspector: neither picture taps the chain.
                                       tapsWrong += chain.taps[0].mode.load() != 0 || chain.taps[1].mode.load() != 0;
                                       inspector().showFXInspector(kMainFxGroup);
                                       const int position = (f / 50) % 2;
                                       // The inspector opens again the panel that was open; the other is clicked open.
                                       auto* panel = openPanel(position);
                                       if (auto* entry = inspector().getEntry(position);
                                           entry != nullptr && entry->getPanel() == nullptr)
                                       {
                                           const juce::Point<float> at(entry->fxLabel.getX() + 120.0f, 15.0f);
                                           mouse(*entry, at, true);
                                           mouse(*entry, at, false);
                                           panel = entry->getPanel();
                                       }
                                       if (panel == nullptr) return;
                                       frame();
                                       const bool delay = panel->getComponentID() != "reverb";
                                       ++opened[delay ? 1 : 0];
                                       metersOff += !chain.metering.load();
                                       // The delay taps its output into group 1, the reverb into group 0.
                                       tapsWrong += chain.taps[delay ? 1 : 0].mode.load() != 2;
                                       // A reverb control writes its record byte while the chain reads it.
                                       auto* record = dynamic_cast<GUI_FX_RecordPanel*>(panel);
                                       auto* decay = record != nullptr ? record->findControl("Decay") : nullptr;
                                       if (decay == nullptr) return;
                                       const auto block = OSHelpers::FX::getFXPresetBlock(mainChain(), FXId::kReverb);
                                       const u8 before = static_cast<const u8*>(block.data)[3];
                                       move(*decay);
                                       bytesMoved += static_cast<const u8*>(block.data)[3] != before;
                                   });
    EXPECT_GE(opened[0], 2);
    EXPECT_GE(opened[1], 2);
    EXPECT_EQ(tapsWrong, 0);
    EXPECT_EQ(metersOff, 0);
    EXPECT_EQ(bytesMoved, opened[0]);
    inspector().clear();
    EXPECT_EQ(chain.taps[0].mode.load(), 0) << "the reverb's panel closed its tap as it went";
    EXPECT_EQ(chain.taps[1].mode.load(), 0);
}
