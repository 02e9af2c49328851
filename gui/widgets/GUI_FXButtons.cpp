/*
 * Paints two kinds of text toggle whose colours depend on the toggle state and are looked up
 * through the parents. The constructors set the caption and give up keyboard focus, while clicking
 * and switching stay with the JUCE base class. Both painters take their font from one helper,
 * which must run before the text is drawn.
 */
#include "gui/widgets/GUI_FXButtons.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace
{
void setSmallFont(juce::Graphics& g, juce::Component& c)
{
    // Under a look-and-feel of another class the default font at height 8 stands in, so the text
    // keeps its size.
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel())) g.setFont(lf->getFont(500, 8.0f));
    else g.setFont(8.0f);
}

void init(juce::ToggleButton& b, const juce::String& caption)
{
    b.setWantsKeyboardFocus(false);
    // With an empty caption the button keeps its component name as text, which the ToggleButton
    // constructor has already set.
    if (caption.isNotEmpty()) b.setButtonText(caption);
}
} // namespace

GUI_FXHeader_ToggleButton::GUI_FXHeader_ToggleButton(const juce::String& name, const juce::String& caption)
    : juce::ToggleButton(name)
{
    init(*this, caption);
}

void GUI_FXHeader_ToggleButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    setSmallFont(g, *this);
    const auto accent = findColour(0x2000002, true), fg = findColour(0x200000e, true);
    auto fill = getToggleState() ? accent.interpolatedWith(fg, 0.7f) : fg;
    // When off, the ink is mixed half and half with the fill as it is before the highlight; both
    // are then brightened by the same factor, so hovering does not brighten one twice.
    auto ink = getToggleState() ? accent : findColour(0x2000008, true).interpolatedWith(fill, 0.5f);
    const float b = highlighted ? 1.2f : 1.0f;
    fill = fill.withMultipliedBrightness(b);
    ink = ink.withMultipliedBrightness(b);
    const auto r = getLocalBounds().toFloat();
    g.setColour(fill);
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(ink.withMultipliedAlpha(0.2f));
    // The outline is inset by half a pixel so that its 1-pixel stroke stays inside the bounds,
    // with a slightly smaller radius to follow the fill's corner.
    g.drawRoundedRectangle(r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax(0.0f, r.getWidth() - 1), juce::jmax(0.0f, r.getHeight() - 1),
                           2.75f, 1.0f);
    g.setColour(ink);
    g.drawText(getButtonText(), r, juce::Justification::centred, false);
}

GUI_FXTool_BoostButton::GUI_FXTool_BoostButton(const juce::String& name, const juce::String& caption) : juce::ToggleButton(name)
{
    init(*this, caption);
}

void GUI_FXTool_BoostButton::paintButton(juce::Graphics& g, bool, bool)
{
    setSmallFont(g, *this);
    const auto accent = findColour(0x2000002, true);
    const bool on = getToggleState();
    const auto fill = on ? accent.withMultipliedAlpha(0.3f) : findColour(0x2000012, true);
    Tarq::fillRoundedRectangle(g, fill, 6, juce::Colours::transparentBlack, getLocalBounds().toFloat(), 3.0f, 1.0f);
    g.setColour(on ? accent : findColour(0x2000008, true));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
