/*
 * Checks that the first request builds an object, that later ones share it, and that it goes away
 * with its last owner. Two small types count their constructions, one slow and one that throws the
 * first time. The counters are static and outlive a run, so each test sets its own back to zero.
 */
#include "foundation/SharedInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
struct SlowToBuild
{
    static inline std::atomic<int> constructed{0};
    SlowToBuild()
    {
        ++constructed;
        // Keeps the construction open long enough for the other threads to arrive in the middle of
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int value = 0;
};

struct FailsOnce
{
    static inline std::atomic<int> attempts{0};
    FailsOnce()
    {
        // The old value decides: the first attempt sees 0 and throws, the second sees 1 and
        // succeeds.
        if (attempts++ == 0)
            throw std::runtime_error("first construction fails");
    }
};
} // namespace

TEST(SharedInstanceThreaded, ConcurrentFirstCallsShareOneObjectAndReleaseMakesAFreshOne)
{
    // Counted from this run: a repeated run starts with none alive, as the last one left it.
    SlowToBuild::constructed = 0;
    std::vector<std::shared_ptr<SlowToBuild>> got(8);
    std::vector<std::thread> threads;
    // Each thread writes its own element of a vector that is already sized, so no lock is needed.
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&got, i] { got[i] = SharedInstance<SlowToBuild>::get(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(SlowToBuild::constructed.load(), 1);
    for (const auto& p : got)
        EXPECT_EQ(p.get(), got[0].get());

    got[0]->value = 42;
    // Drops all eight owners, so the next get builds a second object, with value 0 and not 42.
    got.clear();
    const auto fresh = SharedInstance<SlowToBuild>::get();
    EXPECT_EQ(SlowToBuild::constructed.load(), 2);
    EXPECT_EQ(fresh->value, 0);
    EXPECT_EQ(SharedInstance<SlowToBuild>::get().get(), fresh.get());
}

TEST(SharedInstance, ThrowingConstructorReleasesTheLock)
{
    FailsOnce::attempts = 0;
    EXPECT_THROW(SharedInstance<FailsOnce>::get(), std::runtime_error);
    // A held spin lock would hang here.
    const auto second = SharedInstance<FailsOnce>::get();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(FailsOnce::attempts.load(), 2);
}
