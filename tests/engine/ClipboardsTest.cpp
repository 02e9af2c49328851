/*
 * Checks copy and paste of layers, oscillators and effect groups between two engines. Each
 * clipboard is one shared object reached through get(): a copy takes records from the source, and
 * a paste writes them into the target's preset and, where the sound needs it, rebuilds what the
 * target plays. A paste returns false when nothing was copied or the destination is not part of
 * the target. Default names are renumbered for their new place, while names of the user's own are
 * kept.
 */
#include "engine/FxGroupClipboard.h"
#include "engine/LayerClipboard.h"
#include "engine/OscClipboard.h"
#include "state/records/PresetDefaults.h"
#include "tests/engine/StateTestSupport.h"

using namespace Tarq;

namespace
{
// Two engines for each test: source holds a layer worth copying, target the init patch.
struct Clipboards : ::testing::Test
{
    std::unique_ptr<OrvelAudioProcessor> a = std::make_unique<OrvelAudioProcessor>();
    std::unique_ptr<OrvelAudioProcessor> b = std::make_unique<OrvelAudioProcessor>();
    OS& source = a->getEngine();
    OS& target = b->getEngine();

    void SetUp() override
    {
        // The clipboards outlive a test, so they are emptied here; otherwise the checks for an
        // empty clipboard would depend on which test ran before.
        LayerClipboard::get().clear();
        OscClipboard::get().clear();
        FxGroupClipboard::get().clear();
        initPresetRecord(target.preset, true); // the init patch: one saw on slot 0
        // The target must play its record, since tests look at its generators. The source is only
        // copied from, so its record is filled and not applied.
        target.applyPreset(false, true);
        target.updateFromPreset();
        auto& p = source.preset;
        initPresetRecord(p, false);
        auto& layer = p.layers[1];
        layer.properties.enable = 1;
        std::strcpy(layer.properties.name, "layer2");
        layer.properties.fxGroup = 7;
        // Both values differ from those the filter test gives its target, so it shows which of
        // them a paste carries.
        layer.filterRouting = {1, 55};
        for (int i : {0, 3})
        {
            layer.sourceOsc.oscillators[i] = 1;
            p.osc[i].type = kOscVirtualAnalog;
            std::strcpy(p.oscNames[i].name, "OSC/BASIC_SQR");
            // Slot 0 gets 10 and slot 3 gets 13, so a volume found in the target tells which slot
            // it came from.
            p.osc[i].volume = i8(10 + i);
        }
    }
};
} // namespace

TEST_F(Clipboards, LayerPasteIntoTheInitPatchBringsItsOscillators)
{
    auto& clip = LayerClipboard::get();
    EXPECT_FALSE(clip.pasteLayer(target, target.preset.layers[4])) << "nothing copied yet";
    clip.copyLayer(source, source.preset.layers[1]);
    ASSERT_TRUE(clip.pasteLayer(target, target.preset.layers[4]));
    const auto& pasted = target.preset.layers[4];
    EXPECT_STREQ(pasted.properties.name, "layer5");
    EXPECT_EQ(pasted.properties.fxGroup, 16) << "no enabled layer of the target sends to group 7";
    EXPECT_STREQ(target.preset.oscNames[0].name, "OSC/BASIC_SQR") << "the init saw counts as no sound";
    // The oscillator keeps its slot number when that slot is free in the target.
    EXPECT_EQ(target.preset.osc[3].volume, 13);
    // The paste must build generators too, not just write the record.
    EXPECT_EQ(target.oscillators[3].generatorCount(), 2);

    // A record that is not one of the engine's layers is refused.
    LAY_PRESET stray{};
    EXPECT_FALSE(clip.pasteLayer(target, stray));
}

// A slot that an enabled layer of the target already plays is not overwritten: the paste still
// succeeds, and the pasted layer shares what is there.
TEST_F(Clipboards, UsedSlotsKeepTheTargetsOscillator)
{
    auto& t = target.preset;
    t.layers[2].properties.enable = 1;
    t.layers[2].sourceOsc.oscillators[3] = 1;
    t.osc[3].volume = 99;
    std::strcpy(t.oscNames[3].name, "OSC/BASIC_TRI");
    // The record was edited by hand, so the generators are brought in line before the paste looks
    // at the slot.
    target.rebuildOscillatorGenerators(3);
    auto& clip = LayerClipboard::get();
    clip.copyLayer(source, source.preset.layers[1]);
    ASSERT_TRUE(clip.pasteLayer(target, t.layers[4]));
    EXPECT_EQ(t.osc[3].volume, 99);
    EXPECT_STREQ(t.oscNames[3].name, "OSC/BASIC_TRI");
}

TEST_F(Clipboards, FilterSectionLeavesTheMixAndSettingsRenumber)
{
    auto& clip = LayerClipboard::get();
    clip.copyFilters(source.preset.layers[1]);
    auto& t = target.preset.layers[6];
    t.filterRouting = {0, 12};
    ASSERT_TRUE(clip.pasteFilters(target, t));
    EXPECT_EQ(t.filterRouting.parallel, 1);
    // Of the source's {1, 55} only the routing arrives; the target's mix of 12 stays.
    EXPECT_EQ(t.filterRouting.mix, 12);

    clip.copyLayerSettings(source.preset.layers[1]);
    ASSERT_TRUE(clip.pasteLayerSettings(target, t));
    // "layer2" is a default name, so at index 6 it becomes "layer7". "Bass" below is not, and is
    // pasted unchanged.
    EXPECT_STREQ(t.properties.name, "layer7");
    std::strcpy(source.preset.layers[1].properties.name, "Bass");
    clip.copyLayerSettings(source.preset.layers[1]);
    ASSERT_TRUE(clip.pasteLayerSettings(target, t));
    EXPECT_STREQ(t.properties.name, "Bass");
}

TEST_F(Clipboards, ArpeggiatorBetweenLayerAndPreset)
{
    auto& clip = LayerClipboard::get();
    source.preset.layers[1].arp.speed = 9;
    source.preset.layers[1].arpPattern.steps[3].semitone = 7;
    // Index -1 stands for the preset's own arpeggiator, other indices for a layer's. The paste at
    // 16 at the end is refused although the clipboard is full by then.
    EXPECT_FALSE(clip.pasteArp(target, target.preset, -1));
    clip.copyArp(source.preset, 1);
    ASSERT_TRUE(clip.pasteArp(target, target.preset, -1));
    EXPECT_EQ(target.preset.arp.speed, 9);
    EXPECT_EQ(target.preset.arpPattern.steps[3].semitone, 7);
    EXPECT_FALSE(clip.pasteArp(target, target.preset, 16));
}

TEST_F(Clipboards, OscillatorPasteReloadsOnlyANewName)
{
    auto& clip = OscClipboard::get();
    EXPECT_FALSE(clip.pasteOscillator(target, 0));
    clip.copyOscillator(source.preset, 3);
    ASSERT_TRUE(clip.pasteOscillator(target, 0));
    EXPECT_STREQ(target.preset.oscNames[0].name, "OSC/BASIC_SQR");
    EXPECT_EQ(target.preset.osc[0].volume, 13);
    // Read from the generator itself, to show that the new name was loaded and not only recorded.
    EXPECT_STREQ(target.oscillators[0].vaMain->getShapeName(), "BASIC_SQR");

    // Remembered to compare addresses: a reload would put another generator here. The second paste
    // changes only the volume, from 13 to 44, which needs no reload.
    auto* generator = target.oscillators[0].vaMain.get();
    source.preset.osc[3].volume = 44;
    clip.copyOscillator(source.preset, 3);
    ASSERT_TRUE(clip.pasteOscillator(target, 0));
    EXPECT_EQ(target.preset.osc[0].volume, 44);
    EXPECT_EQ(target.oscillators[0].vaMain.get(), generator) << "same name: nothing reloaded";
    EXPECT_FALSE(clip.pasteOscillator(target, 64));
}

TEST_F(Clipboards, FxGroupPasteRenumbersAndRefusesStrayRecords)
{
    auto& clip = FxGroupClipboard::get();
    EXPECT_FALSE(clip.pasteFxGroup(target, target.preset.fxGroups[2])) << "an empty clipboard wipes nothing";
    auto& g = source.preset.fxGroups[3];
    // Index 3 has the default name "fxgrp4"; pasted into the main group, index 16, it becomes
    // "fxgrp17".
    std::strcpy(g.properties.name, "fxgrp4");
    g.chain.delay.time = 66;
    clip.copyFxGroup(g);
    ASSERT_TRUE(clip.pasteFxGroup(target, target.preset.mainFxGroup()));
    EXPECT_STREQ(target.preset.mainFxGroup().properties.name, "fxgrp17");
    EXPECT_EQ(target.preset.mainFxGroup().chain.delay.time, 66);
    // A record outside the target's preset has no index to renumber for, and is refused even with
    // a full clipboard.
    FX_GROUP_PRESET stray{};
    EXPECT_FALSE(clip.pasteFxGroup(target, stray));
}
