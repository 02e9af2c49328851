#include "gui/toolkit/controls/GUI_Button.h"

#include "foundation/TextUtilities.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
GUI_Button::GUI_Button(const juce::String& text) : juce::Button(text)
{
    setButtonText(text);
    setWantsKeyboardFocus(false);
}

juce::Font GUI_Button::font(float height, int weight)
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) return lf->getFont(weight, height);
    return juce::Font(height);
}

void GUI_Button::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) setWantsKeyboardFocus(lf->isKeyboardFocusEnabled());
}

void GUI_Button::lookAndFeelChanged()
{
    juce::Button::lookAndFeelChanged();
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) setWantsKeyboardFocus(lf->isKeyboardFocusEnabled());
}

void GUI_Button::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    auto back = findColour(backgroundColourId, true);
    if (!isEnabled()) back = back.withAlpha(0.05f);
    fillRoundedRectangle(g, back, cornerMask, juce::Colours::transparentBlack, b, cornerSize, 1.0f);
    g.setColour(findColour(textColourId, true));
    g.setFont(font(12.0f, 500));
    g.drawText(getButtonText(), b, juce::Justification::centred, false);
}

GUI_OutlineButton::GUI_OutlineButton(const juce::String& text) : GUI_Button(text) { setClickingTogglesState(true); }

void GUI_OutlineButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const float r = getCornerRadius();
    const bool on = getToggleState() != invert;
    auto c = findColour(on ? 0x2006001 : 0x2006000, true);
    float k = (highlighted ? 0.2f : 0.0f) + (down ? 0.2f : 0.0f);
    if (!isEnabled())
    {
        c = juce::Colour(0xFF4C4C4C);
        k = 0.0f;
    }
    if (on && isEnabled())
    {
        g.setColour(c.darker(1.6f + k));
        g.fillRoundedRectangle(b, r);
    }
    g.setColour(on ? c.brighter(k).withMultipliedAlpha(0.5f) : c.darker(k).withMultipliedAlpha(0.75f));
    g.drawRoundedRectangle(b.getX() + 0.75f, b.getY() + 0.75f, juce::jmax(0.0f, b.getWidth() - 1.5f),
                           juce::jmax(0.0f, b.getHeight() - 1.5f), r - 0.375f, 1.5f);
    g.setColour(on ? c.brighter(k) : c);
    g.setFont(font(0.65f * b.getHeight(), 500));
    g.drawText(getButtonText(), b, juce::Justification::centred, false);
}

GUI_PlaybackPositionMarker::GUI_PlaybackPositionMarker()
{
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
}

void GUI_PlaybackPositionMarker::paint(juce::Graphics& g)
{
    // The skinned look-and-feel's marker drawing is still to come; its colour is already the skin's.
    g.setColour(findColour(0x200006e, true));
    g.fillRect(getLocalBounds());
}

GUI_SectionHeader::GUI_SectionHeader(const juce::String& name) : juce::Component(name), title(name) { setTitle(name); }

juce::String GUI_SectionHeader::getShownText() const
{
    if (upperCase) return title.toUpperCase();
    return titleCase ? toTitleCase(title) : title;
}

void GUI_SectionHeader::paint(juce::Graphics& g)
{
    const float size = float(getProperties().getWithDefault("size", fontSize));
    const int weight = int(getProperties().getWithDefault("weight", fontWeight));
    g.setColour(findColour(0x2000004, true));
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(weight, size));
    else g.setFont(size);
    g.drawText(getShownText(), getLocalBounds(), juce::Justification::centredLeft, true);
}

void GUI_SectionHeader::mouseUp(const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() && onClick) onClick(e);
}
} // namespace Tarq
