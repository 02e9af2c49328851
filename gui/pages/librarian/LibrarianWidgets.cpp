/*
 * Draws two small librarian controls, a boxed preset count and the preview switch, in colours
 * looked up from the skin at each paint.
 */
#include "gui/pages/librarian/LibrarianWidgets.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>

namespace
{
// Falls back to a plain font of the same size when the component uses some other look and feel.
juce::Font captionFont(juce::Component& c)
{
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel()))
        return lf->getFont(500, 12.0f);
    return juce::Font(12.0f);
}
} // namespace

juce::String GUI_Count::format(int count)
{
    if (std::abs(count) < 1000)
        return juce::String(count);
    const bool millions = std::abs(count) >= 1000000;
    const double scaled = double(count) / (millions ? 1.0e6 : 1.0e3);
    // Rounding to hundredths comes first so that 1.999 is not cut to 1.9. For 1250 the steps are
    // 1.25, 125, 12.5, 12 and 1.2, giving "1.2 k"; trunc cuts towards zero, so -1250 gives "-1.2
    // k".
    const double cut = std::trunc(std::round(scaled * 100.0) / 10.0) / 10.0;
    auto text = juce::String(cut, 1);
    if (text.endsWith(".0"))
        text = text.dropLastCharacters(2);
    return text + (millions ? " m" : " k");
}

void GUI_Count::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(1.0f);
    const auto text = Tarq::findSkinColour(*this, "text", juce::Colours::white);
    g.setFont(captionFont(*this));
    g.setColour(text);
    g.drawText(format(count), area, juce::Justification::centred, false);
    g.setColour(text.withAlpha(0.1f));
    g.drawRoundedRectangle(area, 5.0f, 1.0f);
}

void PreviewEnable::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    // The dot's column is 13 pixels wide, or the whole button if that is narrower, which leaves
    // the caption no room.
    const float s = juce::jmin(b.getWidth(), 13.0f);
    g.setColour(Tarq::findSkinColour(*this, "tint", juce::Colours::orange).withAlpha(getToggleState() ? 1.0f : 0.2f));
    g.fillEllipse(juce::Rectangle<float>(5.0f, 5.0f).withCentre({b.getX() + s / 2.0f, b.getCentreY()}));
    g.setColour(Tarq::findSkinColour(*this, "text", juce::Colours::white));
    g.drawText(getButtonText(), juce::Rectangle<float>(b.getX() + s, b.getY(), b.getWidth() - s, b.getHeight()),
               juce::Justification::centredLeft, false);
}
