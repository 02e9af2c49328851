#include "foundation/CriticalRegion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tarq;

TEST(CriticalRegion, TryFailsWhileAnotherThreadHoldsItAndReentersOnTheSameThread)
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
