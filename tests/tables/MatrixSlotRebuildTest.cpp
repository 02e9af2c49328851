/*
 * Runs the two slot rebuilds over tables of cases and compares what they leave behind: the links,
 * the generator flags, the slot bytes and the log. A Layer supplies 17 modules whose position is
 * the source index, so a link's pointer can be turned back into a number. Each case works on its
 * own copy of the slots with a new Layer and log capture, and expectSlotsAndLog does the final
 * comparison for both matrices.
 */
#include "framework/IDSPModule.h"
#include "tables/MatrixSlotRebuild.h"
#include "tests/tables/TableLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
using namespace Tarq;

// Same bytes as the stored slot records of both matrices.
struct Slot
{
    char first[16];
    char second[16];
    i8 depthOrFunction;
    u8 enabled;
    i8 firstMode;
    u8 secondMode;
};
// 16 + 16 + 4 single bytes leave no padding, so memcmp over a whole Slot compares nothing but real
// fields.
static_assert(sizeof(Slot) == 36);

Slot makeSlot(const char* first, const char* second, int depthOrFunction, int enabled = 1, int firstMode = 0,
              int secondMode = 0)
{
    // Value-initialised so that the bytes after a short name are zero; the memcmp comparisons
    // depend on it.
    Slot s{};
    // Fixed fields, zero-padded and not terminated when full.
    std::memcpy(s.first, first, std::min(sizeof(s.first), std::strlen(first)));
    std::memcpy(s.second, second, std::min(sizeof(s.second), std::strlen(second)));
    s.depthOrFunction = i8(depthOrFunction);
    s.enabled = u8(enabled);
    s.firstMode = i8(firstMode);
    s.secondMode = u8(secondMode);
    return s;
}

// enabled keeps its default of 1, so a slot that was reset is still an enabled one, with "---" for
// both names and depth 0.
const Slot kEmpty = makeSlot("---", "---", 0);

// The rebuilds reset exactly the listed slots to the empty slot, keep every other slot byte for byte, and log
// exactly the expected entries.
void expectSlotsAndLog(const std::vector<Slot>& slots, std::vector<Slot> before, const std::vector<std::size_t>& reset,
                       const TableLogCapture& log, const std::vector<juce::String>& warnings)
{
    // before is a by-value copy, turned here into the expected result: listed slots become empty,
    // the others keep their original bytes.
    for (const std::size_t i : reset)
        before[i] = kEmpty;
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(std::memcmp(&slots[i], &before[i], sizeof(Slot)), 0) << "slot " << i;
    // Asserted rather than expected, because the loop below indexes log.entries by the length of
    // warnings.
    ASSERT_EQ(log.entries.size(), warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i)
    {
        EXPECT_EQ(log.entries[i].level, TableLog::kWarn);
        EXPECT_EQ(log.entries[i].text, warnings[i]);
    }
}

struct Layer
{
    std::array<IDSPModule, 17> modules;
    // Points into this object's own modules, so a copied Layer would still refer to the modules of
    // the one it was copied from.
    std::array<IDSPModule*, 17> sources{};
    // The rebuilds mark generators in these three arrays through use(), and the tests read the
    // marks back from here.
    std::array<bool, 2> lfo{};
    std::array<bool, 4> env{};
    std::array<bool, 2> step{};

    Layer()
    {
        for (std::size_t i = 0; i < modules.size(); ++i)
            sources[i] = &modules[i];
    }
    GeneratorUse use() { return {lfo, env, step}; }
    // Sources 12 to 16 are the five function modules, so func3 is source 14 and functions()[2].
    std::span<IDSPModule* const> functions() const { return std::span(sources).subspan(12, 5); }
    int indexOf(const IDSPModule* m) const { return int(m - modules.data()); }
};

// The source is an index into Layer::modules, and the amount is the slot's depth divided by 127:
// 64 gives about 0.504, -127 gives -1.
struct ExpectedLink
{
    int source;
    i8 curve;
    u8 kind;
    u32 destination;
    f32 amount;
};

TEST(MatrixSlotRebuild, ModulationSlots)
{
    struct Case
    {
        const char* what;
        int layer;
        std::vector<Slot> slots;
        std::vector<ExpectedLink> links;
        // The brace initialisers below follow this order, lfo, step, env, while GeneratorUse takes
        // lfo, env, step. All of them are bool arrays, so a mix-up between lfo and step would
        // still compile.
        std::array<bool, 2> lfo, step;
        std::array<bool, 4> env;
        std::vector<juce::String> warnings;
        // Left out, it means that no slot may change.
        std::vector<std::size_t> reset = {};
    };
    // Destinations are absolute ids: a layer's block starts at 4765 + layer * 4855, so Cut, row
    // 39, on layer 2 is 4765 + 9710 + 39 = 14514. Oscillator rows follow at 74 per oscillator,
    // which puts o12vol on layer 0 at 4884 + 11 * 74 = 5698. A slot with depth 0 or not enabled is
    // left alone even when its names are unknown.
    const Case cases[] = {
        {"empty matrix", 0, std::vector<Slot>(14, kEmpty), {}, {}, {}, {}, {}},
        {"lfo2 to the first cutoff", 2, {makeSlot("LFO2", "Cut", 127, 1, -3, 1)},
         {{11, -3, 1, 14514, 1.0f}}, {false, true}, {}, {}, {}},
        {"negative depth, case ignored", 0, {makeSlot("env3", "o12vol", -127)},
         {{6, 0, 0, 4884 + 11 * 74, -1.0f}}, {}, {}, {false, false, true, false}, {}},
        {"step and plain sources", 1, {makeSlot("step2", "Res", 64), makeSlot("vel", "Vol", 1), makeSlot("func5", "Pan", 2)},
         {{9, 0, 0, 4805 + 4855, 64.0f / 127}, {0, 0, 0, 4765 + 4855, 1.0f / 127}, {16, 0, 0, 4774 + 4855, 2.0f / 127}},
         {}, {false, true}, {}, {}},
        {"depth 0 skips even bad names", 0, {makeSlot("nosuch", "nosuch", 0)}, {}, {}, {}, {}, {}},
        {"disabled skips bad names", 0, {makeSlot("nosuch", "nosuch", 9, 0)}, {}, {}, {}, {}, {}},
        {"no-name texts skip", 0, {makeSlot("", "Cut", 9), makeSlot("LFO1", "-", 9), makeSlot("-x", "Cut", 9)},
         {}, {}, {}, {}, {}},
        {"unknown source: reset, not logged", 3, {makeSlot("lfo3", "Cut", 5)}, {}, {}, {}, {}, {}, {0}},
        {"unknown destination: reset and logged", 4, {makeSlot("vel", "Vol", 3), makeSlot("LFO1", "osc1Vol", 5)},
         {{0, 0, 0, 4765 + 4 * 4855, 3.0f / 127}}, {}, {}, {}, {"layer (#4) mod dest not found: osc1Vol"}, {1}},
        {"both unknown: the destination is logged", 0, {makeSlot("lfo9", "nope", 5)}, {}, {}, {}, {},
         {"layer (#0) mod dest not found: nope"}, {0}},
        {"a field without a terminating zero is read to its end only", 0,
         {makeSlot("env1env1env1env1", "Cut", 5)}, {}, {}, {}, {}, {}, {0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layer layer;
        ModulationLinks links;
        // Without a clear inside the rebuild, the cases that expect no links would count 1 here.
        links.add(layer.sources[0], 0, 0, 1, 1.0f); // stale entry to be cleared
        auto slots = c.slots;
        const auto before = slots;
        TableLogCapture log;
        rebuildModMatrixSlots<Slot>(c.layer, slots, layer.sources, links, layer.use());

        // Asserted, since the loop reads as many entries as the case lists.
        ASSERT_EQ(links.count, int(c.links.size()));
        for (std::size_t i = 0; i < c.links.size(); ++i)
        {
            const auto& e = links.entries[i];
            EXPECT_EQ(layer.indexOf(e.source), c.links[i].source);
            EXPECT_EQ(e.curve, c.links[i].curve);
            EXPECT_EQ(e.outputKind, c.links[i].kind);
            EXPECT_EQ(e.destination, c.links[i].destination);
            EXPECT_NEAR(e.amount, c.links[i].amount, 1e-6f);
        }
        EXPECT_EQ(layer.lfo, c.lfo);
        EXPECT_EQ(layer.env, c.env);
        EXPECT_EQ(layer.step, c.step);
        expectSlotsAndLog(slots, before, c.reset, log, c.warnings);
    }
}

// Fourteen slots with the same source and destination give fourteen links: equal slots are not
// merged.
TEST(MatrixSlotRebuild, FullModulationMatrix)
{
    Layer layer;
    ModulationLinks links;
    std::vector<Slot> slots(14, makeSlot("alt", "Vol", 10));
    rebuildModMatrixSlots<Slot>(0, slots, layer.sources, links, layer.use());
    EXPECT_EQ(links.count, 14);
}

// Here both names are inputs and the slot's position picks the function module that receives them.
// Function 0 still links, unlike depth 0 in the modulation matrix, and slots past the fifth are
// not read.
TEST(MatrixSlotRebuild, FunctionSlots)
{
    struct Case
    {
        const char* what;
        std::vector<Slot> slots;
        int links;
        std::array<bool, 4> env;
        std::array<bool, 2> lfo;
        std::vector<std::size_t> reset = {};
    };
    // In the own-module case, slot 2 feeds functions()[2], which is func3 itself, so no link is
    // made; env2 is marked as used all the same.
    const Case cases[] = {
        {"empty", std::vector<Slot>(5, kEmpty), 0, {}, {}, {}},
        {"function 0 links", {makeSlot("vel", "key", 0)}, 1, {}, {}, {}},
        {"own module as input: no link, still marks", {kEmpty, kEmpty, makeSlot("env2", "func3", 4)}, 0,
         {false, true, false, false}, {}, {}},
        {"all five slots link", std::vector<Slot>(5, makeSlot("LFO1", "env4", 6)), 5, {false, false, false, true},
         {true, false}, {}},
        {"only five slots are read", std::vector<Slot>(7, makeSlot("rnd", "alt", 1)), 5, {}, {}, {}},
        {"disabled and no-name inputs skip",
         {makeSlot("nosuch", "vel", 1, 0), makeSlot("-", "vel", 1), makeSlot("vel", "", 1)}, 0, {}, {}, {}},
        {"unknown input: reset, not logged", {makeSlot("vel", "lfo7", 3)}, 0, {}, {}, {0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layer layer;
        FunctionLinks links;
        auto slots = c.slots;
        const auto before = slots;
        TableLogCapture log;
        rebuildFuncMatrixSlots<Slot>(slots, layer.sources, links, layer.use(), layer.functions());
        EXPECT_EQ(links.count, c.links);
        // Link i can be matched with function i because, in the cases that link, the linking slots
        // start at slot 0 without gaps.
        for (int i = 0; i < links.count; ++i)
            EXPECT_EQ(links.entries[i].target, layer.functions()[std::size_t(i)]);
        EXPECT_EQ(layer.env, c.env);
        EXPECT_EQ(layer.lfo, c.lfo);
        // No case expects a warning: an unknown input resets its slot silently.
        expectSlotsAndLog(slots, before, c.reset, log, {});
    }
}

TEST(MatrixSlotRebuild, FunctionLinkCarriesBytesUnchanged)
{
    Layer layer;
    FunctionLinks links;
    // key is source 1 and step1 is source 8, which also marks the first step flag; 13 must arrive
    // as the operation.
    std::vector<Slot> slots{makeSlot("key", "step1", 13, 1, 1, 1)};
    rebuildFuncMatrixSlots<Slot>(slots, layer.sources, links, layer.use(), layer.functions());
    ASSERT_EQ(links.count, 1);
    const auto& e = links.entries[0];
    EXPECT_EQ(layer.indexOf(e.first), 1);
    EXPECT_EQ(layer.indexOf(e.second), 8);
    EXPECT_EQ(e.firstKind, 1);
    EXPECT_EQ(e.secondKind, 1);
    EXPECT_EQ(e.operation, 13);
    EXPECT_EQ(layer.step, (std::array<bool, 2>{true, false}));
}
} // namespace
