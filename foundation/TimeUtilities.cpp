/*
 * Turns the distance between two times into a short relative phrase. The absolute span in seconds
 * is broken up from years down to seconds, each step taking whole units off what the previous one
 * left. getRelativeTimeText then chooses which parts to show, joins their texts and adds the
 * direction. Nothing is kept between calls.
 */
#include "foundation/TimeUtilities.h"

#include <cmath>

namespace Tarq
{
namespace
{
constexpr double kSecondsPerMinute = 60.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerDay = 86400.0;

// Takes whole units off the span; divisions, not reciprocals, so exact multiples are not counted one short.
std::int32_t takeWhole(double& span, double unitSeconds)
{
    const double whole = std::floor(span / unitSeconds);
    span -= whole * unitSeconds;
    return std::int32_t(whole);
}
} // namespace

TimeSpanParts splitTimeSpan(juce::Time time, juce::Time reference)
{
    TimeSpanParts parts;
    double span = double(time.toMilliseconds() - reference.toMilliseconds()) * 0.001;
    // The sign moves into past and the span is made positive, because floor on a negative span
    // would round away from zero.
    if (span < 0)
    {
        parts.past = 1;
        span = -span;
    }
    parts.years = takeWhole(span, 365.0 * kSecondsPerDay);
    parts.months = takeWhole(span, 30.0 * kSecondsPerDay);
    parts.days = takeWhole(span, kSecondsPerDay);
    parts.hours = takeWhole(span, kSecondsPerHour);
    parts.minutes = takeWhole(span, kSecondsPerMinute);
    parts.seconds = std::int32_t(std::floor(span));
    return parts;
}

juce::String formatTimeUnit(std::int32_t n, const juce::String& unit, int abbreviation)
{
    if (n == 0)
        return {};
    if (abbreviation > 0)
        return juce::String(n) + unit.substring(0, abbreviation);
    return " " + juce::String(n) + " " + unit + (n == 1 ? "" : "s");
}

juce::String getRelativeTimeText(juce::Time time, juce::Time reference, std::uint8_t abbreviation)
{
    if (time.toMilliseconds() == 0)
        return "never";
    const int a = abbreviation;
    TimeSpanParts p = splitTimeSpan(time, reference);
    juce::String text;
    bool clockParts = false;

    // Spans under two days are told in hours, so 1 day and 12 hours becomes 36 hours.
    if (p.years == 0 && p.months == 0 && p.days < 2)
    {
        p.hours += 24 * p.days;
        p.days = 0;
        clockParts = true;
    }
    else
    {
        text << formatTimeUnit(p.years, "year", a) << formatTimeUnit(p.months, "month", a);
        // Days are dropped once there are whole years; next to months they stay.
        if (p.years == 0)
            text << formatTimeUnit(p.days, "day", a);
        clockParts = text.isEmpty();
    }

    if (clockParts)
    {
        // Minutes get three letters for each one asked for, so "12min" is not mistaken for the
        // "12m" of months.
        text << formatTimeUnit(p.hours, "hour", a) << formatTimeUnit(p.minutes, "minute", 3 * a);
        if (text.isEmpty())
            text << formatTimeUnit(p.seconds, "second", a);
    }

    if (p.past != 0)
    {
        text << " ago";
        if (p.years == 0 && p.months == 0 && p.days == 0 && p.hours == 0 && p.minutes == 0 && p.seconds <= 9)
            text = "just now";
    }
    else
    {
        // The long form starts with a blank (" 5 years"), trimmed here so that only one follows
        // "in".
        text = "in " + text.trim();
    }
    return text.trim();
}
} // namespace Tarq
