/*
 * Draws the plain text, buttons and panel of an LCD-style display, with all text in colour
 * 0x2000004 looked up through the parents. A group creates each control, stores it in its own
 * array and only then adds it to a parent, so the array decides lifetime and the parent only
 * decides placement. Text editors get their font and colours from the group's skin pass, which
 * runs again whenever an editor or number slider is added. Labels and buttons instead look up
 * their colours at each paint.
 */
#include "gui/toolkit/controls/GUI_LCD.h"

#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
namespace
{
juce::Font lcdFont(juce::Component& c, int weight, float height)
{
    // Only the toolkit's own look and feel can honour the weight; under another one the text falls
    // back to a default font of the same height.
    if (auto* lf = dynamic_cast<LookAndFeel*>(&c.getLookAndFeel())) return lf->createFont(weight, height);
    return juce::Font(height);
}
} // namespace

GUI_LCD_Label::GUI_LCD_Label(const juce::String& t) : text(t)
{
    // The component name carries an "L" suffix while the accessible title stays the plain text.
    // Later calls to setText change the title but leave this name alone, so lookups by name keep
    // working.
    setName(t + "L");
    setTitle(t);
}

void GUI_LCD_Label::setText(const juce::String& t)
{
    text = t;
    setTitle(t);
    repaint();
}

void GUI_LCD_Label::paint(juce::Graphics& g)
{
    g.setColour(findColour(0x2000004, true));
    g.setFont(lcdFont(*this, fontWeight, fontHeight));
    g.drawText(text, getLocalBounds(), juce::Justification(justification), false);
}

void GUI_LCD_Label::enablementChanged()
{
    juce::Component::enablementChanged();
    Disabler::updateDisabledAlpha(*this);
}

GUI_LCD_Button::GUI_LCD_Button(const juce::String& t) : juce::Button(t + "L") { setButtonText(t); }

void GUI_LCD_Button::paintButton(juce::Graphics& g, bool, bool)
{
    const auto c = findColour(0x2000004, true);
    const auto b = getLocalBounds().toFloat();
    g.setColour(c.withMultipliedAlpha(0.2f));
    g.fillRoundedRectangle(b, 3.0f);
    g.setColour(c);
    g.setFont(lcdFont(*this, 400, 12.0f));
    g.drawText(getButtonText(), juce::Rectangle<float>(b.getX() + 10, b.getY(), juce::jmax(0.0f, b.getWidth() - 20), b.getHeight()),
               juce::Justification::centredLeft, false);
    // The text area keeps 10 pixels free on both sides, and the chevron sits in a square of at
    // most 14 at its right end. For a width of 100, a is 80 and s is 14, so the chevron is centred
    // at x = 10 + 80 - 7 = 83.
    const float a = juce::jmax(0.0f, b.getWidth() - 20), s = juce::jmin(14.0f, a);
    const auto centre = juce::Point<float>(b.getX() + 10 + a - s / 2, b.getCentreY());
    g.fillPath(getIconImage(Icons::chevronDown, 0, juce::Rectangle<float>(12, 12).withCentre(centre), 0.0f));
}

void GUI_LCD_Button::enablementChanged()
{
    juce::Button::enablementChanged();
    Disabler::updateDisabledAlpha(*this);
}

GUI_LCD_Group::GUI_LCD_Group(const juce::String& name, int backgroundId)
    : SkinnedComponent(name, {}, 0), backgroundColourId(backgroundId)
{
}

GUI_LCD_Group::~GUI_LCD_Group()
{
    // Deletes the controls one by one from the end while the arrays are still intact members. Each
    // component detaches itself from its parent as it goes, including a parent other than this
    // group.
    while (!numberSliders.isEmpty())
        numberSliders.removeLast();
    while (!textFields.isEmpty())
        textFields.removeLast();
    while (!buttons.isEmpty())
        buttons.removeLast();
    while (!labels.isEmpty())
        labels.removeLast();
}

GUI_LCD_Label* GUI_LCD_Group::addLabel(const juce::String& text, juce::Component* parent)
{
    auto* label = labels.add(new GUI_LCD_Label(text));
    (parent != nullptr ? parent : this)->addAndMakeVisible(label);
    return label;
}

GUI_LCD_Label* GUI_LCD_Group::addNamedLabel(const juce::String& name, const juce::String& text, juce::Component* parent)
{
    auto* label = addLabel(text, parent);
    // Replaces the name derived from the text, so that a label whose text changes or repeats can
    // still be told apart.
    label->setName(name);
    return label;
}

GUI_LCD_Button* GUI_LCD_Group::addButton(const juce::String& text, juce::Component* parent)
{
    auto* button = buttons.add(new GUI_LCD_Button(text));
    (parent != nullptr ? parent : this)->addAndMakeVisible(button);
    return button;
}

TextEditorEx* GUI_LCD_Group::addTextEditor(const juce::String& name, juce::Component* parent)
{
    auto* editor = textFields.add(new TextEditorEx(name + "L", 0));
    editor->getProperties().set("borderWidth", 0.0);
    editor->setFontFollowsHeight(false);
    editor->clearStandardMouseUp();
    editor->applyFontToAllText(lcdFont(*this, 400, 12.0f));
    (parent != nullptr ? parent : this)->addAndMakeVisible(editor);
    // Gives the new editor its skin colours at once instead of at the next skin change.
    skinChanged();
    return editor;
}

GUI_NumberSlider* GUI_LCD_Group::addNumberSlider(const juce::String& name, int minimum, int maximum,
                                                 juce::Component* parent)
{
    auto* slider = numberSliders.add(new GUI_NumberSlider(name + "L"));
    // A maximum below the minimum collapses the range instead of inverting it: 5 and 3 give 5 to
    // 5.
    slider->setRange(double(minimum), double(juce::jmax(minimum, maximum)), 1.0);
    slider->cornerSizeIndex = -3;
    (parent != nullptr ? parent : this)->addAndMakeVisible(slider);
    skinChanged();
    return slider;
}

void GUI_LCD_Group::paint(juce::Graphics& g)
{
    if (!drawBackground) return;
    g.setColour(findColour(backgroundColourId, true));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

void GUI_LCD_Group::skinChanged()
{
    // Checks this group itself, not its parents. Until the text colour has been set here the
    // editors keep their present font and colours, and the plain findColour below can rely on a
    // specified value.
    if (!isColourSpecified(0x2000004)) return;
    for (auto* editor : textFields)
    {
        editor->applyFontToAllText(lcdFont(*this, 400, 12.0f));
        editor->setColour(juce::TextEditor::textColourId, findColour(0x2000004));
        editor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }
}
} // namespace Tarq
