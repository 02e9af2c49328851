// Taking edited layer records over into the layer modules.
#include "engine/OrvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace Tarq;

namespace
{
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
    L.lfos[1].volume = 10;
    e.updateFromPreset();
    EXPECT_EQ(e.layers[2].currentKind[0], 4);
    EXPECT_EQ(e.layers[2].currentKind[1], 1);
    EXPECT_EQ(e.layers[2].modulationLinks.count, 1);
    EXPECT_EQ(e.layers[2].modulationLinks.entries[0].source, e.layers[2].modulationSources[11]);
    EXPECT_TRUE(e.layers[2].lfoEnabled[1]);
    EXPECT_FALSE(e.layers[2].lfoEnabled[0]);

    setSlot(L.modMatrix[0], "---", "---", 0);
    e.rebuildLayerModulation(2);
    EXPECT_EQ(e.layers[2].modulationLinks.count, 0);
}

TEST(ModuleRebuild, LinksAreSwappedInWhileTheAudioThreadIsOut)
{
    // The audio thread only ever tries the engine lock; while it holds it a rebuild waits and never
    // writes the links under it.
    OrvelAudioProcessor p;
    auto& e = p.getEngine();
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
    while (!held)
        std::this_thread::yield();
    std::thread edit([&] {
        e.rebuildLayerModulation(0);
        rebuilt = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(rebuilt);
    release = true;
    audio.join();
    edit.join();
    EXPECT_EQ(e.layers[0].modulationLinks.count, 1);
}
