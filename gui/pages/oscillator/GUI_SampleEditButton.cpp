/*
 * Draws a one-pixel separator, a pencil and the button's text with no fill of its own, and looks
 * the same whether hovered, pressed or idle.
 */
#include "gui/pages/oscillator/GUI_SampleEditButton.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_SampleEditButton::GUI_SampleEditButton() : juce::Button({})
{
    setButtonText("Sample Editor");
}

void GUI_SampleEditButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(Tarq::findSkinColour(*this, "containerBG"));
    g.fillRect(b.withWidth(std::min(1.0f, b.getWidth())));
    g.setColour(Tarq::findSkinColour(*this, "text"));
    // 4.375 is half the icon's side, which centres it: at height 20 it spans y 5.625 to 14.375.
    g.fillPath(Tarq::getIconImage("inline:pencil", juce::RectanglePlacement::centred,
                                  {b.getX() + 10.625f, b.getY() + b.getHeight() / 2.0f - 4.375f, 8.75f, 8.75f}, 0.0f));
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(500, 8.0f));
    g.drawText(getButtonText(), b.withTrimmedLeft(std::min(26.0f, b.getWidth())), juce::Justification::centredLeft,
               false);
}
