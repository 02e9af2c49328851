#pragma once

#include <cstdint>
#include <vector>

// The virtual display as a user meets it: pointer moves and clicks through the X test extension, and the
// screen's pixels. Kept apart from JUCE because the X headers define macros JUCE's names clash with.
namespace XScreen
{
struct Grab
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb; // row by row, opaque
};

bool available();
void moveTo(int x, int y);
void click(int x, int y);
// A rectangle of the screen in screen coordinates; false when it can't be read.
bool grab(int x, int y, int width, int height, Grab& out);
} // namespace XScreen
