/*
 * Fills a rectangle with selectable round corners, then passes the outline on to
 * drawRoundedRectangle, even when the fill is transparent.
 */
#include "gui/toolkit/drawing/DrawingHelpers.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
void fillRoundedRectangle(juce::Graphics& g, juce::Colour fill, int mask, juce::Colour outline,
                          juce::Rectangle<float> area, float corner, float thickness)
{
    if (!fill.isTransparent())
    {
        g.setColour(fill);
        if (corner > 0.1f && mask != 0)
        {
            if (mask == 15 && juce::approximatelyEqual(corner, area.getWidth() / 2) &&
                juce::approximatelyEqual(corner, area.getHeight() / 2))
                g.fillEllipse(area);
            else
            {
                juce::Path p;
                // The mask bits go clockwise from the top left (1, 2, 4, 8), but JUCE wants bottom
                // left before bottom right. Mask 3 rounds just the top.
                p.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                                      (mask & 1) != 0, (mask & 2) != 0, (mask & 8) != 0, (mask & 4) != 0);
                g.fillPath(p);
            }
        }
        else
            g.fillRect(area);
    }
    drawRoundedRectangle(g, outline, mask, area, corner - thickness / 2, thickness);
}
} // namespace Tarq
