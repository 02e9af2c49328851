#include "gui/toolkit/keyboard/ControllerWheels.h"

namespace Tarq
{
ModWheel::ModWheel() : juce::Slider(RotaryVerticalDrag, NoTextBox)
{
    setRange(0.0, 1.0, 0.0);
    setName("modWheel");
    setTitle("modWheel");
}

void ModWheel::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        setValue(0.0, juce::sendNotificationAsync);
        return;
    }
    juce::Slider::mouseDown(e);
}

void ModWheel::resized()
{
    juce::Slider::resized();
    ridges.clear();
    const auto b = getLocalBounds().toFloat();
    const float w = juce::jmax(b.getWidth() - 4, 0.0f);
    for (int i = 0; i < 20; ++i)
    {
        ridges.addRectangle(b.getX() + 2, b.getY() - 100.5f + 5.0f * float(i), w, 1.0f);
        ridges.addRectangle(b.getX() + 2, b.getY() + 18.5f + 5.0f * float(i), w, 1.0f);
    }
}

float ModWheel::getThumbTop() const
{
    const double span = getMaximum() - getMinimum();
    const double p = span > 0.0 ? (getValue() - getMinimum()) / span : 0.0;
    return float(getLocalBounds().getY()) + 2.0f + (juce::jmax(float(getHeight()) - 4.0f, 0.0f) - 14.0f) * float(1.0 - p);
}

void ModWheel::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(findColour(0x200000e));
    g.fillRoundedRectangle(b, 2.0f);
    const float top = getThumbTop();
    const juce::Rectangle<float> thumb(b.getX() + 2, top, juce::jmax(b.getWidth() - 4, 0.0f), 14.0f);
    g.setColour(findColour(0x2000004));
    g.fillRoundedRectangle(thumb, 2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.05f));
    g.drawRoundedRectangle(thumb.reduced(0.5f), 2.0f, 1.0f);
    g.reduceClipRegion(juce::Rectangle<float>(b.getX() + 2, b.getY() + 2, juce::jmax(b.getWidth() - 4, 0.0f),
                                              juce::jmax(b.getHeight() - 4, 0.0f))
                           .getSmallestIntegerContainer());
    g.setColour(findColour(0x200000f));
    g.fillPath(ridges, juce::AffineTransform::translation(0.0f, top));
}

PitchBend::PitchBend()
{
    setName("pitchBend");
    setTitle("pitchBend");
}

void PitchBend::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        setValue(0.5, juce::sendNotificationAsync);
        return;
    }
    juce::Slider::mouseDown(e);
}

void PitchBend::mouseUp(const juce::MouseEvent& e)
{
    juce::Slider::mouseUp(e);
    setValue(0.5, juce::sendNotificationAsync);
}
} // namespace Tarq
