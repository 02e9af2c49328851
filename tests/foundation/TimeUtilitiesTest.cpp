/*
 * Checks how a moment is worded relative to a reference time, and how the gap between the two is
 * split into calendar-like parts. Both tests use fixed times instead of the clock, so results
 * don't depend on when or where they run. The expected values fix a year at 365 days and a month
 * at 30.
 */
#include "foundation/TimeUtilities.h"

#include <gtest/gtest.h>

TEST(TimeUtilities, RelativeTimeTexts)
{
    // juce::Time counts months from 0, so this is 1 June 2026, noon; the final false makes it UTC.
    const juce::Time reference(2026, 5, 1, 12, 0, 0, 0, false);
    constexpr std::int64_t second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    struct Case
    {
        std::int64_t offset; // time minus reference
        const char* text;
    };
    // The rows sit on the points where wording changes: 9 s is still "just now" but 10 s is
    // counted, and 47 h stays in hours while 48 h becomes days. Smaller units get dropped: 400
    // days is 365 + 30 + 5, worded as one year and one month.
    const Case cases[] = {
        {-(3 * hour + 12 * minute), "3h12min ago"},
        {-5 * second, "just now"},
        {-9 * second, "just now"},
        {-10 * second, "10s ago"},
        {-25 * second, "25s ago"},
        {36 * hour, "in 36h"},
        {-47 * hour, "47h ago"},
        {-48 * hour, "2d ago"},
        {-40 * day, "1m10d ago"},
        {-400 * day, "1y1m ago"},
        {-730 * day, "2y ago"},
        {-(2 * hour + 30 * second), "2h ago"},
        {500, "in"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tarq::getRelativeTimeText(juce::Time(reference.toMilliseconds() + c.offset), reference, 1), c.text)
            << c.offset;
    // Time 0 means "never", and this wins even when the reference is 0 too and the difference
    // vanishes.
    EXPECT_EQ(Tarq::getRelativeTimeText(juce::Time(0), reference, 1), "never");
    EXPECT_EQ(Tarq::getRelativeTimeText(juce::Time(0), juce::Time(0), 1), "never");
    // Style 0 spells the units out. The gap is 401 days, 365 + 30 + 6, and the six days are left
    // off.
    EXPECT_EQ(Tarq::getRelativeTimeText(juce::Time(reference.toMilliseconds() - 400 * day - day), reference, 0),
              "1 year 1 month ago");
}

TEST(TimeUtilities, SplitSpan)
{
    const juce::Time r(1000000000000);
    // The gap is 366 days plus 3723 s, which is 1 h, 2 min and 3 s. The LL suffix keeps the
    // product in 64 bits, since about 3.2e10 ms overflows an int.
    const auto parts = Tarq::splitTimeSpan(juce::Time(r.toMilliseconds() - (366LL * 86400 + 3723) * 1000), r);
    EXPECT_EQ(parts.past, 1);
    EXPECT_EQ(parts.years, 1);
    EXPECT_EQ(parts.months, 0);
    EXPECT_EQ(parts.days, 1);
    EXPECT_EQ(parts.hours, 1);
    EXPECT_EQ(parts.minutes, 2);
    EXPECT_EQ(parts.seconds, 3);
}
