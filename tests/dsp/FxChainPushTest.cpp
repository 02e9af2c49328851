// The per-tick pushes: insert slots (mappings, destinations) and the chain's own effects.
#include "FxChainRig.h"

#include <gtest/gtest.h>

using namespace Tarq;
using FxChainTest::Rig;

namespace
{
// Destination numbers come in blocks of 920 per chain, with 158 numbers for each insert slot.
// Chain 2, slot 2, offset 38 gives 82575 + 1840 + 316 + 38 = 84769.
int insertDestination(int chain, int slot, int offset)
{
    return 82575 + 920 * chain + 158 * slot + offset;
}
// Counts from the start of the chain's block, 130 below its first insert. As 130 + 5 * 158 = 920,
// k from 0 to 129 stays clear of the insert slots.
int fxDestination(int chain, int k)
{
    return 82445 + 920 * chain + k;
}
} // namespace

TEST(InsertPush, MappingsOfTheStoredBytes)
{
    // Pass-through members keep what they receive, so every mapping can be read back.
    struct Case
    {
        const char* what;
        // The stored byte and the parameter it drives need not share an index. An offset of -1
        // means that the case puts no modulation in the map.
        int type, byte, param, offset;
        i8 value;
        float modulation, expected;
    };
    // Unit is v / 127 held to 0..1, centred is (v / 127 + 1) / 2, and signed is held to -1..1, so
    // -64 / 127 - 0.6 = -1.10 stops at -1. Inverted is 1 - v / 127 with negative bytes taken as 0,
    // count is the raw byte, and plain keeps its sign.
    const Case cases[] = {
        {"unit full", 0, 0, 0, 0, 127, 0.0f, 1.0f},
        {"unit clamped high", 0, 0, 0, 0, 100, 0.5f, 1.0f},
        {"unit clamped low", 0, 1, 1, 1, 10, -0.5f, 0.0f},
        {"unit of a negative byte", 0, 3, 5, 2, -20, 0.0f, 0.0f},
        {"centred low", 7, 2, 3, 38, -127, 0.0f, 0.0f},
        {"centred middle", 7, 2, 3, 38, 0, 0.0f, 0.5f},
        {"centred high", 7, 2, 3, 38, 127, 0.0f, 1.0f},
        {"signed with modulation", 17, 2, 3, 78, -64, -0.6f, -1.0f},
        {"signed balance from modulation", 17, 3, 4, 79, 0, 0.3f, 0.3f},
        {"inverted zero", 21, 3, 1, -1, 0, 0.0f, 1.0f},
        {"inverted full", 21, 3, 1, -1, 127, 0.0f, 0.0f},
        {"inverted negative", 21, 3, 1, -1, -5, 0.0f, 1.0f},
        {"count", 16, 2, 3, -1, 3, 0.0f, 3.0f},
        {"plain", 15, 2, 3, -1, -64, 0.0f, -64.0f / 127.0f},
        {"analog model byte p + 2", 22, 2, 0, -1, 64, 0.0f, 64.0f / 127.0f},
        {"flanger feedback", 1, 5, 7, 9, 32, 0.25f, 32.0f / 127.0f + 0.25f},
    };
    for (const auto& c : cases)
    {
        for (int chain : {0, 2, 16})
        {
            // A fresh rig for each case and chain keeps stored bytes and modulation amounts from
            // carrying over.
            Rig rig(chain);
            const int slot = chain == 2 ? 2 : 4;
            auto& record = rig.preset->inserts[slot];
            record.prop = {1, u8(c.type)};
            record.types[c.type].values[c.byte] = c.value;
            if (c.offset >= 0) rig.modulate(insertDestination(chain, slot, c.offset), c.modulation);
            rig.chain->applyInsertPresets(rig.map);
            rig.chain->updateModulation(rig.map);
            EXPECT_FLOAT_EQ(rig.member(slot, c.type).getParameter(c.param), c.expected) << c.what << " chain " << chain;
        }
    }
}

TEST(InsertPush, ModulationFansOutAndMagneticTakesItsSecondRow)
{
    Rig rig;
    auto& record = rig.preset->inserts[0];
    record.prop = {1, 24};
    // With zero bytes the modulation is the only contribution, so the three parameters must each
    // read the amount of the one destination.
    for (int b = 2; b <= 4; ++b)
        record.types[24].values[b] = 0;
    rig.modulate(insertDestination(0, 0, 125), 0.25f);
    rig.chain->applyInsertPresets(rig.map);
    rig.chain->updateModulation(rig.map);
    for (int p = 0; p <= 2; ++p)
        EXPECT_FLOAT_EQ(rig.member(0, 24).getParameter(p), 0.25f) << p;

    // The same slot changes type and is applied again. Byte 4 now lands in parameter 5: 20 / 127 +
    // 0.5 = 0.657.
    record.prop = {1, 16};
    record.types[16].values[4] = 20;
    rig.modulate(insertDestination(0, 0, 68), 0.5f);
    rig.chain->applyInsertPresets(rig.map);
    rig.chain->updateModulation(rig.map);
    EXPECT_FLOAT_EQ(rig.member(0, 16).getParameter(5), 20.0f / 127.0f + 0.5f);
}

TEST(InsertPush, OffSlotsAndBadTypes)
{
    Rig rig;
    auto& record = rig.preset->inserts[1];
    record.prop = {0, 4};
    record.types[4].values[0] = 50;
    const float before = rig.member(1, 4).getParameter(0);
    // Without an apply, the update must skip a slot that is off: the selection stays 0 although
    // the record names type 4, and the parameter keeps its value.
    rig.chain->updateModulation(rig.map);
    EXPECT_EQ(rig.chain->insert(1).selectedType, 0);
    EXPECT_EQ(rig.member(1, 4).getParameter(0), before);
    // The apply sets the selection and the values even with the slot off.
    rig.chain->applyInsertPresets(rig.map);
    EXPECT_EQ(rig.chain->insert(1).selectedType, 4);
    EXPECT_FLOAT_EQ(rig.member(1, 4).getParameter(0), 50.0f / 127.0f);

    // Types run from 0 to 30, so 31 is the first bad one, and 255 becomes -1 in the signed
    // selectedType. Both leave selectedEffect null, which the update after the apply has to cope
    // with.
    for (u8 bad : {u8(31), u8(255)})
    {
        record.prop = {1, bad};
        rig.chain->applyInsertPresets(rig.map);
        rig.chain->updateModulation(rig.map);
        EXPECT_EQ(rig.chain->insert(1).selectedType, i8(bad));
        EXPECT_EQ(rig.chain->insert(1).selectedEffect, nullptr);
    }
}

// No test line sets prop here, so the apply must write the values of types 6 and 9 without either
// being selected.
TEST(InsertPush, ApplyTimeParameters)
{
    Rig rig;
    auto& r = rig.preset->inserts[0];
    r.types[6].values[3] = 1;
    r.types[9].values[8] = 12;
    r.types[0].values[2] = 127;
    rig.chain->applyInsertPresets(rig.map);
    EXPECT_FLOAT_EQ(rig.member(0, 0).getParameter(4), 1.0f);
    EXPECT_FLOAT_EQ(rig.member(0, 9).getParameter(9), 12.0f);
    r.types[6].values[3] = 16;
    rig.chain->applyInsertPresets(rig.map);
    EXPECT_FLOAT_EQ(rig.member(0, 6).getParameter(4), 1.0f);
}

TEST(ChainPush, StoredBytesAndModulation)
{
    Rig rig;
    FX_CHAIN_PRESET& c = *rig.preset;
    c.delay.enable = 1;
    c.delay.mix = 127;
    c.delay.feedback = 64;
    c.ducker.enable = 1;
    c.ducker.shape = -100;
    c.particle.enable = 1;
    c.particle.density = 10;
    c.vinylizer.enable = 1;
    c.vinylizer.params[4] = 90;                // a type selection: not modulated
    rig.modulate(fxDestination(0, 6), -1.0f);  // dlyMix
    rig.modulate(fxDestination(0, 84), -0.5f); // duckerShape
    rig.modulate(fxDestination(0, 117), 2.0f); // prtDens
    // No names were routed, so the active list is empty, yet enabled effects still receive their
    // values.
    rig.chain->updateModulation(rig.map);
    IEffect* delay = rig.chain->effect(FXId::kDelay);
    EXPECT_FLOAT_EQ(delay->getParameter(2), 0.0f);
    EXPECT_FLOAT_EQ(delay->getParameter(7), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(rig.chain->effect(FXId::kDucker)->getParameter(2), -1.0f);
    // Adding 2.0 directly to the stored 10 would give 12, so the expected 64 shows that the amount
    // is scaled first.
    EXPECT_FLOAT_EQ(rig.chain->effect(FXId::kParticle)->getParameter(3), 64.0f);
    EXPECT_FLOAT_EQ(rig.chain->effect(FXId::kVinylizer)->getParameter(4), 90.0f / 127.0f);
    // The reverb is off and receives nothing.
    c.reverb.mix = 40;
    const float before = rig.chain->effect(FXId::kReverb)->getParameter(0);
    rig.chain->updateModulation(rig.map);
    EXPECT_EQ(rig.chain->effect(FXId::kReverb)->getParameter(0), before);
    // Setting the enable byte is enough: the next update delivers the mix stored while the effect
    // was off.
    c.reverb.enable = 1;
    rig.chain->updateModulation(rig.map);
    EXPECT_FLOAT_EQ(rig.chain->effect(FXId::kReverb)->getParameter(0), 40.0f / 127.0f);
}

TEST(ChainPush, EqualizerFrequencyModulation)
{
    struct Case
    {
        float legacy, shift, expectedHz;
    };
    // The shift moves the 1000 Hz band one octave per 0.1 and stops at 18000 Hz. The legacy amount
    // adds its square to the normalized frequency, so -0.5 raises it by 0.25, giving 5512.5 + 1000
    // = 6512.5 Hz.
    const Case cases[] = {
        {0.0f, 0.0f, 1000.0f},  {0.0f, -0.1f, 500.0f},
        {0.0f, 0.1f, 2000.0f},  {-0.5f, 0.0f, 22050.0f * (0.25f + 1000.0f / 22050.0f)},
        {0.0f, 1.0f, 18000.0f},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.preset->eqBands[0] = {1, 0, 1000, 0, 127};
        rig.modulate(fxDestination(0, 48), c.legacy);
        rig.modulate(fxDestination(0, 49), c.shift);
        rig.chain->updateModulation(rig.map);
        EXPECT_NEAR(rig.chain->effect(FXId::kEq1)->getParameter(1) * 22050.0f, c.expectedHz, 0.05f)
            << c.legacy << " " << c.shift;
    }
}
