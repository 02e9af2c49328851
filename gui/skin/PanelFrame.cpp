/*
 * Paints a rounded panel as two stacked fills under one outline. drawPopupPanel derives the inset
 * area, colours, corner and font from the popup and its look-and-feel, draws the shadow first,
 * leaves the frame to drawFrame and puts the title on top.
 */
#include "gui/skin/PanelFrame.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
void drawFrame(juce::Graphics& g, juce::Colour outline, juce::Colour headerFill, juce::Colour bodyFill,
               juce::Rectangle<float> area, float headerHeight, float cornerSize)
{
    // The clamp keeps the body height from going negative: an area 10 high with a 25 header gives
    // h = 10 and an empty body.
    const float h = juce::jmin(area.getHeight(), headerHeight);
    fillRoundedRectangle(g, headerFill, 3, juce::Colours::transparentBlack, area.withHeight(h), cornerSize, 1.0f);
    fillRoundedRectangle(g, bodyFill, 12, juce::Colours::transparentBlack,
                         {area.getX(), area.getY() + h, area.getWidth(), area.getHeight() - h}, cornerSize, 1.0f);
    // Drawn last so that neither fill covers the line.
    g.setColour(outline);
    g.drawRoundedRectangle(area, cornerSize, 1.0f);
}

void drawPopupPanel(juce::Component& popup, juce::Graphics& g, const juce::String& title, float shadowCorner,
                    int titleHeight)
{
    // The skin's "text", "buttonsForeground" and "primary".
    constexpr int kText = 0x2000004, kButtonsForeground = 0x2000012, kPrimary = 0x2000021;
    const int w = popup.getWidth(), h = popup.getHeight();
    const juce::Rectangle<int> area(20, 20, juce::jmax(w - 40, 0), juce::jmax(h - 40, 0));
    // Null under any other look-and-feel class; the panel then has no shadow, a corner of 5 and a
    // default 12-point font.
    auto* lf = dynamic_cast<LookAndFeel*>(&popup.getLookAndFeel());
    if (lf != nullptr) lf->drawCachedShadow(g, area, {0, 2}, 20, shadowCorner, juce::Colours::black);
    const float corner = lf != nullptr ? lf->cornerSizes[LookAndFeel::cornerWidget] : 5.0f;
    // Passing false ignores colours set on parent components.
    const auto text = popup.findColour(kText, false);
    drawFrame(g, text.withMultipliedAlpha(0.1f), popup.findColour(kButtonsForeground, false),
              popup.findColour(kPrimary, false), area.toFloat(), 25.0f, corner);
    g.setFont(lf != nullptr ? lf->getFont(400, 12.0f) : juce::Font(12.0f));
    g.setColour(text);
    g.drawText(title, juce::Rectangle<int>(27, 20, juce::jmax(w - 40, 0), titleHeight), juce::Justification::centredLeft,
               true);
}
} // namespace Tarq
