/*
 * Damages pattern records and modulation slots and checks what the load code answers, logs and
 * leaves behind. The validity functions get free-standing records built from defaults, and the
 * logged texts are compared as a whole list, so order and count matter as much as wording. The
 * last two tests go through the engine instead: they fill the fixture's shared preset, call an
 * engine method and read the outcome from the records or the index table. Log entries pile up
 * between calls, so the case loops clear them first.
 */
#include "state/conversion/PresetLoadChecks.h"
#include "tests/state/ConversionTestSupport.h"

#include <vector>

using namespace Tarq;

namespace
{
class LoadChecks : public ConversionTest
{
protected:
    // Returns the logged texts in order and fails the test for an entry of another level, so it
    // does not suit code that logs warnings.
    std::vector<juce::String> errors() const
    {
        std::vector<juce::String> out;
        for (const auto& e : log.entries)
        {
            EXPECT_EQ(e.level, TableLog::kError) << e.text;
            out.push_back(e.text);
        }
        return out;
    }

    static TG_PRESET validGate()
    {
        TG_PRESET g;
        setTranceGateDefaults(g);
        return g;
    }
    static ARP_PRESET validArp()
    {
        ARP_PRESET a;
        setArpDefaults(a);
        return a;
    }
};

using Texts = std::vector<juce::String>;
} // namespace

TEST_F(LoadChecks, TranceGateLength)
{
    struct Case
    {
        int length;
        bool valid;
        Texts messages;
    };
    // 2 and 32 are the accepted ends, 1 and 33 the first values outside. Length 0 is refused too
    // but logs nothing. The field holds 8 signed bits, so 200 is stored and reported as 200 - 256
    // = -56.
    const Case cases[] = {{0, false, {}}, {1, false, {"TG_PRESET.length is 1"}}, {2, true, {}},
                          {32, true, {}}, {33, false, {"TG_PRESET.length is 33"}}, {200, false, {"TG_PRESET.length is -56"}}};
    for (const auto& c : cases)
    {
        log.entries.clear();
        auto g = validGate();
        g.length = i8(c.length);
        EXPECT_EQ(isValidTrancegate(g), c.valid) << c.length;
        EXPECT_EQ(errors(), c.messages) << c.length;
    }
}

TEST_F(LoadChecks, TranceGateFieldsAreReportedInOrderAndNotChanged)
{
    auto g = validGate();
    g.loopStart = i8(200);
    EXPECT_FALSE(isValidTrancegate(g));
    EXPECT_EQ(errors(), Texts{"TG_PRESET.loopStart is -56"}) << "the loop start is not compared with the length";

    log.entries.clear();
    g = validGate();
    // Set in another order than the messages come: the report follows the check's own order, and a
    // bad length does not end it early.
    g.speed = i8(200);
    g.mix = -1;
    g.fadeIn = -3;
    g.length = 1;
    const auto before = g;
    EXPECT_FALSE(isValidTrancegate(g));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(errors(), (Texts{"TG_PRESET.length is 1", "TG_PRESET.mix is -1", "TG_PRESET.fadeIn is -3",
                               "TG_PRESET.speed is -56"}));
    EXPECT_TRUE(sameBytes(before, g));
}

TEST_F(LoadChecks, Arpeggiator)
{
    struct Case
    {
        int length, loopStart;
        bool valid;
        Texts messages;
    };
    // With a length of 0 or below the loop start does not matter, hence 300 and -7 go through.
    // With a positive length it must lie in 0 to length - 1: 15 fits 16 steps, 16 does not. Row
    // 300/300 shows that a bad length does not suppress the loop start message.
    const Case cases[] = {{0, 300, true, {}},
                          {-5, -7, true, {}},
                          {16, 15, true, {}},
                          {16, 16, false, {"ARP_PRESET.loopStart is 16"}},
                          {16, -1, false, {"ARP_PRESET.loopStart is -1"}},
                          {257, 3, false, {"ARP_PRESET.length is 257"}},
                          {300, 300, false, {"ARP_PRESET.length is 300", "ARP_PRESET.loopStart is 300"}}};
    for (const auto& c : cases)
    {
        log.entries.clear();
        auto a = validArp();
        a.length = i16(c.length);
        a.loopStart = i16(c.loopStart);
        EXPECT_EQ(isValidArpeggiator(a), c.valid) << c.length << "/" << c.loopStart;
        EXPECT_EQ(errors(), c.messages) << c.length << "/" << c.loopStart;
    }

    log.entries.clear();
    auto a = validArp();
    a.inputFilter = 10;
    a.octaves = 4;
    a.speed = i8(200);
    a.gate = -1;
    a.strumDelay = -2;
    a.shuffle = -3;
    EXPECT_FALSE(isValidArpeggiator(a));
    EXPECT_EQ(errors(), (Texts{"ARP_PRESET.inputFilter is 10", "ARP_PRESET.octaves is 4", "ARP_PRESET.speed is -56",
                               "ARP_PRESET.gate is -1", "ARP_PRESET.strumDelay is -2", "ARP_PRESET.shuffle is -3"}));
}

TEST_F(LoadChecks, FailedPatternRecordsAreRepairedOnceOrReset)
{
    initPresetRecord(p, false);
    auto& arp = p.layers[3].arp;
    arp.enable = 1;
    arp.length = 16;
    arp.loopStart = 16; // one past the end: repaired
    auto& off = p.layers[4].arp;
    off.length = 16;
    off.loopStart = 16; // switched off: reset
    Tarq::setText(off.name, "Mine");
    auto& gate = p.fxGroups[2].chain.tranceGate;
    gate.enable = 1;
    gate.length = 0; // the repair gives 1, still invalid
    Tarq::setText(gate.name, "Mine");
    auto& kept = p.fxGroups[3].chain.tranceGate;
    kept.enable = 1;
    kept.length = 12;
    Tarq::setText(kept.name, "Mine");
    engine.repairPatternSettings();
    // The repair keeps the loop start and lengthens the pattern to loopStart + 1 = 17.
    EXPECT_EQ(arp.length, 17);
    EXPECT_EQ(arp.loopStart, 16);
    EXPECT_STREQ(off.name, "Init");
    EXPECT_EQ(off.length, 16);
    EXPECT_EQ(off.loopStart, 0);
    // Length 1 is still below the minimum of 2, so the record goes back to defaults, with the
    // enable flag off.
    EXPECT_STREQ(gate.name, "Init");
    EXPECT_EQ(gate.length, 8);
    EXPECT_EQ(gate.enable, 0);
    EXPECT_STREQ(kept.name, "Mine");
}

TEST_F(LoadChecks, MainDestinationsResolveToIndices)
{
    for (int i = 0; i < 24; ++i)
        mainSlot(i, 0, 0, "---");
    mainSlot(0, 1, 10, "osc1Vol");
    mainSlot(1, 1, 10, "---");
    mainSlot(2, 1, 10, "nosuchDest");
    mainSlot(3, 22, 10, "");
    // A stale index, so that the 0 expected below has to be written and cannot just be left over.
    engine.mainModDestination[1] = 77;
    engine.resolveMainModDestinations();
    EXPECT_EQ(engine.mainModDestination[0], 29);
    EXPECT_EQ(engine.mainModDestination[1], 0);
    EXPECT_EQ(engine.mainModDestination[2], 0);
    // Refreshes that change nothing say nothing more; a changed slot is looked up (and said) again.
    engine.resolveMainModDestinations();
    engine.resolveMainModDestinations();
    EXPECT_EQ(engine.mainModDestination[0], 29);
    mainSlot(1, 1, 10, "otherDest");
    engine.resolveMainModDestinations();
    // Three failed lookups, two lines each. Slot 1 logs nothing while it holds "---", and slots 2
    // and 3 are not logged again when slot 1 changes.
    const Texts expected = {"mod dest not found: nosuchDest", "mod dest not found for source: mod wheel",
                            "mod dest not found: ",           "mod dest not found for source: LFO1",
                            "mod dest not found: otherDest",  "mod dest not found for source: mod wheel"};
    ASSERT_EQ(log.entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(log.entries[i].level, TableLog::kWarn);
        EXPECT_EQ(log.entries[i].text, expected[i]);
    }
}
