// Modulation amounts per destination and voice: sums within a tick, lifetime across ticks, snapshot, and a table
// that never allocates on the audio thread.
#include "tables/ModDestinationMap.h"
#include "engine/ModulationCurve.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
constexpr int kIds = 98093;
int key(int id, int slot)
{
    return id * 129 + slot;
}
} // namespace

TEST(ModDestinationMap, SumsWithinATickAndLivesOneTickMore)
{
    ModDestinationMap m(kIds, 129);
    EXPECT_EQ(m.getValue(key(500, 128)), 0.0f);
    Tarq::u8 stamp = 1;
    m.accumulate(key(500, 128), stamp, 0.25f);
    m.accumulate(key(500, 128), stamp, 0.5f);
    EXPECT_FLOAT_EQ(m.getValue(key(500, 128)), 0.75f) << "two writes in one tick sum";
    EXPECT_EQ(m.getValue(key(500, 3)), 0.0f) << "another voice slot of the same parameter";
    EXPECT_EQ(m.getValue(key(501, 128)), 0.0f);

    // Tick 2: nobody writes; the amount is still read, then erased at the start of tick 3.
    m.purgeAndSnapshot(Tarq::u8(stamp - 1));
    EXPECT_FLOAT_EQ(m.getValue(key(500, 128)), 0.75f);
    EXPECT_EQ(m.getSnapshotCount(), 1);
    // While nothing reads the snapshot, a purge empties it and keeps the entries.
    m.purgeAndSnapshot(Tarq::u8(stamp - 1), false);
    EXPECT_EQ(m.getSnapshotCount(), 0);
    EXPECT_FLOAT_EQ(m.getValue(key(500, 128)), 0.75f);
    m.purgeAndSnapshot(stamp);
    EXPECT_EQ(m.getValue(key(500, 128)), 0.0f);
    EXPECT_EQ(m.getSnapshotCount(), 0);
    EXPECT_EQ(m.size(), 0);

    // A write in a new tick replaces the old sum.
    m.accumulate(key(7, 1), 5, 1.0f);
    m.accumulate(key(7, 1), 5, 1.0f);
    m.accumulate(key(7, 1), 6, 0.125f);
    EXPECT_FLOAT_EQ(m.getValue(key(7, 1)), 0.125f);
}

TEST(ModDestinationMap, ErasingOneVoiceKeepsTheParameterReadableForTheOthers)
{
    ModDestinationMap m(kIds, 129);
    m.accumulate(key(900, 1), 1, 0.5f);
    m.accumulate(key(900, 2), 2, 0.25f);
    m.purgeAndSnapshot(1); // voice 1's amount is stale, voice 2's was written last tick
    EXPECT_EQ(m.getValue(key(900, 1)), 0.0f);
    EXPECT_FLOAT_EQ(m.getValue(key(900, 2)), 0.25f);
}

TEST(ModDestinationMap, FixedCapacityAgainstAReferenceMap)
{
    ModDestinationMap m(kIds, 129);
    std::map<int, std::pair<float, Tarq::u8>> reference;
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> ids(0, kIds - 1), slots(0, 128), small(0, 40);
    for (int tick = 1; tick < 200; ++tick)
    {
        const auto stamp = Tarq::u8(tick);
        const auto stale = Tarq::u8(stamp - 2);
        m.purgeAndSnapshot(stale);
        for (auto it = reference.begin(); it != reference.end();)
            it = it->second.second == stale ? reference.erase(it) : std::next(it);
        for (int w = 0; w < 60; ++w)
        {
            // A few hot keys that collide often (all-voices slots among them), and many one-off keys.
            const int hot = slots(rng) % 4;
            const int k = w % 3 == 0 ? key(small(rng), hot == 3 ? 128 : hot) : key(ids(rng), slots(rng));
            const float a = float(small(rng)) * 0.01f;
            if (!m.accumulate(k, stamp, a)) continue;
            auto& e = reference[k];
            e.first = e.second == stamp ? e.first + a : a;
            e.second = stamp;
        }
        ASSERT_EQ(m.size(), int(reference.size())) << "tick " << tick;
        for (const auto& [k, e] : reference)
            ASSERT_FLOAT_EQ(m.getValue(k), e.first) << "key " << k;
        // The all-voices amount read by id is the entry's own, and 0 once the entry is gone.
        for (int id = 0; id <= 40; ++id)
            ASSERT_EQ(m.getAll(id), m.getValue(key(id, 128))) << "id " << id << ", tick " << tick;
        for (const auto& [k, e] : reference)
            if (k % 129 == 128)
            {
                ASSERT_EQ(m.getAll(k / 129), m.getValue(k)) << "key " << k;
            }
        // The presence bits of a span, word-aligned or not and up to the last id, agree with the one-id test.
        for (const int first : {0, 5, 63, 64, 100 + tick, 255, kIds - 70, kIds - 1})
        {
            const Tarq::u64 bits = m.presenceBits(first);
            for (int b = 0; b < 64; ++b)
                ASSERT_EQ((bits >> b & 1) != 0, m.isModulated(first + b)) << "from " << first << " bit " << b;
        }
    }

    m.clear();
    for (int id = 0; id <= 40; ++id)
        ASSERT_EQ(m.getAll(id), 0.0f) << "cleared, id " << id;

    // A full table refuses new keys instead of growing; existing ones still sum.
    ModDestinationMap full(kIds, 129);
    for (int i = 0; i < ModDestinationMap::kCapacity; ++i)
        ASSERT_TRUE(full.accumulate(i, 1, 1.0f));
    EXPECT_FALSE(full.accumulate(ModDestinationMap::kCapacity, 1, 1.0f));
    EXPECT_TRUE(full.accumulate(5, 1, 1.0f));
    EXPECT_FLOAT_EQ(full.getValue(5), 2.0f);
    full.purgeAndSnapshot(0);
    EXPECT_EQ(full.getSnapshotCount(), ModDestinationMap::kSnapshotSize) << "the snapshot holds the first 1,024";
}

TEST(ModulationCurve, TableOfCases)
{
    struct Case
    {
        int curve;
        float in, out;
    };
    const Case cases[] = {
        {0, 0.3f, 0.3f},   {1, -0.5f, -0.25f}, {2, 0.5f, 0.75f}, {2, -0.5f, -0.75f}, {3, 0.5f, 0.5f},
        {3, -1.0f, -1.0f}, {4, 0.5f, 0.0f},    {4, 0.51f, 1.0f}, {4, -2.0f, -1.0f},  {5, 0.0f, 1.0f},
        {6, 0.5f, 0.25f},  {8, -1.0f, 32.0f},  {9, 0.0f, 1.0f},  {42, 0.7f, 0.7f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(applyModulationCurve(c.in, c.curve), c.out, 1e-5f) << "curve " << c.curve << " of " << c.in;
}
