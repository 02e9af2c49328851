/*
 * Sizes and paints a text bubble beside a given area. show stores the text and has the base class
 * place the bubble, which asks getContentSize for the room needed and later calls paintContent.
 * Font and text are shared by measuring and painting, so both must agree on them.
 */
#include "gui/toolkit/dialogs/PopupComponent.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>

namespace Tarq
{
// The target may be null: the font then falls back to 14 and the default look-and-feel stays.
PopupComponent::PopupComponent(juce::Component* t, bool onDesktop) : target(t)
{
    auto* lf = target != nullptr ? dynamic_cast<LookAndFeel*>(&target->getLookAndFeel()) : nullptr;
    font = lf != nullptr ? lf->getFont(1) : juce::Font(14.0f);
    if (onDesktop && target != nullptr)
        setTransform(juce::AffineTransform::scale(juce::Component::getApproximateScaleFactorForComponent(target)));
    else
        setComponentEffect(nullptr);
    setAlwaysOnTop(true);
    setAllowedPlacement(juce::BubbleComponent::left);
    if (target != nullptr) setLookAndFeel(&target->getLookAndFeel());
}

PopupComponent::~PopupComponent() { setLookAndFeel(nullptr); }

void PopupComponent::show(juce::Rectangle<int> area, const juce::String& newText)
{
    // The text must be stored before setPosition, which measures it. The repaint covers a new text
    // that leaves the bounds unchanged.
    text = newText;
    setPosition(area, 15, 10);
    repaint();
}

void PopupComponent::getContentSize(int& width, int& height)
{
    const auto lines = juce::StringArray::fromLines(text);
    float widest = -1.0f;
    for (const auto& line : lines)
    {
        juce::GlyphArrangement ga;
        ga.addLineOfText(font, line, 0.0f, 0.0f);
        widest = juce::jmax(widest, std::ceil(ga.getBoundingBox(0, -1, true).getWidth()));
    }
    width = text.isEmpty() || widest < 0.0f ? 0 : int(widest) + 24;
    // Two lines in a font 14 high need int(2.8 * 14) + 12 = 51.
    height = int((float(lines.size()) * 1.2f + 0.4f) * font.getHeight()) + 12;
}

void PopupComponent::paintContent(juce::Graphics& g, int width, int height)
{
    g.setFont(font);
    g.setColour(target != nullptr ? target->findColour(juce::TooltipWindow::textColourId, true)
                                  : findColour(juce::TooltipWindow::textColourId));
    g.drawFittedText(text, 0, 0, width, height, juce::Justification::centred,
                     juce::jmax(1, juce::StringArray::fromLines(text).size()), 0.0f);
}
} // namespace Tarq
