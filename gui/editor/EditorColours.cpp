/*
 * Computes the accent and fill colours widgets draw with, and answers small questions about
 * oscillator types and sample names. compose mixes both colours first, then lets the shaded and
 * inverted flags rearrange them.
 */
#include "gui/editor/EditorColours.h"

#include <cstring>

namespace Tarq::EditorColours
{
std::pair<juce::Colour, juce::Colour> compose(juce::Colour base, juce::Colour muted, juce::Colour palette, bool greyed,
                                               bool shaded, bool inverted, float intensity)
{
    const float t = intensity * intensity;
    // The tint's alpha runs from 0.3 at intensity 0 to 0.6 at 1, and the clamps hold it there for
    // larger intensities.
    auto fill = base.overlaidWith(palette.withAlpha(juce::jmin(0.6f, juce::jmax(0.3f, 0.3f * t + 0.3f))));
    juce::Colour accent;
    if (greyed)
    {
        fill = base;
        accent = base.overlaidWith(muted);
    }
    else
    {
        accent = palette.interpolatedWith(juce::Colours::white, 0.2f * t);
    }
    if (!shaded) return {accent, fill};
    if (!inverted) return {accent, juce::Colours::black.interpolatedWith(fill, 0.5f)};
    return {base, accent};
}

bool isValidSampleReference(const char* text, size_t size)
{
    const auto length = strnlen(text, size);
    int slashes = 0;
    size_t lastSlash = 0;
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '/')
        {
            ++slashes;
            lastSlash = i;
        }
    // For "kit/a" the slash is at 3 and 4 < 5 passes; "kit/" fails because 4 < 4 is false.
    return length > 0 && slashes == 1 && lastSlash + 1 < length;
}

bool oscillatorNeedsSample(int type)
{
    return type != 0 && type != 6;
}

const char* oscillatorColourName(int type)
{
    static const char* names[] = {"oscOscillator", "oscSample", "oscTimestretch", "oscWavetable",
                                  "oscRetro",      "oscCloud",  "oscFM",          "oscGranular"};
    // The mask keeps the index within the eight names, so type 8 wraps to 0.
    return names[type & 7];
}
} // namespace Tarq::EditorColours
