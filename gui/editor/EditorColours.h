#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>

namespace Tarq
{
// The pair of colours (accent, fill) every layer and oscillator widget draws with.
namespace EditorColours
{
struct SkinColours
{
    juce::Colour containerFG, textMuted;
};

std::pair<juce::Colour, juce::Colour> compose(juce::Colour base, juce::Colour muted, juce::Colour palette, bool greyed,
                                               bool shaded, bool inverted, float intensity);
// A sample reference names "folder/file": exactly one slash with something after it.
bool isValidSampleReference(const char* text, size_t size);
// Virtual analog (0) and FM (6) oscillators need no sample.
bool oscillatorNeedsSample(int type);
// The skin colour names of the eight oscillator types.
const char* oscillatorColourName(int type);
} // namespace EditorColours
} // namespace Tarq
