/*
 * Feeds quiet and loud blocks to the detector to pin its threshold, 1/32768 inclusive, and the
 * hold that must run out before it reports silence.
 */
#include "framework/SilenceDetector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tarq;

TEST(SilenceDetector, ThresholdAndHoldCountedInWholeBlocks)
{
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    float* ch[2] = {left.data(), right.data()};
    SilenceDetector d;
    EXPECT_TRUE(d.isSilent());

    right[7] = 1.0f / 32769.0f;
    d.process(ch, 256);
    EXPECT_EQ(d.inputActive, 0);
    right[7] = 1.0f / 32768.0f;
    d.process(ch, 256);
    EXPECT_EQ(d.inputActive, 1);
    EXPECT_FALSE(d.isSilent());
    right[7] = 0.0f;

    // Tails of 1,000 samples: 1,001 of hold, silence on the fourth quiet block.
    d.addTail(1000);
    EXPECT_EQ(d.processWithTail(ch, 256), 1001);
    // The hold drops by 256 a block: 1001 - 256 = 745, then 489 and 233; the fourth would reach
    // -23 and stops at 0.
    const int expected[] = {745, 489, 233, 0};
    for (int remaining : expected)
    {
        d.process(ch, 256);
        d.addTail(1000);
        EXPECT_EQ(d.processWithTail(ch, 256), remaining);
    }
    EXPECT_TRUE(d.isSilent());
    // process alone never declares silence.
    left[0] = 0.5f;
    d.process(ch, 256);
    left[0] = 0.0f;
    d.process(ch, 256);
    EXPECT_FALSE(d.isSilent());
}
