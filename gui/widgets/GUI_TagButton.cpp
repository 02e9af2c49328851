/*
 * Steps a tag through its states on each click and shows the result in paint and to accessibility
 * clients. The state lives in tagState, apart from the button's toggle state; clicks change it
 * through setTagState, which also repaints. The accessibility handler reads the same field, so
 * both views agree.
 */
#include "gui/widgets/GUI_TagButton.h"

#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_TagButton::GUI_TagButton(const juce::String& name) : Tarq::GUI_Button(name)
{
    cornerMask = 0;
    setTriggeredOnMouseDown(true);
    setWantsKeyboardFocus(false);
}

void GUI_TagButton::setTagState(int state)
{
    if (state == tagState) return;
    tagState = state;
    repaint();
}

void GUI_TagButton::clicked(const juce::ModifierKeys&)
{
    // Most tags go 0, 1, 2 and back to 0; "hidden" goes 0, 1, 0 and so never reaches the hatched
    // state by clicking.
    setTagState((tagState + 1) % (getName() == "hidden" ? 2 : 3));
}

void GUI_TagButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto b = getLocalBounds().toFloat();
    const auto none = juce::Colours::transparentBlack;
    const juce::Rectangle<float> iconBox(b.getCentreX() - 6.75f, b.getCentreY() - 6.75f, 13.5f, 13.5f);
    if (getName() == "hidden")
    {
        const auto ink = findColour(0x2000004, false);
        Tarq::fillRoundedRectangle(g, ink.withAlpha(tagState == 1 ? 0.6f : 0.3f), cornerMask, none, b, 5.0f, 1.0f);
        g.setColour(ink.withAlpha(tagState == 1 ? 1.0f : 0.5f));
        g.fillPath(Tarq::getSvgIconPath(tagState == 1 ? "hidden" : "unhidden", 0, iconBox, 0.0f));
        return;
    }
    const auto c = findColour(colourId, false), back = findColour(0x2000003, false);
    // Off mixes 30% of the tag colour into the background colour and draws the glyph in the tag
    // colour; otherwise the fill is the tag colour and the glyph takes the background colour.
    const auto fill = tagState == 0 ? back.interpolatedWith(c, 0.3f) : c;
    Tarq::fillRoundedRectangle(g, fill, cornerMask, none, b, 5.0f, 1.0f);
    g.setColour(tagState == 0 ? c : back);
    if (getName() == "like")
        g.fillPath(Tarq::getIconImage("inline:ombrel_solid_heart", 0, iconBox, 0.0f));
    else
    {
        if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) g.setFont(lf->getFont(6));
        g.drawText(getButtonText(), b, juce::Justification::centred, false);
    }
    if (tagState != 2) return;
    // The inverted state: stripes leaning left going down.
    juce::Path hatch;
    // The shear below moves the bottom of each stripe left by 0.75 of the height, so the stripes
    // must start well beyond the right edge. A 60 x 20 chip needs them up to 75, and the loop runs
    // to 104.
    for (float x = 0; x < (b.getWidth() + b.getHeight()) * 1.3f; x += 13.0f) hatch.addRectangle(x, 0.0f, 6.5f, b.getHeight());
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.fillPath(hatch, juce::AffineTransform(1.0f, -0.75f, 0.0f, 0.0f, 1.0f, 0.0f));
}

std::unique_ptr<juce::AccessibilityHandler> GUI_TagButton::createAccessibilityHandler()
{
    return std::make_unique<GUI_TagButtonAccessibilityHandler>(*this);
}

namespace
{
juce::AccessibilityActions tagActions(GUI_TagButton& button)
{
    juce::AccessibilityActions actions;
    // A press goes through triggerClick and so reaches clicked, advancing the tag just as the
    // mouse does.
    actions.addAction(juce::AccessibilityActionType::press, [&button] { button.triggerClick(); });
    if (button.getClickingTogglesState())
        actions.addAction(juce::AccessibilityActionType::toggle,
                          [&button] { button.setToggleState(!button.getToggleState(), juce::sendNotification); });
    return actions;
}
} // namespace

GUI_TagButtonAccessibilityHandler::GUI_TagButtonAccessibilityHandler(GUI_TagButton& b)
    : juce::AccessibilityHandler(b, juce::AccessibilityRole::toggleButton, tagActions(b)), button(b)
{
}

juce::String GUI_TagButtonAccessibilityHandler::getTitle() const
{
    // An explicit accessibility title wins over the button text.
    const auto title = button.getTitle().isNotEmpty() ? button.getTitle() : button.getButtonText();
    return title + " " + button.stateNames[button.tagState];
}

juce::String GUI_TagButtonAccessibilityHandler::getHelp() const { return button.getTooltip(); }

juce::AccessibleState GUI_TagButtonAccessibilityHandler::getCurrentState() const
{
    auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
    // Only the selected state counts as checked. An inverted tag reads as unchecked like an off
    // one, and the state name in the title tells them apart.
    return button.tagState == 1 ? state.withChecked() : state;
}
