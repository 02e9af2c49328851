/*
 * Paints a rounded panel behind child widgets, in one piece or split by one-pixel vertical gaps.
 * The gap positions come from a component property read at each paint, so a changed value shows at
 * the next repaint.
 */
#include "gui/widgets/GUI_Card.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/widgets/GUI_Label.h"

GUI_Card::GUI_Card(int id, float corner, float a) : GUI_Card("card", id, corner, a) {}

GUI_Card::GUI_Card(const juce::String& name, int id, float corner, float a)
    : juce::Component(name), colourId(id), cornerSize(corner), alpha(a)
{
    // The card itself lets clicks through while its children still receive them.
    setInterceptsMouseClicks(false, true);
}

GUI_Card::~GUI_Card() = default;

void GUI_Card::paint(juce::Graphics& g)
{
    const auto colour = findColour(colourId, true).withAlpha(alpha);
    const auto none = juce::Colours::transparentBlack;
    juce::Array<int> gaps;
    for (const auto& entry : juce::StringArray::fromTokens(getProperties()["gaps"].toString(), ",", ""))
        if (entry.trim().isNotEmpty()) gaps.add(entry.getIntValue());
    const float W = float(getWidth()), H = float(getHeight());
    if (gaps.isEmpty())
    {
        Tarq::fillRoundedRectangle(g, colour, cornerMask, none, getLocalBounds().toFloat(), cornerSize, 1.0f);
        return;
    }
    // The piece widths are differences between neighbours, so order matters. Gaps at 40 and 100 in
    // a card 150 wide give pieces at 0 to 40, 41 to 100 and 101 to 150.
    gaps.sort();
    // Mask 9 keeps the left corners and 6 the right ones; inner pieces stay square.
    Tarq::fillRoundedRectangle(g, colour, cornerMask & 9, none, {0.0f, 0.0f, float(gaps.getFirst()), H}, cornerSize, 1.0f);
    for (int i = 1; i < gaps.size(); ++i)
        Tarq::fillRoundedRectangle(g, colour, 0, none,
                                   {float(gaps[i - 1] + 1), 0.0f, float(gaps[i] - gaps[i - 1] - 1), H}, cornerSize, 1.0f);
    Tarq::fillRoundedRectangle(g, colour, cornerMask & 6, none,
                               {float(gaps.getLast() + 1), 0.0f, juce::jmax(0.0f, W - float(gaps.getLast()) - 1), H},
                               cornerSize, 1.0f);
}

GUI_Label* GUI_Card::addLabel(const juce::String& text)
{
    // Colour "text", font role "instanceLabels", left and vertically centred.
    auto* label = new GUI_Label(text + "L", text, 0x2000004, 24, juce::Justification::centredLeft);
    children.add(label);
    addAndMakeVisible(label);
    return label;
}

void GUI_Card::setRoundedCorners(int mask)
{
    cornerMask = mask;
    // An opaque component must cover its whole area, which rounded corners or a translucent fill
    // would not.
    setOpaque(mask == 0 && alpha >= 1.0f);
}
