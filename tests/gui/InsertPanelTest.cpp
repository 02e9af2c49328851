// The insert-effect panel inside the routing page's inspector: every type's controls as the musician finds
// them (names, edited bytes, ranges, modulation destinations), moving each writes its byte of that insert slot
// and reaches the rendered sound, and the type byte decides which set shows.
#include "tests/gui/FxPanelFixture.h"

#include "dsp/effects/FxChain.h"
#include "dsp/effects/InsertFx.h"
#include "dsp/effects/Limiter.h"
#include "dsp/effects/Puncher.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/pages/fx/GUI_FX_MultiEffect.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
using namespace Tarq;

// Per type: "Name@byte", then "#offset" for a modulatable control and "[min,max]" where the range is not
// 0..127. A byte of s1/s2 is the slot's band-split record. Written from the control-set tables, not from code.
const std::map<int, const char*> kExpected = {
    {0, "Dry@0#0 Wet@1#1 Time@2 Speed@3#2 Depth@4#3 Width@5#4"},
    {1, "Dry@0#5 Wet@1#6 Time@2 Speed@3#7 Depth@4#8 Feedback@5#9"},
    {2, "Dry@0#10 Wet@1#11 Speed@2#12 Depth@3#13 Feedback@4#14"},
    {3, "Dry@0#15 Wet@1#16 Time@2 Speed@3#17 Depth@4#18 Width@5#19"},
    {4, "Dry@0#20 Wet@1#21 Bits@3#23 Rate@2#22 Dist@4#24 High-Cut@5#25"},
    {5, "Dry@0#26 Wet@1#27 Freq@2#28 Drive@3#29 Gain@4#30 Low-Split@s1 High-Split@s2"},
    {6, "Dry@0#31 Wet@1#32 Pre-Filter@2#33 Stages@3[1,16] Lower-Freq@4#34 Upper-Freq@5#36 Lfo@6#37 "
        "Feedback@7#35[-127,127] Phase@8"},
    {7, "Width@2#38[-127,127] Gain@3#39[-127,127] Low-Cut@4 High-Cut@5"},
    {8, "Depth@2#40 Freq@3#41 Width@4#42 Timbre@5#43"},
    {9, "Open@2#44 Close@3 Floor@5#45 Attack@6#46 Hold@4 Release@7#47 Gain@9#48 Invert@8"},
    {10, "Ratio@6#49 Threshold@2 Attack@3 Release@4 Low-Cut@7 High-Cut@8 Gain@5#50"},
    {11, "Dry@0#51 Wet@1#52 Speed@2#54 Offset@3#55 Formant@4#53"},
    {12, "Gain@2 Threshold@3[0,100] Attack@4[0,5] Release@5[0,100] Type@6[0,1] Out-Gain@7"},
    {13, "Dry@0#56 Wet@1#57 In-Gain@2#58 Out-Gain@3#61 Drive@5#59 Modulation@6#60 type@4"},
    {14, "Crackle@2#69 Cr-Rate@7#70 Noise@3#71 Follow@4 Tail@5 Damping@6#72"},
    {15, "Dry@0#73 Wet@1#74 Selfosc@3#76 Haas@4#75 Damping@5#77 pattern@2"},
    {16, "Drops@3#66 Stereo@2 D-Smooth@4#68 D-Depth@5#67 Wow@6#62 W-Depth@7#63 Flutter@8#64 F-Depth@9#65"},
    {17, "Width@2#78[-127,127] Inbal@3#79[-127,127] Low-Cut@4#80 High-Cut@5#81"},
    {18, "Dry@0#82 Wet@1#83 Low-Cut@2#84 High-Cut@3#85 Dist@4#86 Fuzz@5#87"},
    {19, "Dry@0#88 Wet@1#89 Low-Cut@2#90 High-Cut@3#91 Drive@4#92"},
    {20, "Depth@5#93[-127,127] Speed@7#94 Pedal@4#95 Mode@2 Resonance@9#96 Tracking@6 LfoLRPhase@8 "
         "StereoWidth@14#99 Panning@15#100 Drywet@16#97 Hpfreq@10#98 Minfreq@11#101 Maxfreq@12#102 "
         "Sensitivity@3#103 Gainin@13#104[-127,127] Gainout@17#105[-127,127] Drive@18#106"},
    {21, "Speed@2#146 Acceleration@3 Drive@4#147 LoHiMix@5#148 Crossover@6#150 ResoHorn@7#151 Boost@8#152 "
         "Width@9#153 ModFreqMod@10#154 Mix@11#149 Attenuator@12#155[-127,127]"},
    {22, "Delay1@2 Delay2@3 Delay3@4 Delay4@5 Amount1@6 Amount2@7 Amount3@8 Amount4@9 DelayOn1@10 DelayOn2@11 "
         "DelayOn3@12 DelayOn4@13 Feedback@14#112[-127,127] HPFilter@15#114 LfoRate@16#115 LfoLRPhase@17 "
         "WetLevel@18#116[-127,127] DryWet@19#113 Panning@20#117 StereoWidth@21#118"},
    {23, "DepthSlow@2#119 DepthFast@3#119 LfoSlow@4#120 LfoFast@5#120 AmountSlow@6#121 AmountFast@7#121 "
         "LfoLRPhase@8 StereoWidth@9#123 Panning@10#124 DryWet@11#122"},
    {24, "Depth1@2#125 Depth2@3#125 Depth3@4#125 LfoSlow@5#126 LfoFast@6#126 Amount1@7#127 Amount2@8#127 "
         "Amount3@9#127 LfoLRPhase@10 StereoWidth@11#129 Panning@12#130 DryWet@13#128"},
    {25, "Depth@2#131 PreDelay@3 Feedback@4#133[-127,127] Filter@5#134 LfoRate@6#135 LfoShape@7 LfoLRPhase@8 "
         "DryWet@9#132 Panning@10#137 StereoWidth@11#136"},
    {26, "Steepness@2 LowerFrequency@3#140 UpperFrequency@4#141 Spread@5 Feedback@6#138[-127,127] "
         "Resonance@7#142[-127,127] ResonanceQ@8 LfoRate@9#143 LfoLRPhase@11 Panning@12#144 StereoWidth@13#145 "
         "DryWet@14#139"},
    {27, "GainIn@2#110[-127,127] Threshold@3#107 Ratio@4#108 Knee@5 Attack@6 Release@7 Makeup@8 DryWet@9#109 "
         "GainOut@10#111[-127,127]"},
    {28, "Gain@2#156[-127,127] Pan@3#157[-127,127]"},
    {29, "Intensity@2[1,32] 2Pass@3"},
    {30, ""},
};

// One control as the table describes it. The defaults stand for what a table entry leaves out: no
// modulation destination and a range of 0..127.
struct Expected
{
    juce::String name;
    // Kept as text because it holds either a decimal index into the type's values or one of the
    // split names s1 and s2.
    juce::String byte;
    // Minus one marks a control without a modulation destination. Zero can't serve for that, since
    // it is the real offset of type 0's Dry.
    int offset = -1;
    int minimum = 0, maximum = 127;
};

// Cuts the text at spaces, so a control name in the table must not contain one. "Stages@3[1,16]"
// gives name Stages, byte 3, offset -1 and range 1..16; "Feedback@7#35[-127,127]" gives byte 7,
// offset 35 and range -127..127.
std::vector<Expected> parse(const char* text)
{
    std::vector<Expected> out;
    for (const auto& token : juce::StringArray::fromTokens(text, " ", ""))
    {
        Expected e;
        e.name = token.upToFirstOccurrenceOf("@", false, false);
        auto rest = token.fromFirstOccurrenceOf("@", false, false);
        // Stops at whichever of the two marks comes first, so "7#35[-127,127]", "3[1,16]" and a
        // bare "2" all yield just the byte.
        e.byte = rest.initialSectionNotContaining("#[");
        // getIntValue reads the leading number and ignores what follows, so "35[-127,127]" still
        // gives 35.
        if (rest.contains("#")) e.offset = rest.fromFirstOccurrenceOf("#", false, false).getIntValue();
        if (rest.contains("["))
        {
            const auto range = rest.fromFirstOccurrenceOf("[", false, false).upToFirstOccurrenceOf("]", false, false);
            e.minimum = range.upToFirstOccurrenceOf(",", false, false).getIntValue();
            e.maximum = range.fromFirstOccurrenceOf(",", false, false).getIntValue();
        }
        out.push_back(e);
    }
    return out;
}

class InsertPanel : public test::FxPanelFixture
{
  protected:
    // The type byte is set in the callback that receives the preset, not through the panel. The
    // cast gives null when the panel at index 0 is of another class, so each test asserts on the
    // result before using it.
    GUI_FX_MultiEffect* openInsert(int type, int group = kMainFxGroup)
    {
        loadChain({"insert1"}, [&](OS_PRESET& p) { p.fxGroups[group].chain.inserts[0].prop.type = u8(type); });
        return dynamic_cast<GUI_FX_MultiEffect*>(openPanel(0));
    }

    // Renders the held note while the editor ticks, moving each tick's feed into both histories.
    void feed(GUI_Histogram& gain, GUI_Histogram& level)
    {
        // Both histories are drained in each turn, after the render and the frame, so that tests
        // can read the newest entries straight from getHistory once this returns.
        for (int k = 0; k < 6; ++k)
        {
            play(0.1);
            frame();
            gain.drain();
            level.drain();
        }
    }

    // Writes the type straight into the record, which by itself tells nobody, so the registry is
    // notified before the pump. The cast wraps out-of-range types: 31 stays 31, while -1 is
    // written as 255.
    void selectType(GUI_FX_MultiEffect& panel, int type)
    {
        panel.getRecord().prop.type = u8(type);
        registry().fieldChanged(&panel.getRecord().prop.type);
        GuiTest::pump(10);
    }
};
} // namespace

// A single panel is switched through all the types in the table. For each control the test checks
// the bound address, range and destination, then moves it and compares the slot's bytes, the
// effect's parameters and the sound from before and after.
TEST_F(InsertPanel, EveryTypeShowsItsControlsAndEachWritesItsByteAndChangesTheSound)
{
    auto* panel = openInsert(0);
    ASSERT_NE(panel, nullptr);
    // This and the split record are references into the live chain, so they show each edit as soon
    // as a control writes it.
    auto& slot = mainChain().inserts[0];
    auto& split = mainChain().prop.fxProps[FXId::kInsert1];
    for (const auto& [type, text] : kExpected)
    {
        SCOPED_TRACE("type " + juce::String(type).toStdString());
        selectType(*panel, type);
        ASSERT_TRUE(panel->getContainer(type)->isVisible());
        for (int other = 0; other < GUI_FX_MultiEffect::kNumTypes; ++other)
            if (other != type)
            {
                EXPECT_FALSE(panel->getContainer(other)->isVisible());
            }
        EXPECT_EQ(panel->getWidth(), panel->getContainer(type)->getWidth());
        EXPECT_EQ(panel->getHeight(), panel->getContainer(type)->getHeight());
        EXPECT_GT(panel->getHeight(), 0);
        // Settings of other types and of this slot's other bytes stay as they are while one control moves.
        const auto expected = parse(text);
        tick();
        // Rendered twice with nothing changed in between to see whether the type repeats itself.
        // The level must also exceed 1.0e-4, because two silent renders would match perfectly and
        // say nothing about a moved control.
        const auto first = play(0.12);
        // Effects whose LFOs or noise run on across renders sound different every time: for them the
        // parameters the chain pushes are the measure.
        const bool repeatable = difference(first, play(0.12)) < 1.0e-6 && TestAudio::rms(first.data(), int(first.size())) > 1.0e-4;
        auto* effect = engine().fxChains[kMainFxGroup].insert(0).effectForType(type);
        ASSERT_NE(effect, nullptr);
        // Reads the effect afresh at each call, so calling it before and after a move shows
        // whether the new byte got as far as the effect.
        auto parameters = [effect]
        {
            std::vector<float> v;
            // The puncher reports no parameters; its targets are what the chain sets.
            if (auto* puncher = dynamic_cast<fx::Puncher*>(effect))
                return std::vector<float>{float(puncher->targetCount), float(puncher->targetTwoPass)};
            for (int k = 0; k < 40; ++k)
                v.push_back(effect->getParameter(k));
            return v;
        };
        for (const auto& e : expected)
        {
            SCOPED_TRACE(e.name.toStdString());
            // The type is part of the lookup because names recur: Dry, Wet and Gain each belong to
            // several types.
            auto* control = panel->findControl(type, e.name);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(control->isVisible() || type == 20) << "wah wah hides some controls by mode";
            // The address the control should edit. "s1" and "s2" lead to the chain's split record,
            // outside the slot; a number such as "2" leads to values[2] of this type's own block.
            void* field = e.byte == "s1"   ? static_cast<void*>(&split.lowSplit)
                          : e.byte == "s2" ? static_cast<void*>(&split.highSplit)
                                           : static_cast<void*>(&slot.types[type].values[e.byte.getIntValue()]);
            const auto* binding = registry().getBinding(control);
            ASSERT_NE(binding, nullptr);
            EXPECT_EQ(binding->field, field);
            // Buttons fail the cast and have no range to check. Mode and Steepness are left out by
            // name: the table gives no range for them, so parse would have them claim 0..127.
            if (auto* s = dynamic_cast<juce::Slider*>(control); s != nullptr && e.name != "Mode" && e.name != "Steepness")
            {
                EXPECT_EQ(s->getMinimum(), e.minimum);
                EXPECT_EQ(s->getMaximum(), e.maximum);
            }
            // Zero means no destination. Otherwise the id is the base plus the table's offset plus
            // one stride per group, so the same control in another group has a different id.
            const int destination = e.offset < 0 ? 0 : GUI_FX_MultiEffect::kDestinationBase + e.offset +
                                                           GUI_FX_Base::kGroupDestinationStride * kMainFxGroup;
            // Stays 0 when the panel lists no target for this control, which is what destination
            // holds for a control without an offset.
            int registered = 0;
            for (const auto& [target, id] : panel->getModulationTargets())
                if (target == control) registered = id;
            if (dynamic_cast<GUI_Dial*>(control) != nullptr)
            {
                EXPECT_EQ(registered, destination);
            }

            // A full copy, not a reference, since the comparison below needs the bytes as they
            // were before the move.
            INSERT_FX_SLOT before = slot;
            // Rendered anew for each control. Earlier controls of this type have been moved and
            // are not put back, so the first render no longer matches the current settings.
            const auto beforeSound = play(0.12);
            const auto beforeParameters = parameters();
            move(*control);
            int changedBytes = 0;
            // Compares the whole slot record, including the type byte and the blocks of the other
            // types, so a control that also touches a neighbouring byte is caught.
            for (size_t k = 0; k < sizeof(INSERT_FX_SLOT); ++k)
                changedBytes += reinterpret_cast<const u8*>(&before)[k] != reinterpret_cast<const u8*>(&slot)[k];
            if (e.byte.startsWithChar('s'))
                EXPECT_EQ(changedBytes, 0) << "the split points live in the chain's band-split record";
            else
            {
                EXPECT_EQ(changedBytes, 1);
                // The field's distance from the start of the live slot is used as an index into
                // the copy, which finds the old value of the same byte.
                EXPECT_NE(reinterpret_cast<const u8*>(&before)[static_cast<const u8*>(field) - reinterpret_cast<const u8*>(&slot)],
                          *static_cast<const u8*>(field));
            }
            tick();
            const auto after = play(0.12);
            // The split controls are skipped here because they write to the chain's record and not
            // to the effect's block. For them the sound is the measure, whether or not the type is
            // repeatable.
            if (!e.byte.startsWithChar('s'))
            {
                EXPECT_NE(parameters(), beforeParameters) << "the effect never saw it";
            }
            if (repeatable || e.byte.startsWithChar('s'))
            {
                // The bound is a hundred times the 1.0e-6 allowed between two unchanged renders,
                // so leftover numerical noise can't pass for a change.
                EXPECT_GT(difference(beforeSound, after), 1.0e-4) << "the render did not change";
            }
        }
    }
}

// Follows the limiter's displayActive flag from a showing panel to a hidden one, with a check of
// the histories in between. The type loops at the end run while the librarian page is in front.
TEST_F(InsertPanel, TheTypeByteChoosesTheSetAndOnlyAShowingPanelFeedsItsHistograms)
{
    auto* panel = openInsert(0);
    ASSERT_NE(panel, nullptr);
    auto& insert = engine().fxChains[kMainFxGroup].insert(0);
    auto* limiter = dynamic_cast<fx::Limiter*>(insert.effectForType(12));
    ASSERT_NE(limiter, nullptr);
    EXPECT_EQ(panel->getComponentID(), "insert");
    EXPECT_EQ(panel->getTypeNames().front().first, juce::String("analog chorus"));
    EXPECT_EQ(panel->getTypeNames().back().first, juce::String("wide mono"));

    selectType(*panel, 12);
    EXPECT_TRUE(panel->getContainer(12)->isVisible());
    EXPECT_FALSE(panel->getContainer(0)->isVisible());
    EXPECT_TRUE(limiter->displayActive) << "a showing panel feeds the selected dynamics type";
    EXPECT_EQ(panel->getSubtitle(), "limiter");

    // The gain-reduction history: with the input driven into the lowest threshold the newest entries of the
    // gain history fall well below unity, the level history rises above silence.
    auto& block = mainChain().inserts[0].types[12].values;
    // By the table for type 12, byte 2 is Gain, set to its top, and byte 3 is Threshold, set to
    // its bottom. These are direct writes, so each is announced to the registry.
    for (auto [byte, value] : {std::pair{2, 127}, {3, 0}})
    {
        block[byte] = i8(value);
        registry().fieldChanged(&block[byte]);
    }
    // Index 1 is the gain history and index 0 the output level.
    auto* gain = panel->getHistogram(12, 1);
    auto* level = panel->getHistogram(12, 0);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(level, nullptr);
    ASSERT_GT(gain->getWidth(), 50);
    EXPECT_FLOAT_EQ(gain->getHistory().back(), 1.0f) << "the gain history starts at unity";
    feed(*gain, *level);
    const auto& history = gain->getHistory();
    // Only the newest 20 entries are searched, as older ones may still hold the starting value of
    // 1. One entry below 0.5 is enough here.
    EXPECT_LT(*std::min_element(history.end() - 20, history.end()), 0.5f);
    EXPECT_GT(*std::max_element(level->getHistory().end() - 20, level->getHistory().end()), 0.05f);

    // Leaving the page hides the panel: no feed keeps running for it.
    front().showPage(PluginEditor_Front::librarianPage);
    GuiTest::pump(30);
    EXPECT_FALSE(limiter->displayActive);

    // Types run from 0 to 30, so 31 and -1 lie just outside at either end and must leave the
    // subtitle blank and no set showing.
    for (const auto& [type, subtitle] : {std::pair{17, "wide mono"}, {31, ""}, {-1, ""}})
    {
        selectType(*panel, type);
        EXPECT_EQ(panel->getSubtitle(), subtitle);
        int shown = 0;
        // isVisible reports a component's own flag and not whether its parents show, so the count
        // works even though the page has been left.
        for (int t = 0; t < GUI_FX_MultiEffect::kNumTypes; ++t)
            shown += panel->getContainer(t)->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, type >= 0 && type < 31 ? 1 : 0);
    }
    for (int type = 0; type < GUI_FX_MultiEffect::kNumTypes; ++type)
    {
        selectType(*panel, type);
        EXPECT_EQ(panel->hasPresets(), type != 28 && type != 29) << type;
    }
}

// Goes through three types in one panel, checking stored bytes against what the controls show and,
// for the selector, the gain and the switch, the other way round.
TEST_F(InsertPanel, WahWahModeToolGainAndChorusSwitchesReadAsTheirTablesSay)
{
    auto* panel = openInsert(20);
    ASSERT_NE(panel, nullptr);
    auto& block = mainChain().inserts[0].types[20].values;
    auto* mode = dynamic_cast<juce::Slider*>(panel->findControl(20, "Mode"));
    ASSERT_NE(mode, nullptr);
    struct Case
    {
        int stored;
        bool tracking, depth, speed;
    };
    // The values 42 and 43 sit on either side of a mode change: 42 still shows Tracking, 43 hides
    // it along with Depth. At 85 Depth returns and Speed appears. Ending on 0 leaves Speed hidden
    // for the next step.
    for (const auto& c : {Case{42, true, true, false}, Case{43, false, false, false}, Case{85, false, true, true},
                          Case{0, true, true, false}})
    {
        block[2] = i8(c.stored);
        registry().fieldChanged(&block[2]);
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(panel->findControl(20, "Tracking")->isVisible(), c.tracking);
        EXPECT_EQ(panel->findControl(20, "Sensitivity")->isVisible(), c.tracking);
        EXPECT_EQ(panel->findControl(20, "Depth")->isVisible(), c.depth);
        EXPECT_EQ(panel->findControl(20, "Speed")->isVisible(), c.speed);
        EXPECT_TRUE(panel->findControl(20, "Pedal")->isVisible());
    }
    // Choosing "LFO" on the selector stores the top of the byte's range.
    mode->setValue(mode->getMaximum(), juce::sendNotificationSync);
    // The last case left this byte at 0, so 127 can only have come from the selector.
    EXPECT_EQ(block[2], 127);
    EXPECT_TRUE(panel->findControl(20, "Speed")->isVisible());

    auto* panning = dynamic_cast<juce::Slider*>(panel->findControl(20, "Panning"));
    ASSERT_NE(panning, nullptr);
    EXPECT_EQ(panning->getTextFromValue(0.0), "C");
    // The fraction is dropped and not rounded, which would have given +13.
    EXPECT_EQ(panning->getTextFromValue(12.7), "+12");

    // The scale is not a straight line through zero: 127 reads 12 dB, but -37 reads -6.0dB where a
    // linear scale would give about -3.5dB. The lowest value reads as minus infinity.
    for (const auto& [stored, text] : {std::pair{0, "0.0dB"}, {127, "12.0dB"}, {-37, "-6.0dB"}, {-127, "-INF dB"}})
        EXPECT_EQ(GUI_FX_MultiEffect::toolGainText(stored), text);
    selectType(*panel, 28);
    auto& tool = mainChain().inserts[0].types[28].values;
    auto* gain = dynamic_cast<juce::Slider*>(panel->findControl(28, "Gain"));
    ASSERT_NE(gain, nullptr);
    // Synchronous notification runs the listeners before setValue returns, so the byte and the
    // label can be read at once without pumping.
    gain->setValue(-37, juce::sendNotificationSync);
    EXPECT_EQ(tool[2], -37);
    // Starts false so that a missing dBL label fails the test just as a wrong text does.
    bool labelShows = false;
    for (auto* child : panel->getContainer(28)->getChildren())
        if (auto* label = dynamic_cast<GUI_Label*>(child); label != nullptr && label->getName() == "dBL")
            labelShows = label->text == "-6.0dB";
    EXPECT_TRUE(labelShows);

    selectType(*panel, 22);
    auto& chorus = mainChain().inserts[0].types[22].values;
    auto* on = dynamic_cast<juce::Button*>(panel->findControl(22, "DelayOn2"));
    ASSERT_NE(on, nullptr);
    // JUCE notifies only when the toggle state really changes. Going on and then off makes the
    // second step a real change, whatever the first one found.
    for (const auto& [state, stored] : {std::pair{true, 127}, {false, 0}})
    {
        on->setToggleState(state, juce::sendNotificationSync);
        EXPECT_EQ(chorus[11], stored);
    }
}

// Drives the same compressor twice, first hard and then barely, and reads the newest gain entries
// after each run.
TEST_F(InsertPanel, TheCompressorsGainHistoryFollowsHowHardItIsDriven)
{
    auto* panel = openInsert(10);
    ASSERT_NE(panel, nullptr);
    auto* threshold = dynamic_cast<juce::Slider*>(panel->findControl(10, "Threshold"));
    auto* ratio = dynamic_cast<juce::Slider*>(panel->findControl(10, "Ratio"));
    auto* gain = panel->getHistogram(10, 1);
    auto* level = panel->getHistogram(10, 0);
    ASSERT_NE(threshold, nullptr);
    ASSERT_NE(ratio, nullptr);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(level, nullptr);
    ASSERT_GT(gain->getWidth(), 50);
    EXPECT_FLOAT_EQ(gain->getHistory().back(), 1.0f) << "the gain history starts at unity";

    // The held saw under the lowest threshold at full ratio is pulled far down; with the threshold at the top
    // the compressor barely touches it. The newest history entries show which.
    struct Case
    {
        double threshold, ratio;
        // Bounds that all of the newest 20 gain entries must keep, not just one of them.
        float lowest, highest;
    };
    // The two ranges, 0 to 0.5 and 0.6 to 1.01, don't overlap, so a history that ignored the
    // threshold would fail one of the cases. The second case continues from the first one's
    // histories, so its gain must also have recovered within the feed.
    for (const auto& c : {Case{0, 127, 0.0f, 0.5f}, Case{127, 127, 0.6f, 1.01f}})
    {
        SCOPED_TRACE(c.threshold);
        threshold->setValue(c.threshold, juce::sendNotificationSync);
        ratio->setValue(c.ratio, juce::sendNotificationSync);
        EXPECT_EQ(mainChain().inserts[0].types[10].values[2], i8(c.threshold));
        tick();
        feed(*gain, *level);
        const auto& history = gain->getHistory();
        // Yields iterators to the smallest and largest of these entries, so both ends of the range
        // are checked in one pass.
        const auto [low, high] = std::minmax_element(history.end() - 20, history.end());
        EXPECT_GE(*low, c.lowest);
        EXPECT_LE(*high, c.highest);
        // Shows that sound was present, so the gain bounds are not met on silence.
        EXPECT_GT(*std::max_element(level->getHistory().end() - 20, level->getHistory().end()), 0.05f)
            << "the output level shows the held note";
    }
}
