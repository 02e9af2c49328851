/*
 * Draws one track twice: dimmed over its full length, then in full colour clipped to the span that
 * getSpan computes. Both methods derive the track from the same look-and-feel layout with an inset
 * of 11 pixels at either end, so these numbers must change together. Dragging is left to the base
 * slider.
 */
#include "gui/widgets/GUI_FXSlider.h"

#include "gui/toolkit/drawing/Icons.h"

GUI_FXSlider::GUI_FXSlider(const juce::String& name) : Tarq::SliderEx(name)
{
    setSliderStyle(juce::Slider::RotaryHorizontalDrag);
    setScrollWheelEnabled(false);
}

juce::Range<float> GUI_FXSlider::getSpan()
{
    const auto r = getLookAndFeel().getSliderLayout(*this).sliderBounds.toFloat();
    const float x = r.getX() + 11, T = r.getWidth() - 22;
    const float v = float(valueToProportionOfLength(getValue())) * T;
    if (getMinimum() < 0.0)
    {
        // A range that reaches below zero fills from zero outwards. With -10 to 10 unskewed on a
        // 100-pixel track, zero lies at 50 and the value 5 at 75, so the span is x + 50 to x + 75.
        const float a = float(valueToProportionOfLength(0.0)) * T;
        return getValue() < 0.0 ? juce::Range<float>(x + v, x + a) : juce::Range<float>(x + a, x + v);
    }
    return {x, x + juce::jmax(0.0f, v)};
}

void GUI_FXSlider::paint(juce::Graphics& g)
{
    const auto r = getLookAndFeel().getSliderLayout(*this).sliderBounds.toFloat();
    const juce::Rectangle<float> track(r.getX() + 11, r.getCentreY() - 1, r.getWidth() - 22, 2.0f);
    const auto colour = findColour(colourId, false);
    g.setColour(colour.withMultipliedAlpha(0.3f));
    g.fillRoundedRectangle(track, 1.0f);
    const float p = float(valueToProportionOfLength(getValue()));
    g.setColour(findColour(0x2000004, false));
    // The 7-pixel thumb starts 3.5 pixels left of the value's position, hence 11 - 3.5 = 7.5.
    g.fillPath(Tarq::getSvgIconPath("slider-thumb", 0, {r.getX() + 7.5f + p * track.getWidth(), track.getY() - 7, 7.0f, 6.0f}, 0.0f));
    const auto span = getSpan();
    if (span.getLength() <= 0.0f) return;
    const juce::Graphics::ScopedSaveState saved(g);
    // Clipping the whole track instead of drawing a shorter bar keeps the rounding at the track's
    // ends and the inner edge straight.
    g.reduceClipRegion(juce::Rectangle<float>(span.getStart(), track.getY(), span.getLength(), 2.0f).getSmallestIntegerContainer());
    g.setColour(colour);
    g.fillRoundedRectangle(track, 1.0f);
}
