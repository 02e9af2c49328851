// Taking edited layer records over into the layer modules.
#include "engine/OrvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

using namespace Tarq;

namespace
{
// Fills one slot from scratch. Zeroing it first clears fields left by an earlier use and, as the
// copies stop one byte short, guarantees that both names end in a null. The slot is enabled even
// when its names are "---", so callers can test that such a slot makes no link.
void setSlot(MODMATRIX2_SLOT& slot, const char* source, const char* destination, int depth)
{
    std::memset(&slot, 0, sizeof(slot));
    std::strncpy(slot.source, source, sizeof(slot.source) - 1);
    std::strncpy(slot.destination, destination, sizeof(slot.destination) - 1);
    slot.depth = i8(depth);
    slot.enable = 1;
}
} // namespace

TEST(ModuleRebuild, FilterKindsAndMatrixLinksFollowTheLayerRecord)
{
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    auto& L = e.preset.layers[2];
    L.filters[0].type = 30; // analog model, mode 0
    L.filters[1].type = 12; // multimode, mode 0
    setSlot(L.modMatrix[0], "LFO2", "Cut", 127);
    // Two things now use the second LFO, the slot above and this volume amount. The first LFO has
    // neither, which is why it is expected to stay off.
    L.lfos[1].volume = 10;
    e.updateFromPreset();
    EXPECT_EQ(e.layers[2].currentKind[0], 4);
    EXPECT_EQ(e.layers[2].currentKind[1], 1);
    EXPECT_EQ(e.layers[2].modulationLinks.count, 1);
    EXPECT_EQ(e.layers[2].modulationLinks.entries[0].source, e.layers[2].modulationSources[11]);
    EXPECT_TRUE(e.layers[2].lfoEnabled[1]);
    EXPECT_FALSE(e.layers[2].lfoEnabled[0]);

    setSlot(L.modMatrix[0], "---", "---", 0);
    // Rebuilds this layer's links alone, without taking over the rest of the preset.
    e.rebuildLayerModulation(2);
    EXPECT_EQ(e.layers[2].modulationLinks.count, 0);
}

TEST(ModuleRebuildThreaded, LinksAreSwappedInWhileTheAudioThreadIsOut)
{
    // The audio thread only ever tries the engine lock; while it holds it a rebuild waits and never
    // writes the links under it.
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    // Only the preset record changes here. The layer's links stay empty until the edit thread
    // rebuilds them.
    setSlot(e.preset.layers[0].modMatrix[0], "LFO1", "Cut", 64);
    std::atomic<bool> held{false}, release{false}, rebuilt{false};
    std::thread audio([&] {
        ASSERT_TRUE(e.getEngineLock().tryEnter());
        held = true;
        while (!release)
            std::this_thread::yield();
        EXPECT_EQ(e.layers[0].modulationLinks.count, 0) << "unchanged while the block runs";
        e.getEngineLock().exit();
    });
    // The edit thread may start only once the lock is taken; otherwise the rebuild could get it
    // first and the single try above could fail.
    while (!held)
        std::this_thread::yield();
    std::thread edit([&] {
        e.rebuildLayerModulation(0);
        rebuilt = true;
    });
    // Gives the rebuild time to reach the lock. A slow machine cannot fail the next check by
    // mistake, since a late thread has not rebuilt anything either.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(rebuilt);
    release = true;
    // Both threads are joined before the links are read, so the final count is read with no writer
    // left.
    audio.join();
    edit.join();
    EXPECT_EQ(e.layers[0].modulationLinks.count, 1);
}

TEST(ModuleRebuild, FxGroupSlotsWithUnknownNamesAreReset)
{
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    auto& slots = e.preset.fxGroups[4].modSlots;
    // Both names are unknown and the depth is not 0, so names and depth are reset while the enable
    // switch stays on.
    setSlot(slots[0], "NoSuchSource", "NoSuchTarget", 50);
    setSlot(slots[1], "LFO1", "whatever", 0);
    e.rebuildFxGroupModMatrix(4);
    EXPECT_STREQ(slots[0].source, "---");
    EXPECT_STREQ(slots[0].destination, "---");
    EXPECT_EQ(slots[0].depth, 0);
    EXPECT_EQ(slots[0].enable, 1);
    EXPECT_STREQ(slots[1].destination, "whatever") << "depth 0: left as it is";
    EXPECT_EQ(e.fxChains[4].modLinks.count, 0);
}

TEST(ModuleRebuild, TempoModesAndOctave)
{
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    struct Case
    {
        Tarq::u8 mode;
        double override;
    };
    // Modes 0 and 2 give an override; 1, 3 and the out-of-range 200 give 0. Running them in this
    // order also shows that an earlier override does not linger.
    for (const auto& c : {Case{0, -0.5}, Case{1, 0.0}, Case{2, -2.0}, Case{3, 0.0}, Case{200, 0.0}})
    {
        e.instance.sound.tempoMode = c.mode;
        e.applyTransposeAndTuning();
        EXPECT_EQ(e.tempoOverride, c.override) << int(c.mode);
    }
    // An octave counts 12 semitones, so -2 gives -24, and the fine tune is stored in tenths, so 5
    // gives 0.5.
    e.instance.sound.octave = -2;
    e.instance.sound.fineTune = 5;
    e.applyTransposeAndTuning();
    EXPECT_EQ(e.octaveTranspose, -24);
    EXPECT_FLOAT_EQ(e.fineTune, 0.5f);
}

TEST(ModuleRebuild, UnassignLeavesReservedPositions)
{
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    const auto before = e.instance.midiLearn;
    // Compared byte for byte with the copy, this argument must leave the whole record unchanged.
    e.unassignController(130);
    EXPECT_EQ(std::memcmp(&before, &e.instance.midiLearn, sizeof(before)), 0);
    e.unassignController(0);
    for (int b : {5, 6, 7, 43})
        EXPECT_EQ(e.instance.midiLearn.controllers[b], 0) << "reserved position " << b;
    e.unassignController(1);
    EXPECT_EQ(e.instance.midiLearn.controllers[42], 130);
}

// A rebuild that finds the layer's matrices as it last built them does nothing: each edit that follows such
// rebuilds still reaches the layer's links.
TEST(ModuleRebuild, EditsAfterUnchangedRefreshesReachTheLinks)
{
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
    auto& L = e.preset.layers[3];
    auto& d = e.layers[3];
    setSlot(L.modMatrix[2], "LFO1", "Cut", 64);
    e.updateFromPreset();
    ASSERT_EQ(d.modulationLinks.count, 1);
    struct Case
    {
        const char* what;
        std::function<void()> edit;
        std::function<bool()> arrived;
    };
    // The cases build on each other and must keep their order. Depth 20 gives an amount of 20/127,
    // about 0.157; the second slot makes two links; switching the first off leaves one and stops
    // LFO 1; a volume amount then starts that LFO without any slot, and taking it back stops it.
    const Case cases[] = {
        {"depth", [&] { L.modMatrix[2].depth = 20; },
         [&] { return std::fabs(d.modulationLinks.entries[0].amount - 20.0f / 127.0f) < 1.0e-5f; }},
        {"a second slot", [&] { setSlot(L.modMatrix[5], "LFO2", "Cut", 30); },
         [&] { return d.modulationLinks.count == 2 && d.lfoEnabled[1]; }},
        {"the first slot off", [&] { L.modMatrix[2].enable = 0; },
         [&] { return d.modulationLinks.count == 1 && !d.lfoEnabled[0]; }},
        {"the first LFO's volume amount", [&] { L.lfos[0].volume = 12; }, [&] { return d.lfoEnabled[0]; }},
        {"that amount back", [&] { L.lfos[0].volume = 0; }, [&] { return !d.lfoEnabled[0]; }},
    };
    for (const Case& c : cases)
    {
        // These two calls have nothing to take over. The edit after them must still be noticed as
        // a difference from the state last built.
        e.updateFromPreset(); // nothing changed since the last one
        e.updateFromPreset();
        c.edit();
        e.updateFromPreset();
        EXPECT_TRUE(c.arrived()) << c.what;
    }
}
