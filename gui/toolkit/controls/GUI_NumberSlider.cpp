/*
 * Shows a number in a compact box where it can be stepped with two arrow buttons or typed into a
 * text field. A double-click opens the field over the box, as a sibling in the parent, and paint()
 * leaves the number out while it is open. Return stores the typed value, Escape does not, and both
 * then give up focus, which is what closes the field. paint() works from back to front and stops
 * before the bottom line unless the slider is an active modulation target.
 */
#include "gui/toolkit/controls/GUI_NumberSlider.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <cmath>

namespace Tarq
{
namespace
{
const char* const chevronUp =
    "inline:chevronUp/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 6\"><path d=\"M0 5l1 1l3-3l3 3l1-1l-4-4z\"/></svg>";
}

void GUI_NumberSlider::Arrow::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(findColour(0x2000004, true));
    // The icon is fitted to an 8 by 5 box centred in the button; in a 14 by 7 button that box
    // starts at (3, 1).
    g.fillPath(getIconImage(up ? chevronUp : Icons::chevronDown, 0,
                            {b.getX() + b.getWidth() / 2 - 4, b.getY() + b.getHeight() / 2 - 2.5f, 8, 5}, 0.0f));
}

GUI_NumberSlider::GUI_NumberSlider(const juce::String& name) : GUI_ModSlider(name)
{
    showDepthWhenTarget = false;
    addAndMakeVisible(incButton);
    addAndMakeVisible(decButton);
    setValuePopups(false, false, -1);
    // The slider limits the result to its range, so an arrow pressed at the end of the range
    // leaves the value there. With an interval of 0 the arrows change nothing.
    incButton.onClick = [this] { setValue(getValue() + getInterval(), juce::sendNotification); };
    decButton.onClick = [this] { setValue(getValue() - getInterval(), juce::sendNotification); };
    refreshModulation();
}

void GUI_NumberSlider::setArrowsVisible(bool b)
{
    arrowsVisible = b;
    incButton.setVisible(b);
    decButton.setVisible(b);
}

float GUI_NumberSlider::cornerSize()
{
    // A positive index takes the look-and-feel's widget radius; zero or a negative index is itself
    // the radius, so -3 gives 3 pixels. A positive index under a foreign look-and-feel gives
    // square corners.
    if (cornerSizeIndex > 0)
        if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) return lf->cornerSizes[LookAndFeel::cornerWidget];
    return float(std::abs(cornerSizeIndex <= 0 ? cornerSizeIndex : 0));
}

void GUI_NumberSlider::resized()
{
    GUI_ModSlider::resized();
    const auto b = getLocalBounds();
    const int aw = juce::jmin(b.getWidth(), 14);
    // The buttons stay 14 wide even in a narrower box and are then centred over it: width 40 puts
    // them at x = 26, width 10 at x = -2.
    const int ax = b.getX() + b.getWidth() - aw - (14 - aw) / 2, ay = b.getY() + (b.getHeight() - 14) / 2;
    incButton.setBounds(ax, ay, 14, 7);
    decButton.setBounds(ax, ay + 7, 14, 7);
}

void GUI_NumberSlider::layoutModDepth()
{
    // These are parent coordinates, unlike the local ones in resized().
    const auto b = getBounds();
    depth.setBounds(b.getX() + b.getWidth() - juce::jmin(b.getWidth(), 10), b.getY(), juce::jmin(b.getWidth(), 10),
                    juce::jmin(b.getHeight(), 10));
}

TextEditorEx& GUI_NumberSlider::createEditor()
{
    auto& editor = entry.open();
    editor.setInputRestrictions(0, "0123456789.-");
    editor.setJustification(juce::Justification::centred);
    editor.setFontFollowsHeight(false);
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) editor.applyFontToAllText(lf->getFont(500, 8.0f));
    editor.onReturnKey = [this]
    {
        // The text has to be read before focus is dropped, because losing focus closes the entry.
        if (auto* e = entry.get()) setValue(getValueFromText(e->getText()), juce::sendNotificationAsync);
        juce::Component::unfocusAllComponents();
    };
    editor.onEscapeKey = [] { juce::Component::unfocusAllComponents(); };
    // Closing from the field's own focus-lost notification: the entry deletes it afterwards.
    editor.onFocusLost = [this]
    {
        entry.close();
        repaint();
    };
    return editor;
}

void GUI_NumberSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    // The field is placed with this box's own bounds, which are relative to the parent, so without
    // a parent there is nowhere to put it.
    auto* parent = getParentComponent();
    if (parent == nullptr) return;
    auto& editor = createEditor();
    editor.setText(getTextFromValue(getValue()), true);
    editor.setBounds(getBounds());
    parent->addAndMakeVisible(editor, -1);
    // The field takes focus only while it is being edited, and editing starts now.
    editor.setWantsKeyboardFocus(true);
    if (editor.isShowing())
    {
        editor.grabKeyboardFocus();
        editor.selectAll();
    }
}

void GUI_NumberSlider::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float r = cornerSize();
    const bool enabled = isEnabled();
    fillRoundedRectangle(g, findColour(0x2000017, true), cornerMask, juce::Colours::transparentBlack, b, r, 1.0f);
    if (!entry.isOpen())
    {
        if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(500, 8.0f));
        auto c = findColour(0x2000004, true);
        g.setColour(enabled ? c : greyedColour(c));
        // Two pixels are kept free on each side, then up to 14 for the arrows: width 40 leaves 22
        // for the text, and width 10 leaves 0 rather than a negative width.
        float tw = juce::jmax(0.0f, b.getWidth() - 4);
        if (arrowsVisible) tw -= juce::jmin(tw, 14.0f);
        g.drawText(getTextFromValue(getValue()), juce::Rectangle<float>(b.getX() + 2, b.getY(), tw, b.getHeight()),
                   juce::Justification::centred, false);
    }
    const bool hovered = isMouseOverOrDragging(false);
    if (enabled && canAcceptCurrentDrag())
    {
        auto c = findColour(GUI_LookAndFeel::dialModulated, true);
        if (hovered) c = c.brighter(0.25f);
        if (!c.isTransparent())
        {
            // The phase runs from 0 to 1 every three seconds, so the half sine swells and fades
            // the highlight between 0.05 and 0.18 of its alpha.
            const double t = std::fmod(double(juce::Time::getMillisecondCounter()) / 3000.0, 1.0);
            fillRoundedRectangle(g, c.withMultipliedAlpha(0.05f + 0.13f * float(std::sin(juce::MathConstants<double>::pi * t))),
                                 cornerMask, juce::Colours::transparentBlack, b, r, 1.0f);
        }
    }
    auto* mapping = GUI_ModulationMapping::find(this);
    const auto index = mapping != nullptr ? mapping->findModulationTarget(this) : std::nullopt;
    // Without a mapping the index is empty too, so this test returns before the mapping is
    // dereferenced.
    if (!index || !mapping->isTargetActive(*index, layerMask)) return;
    juce::Graphics::ScopedSaveState save(g);
    // The clip makes the bottom line follow the rounded corners and cuts off modulation that runs
    // past the box.
    juce::Path clip;
    clip.addRoundedRectangle(b, r);
    g.reduceClipRegion(clip);
    const float p = float(valueToProportionOfLength(getValue()));
    float m = getModulationValue();
    if (!std::isfinite(m)) m = 0.0f;
    auto tone = [&](int id)
    {
        auto c = findColour(id, true);
        if (hovered) c = c.brighter(0.25f);
        return enabled ? c : greyedColour(c);
    };
    const float w = b.getWidth();
    if (auto c = tone(GUI_LookAndFeel::dialValue); !c.isTransparent())
    {
        g.setColour(c);
        g.fillRect(b.getX(), b.getBottom() - 2, p * w, 2.0f);
    }
    if (auto c = tone(GUI_LookAndFeel::dialModulated); !c.isTransparent())
    {
        g.setColour(c);
        // A negative amount extends left of the value: with w = 100 and p = 0.5, m = -0.2 fills 30
        // to 50 and m = 0.2 fills 50 to 70.
        g.fillRect(p * w + juce::jmin(m * w, 0.0f), b.getBottom() - 2, std::abs(m * w), 2.0f);
    }
}
} // namespace Tarq
