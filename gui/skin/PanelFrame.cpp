#include "gui/skin/PanelFrame.h"

namespace Tarq
{
namespace
{
juce::Path maskedRoundedRectangle(juce::Rectangle<float> r, int mask, float corner)
{
    juce::Path p;
    if (corner <= 0.1f || mask == 0)
    {
        p.addRectangle(r);
        return p;
    }
    if (mask == 15 && juce::approximatelyEqual(corner, r.getWidth() * 0.5f) &&
        juce::approximatelyEqual(corner, r.getHeight() * 0.5f))
    {
        p.addEllipse(r);
        return p;
    }
    p.addRoundedRectangle(r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, (mask & 1) != 0,
                          (mask & 2) != 0, (mask & 8) != 0, (mask & 4) != 0);
    return p;
}
} // namespace

void fillRoundedRectangle(juce::Graphics& g, juce::Colour fill, int cornerMask, juce::Colour outline,
                          juce::Rectangle<float> area, float cornerSize, float thickness)
{
    if (!fill.isTransparent())
    {
        g.setColour(fill);
        g.fillPath(maskedRoundedRectangle(area, cornerMask, cornerSize));
    }
    if (outline.isTransparent() || thickness < 0.01f) return;
    g.setColour(outline);
    g.strokePath(maskedRoundedRectangle(area, cornerMask, cornerSize - 0.5f * thickness), juce::PathStrokeType(thickness));
}

void drawFrame(juce::Graphics& g, juce::Colour outline, juce::Colour headerFill, juce::Colour bodyFill,
               juce::Rectangle<float> area, float headerHeight, float cornerSize)
{
    const float h = juce::jmin(area.getHeight(), headerHeight);
    fillRoundedRectangle(g, headerFill, 3, juce::Colours::transparentBlack, area.withHeight(h), cornerSize, 1.0f);
    fillRoundedRectangle(g, bodyFill, 12, juce::Colours::transparentBlack,
                         {area.getX(), area.getY() + h, area.getWidth(), area.getHeight() - h}, cornerSize, 1.0f);
    g.setColour(outline);
    g.drawRoundedRectangle(area, cornerSize, 1.0f);
}
} // namespace Tarq
