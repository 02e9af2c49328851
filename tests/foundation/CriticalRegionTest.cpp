#include "foundation/CriticalRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using namespace Tarq;

TEST(CriticalRegionThreaded, TryFailsWhileAnotherThreadHoldsItAndReentersOnTheSameThread)
{
    CriticalRegion r;
    std::atomic<int> stage{0};
    std::thread holder([&] {
        r.enter();
        stage = 1;
        while (stage != 2)
            std::this_thread::yield();
        r.exit();
        stage = 3;
    });
    while (stage != 1)
        std::this_thread::yield();
    EXPECT_FALSE(r.tryEnter());
    stage = 2;
    while (stage != 3)
        std::this_thread::yield();
    holder.join();
    ASSERT_TRUE(r.tryEnter());
    ASSERT_TRUE(r.tryEnter()); // the holder may enter again and needs a second exit
    r.exit();
    r.exit();
    std::thread other([&] {
        EXPECT_TRUE(r.tryEnter());
        r.exit();
    });
    other.join();
}

// Changes made while a batch is open wait for it and go in together, in one entry and in their order; what runs
// after them runs outside the region. A nested batch hands its changes on; another thread's change is not held.
TEST(CriticalRegionThreaded, ABatchMakesItsChangesInOneEntryWhenItCloses)
{
    CriticalRegion r;
    std::vector<int> order;
    std::atomic<bool> heldAfter{false};
    const auto before = r.waitingEntries();
    {
        const CriticalRegion::Batch outer(r);
        EXPECT_FALSE(outer.holdsChanges());
        r.change([&] { order.push_back(1); });
        EXPECT_TRUE(outer.holdsChanges());
        {
            const CriticalRegion::Batch inner(r);
            EXPECT_TRUE(inner.holdsChanges()) << "the outer batch's changes wait too";
            r.change([&] { order.push_back(2); },
                     [&]
                     {
                         order.push_back(4);
                         // Left: another thread gets in at once.
                         std::thread probe([&] {
                             heldAfter = !r.tryEnter();
                             if (!heldAfter) r.exit();
                         });
                         probe.join();
                     });
        }
        std::thread other([&] { r.change([&] { order.push_back(0); }); });
        other.join();
        r.change([&] { order.push_back(3); });
        EXPECT_EQ(order, std::vector<int>{0}) << "nothing of the batch before it closes";
        EXPECT_EQ(r.waitingEntries(), before + 1);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(r.waitingEntries(), before + 2);
    EXPECT_FALSE(heldAfter);

    // Without a batch a change is made at once; entries of a holder again count as none.
    r.change([&] {
        r.enter();
        r.exit();
        order.push_back(5);
    });
    EXPECT_EQ(order.back(), 5);
    EXPECT_EQ(r.waitingEntries(), before + 3);
}

// While blocks are rendered a change goes in in the pause after one, never just before the next; made by a thread
// that already holds the region it does not wait. The "blocks" here are 200 ms apart so that no scheduling delay
// of a loaded machine reaches the bounds.
TEST(CriticalRegionThreaded, AChangeWhileBlocksAreRenderedGoesInAfterABlockEnds)
{
    using namespace std::chrono_literals;
    CriticalRegion r;
    r.blockEnded();
    std::this_thread::sleep_for(200ms);
    r.blockEnded();
    std::this_thread::sleep_for(50ms); // well inside the pause, past its start

    std::atomic<std::uint64_t> endedWhenMade{0};
    std::atomic<bool> made{false};
    std::thread editor(
        [&]
        {
            r.change(
                [&]
                {
                    endedWhenMade = r.endedBlocks();
                    made = true;
                });
        });
    std::this_thread::sleep_for(50ms);
    // The next block: the change waits for its end, so the block finds the region free.
    const bool rendered = r.tryEnter();
    if (rendered) r.exit();
    EXPECT_FALSE(made.load());
    r.blockEnded();
    editor.join();
    EXPECT_TRUE(rendered);
    EXPECT_EQ(endedWhenMade.load(), 3u);

    // A holder's change is made at once, inside the pause after a block: one that waited for the pause to end
    // would wait its whole bound (100 ms here, no block coming) every time. Timed on the holder's own thread, the
    // shortest of a few rounds is what one costs, whatever else the machine does.
    auto shortest = std::chrono::steady_clock::duration::max();
    for (int round = 0; round < 5; ++round)
    {
        std::this_thread::sleep_for(50ms);
        r.blockEnded(); // blocks 100 ms apart or more
        std::this_thread::sleep_for(50ms); // well inside the pause, past its start
        const auto ended = r.endedBlocks();
        std::thread holder(
            [&]
            {
                r.enter();
                const auto start = std::chrono::steady_clock::now();
                r.change([&] { endedWhenMade = r.endedBlocks() + 10; });
                shortest = std::min(shortest, std::chrono::steady_clock::now() - start);
                r.exit();
            });
        holder.join();
        EXPECT_EQ(endedWhenMade.load(), ended + 10);
    }
    EXPECT_LT(shortest, 50ms);
}
