/*
 * Fills a bounded log queue to the brim and empties it, then sets four producer threads against
 * one consumer. Each push carries a time, a level and a text with its length, and pop copies them
 * into an Item the caller owns. The threaded part uses level for the producer's number and time
 * for its running count, so the consumer can check each entry by itself.
 */
#include "foundation/RealtimeLogQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Tarq::RealtimeLogQueue;

TEST(RealtimeLogQueue, FullQueueRefusesAndCountsLongTextsAreCutAtACharacter)
{
    auto queue = std::make_unique<RealtimeLogQueue>();
    for (std::size_t i = 0; i < RealtimeLogQueue::kCapacity; ++i)
        ASSERT_TRUE(queue->push(std::int64_t(i), 1, "x", 1));
    EXPECT_FALSE(queue->push(0, 1, "refused", 7));
    EXPECT_FALSE(queue->push(0, 1, "refused", 7));
    // Taking the count also resets it: the two refusals are reported once, then 0.
    EXPECT_EQ(queue->takeDropped(), 2u);
    EXPECT_EQ(queue->takeDropped(), 0u);

    RealtimeLogQueue::Item item;
    for (std::size_t i = 0; i < RealtimeLogQueue::kCapacity; ++i)
    {
        ASSERT_TRUE(queue->pop(item));
        EXPECT_EQ(item.time, std::int64_t(i));
    }
    EXPECT_FALSE(queue->pop(item));
    EXPECT_TRUE(queue->isEmpty());

    // 254 ASCII bytes, then a two-byte character that would end past the slot: it is left out whole.
    std::string text(254, 'a');
    text += "\xc3\xa9";
    text += "tail";
    // The two-byte character would fill bytes 254 and 255. Cutting between them would leave a lone
    // 0xc3, so the text ends at 254 and the terminator stands there.
    ASSERT_TRUE(queue->push(5, 4, text.data(), text.size()));
    ASSERT_TRUE(queue->pop(item));
    EXPECT_EQ(item.length, 254u);
    EXPECT_EQ(item.level, 4);
    EXPECT_EQ(item.text[254], 0);
    // A null text is accepted as an empty entry, whatever length comes with it.
    ASSERT_TRUE(queue->push(6, 2, nullptr, 10));
    ASSERT_TRUE(queue->pop(item));
    EXPECT_EQ(item.length, 0u);
}

TEST(RealtimeLogQueueThreaded, ManyProducersLoseNothingAndKeepTheirOrder)
{
    auto queue = std::make_unique<RealtimeLogQueue>();
    constexpr int producers = 4, perProducer = 20000;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < perProducer; ++i)
            {
                const std::string text = std::to_string(p) + ":" + std::to_string(i);
                // A full queue refuses the push, so the same text is tried again until it fits.
                while (!queue->push(i, p, text.data(), text.size()))
                    std::this_thread::yield();
            }
        });

    std::vector<int> next(producers, 0);
    int received = 0;
    RealtimeLogQueue::Item item;
    // Draining comes before the joins: producers wait for room, so joining first could hang.
    while (received < producers * perProducer)
    {
        if (!queue->pop(item))
        {
            std::this_thread::yield();
            continue;
        }
        const int p = item.level;
        ASSERT_GE(p, 0);
        ASSERT_LT(p, producers);
        ASSERT_EQ(item.time, next[size_t(p)]);
        ASSERT_EQ(std::string(item.text, item.length), std::to_string(p) + ":" + std::to_string(item.time));
        ++next[size_t(p)];
        ++received;
    }
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(queue->pop(item));
    // The refused tries counted as drops; their number depends on timing, so it is not compared.
    queue->takeDropped();
}
