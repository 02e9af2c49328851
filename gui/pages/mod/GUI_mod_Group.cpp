/*
 * Draws section panels and their captions in skin colours. A group creates its captions on request
 * and keeps them alive, though they may be shown in another component; panels and captions paint
 * themselves from their current bounds.
 */
#include "gui/pages/mod/GUI_mod_Group.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/Disabler.h"

GUI_mod_Label::GUI_mod_Label(const juce::String& t, float size) : text(t), fontSize(size)
{
    // A caption "Speed" gets the name "SpeedL"; changing a text therefore changes the id the
    // layout must use.
    setName(t + "L");
    setInterceptsMouseClicks(false, false);
}

void GUI_mod_Label::paint(juce::Graphics& g)
{
    g.setColour(Tarq::findSkinColour(*this, "text"));
    g.setFont(juce::Font(fontSize));
    g.drawText(text, getLocalBounds(), juce::Justification::centred, false);
}

void GUI_mod_Label::enablementChanged()
{
    Tarq::Disabler::updateDisabledAlpha(*this);
}

GUI_mod_Group::GUI_mod_Group(const juce::String& name, bool background, bool innerPanel)
    : drawBackground(background), drawInnerPanel(innerPanel)
{
    setName(name);
}

GUI_mod_Label* GUI_mod_Group::addLabel(const juce::String& text, juce::Component* parent)
{
    // The list holds pointers, so a returned caption keeps its address when later ones are added,
    // and is valid until the group is destroyed.
    auto& label = *labels.emplace_back(std::make_unique<GUI_mod_Label>(text, 12.0f));
    (parent != nullptr ? parent : this)->addAndMakeVisible(label);
    return &label;
}

void GUI_mod_Group::paint(juce::Graphics& g)
{
    if (!drawBackground) return;
    g.setColour(Tarq::findSkinColour(*this, "background"));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
    if (!drawInnerPanel) return;
    // The area below the title row.
    g.setColour(Tarq::findSkinColour(*this, "containerFG"));
    // A 200 by 100 panel gets an inner area of 192 by 59 at (4, 37), leaving 4 pixels at the sides
    // and bottom; the limits keep a tiny panel from giving negative sizes.
    g.fillRoundedRectangle(juce::Rectangle<float>(4.0f, 37.0f, std::max(0.0f, float(getWidth()) - 8.0f),
                                                  std::max(0.0f, float(getHeight()) - 41.0f)),
                           3.0f);
}
