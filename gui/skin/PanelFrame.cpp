#include "gui/skin/PanelFrame.h"

namespace Tarq
{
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
