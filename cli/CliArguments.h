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

// The names most like the typed one, best first: the same but for case, then those that hold it or that it
// holds, then the fewest edits away. At most count of them.
juce::StringArray closestNames(const juce::String& typed, const juce::StringArray& names, int count);

// Whether the arguments ask for the verb's usage ("--help" or "-h").
bool asksForHelp(const juce::StringArray& args);
} // namespace Tarq::Cli
