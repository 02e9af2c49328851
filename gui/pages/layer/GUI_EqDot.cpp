/*
 * Draws a band dot as concentric discs and decides which wheel events travel on to the parents.
 * Dragging and editing are left to whoever listens to its mouse events.
 */
#include "gui/pages/layer/GUI_EqDot.h"

namespace Tarq
{
GUI_EqDot::GUI_EqDot()
{
    setRepaintsOnMouseActivity(true);
    setColour(dotColourId, juce::Colours::orange);
}

void GUI_EqDot::paint(juce::Graphics& g)
{
    auto c = findColour(dotColourId, true);
    // Disabled dots lose their saturation and most of their brightness but keep their alpha.
    if (!isEnabled()) c = juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha());
    const auto display = findColour(juce::ResizableWindow::backgroundColourId, true);
    const auto centre = getLocalBounds().toFloat().getCentre();
    auto disc = [&](float diameter, juce::Colour colour) {
        g.setColour(colour);
        g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(centre));
    };
    // Each ring is a coloured disc with a smaller one in the background colour painted over it, so
    // the order matters. The halo must come first, or it would cover the dot.
    if (isMouseOverOrDragging())
    {
        disc(13.5f, c.withMultipliedAlpha(0.5f));
        disc(11.5f, display);
    }
    disc(7.5f, c);
    disc(5.5f, display);
}

void GUI_EqDot::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto& m = e.mods;
    if (!(m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown())) juce::Component::mouseWheelMove(e, wheel);
}
} // namespace Tarq
