/*
 * Turns the raw dial values into the text shown for them. Synced values pick a name from a fixed
 * list of note lengths, free ones go through a squared curve to a time or a rate.
 */
#include "gui/pages/layer/LayerSpeedTexts.h"

#include <cmath>

namespace LayerSpeedTexts
{
namespace
{
const juce::StringArray& longNames()
{
    static const auto names = juce::StringArray::fromTokens(
        "16/1|8/1|4/1|3/1|2/1|1/1|1/2|1/4|1/8|1/16|16/1T|8/1T|4/1T|3/1T|2/1T|1/1T|1/2T|1/4T|1/8T|1/16T|16/1D|8/1D|"
        "4/1D|3/1D|2/1D|1/1D|1/2D|1/4D|1/8D|1/16D",
        "|", "");
    return names;
}

// Index into a list of n names; a value outside 0..1 (a damaged record) names nothing.
juce::String pick(const juce::StringArray& names, double unit)
{
    if (!std::isfinite(unit)) return {};
    // The 0.01 keeps 1.0 inside the list: with 30 names it gives int(29.99) = 29, the last one.
    // StringArray returns an empty string for an index outside it.
    const int i = int(float(unit) * (float(names.size()) - 0.01f));
    return names[i];
}
} // namespace

const juce::StringArray& lfoNoteLengths()
{
    static const auto names = juce::StringArray::fromTokens(
        "4/1|3/1|2/1|1/1|1/2|1/4|1/8|1/16|4/1T|3/1T|2/1T|1/1T|1/2T|1/4T|1/8T|1/16T|4/1D|3/1D|2/1D|1/1D|1/2D|1/4D|"
        "1/8D|1/16D",
        "|", "");
    return names;
}

juce::String envelope(double v, bool sync)
{
    if (sync) return pick(longNames(), v);
    // v = 0 gives 1 / 0.025 = 40 s and v = 1 gives 1 / 100 = 10 ms.
    const double t = 1.0 / (v * v * 99.975 + 0.025);
    if (t < 1.0) return juce::String(int(std::nearbyint(t * 1000.0))) + " ms";
    return juce::String::formatted("%.3g s", t);
}

juce::String steps(double v)
{
    return pick(longNames(), v);
}

juce::String lfo(double v, bool sync)
{
    if (sync) return pick(lfoNoteLengths(), v * (1.0 / 127.0));
    const float x = float(v);
    // x = 0 gives 0.025 Hz and x = 127 gives 100 Hz.
    return juce::String::formatted("%.3g Hz", double(0.025f + 0.006198462f * x * x));
}
} // namespace LayerSpeedTexts
