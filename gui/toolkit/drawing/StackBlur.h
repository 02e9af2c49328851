#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Tarq
{
// Triangle-weighted blur of every channel of an image, in place; the radius is limited to 1 … 254 and
// a radius below 1 leaves the image as it is. Edges repeat their outermost pixel.
void applyStackBlur(juce::Image& image, int radius);
} // namespace Tarq
