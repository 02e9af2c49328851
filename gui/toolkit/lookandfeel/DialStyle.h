/*
 * Holds the shapes, sizes, distances and light angles of one dial style, each with a default.
 */
#pragma once

#include <string>

namespace Tarq
{
// One named dial style of the skin; the fields carry the skin keys' names.
struct DialStyle
{
    std::string shapeBody = "circle";
    std::string shapeTop = "circle";
    float ringWidth = 2.5f;
    float ringSpace = 4.5f;
    float tickLength = 2.5f;
    float tickSpace = 4.5f;
    float tickWidth = 2.0f;
    int labelWidth = 64;
    float labelSize = 17.5f;
    float labelOffsetX = 0.0f;
    float labelOffsetY = -4.0f;
    float shadowSize = 1.0f;
    int shadowBlur = 20;
    float shadowDistanceX = 0.05f;
    float shadowDistanceY = 0.3f;
    float outline = 2.0f;
    float topBevel = 1.5f;
    float pointerWidth = 2.5f;
    // A share of the pointer's radius, not a length: drawRotarySlider multiplies the two, so 0.75
    // of 20 gives 15.
    float pointerLength = 0.75f;
    float pointerSpace = 3.0f;
    float modRingWidth = 2.5f;
    float modRingSpace = 0.0f;
    float hoverBrightness = 0.5f;
    // In degrees; the light turns from this angle to the maximum as the value rises.
    float lightAngleMin = -5.0f;
    float lightAngleMax = 5.0f;
};
} // namespace Tarq
