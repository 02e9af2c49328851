/*
 * Turns the text of command-line options into numbers within a range, builds the refusals, and
 * ranks known names by likeness to a typed word. The parse functions check the shape of the text
 * before converting it, and the read functions add the range check and write the caller's variable
 * on success alone. The ranking compares names in lower case and falls back on edit distance.
 * Nothing is kept between calls.
 */
#include "cli/CliArguments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Tarq::Cli
{
namespace
{
// Drops one leading sign and demands digits from there on, so "+-5" and "- 5" fail while "5." and
// ".5" pass when a fraction is allowed.
bool isDecimal(const juce::String& text, bool allowFraction)
{
    const auto t = text.trim();
    const auto digits = t.startsWithChar('-') || t.startsWithChar('+') ? t.substring(1) : t;
    if (digits.isEmpty() || !digits.containsOnly(allowFraction ? "0123456789." : "0123456789")) return false;
    const int dot = digits.indexOfChar('.');
    if (dot >= 0 && digits.indexOfChar(dot + 1, '.') >= 0) return false;
    // At least one digit: "." or "-" alone is no number.
    return digits.containsAnyOf("0123456789");
}

// Prints a whole limit without a fraction: 3600.0 goes through int64 and reads "3600". A whole v
// has to fit an int64.
juce::String numberText(double v)
{
    return v == std::floor(v) ? juce::String(juce::int64(v)) : juce::String(v);
}

// Insertions, deletions and replacements that turn a into b.
int editDistance(const juce::String& a, const juce::String& b)
{
    const int n = b.length();
    // One row stands in for the full table: row[j] is the cost of turning the part of a read so
    // far into the first j characters of b.
    std::vector<int> row(size_t(n) + 1);
    for (int j = 0; j <= n; ++j) row[size_t(j)] = j;
    for (int i = 1; i <= a.length(); ++i)
    {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= n; ++j)
        {
            // Saved before it is overwritten, because the next column needs it as its diagonal.
            const int above = row[size_t(j)];
            const int replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, replace});
            diagonal = above;
        }
    }
    return row[size_t(n)];
}

juce::Result refuse(const juce::String& option, const juce::String& value, const juce::String& what)
{
    return juce::Result::fail(option + " takes " + what + ", not \"" + value + "\"");
}
} // namespace

std::optional<double> parseNumber(const juce::String& text)
{
    if (!isDecimal(text, true)) return std::nullopt;
    const double v = text.trim().getDoubleValue();
    // The shape check sets no limit on the number of digits, so the converted value is tested too.
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<int> parseInteger(const juce::String& text)
{
    // Longer than any int: getLargeIntValue would wrap it.
    if (!isDecimal(text, false) || text.trim().length() > 11) return std::nullopt;
    const auto v = text.trim().getLargeIntValue();
    // Eleven characters leave room for "-2147483648" but also for "99999999999", which is refused
    // here.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(v);
}

juce::Result readNumber(const juce::String& option, const juce::String& value, double low, double high, double& out)
{
    const auto v = parseNumber(value);
    // Both limits are allowed values. On a refusal out keeps what it held, so a default survives.
    if (!v || *v < low || *v > high)
        return refuse(option, value, "a number from " + numberText(low) + " to " + numberText(high));
    out = *v;
    return juce::Result::ok();
}

juce::Result readInteger(const juce::String& option, const juce::String& value, int low, int high, int& out)
{
    const auto v = parseInteger(value);
    if (!v || *v < low || *v > high)
        return refuse(option, value, "a whole number from " + juce::String(low) + " to " + juce::String(high));
    out = *v;
    return juce::Result::ok();
}

juce::StringArray closestNames(const juce::String& typed, const juce::StringArray& names, int count)
{
    const auto wanted = typed.trim().toLowerCase();
    struct Ranked
    {
        // Lower is better: 0 for the same name, from 1 for containment, from 1000 for edits.
        int rank;
        int index;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i)
    {
        const auto name = names[i].toLowerCase();
        const int apart = std::abs(name.length() - wanted.length());
        const bool holds = wanted.isNotEmpty() && (name.contains(wanted) || wanted.contains(name));
        // Typed "sqr" against "BASIC_SQR" is contained with 6 characters over, rank 7; "swa"
        // against "saw" needs 2 edits, rank 1002. With nothing typed, the edit distance is the
        // name's length, so shorter names lead.
        ranked.push_back({name == wanted ? 0 : holds ? 1 + apart : 1000 + editDistance(wanted, name), i});
    }
    // A negative count becomes 0 and a large one the list's size, which keeps the sort's middle
    // iterator in range.
    const auto take = std::min(size_t(std::max(count, 0)), ranked.size());
    // partial_sort does not keep equal elements in order, so the index breaks ties in favour of
    // the earlier name.
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(take), ranked.end(),
                      [](const Ranked& a, const Ranked& b) { return a.rank != b.rank ? a.rank < b.rank : a.index < b.index; });
    juce::StringArray closest;
    for (size_t i = 0; i < take; ++i) closest.add(names[ranked[i].index]);
    return closest;
}

bool asksForHelp(const juce::StringArray& args)
{
    // Matches at any position, even where an option's value would stand.
    return args.contains("--help") || args.contains("-h");
}
} // namespace Tarq::Cli
