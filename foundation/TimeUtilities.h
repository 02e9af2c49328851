#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Tarq
{
// A span split into calendar-free parts: a year counts 365 days and a month 30.
struct TimeSpanParts
{
    std::int32_t past = 0;
    std::int32_t years = 0;
    std::int32_t months = 0;
    std::int32_t days = 0;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
};

TimeSpanParts splitTimeSpan(juce::Time time, juce::Time reference);

// n with the first `abbreviation` characters of the unit ("5y"), or " 5 years" when abbreviation is 0;
// nothing for n = 0.
juce::String formatTimeUnit(std::int32_t n, const juce::String& unit, int abbreviation);

// "3h12min ago", "just now", "in 36h", "1y1m ago"; "never" for time 0.
juce::String getRelativeTimeText(juce::Time time, juce::Time reference, std::uint8_t abbreviation);
} // namespace Tarq
