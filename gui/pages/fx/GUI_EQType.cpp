/*
 * Shows a filter type as a small line drawing in place of the dropdown's text. The shapes are made
 * once in unit boxes, looked up by type and scaled into the control on each paint. A disabled
 * control takes a separate path that shows dashes and never looks at the type.
 */
#include "gui/pages/fx/GUI_EQType.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/Disabler.h"

#include <array>

namespace
{
juce::Path line(std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto q : points)
    {
        if (first)
            p.startNewSubPath(q);
        else
            p.lineTo(q);
        first = false;
    }
    return p;
}

// Each shape fills its box exactly, so scaling it to fit keeps the box's proportions.
std::array<juce::Path, GUI_EQType::kTypes> makeGlyphs()
{
    // The array index is the type, so this order must match kTypeItems. y grows downwards: the
    // peak's middle point {14, 0} is its summit.
    std::array<juce::Path, GUI_EQType::kTypes> g;
    g[0] = line({{0, 2}, {12, 2}, {15, 1}, {17, 3}, {22, 10}});      // low-pass
    g[1] = line({{0, 10}, {5, 3}, {7, 1}, {10, 2}, {22, 2}});        // high-pass
    g[2] = line({{0, 6}, {9, 4}, {14, 0}, {19, 4}, {28, 6}});        // band-pass
    g[3] = line({{0, 8}, {8, 5}, {11, 0}, {17, 0}, {20, 5}, {28, 8}}); // band-pass, 0 dB top
    g[4] = line({{0, 0}, {10, 0}, {13, 9}, {16, 0}, {26, 0}});       // notch
    g[5] = line({{0, 10}, {9, 10}, {14, 0}, {19, 10}, {28, 10}});    // peak
    g[6] = line({{0, 0}, {7, 0}, {15, 10}, {22, 10}});               // low shelf
    g[7] = line({{0, 10}, {7, 10}, {15, 0}, {22, 0}});               // high shelf
    return g;
}
} // namespace

const char* const GUI_EQType::kTypeItems =
    "Low-pass | High-pass | Band-pass | Band-pass2 | Notch | Peak | Low-shelf | High-shelf";

GUI_EQType::GUI_EQType() : GUI_DropdownMenu("") {}

const juce::Path& GUI_EQType::glyph(int type)
{
    // Built on the first call and kept for the program's lifetime, which lets the function return
    // references, including the shared empty path for a type out of range.
    static const auto glyphs = makeGlyphs();
    static const juce::Path none;
    return type >= 0 && type < kTypes ? glyphs[size_t(type)] : none;
}

void GUI_EQType::enablementChanged()
{
    GUI_DropdownMenu::enablementChanged();
    Tarq::Disabler::updateDisabledAlpha(*this);
}

void GUI_EQType::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto text = findColour(Tarq::findSkinColourId("text"), true);
    juce::Path back;
    // The flags round the two top corners and leave the bottom ones square.
    back.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 3.0f, 3.0f, true,
                             true, false, false);
    if (isEnabled())
    {
        g.setColour(text.withAlpha(0.1f));
        g.fillPath(back);
        // A combo box with nothing selected reports id 0, so the type becomes -1, the shape is
        // empty and only the background is drawn.
        const auto& shape = glyph(getSelectedId() - 1);
        const auto area = bounds.reduced(10.0f, 6.0f);
        if (shape.isEmpty() || area.isEmpty()) return;
        g.setColour(text);
        // The transform acts on the points before stroking, so the line stays 1.2 pixels wide at
        // any size. A 60 by 24 control leaves 40 by 12; the 28 by 10 peak is scaled by the smaller
        // ratio, 1.2, to 33.6 by 12.
        g.strokePath(shape,
                     juce::PathStrokeType(1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                     shape.getTransformToScaleToFit(area, true));
        return;
    }
    g.setColour(findColour(Tarq::findSkinColourId("textbox"), true));
    g.fillPath(back);
    const auto secondary = findColour(Tarq::findSkinColourId("textSecondary"), true);
    // Without saturation and at 0.375 of its brightness, the secondary text colour turns into a
    // dark grey.
    g.setColour(secondary.withSaturation(0.0f).withMultipliedBrightness(0.375f));
    g.setFont(juce::Font(8.0f, juce::Font::bold));
    g.drawText("--", bounds.reduced(2.0f, 0.0f), juce::Justification::centred, false);
}
