/*
 * Runs stored presets of many ages through the engine's version chain and checks which steps ran
 * and what they did to the preset and the instance. The tests fill the fixture's shared records,
 * then call run(), which stamps the stored version, runs the chain and returns the step names.
 * Results are read from the same records, so a loop has to set them up again before its next case.
 * Pattern repair and sanity checks come after the chain, since they judge the converted form.
 */
#include "state/records/RecordSanitizer.h"
#include "tests/state/ConversionTestSupport.h"

#include <random>
#include <string>
#include <vector>

using namespace Tarq;

namespace
{
class VersionChain : public ConversionTest
{
protected:
    std::vector<std::string> run(int stored, bool single = true)
    {
        stamp(stored);
        std::vector<const char*> trace;
        engine.runVersionChain(single, stored, &trace);
        // Copied into strings so that the comparison with Steps is by text and not by pointer.
        return {trace.begin(), trace.end()};
    }
};

using Steps = std::vector<std::string>;

const Steps kFrom5_0 = {"5.0.2",  "5.0.4", "5.0.6",  "5.0.12", "5.0.17", "5.0.21", "5.0.25", "5.0.27",
                        "5.1.4",  "5.1.10", "5.1.11", "5.1.12", "5.1.13", "5.1.19"};

Steps concat(Steps a, const Steps& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST_F(VersionChain, EachStoredVersionRunsExactlyTheStepsAfterIt)
{
    struct Case
    {
        int stored;
        Steps steps;
    };
    const Steps from4_5 = concat({"4.5.4", "4.5.5", "5.0.0"}, kFrom5_0);
    // The hexadecimal versions hold one byte per part: 0x050014 is 5.0.20, so 5.0.21 is its first
    // step, and 0x050113 is 5.1.19, which has none left. Step 4.5.3 runs for a stored 4.5.2 but
    // not for the older versions listed.
    const Case cases[] = {
        {2000, concat({"2200", "2500", "3000", "3310", "3400", "3450", "4000", "4070", "4080", "4.5.0", "4.5.1"},
                      from4_5)},
        {4079, concat({"4080", "4.5.0", "4.5.1"}, from4_5)},
        {0x040500, concat({"4.5.0", "4.5.1"}, from4_5)}, // envelopes of 4.5.0 itself still convert
        {0x040502, concat({"4.5.3"}, from4_5)},
        {0x050014, {"5.0.21", "5.0.25", "5.0.27", "5.1.4", "5.1.10", "5.1.11", "5.1.12", "5.1.13", "5.1.19"}},
        {0x050112, {"5.1.19"}},
        {0x050113, {}},
        {0x050212, {}},
    };
    for (const auto& c : cases)
    {
        initPresetRecord(p, true);
        EXPECT_EQ(run(c.stored), c.steps) << std::hex << c.stored;
        EXPECT_EQ(p.version, kPresetVersion) << std::hex << c.stored;
    }
}

TEST_F(VersionChain, ACurrentPresetPassesUnchanged)
{
    initPresetRecord(p, true);
    const auto before = copy();
    run(0x050212);
    EXPECT_TRUE(sameBytes(*before, p));
}

TEST_F(VersionChain, AnOldPresetComesOutSaneAndKeepsItsTranceGatePattern)
{
    initPresetRecord(p, true);
    auto& gate = p.fxGroups[16].chain.tranceGate;
    gate.enable = 1;
    gate.length = 3; // eighths: 32 steps
    gate.steps[5] = 9;
    run(0);
    EXPECT_EQ(gate.length, 32);
    // This would reset a gate whose length stays invalid, so the surviving step shows that the
    // converted gate is accepted.
    engine.repairPatternSettings();
    EXPECT_EQ(gate.steps[5], 9) << "the pattern is not replaced by Init";
    EXPECT_EQ(sanitizePreset(p), 0);
    EXPECT_EQ(p.version, kPresetVersion);
}

TEST_F(VersionChain, DamagedOldRecordsComeOutSane)
{
    std::mt19937 random(7);
    for (int stored : {0, 2000, 3300, 4050, 0x040200, 0x040500, 0x050000, 0x050112, -1})
    {
        // Raw bytes over the entire record: texts may lack a terminator and numbers may be far out
        // of range.
        auto* bytes = reinterpret_cast<u8*>(&p);
        for (size_t i = 0; i < sizeof(OS_PRESET); ++i)
            bytes[i] = u8(random());
        auto& instanceBytes = engine.instance;
        auto* ib = reinterpret_cast<u8*>(&instanceBytes);
        for (size_t i = 0; i < sizeof(INSTANCE_PRESET); ++i)
            ib[i] = u8(random());
        // Of the versions listed only -1 is odd, so it is the one that runs as a bank.
        run(stored, stored % 2 == 0);
        engine.repairPatternSettings();
        engine.resolveMainModDestinations();
        EXPECT_EQ(p.version, kPresetVersion);
        EXPECT_EQ(sanitizePreset(p), 0) << stored;
        EXPECT_EQ(sanitizeInstance(engine.instance), 0) << stored;
    }
}

TEST_F(VersionChain, InlineStepsOfTheChain)
{
    // Old main destinations were indices into the list of that time.
    mainSlot(0, 1, 10, "");
    p.modMatrix[0].legacy2[0] = 2;
    mainSlot(1, 1, 10, "");
    // 300 needs both bytes, low byte first: 44 + 1 * 256. It names no entry and becomes "---", as
    // 0xFFFF does in the next slot.
    p.modMatrix[1].legacy2[0] = u8(300 & 0xFF);
    p.modMatrix[1].legacy2[1] = u8(300 >> 8);
    mainSlot(2, 1, 10, "");
    p.modMatrix[2].legacy2[0] = 0xFF;
    p.modMatrix[2].legacy2[1] = 0xFF;
    mainSlot(3, 1, 10, "");
    p.modMatrix[3].legacy2[0] = 246;
    // Delay time bases.
    const int times[][2] = {{0, 0}, {17, 121}, {18, 18}, {-1, -1}, {5, 36}};
    // Pairs of stored and expected time. 17 is still converted, to 121, while 18 and -1 stay as
    // they are.
    for (int i = 0; i < 5; ++i)
        p.fxGroups[i].chain.delay.time = i8(times[i][0]);
    p.fxGroups[16].chain.delay.time = 1;
    p.mainFxGroup().chain.impulse.outWidth = 41;
    engine.instance.sound.arpMode = 2;
    // The phase limits are cleared for this type. The second oscillator is not given the type here
    // and must keep its phaseMin of 5.
    p.osc[0].type = kOscTimestretch;
    p.osc[0].phaseMin = 5;
    p.osc[0].phaseMax = 6;
    p.osc[1].phaseMin = 5;
    // Marks in row 2 act on layer 2 and effect group 2: [0] switches the arpeggiator off and is
    // itself cleared, [4] switches the delay off. No mark is set for the reverb, which has to stay
    // on.
    p.featureMatrix[2].unused2[0] = 1;
    p.layers[2].arp.enable = 1;
    p.featureMatrix[2].unused2[4] = 1;
    p.fxGroups[2].chain.delay.enable = 1;
    p.fxGroups[2].chain.reverb.enable = 1;
    Tarq::setText(p.macros[2].name, "cutoff lp");

    run(2000);
    EXPECT_STREQ(p.modMatrix[0].destination, "fltCut");
    EXPECT_STREQ(p.modMatrix[1].destination, "---");
    EXPECT_STREQ(p.modMatrix[2].destination, "---");
    EXPECT_STREQ(p.modMatrix[3].destination, "osc8Tr");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.fxGroups[i].chain.delay.time, times[i][1]) << times[i][0];
    EXPECT_EQ(p.fxGroups[16].chain.delay.time, 8);
    EXPECT_EQ(p.mainFxGroup().chain.impulse.outWidth, 102);
    EXPECT_EQ(p.mainFxGroup().chain.impulse.inWidth, 100);
    EXPECT_EQ(engine.instance.sound.arpMode, 1);
    EXPECT_EQ(p.osc[0].phaseMin, 0);
    EXPECT_EQ(p.osc[0].phaseMax, 0);
    EXPECT_EQ(p.osc[1].phaseMin, 5);
    EXPECT_EQ(p.layers[2].arp.enable, 0);
    EXPECT_EQ(p.featureMatrix[2].unused2[0], 0);
    EXPECT_EQ(p.fxGroups[2].chain.delay.enable, 0);
    EXPECT_EQ(p.fxGroups[2].chain.reverb.enable, 1);
    EXPECT_STREQ(p.macros[2].name, "Cutoff LP");
}

TEST_F(VersionChain, InstanceRowsApplyToBanksOnly)
{
    for (bool single : {true, false})
    {
        initPresetRecord(p, true);
        auto& sound = engine.instance.sound;
        // These values differ from what a bank ends with, so a change and its absence both show.
        // They are set again on each pass because initPresetRecord is given the preset and not the
        // instance.
        sound.setting29 = 7;
        sound.settings15[2] = 2; // main delay was switched off by the instance
        engine.instance.ui.setting145 = 0;
        engine.instance.arpSeqUi.settings[2] = 0;
        engine.instance.librarian.unused8542[0] = 9;
        p.mainFxGroup().chain.delay.enable = 1;
        run(0x040502, single);
        EXPECT_EQ(sound.setting29, single ? 7 : 0);
        EXPECT_EQ(sound.settings15[2], single ? 2 : 0);
        EXPECT_EQ(p.mainFxGroup().chain.delay.enable, single ? 1 : 0);
        EXPECT_EQ(engine.instance.ui.setting145, single ? 0 : 1);
        EXPECT_EQ(engine.instance.arpSeqUi.settings[2], single ? 0 : 1);
        EXPECT_EQ(engine.instance.librarian.unused8542[0], single ? 9 : 0);
    }
}
