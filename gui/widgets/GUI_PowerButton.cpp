/*
 * Paints a power symbol whose strength tells the state, and fits an optional text into the width
 * left of it.
 */
#include "gui/widgets/GUI_PowerButton.h"

#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

GUI_PowerButton::GUI_PowerButton(const juce::String& name, bool inv, bool label)
    : juce::Button(name), inverted(inv), withLabel(label)
{
    setWantsKeyboardFocus(false);
    setClickingTogglesState(true);
}

void GUI_PowerButton::paintButton(juce::Graphics& g, bool, bool)
{
    auto c = findColour(0x2000004, true);
    if (!isEnabled()) c = Tarq::greyedColour(c);
    // Full strength needs the toggle state to differ from inverted: a normal button is bright
    // while on, an inverted one dims to half then.
    c = c.withMultipliedAlpha(inverted == getToggleState() ? 0.5f : 1.0f);
    const float W = float(getWidth()), H = float(getHeight());
    const float s = withLabel ? juce::jmin(W, 14.0f) : W;
    g.setColour(c);
    g.fillPath(Tarq::getSvgIconPath("power", 0, {s / 2 - 6.25f, H / 2 - 6.25f, 12.5f, 12.5f}, 0.0f));
    if (!withLabel) return;
    if (auto* lf = dynamic_cast<Tarq::GUI_LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(0));
    // At W = 100 the text starts at 22 and is 78 wide; at W = 18 the gap shrinks to 4 and the text
    // width is 0, never negative.
    const float gap = juce::jmin(W - s, 8.0f);
    g.drawText(getButtonText(), juce::Rectangle<float>(s + gap, 0.0f, W - s - gap, H), juce::Justification::centredLeft, true);
}
