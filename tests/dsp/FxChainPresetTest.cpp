// Effect presets: a slot saved as a single-effect stream, loaded into another slot and applied; the apply
// operations' allocation rules; note hooks and queries.
#include "FxChainRig.h"
#include "dsp/effects/Vinylizer.h"
#include "state/FxPresetChunkNames.h"
#include "framework/TolvenChunkList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tarq;
using FxChainTest::Rig;

namespace
{
// The single-effect chunks of an insert slot, with the type blocks that the preset's name selects.
void registerInsertSlot(TolvenChunkList& list, INSERT_FX_SLOT& slot, int s, const juce::String& selectingText)
{
    // These callbacks accept every chunk, so what gets saved or loaded depends on the
    // registrations alone.
    auto yes = [](const u8*, u32) { return true; };
    auto always = [] { return true; };
    // The chunk refers to the slot's own memory: the same registration serves to save the slot and
    // to fill it from a stream, and the slot must outlive the list.
    list.addChunk(yes, always, &slot.prop, sizeof slot.prop, "PRESET_FX%d", s);
    // Bit t of the mask stands for effect type t, so type 18 is registered only if bit 18 is set.
    // Writer and reader must pass the same text, or they would register different type blocks.
    const std::uint32_t types = FxPresetChunkNames::insertTypesSelectedBy(selectingText);
    for (int t = 0; t < kNumInsertTypes; ++t)
        if (types & (1u << t))
            list.addChunk(yes, always, &slot.types[t], sizeof slot.types[t], "PRESET_FX%d_%c", s,
                          FxPresetChunkNames::insertTypeLetter(t));
    list.addChunk(yes, always, slot.name, sizeof slot.name, "PRESET_FX%d_N", s);
}
} // namespace

TEST(FxChainPresets, InsertPresetSavedFromOneSlotAppliesInAnother)
{
    Rig source, target;
    auto& saved = source.preset->inserts[0];
    saved.prop = {1, 18}; // fuzzer
    // The bytes are 7, 27, 47, 67, 87 and 107: all different, so a swapped or shifted byte shows,
    // and all within the signed 8-bit range.
    for (int b = 0; b < 6; ++b)
        saved.types[18].values[b] = i8(20 * b + 7);
    setText(saved.name, "FZ Grit");
    // The source is applied as well because its live effect supplies the expected parameter values
    // further down.
    source.chain->applyPreset(source.map);

    TolvenChunkList writer;
    registerInsertSlot(writer, saved, 0, "FZ Grit");
    std::vector<u8> stream(writer.getSize() + 16, 0);
    ASSERT_GT(writer.write(stream), 0u);
    // Chunk names carry the slot number they were written with. It is taken out here and the
    // target's is put in below; without that the names would still say slot 0 and not match those
    // registered for slot 3.
    FxPresetChunkNames::removeIndexFromFXChunkNames(stream);

    // Loaded into insert4 (slot 3) of another group.
    FxPresetChunkNames::addIndexToFXChunkNames(stream, FxPresetChunkNames::renameIndex(FXId::kInsert4));
    TolvenChunkList reader;
    registerInsertSlot(reader, target.preset->inserts[3], 3, "FZ Grit");
    ASSERT_GT(reader.read(stream), 0u);
    // Reading fills just the preset record; the effect takes the values over when the preset is
    // applied.
    target.chain->applyPreset(target.map);

    InsertFx& loaded = target.chain->insert(3);
    EXPECT_EQ(loaded.selectedType, 18);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(loaded.selectedEffect->getParameter(p), source.member(0, 18).getParameter(p)) << p;
    EXPECT_STREQ(target.preset->inserts[3].name, "FZ Grit");
    // Nothing else of the target changed.
    EXPECT_EQ(target.chain->insert(0).selectedType, 0);
}

TEST(FxChainPresets, AllocationFollowsTheOnBytes)
{
    Rig rig;
    FX_CHAIN_PRESET& c = *rig.preset;
    struct Probe
    {
        int id;
        u8* enable;
    };
    // Each effect id is paired with the address of its on byte inside the rig's preset, so one
    // loop can switch them all and another can check them.
    const Probe probes[] = {{FXId::kDelay, &c.delay.enable},         {FXId::kReverb, &c.reverb.enable},
                            {FXId::kImpulse, &c.impulse.enable},     {FXId::kGlitch, &c.glitch.enable},
                            {FXId::kEq2, &c.eqBands[1].enable},      {FXId::kHexEq, &c.hexEq.enable},
                            {FXId::kVinylizer, &c.vinylizer.enable}, {FXId::kParticle, &c.particle.enable},
                            {FXId::kFollower, &c.envFollower.enable}};
    for (const auto& p : probes)
        *p.enable = 1;
    setText(c.reverb.type, "hall"); // a reverb without a known type has no engine
    int notified = 0;
    rig.chain->onChanged = [&] { ++notified; };
    rig.chain->applyPreset(rig.map);
    EXPECT_GT(notified, 0);
    for (const auto& p : probes)
        EXPECT_TRUE(rig.chain->effect(p.id)->isAllocated()) << p.id;
    for (const auto& p : probes)
        *p.enable = 0;
    // The reverb type is still "hall" here, so the on byte alone has to release its engine.
    rig.chain->applyPreset(rig.map);
    for (const auto& p : probes)
        EXPECT_FALSE(rig.chain->effect(p.id)->isAllocated()) << p.id;
    // An on byte other than 1 counts as on.
    c.impulse.enable = 2;
    rig.chain->applyPreset(rig.map);
    EXPECT_TRUE(rig.chain->effect(FXId::kImpulse)->isAllocated());
}

TEST(FxChainPresets, ApplyTimeValuesOfTheSingleEffects)
{
    Rig rig;
    FX_CHAIN_PRESET& c = *rig.preset;
    // The impulse gain runs from -240 to 240 and lands on 0 and 1 at its ends. The pre-delay of
    // 250 becomes 0.25, and a delay time of 127 becomes 1.
    c.impulse.gain = -240;
    c.reverb.preDelay = 250;
    c.delay.time = 127;
    c.envFollower = {1, 127, 0, -127, 5};
    setText(c.filter.type, "hp12");
    rig.chain->applyPreset(rig.map);
    EXPECT_FLOAT_EQ(rig.chain->effect(FXId::kImpulse)->getParameter(9), 0.0f);
    c.impulse.gain = 240;
    // Applies the impulse section alone; the reverb and delay values checked next still come from
    // the full apply above.
    rig.chain->applyImpulsePreset();
    EXPECT_FLOAT_EQ(rig.chain->effect(FXId::kImpulse)->getParameter(9), 1.0f);
    EXPECT_FLOAT_EQ(rig.chain->effect(FXId::kReverb)->getParameter(3), 0.25f);
    EXPECT_FLOAT_EQ(rig.chain->effect(FXId::kDelay)->getParameter(4), 1.0f);
    EXPECT_TRUE(rig.chain->effect(FXId::kFollower)->isAllocated());
    EXPECT_EQ(rig.chain->getFilter().getMode(), 5);
    setText(c.filter.type, "nonsense");
    rig.chain->applyFilterPreset();
    // An unknown type name falls back to mode 0 instead of keeping the high-pass mode set before.
    EXPECT_EQ(rig.chain->getFilter().getMode(), 0);
}

TEST(FxChainPresets, FollowerDelayFromTheNoteLength)
{
    struct Case
    {
        bool on;
        int index;
        int maximum, delay;
    };
    // Fractions are dropped: index 5 is a quarter of a whole note, 22049.75, and gives 22049;
    // index 23 is one and a half, 132298.5, and gives 132298. The maximum is two whole notes.
    // Indices 0, 8 and 16 give no delay, nor do -1 and 24. When off, the maximum shrinks to 16.
    const Case cases[] = {
        {true, 5, 176398, 22049}, // a whole note is 88,199 samples at 120 BPM
        {true, 7, 176398, 88199},   {true, 0, 176398, 0},  {true, 8, 176398, 0},  {true, 16, 176398, 0},
        {true, 23, 176398, 132298}, {true, 24, 176398, 0}, {true, -1, 176398, 0}, {false, 5, 16, 0},
    };
    for (const auto& c : cases)
    {
        const auto d = FxChain::followerDelayFor(c.on, 44100.0f, 120.0f, c.index);
        EXPECT_EQ(d.maximum, c.maximum) << c.index;
        EXPECT_EQ(d.delay, c.delay) << c.index;
    }
}

TEST(FxChainPresets, GlitchKeyTriggerAndNoteHooksAreSafeOnEveryList)
{
    Rig rig;
    EXPECT_FALSE(rig.chain->isGlitchKeyTriggered());
    rig.preset->glitch.midiTrigger = 1;
    // No preset is applied in between, so the query has to read the record directly.
    EXPECT_TRUE(rig.chain->isGlitchKeyTriggered());
    // The list mixes an insert, the glitch and a name that stands for no effect. The hooks have no
    // result to compare, so the test passes by getting through them.
    rig.names({"insert1", "glitch", "nonsense"});
    rig.chain->onFirstNoteOn();
    rig.chain->noteOn(60, 100);
    rig.chain->noteOff(60);
    rig.chain->onAllNotesOff();
    rig.chain->resetEffects();
    SUCCEED();
}

namespace
{
// The asset lookup hands out pointers into these vectors, so they must not be resized while a
// chain may use them. Their different lengths show which side limits a stereo loop.
std::vector<std::int8_t> fakeLeft(100, 1), fakeRight(60, 2);
int lookups = 0;
AssetBytes fakeAssets(const juce::String& name)
{
    ++lookups;
    if (name == "Vinylizer/Hum60HzL.s8x") return {fakeLeft.data(), fakeLeft.size()};
    if (name == "Vinylizer/Hum60HzR.s8x") return {fakeRight.data(), fakeRight.size()};
    if (name.startsWith("Vinylizer/CracklesNoise4")) return {fakeLeft.data(), fakeLeft.size()};
    return {};
}
} // namespace

TEST(FxChainPresets, VinylizerNoisesAreRegisteredWhenItIsOn)
{
    // The chain gets a raw pointer to this record, which is declared first so that it is destroyed
    // last.
    auto preset = std::make_unique<FX_CHAIN_PRESET>();
    zeroRecord(*preset);
    FxChain chain;
    FxChainSetup s;
    s.chainPreset = preset.get();
    s.assets = fakeAssets;
    chain.prepare(s);
    // Reset after prepare(), so that the counts below belong to the apply calls alone.
    lookups = 0;
    chain.applyVinylizerPreset();
    EXPECT_EQ(lookups, 0); // off: nothing is fetched
    EXPECT_FALSE(chain.effect(FXId::kVinylizer)->isAllocated());

    preset->vinylizer.enable = 1;
    chain.applyVinylizerPreset();
    // Each lookup counts, including those that find no data, so the number does not depend on
    // which assets exist.
    EXPECT_EQ(lookups, 24);
    EXPECT_TRUE(chain.effect(FXId::kVinylizer)->isAllocated());
    auto* v = dynamic_cast<fx::Vinylizer*>(chain.effect(FXId::kVinylizer));
    ASSERT_NE(v, nullptr);
    // The shorter right file limits the loop; a crackle stored as 4 lands at index 4; missing ones stay empty.
    ASSERT_NE(v->simulator.slots[1].sample, nullptr);
    // The left file has 100 frames and the right one 60, so 60 remain.
    EXPECT_EQ(v->simulator.slots[1].sample->frames, 60);
    ASSERT_NE(v->simulator.slots[4].sample, nullptr);
    EXPECT_EQ(v->simulator.slots[4].sample->frames, 100);
    // An empty slot may hold no sample at all or one without frames; both are accepted.
    EXPECT_TRUE(v->simulator.slots[0].sample == nullptr || v->simulator.slots[0].sample->frames == 0);

    preset->vinylizer.enable = 0;
    chain.applyVinylizerPreset();
    EXPECT_FALSE(chain.effect(FXId::kVinylizer)->isAllocated());
}
