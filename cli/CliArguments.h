#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading the verbs' option values: a value is taken only when the whole text is one, and a refusal names the
// option it belongs to.
namespace Tarq::Cli
{
// A plain decimal number ("2", "-0.5", "48000"): no unit, exponent or other text around it.
std::optional<double> parseNumber(const juce::String& text);
// The same without a fraction.
std::optional<int> parseInteger(const juce::String& text);

// The option's value within low..high, else a refusal such as `--seconds takes a number from 0 to 3600, not "2s"`.
juce::Result readNumber(const juce::String& option, const juce::String& value, double low, double high,
                        double& out);
juce::Result readInteger(const juce::String& option, const juce::String& value, int low, int high, int& out);

// Whether the arguments ask for the verb's usage ("--help" or "-h").
bool asksForHelp(const juce::StringArray& args);
} // namespace Tarq::Cli
