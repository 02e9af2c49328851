#include "cli/CliArguments.h"

#include <cmath>
#include <limits>

namespace Tarq::Cli
{
namespace
{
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

juce::String numberText(double v)
{
    return v == std::floor(v) ? juce::String(juce::int64(v)) : juce::String(v);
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
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<int> parseInteger(const juce::String& text)
{
    // Longer than any int: getLargeIntValue would wrap it.
    if (!isDecimal(text, false) || text.trim().length() > 11) return std::nullopt;
    const auto v = text.trim().getLargeIntValue();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(v);
}

juce::Result readNumber(const juce::String& option, const juce::String& value, double low, double high, double& out)
{
    const auto v = parseNumber(value);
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

bool asksForHelp(const juce::StringArray& args)
{
    return args.contains("--help") || args.contains("-h");
}
} // namespace Tarq::Cli
