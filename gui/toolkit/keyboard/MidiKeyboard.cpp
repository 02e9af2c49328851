/*
 * Draws piano keys as plain filled paths in place of the framework's own look. The constructor
 * makes the base class's white-note, shadow and separator colours transparent so that these paths
 * set the look. White keys are cut out around the black keys beside them, and one note can carry a
 * highlight blended over its normal or pressed colour.
 */
#include "gui/toolkit/keyboard/MidiKeyboard.h"

namespace Tarq
{
MidiKeyboard::MidiKeyboard(juce::MidiKeyboardState& keyState, juce::KeyboardComponentBase::Orientation facing)
    : juce::MidiKeyboardComponent(keyState, facing)
{
    setName("keyboard");
    setColour(whiteNoteColourId, juce::Colours::transparentBlack);
    setColour(shadowColourId, juce::Colours::transparentBlack);
    setColour(keySeparatorLineColourId, juce::Colours::transparentBlack);
    setWantsKeyboardFocus(false);
    setScrollButtonsVisible(false);
    setAvailableRange(48, 108);
    setBlackNoteLengthProportion(2.0f / 3.0f);
}

void MidiKeyboard::drawWhiteNote(int n, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool,
                                 juce::Colour, juce::Colour)
{
    // Below 50 pixels high, gaps and corners shrink with the keys.
    const bool big = getHeight() >= 50;
    const float gap = big ? 1.0f : 0.5f, r = big ? 3.0f : 1.0f;
    const float L = area.getX() + gap, T = area.getY();
    const float W = juce::jmax(area.getWidth() - 2 * gap, 0.0f), H = juce::jmax(area.getHeight(), 0.0f);
    const juce::Rectangle<float> body(L, T, W, H);
    // Outside the visible range a neighbour stays empty and cuts no notch.
    const auto P = n > getRangeStart() ? getRectangleForKey(n - 1) : juce::Rectangle<float>();
    const auto N = n < getRangeEnd() ? getRectangleForKey(n + 1) : juce::Rectangle<float>();
    // The gap keeps adjoining white keys from touching the body, so only overlapping black keys
    // count.
    const bool left = !P.isEmpty() && P.intersects(body), right = !N.isEmpty() && N.intersects(body);
    auto colour = juce::Colour(isDown ? 0xffe9f2ff : 0xffacbdd5);
    if (n == highlightedNote) colour = colour.overlaidWith(findColour(0x200007d).withMultipliedAlpha(0.3f));
    juce::Path p;
    if (!left && !right) p.addRoundedRectangle(L, T, W, H, r);
    else
    {
        if (left)
        {
            // With the body's left at 21 and a black key from 14 to 24, the outline starts at 24,
            // runs down to 1 pixel below the black key and turns left to 21.
            p.startNewSubPath(P.getRight(), T);
            p.lineTo(P.getRight(), P.getBottom() + 1);
            p.lineTo(L, P.getBottom() + 1);
        }
        else
            p.startNewSubPath(L, T);
        p.lineTo(L, T + H);
        p.lineTo(L + W, T + H);
        if (right)
        {
            p.lineTo(L + W, N.getBottom() + 1);
            p.lineTo(N.getX(), N.getBottom() + 1);
            p.lineTo(N.getX(), T);
        }
        else
            p.lineTo(L + W, T);
        p.closeSubPath();
        // Rounding the closed outline takes in the notch corners too.
        p = p.createPathWithRoundedCorners(r);
    }
    g.setColour(colour);
    g.fillPath(p);
    if (isDown)
    {
        g.setColour(juce::Colour(0xffacbdd5).withAlpha(0.1f));
        g.fillPath(p);
    }
}

void MidiKeyboard::drawBlackNote(int n, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool,
                                 juce::Colour)
{
    const float r = getHeight() >= 50 ? 3.0f : 1.0f;
    auto colour = juce::Colour(0xff080a0d);
    if (isDown) colour = colour.brighter(0.4f);
    if (n == highlightedNote) colour = colour.overlaidWith(findColour(0x200007d).withMultipliedAlpha(0.3f));
    juce::Path p;
    // Only the lower corners are rounded; 1 pixel is left free on each side.
    p.addRoundedRectangle(area.getX() + 1, area.getY(), juce::jmax(area.getWidth() - 2, 0.0f),
                          juce::jmax(area.getHeight(), 0.0f), r, r, false, false, true, true);
    g.setColour(colour);
    g.fillPath(p);
}
} // namespace Tarq
