/*
 * Draws the switch and label in the areas given by getLayout. The inherited knobPosition drives
 * both the knob's place and the blend of colours, so intermediate values give the frames of a
 * slide.
 */
#include "gui/widgets/GUI_iOSToggle.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_iOSToggle::GUI_iOSToggle(const juce::String& name, bool large, float height)
    : Tarq::IOSToggle(name), largeLayout(large), fontHeight(height)
{
    setWantsKeyboardFocus(false);
}

std::pair<juce::Rectangle<float>, juce::Rectangle<float>> GUI_iOSToggle::getLayout() const
{
    const float W = float(getWidth()), H = float(getHeight()), cy = H / 2;
    if (largeLayout)
    {
        // At W = 100 the switch spans 66 to 100 and the label gets 60. Below 34 the switch keeps
        // its size, centred on the component, and the label width falls to 0.
        const float sw = juce::jmin(W, 34.0f), gap = juce::jmin(W - sw, 6.0f);
        return {{W - 17 - sw / 2, cy - 8.5f, 34.0f, 17.0f}, {0.0f, 0.0f, W - sw - gap, H}};
    }
    // At W = 100 the switch spans 0 to 20 and the label runs from 26 to the right edge.
    const float s = juce::jmin(W, 20.0f), gap = juce::jmin(W - s, 6.0f);
    return {{s / 2 - 10, cy - 5.0f, 20.0f, 10.0f}, {s + gap, 0.0f, W - s - gap, H}};
}

void GUI_iOSToggle::paintButton(juce::Graphics& g, bool, bool)
{
    const bool enabled = isEnabled();
    const auto grey = [enabled](juce::Colour c) { return enabled ? c : Tarq::greyedColour(c); };
    // The colours follow the square, so they lag behind the knob: halfway along they are only a
    // quarter blended.
    const float p = juce::jlimit(0.0f, 1.0f, knobPosition), p2 = p * p;
    const auto [area, labelArea] = getLayout();
    const auto tint = findColour(0x200002c, true), ink = findColour(0x2000004, true);
    g.setColour(grey(findColour(0x2000017, true)).interpolatedWith(grey(tint.withMultipliedAlpha(0.3f)), p2));
    g.fillRoundedRectangle(area, area.getHeight() / 2);
    const float d = juce::jmax(0.0f, area.getHeight() - 4);
    g.setColour(grey(grey(ink.withMultipliedAlpha(0.3f)).interpolatedWith(grey(tint), p2)));
    // The knob keeps 2 pixels of margin at both ends. In the 34 x 17 switch it is 13 wide and its
    // left edge travels from 2 to 19.
    g.fillEllipse(area.getX() + 2 + (area.getWidth() - area.getHeight()) * p, area.getY() + 2, d, d);
    if (getButtonText().isEmpty()) return;
    g.setColour(grey(ink));
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(500, fontHeight));
    g.drawText(getButtonText(), labelArea, juce::Justification::centredLeft, false);
}
