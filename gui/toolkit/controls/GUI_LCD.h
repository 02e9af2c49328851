/*
 * Declares the label, the button and the owning panel from which an LCD-style display is put
 * together. Callers get raw pointers from the group's add methods and may place the controls in
 * another parent, but the group still deletes them. Such pointers must therefore not be used after
 * the group is gone.
 */
#pragma once

#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/text/TextEditorEx.h"

namespace Tarq
{
// A line of text in the skin's text colour.
class GUI_LCD_Label : public juce::Component
{
  public:
    explicit GUI_LCD_Label(const juce::String& text);
    void setText(const juce::String& t);
    const juce::String& getText() const { return text; }
    void paint(juce::Graphics&) override;
    void enablementChanged() override;

    // The look is held in plain public fields, so changing one does not repaint the label; setText
    // or a separate repaint does.
    int fontWeight = 400;
    float fontHeight = 12.0f;
    int justification = juce::Justification::centredLeft;

  private:
    juce::String text;
};

// A tinted value-selector button with a down chevron.
class GUI_LCD_Button : public juce::Button
{
  public:
    explicit GUI_LCD_Button(const juce::String& text);
    void paintButton(juce::Graphics&, bool, bool) override;
    void enablementChanged() override;
};

// A skinned panel that owns the LCD labels, buttons and text fields it creates.
class GUI_LCD_Group : public SkinnedComponent
{
  public:
    GUI_LCD_Group(const juce::String& name, int backgroundColourId);
    ~GUI_LCD_Group() override;

    // A null parent means the group itself. Another parent only displays the control and takes no
    // ownership.
    GUI_LCD_Label* addLabel(const juce::String& text, juce::Component* parent = nullptr);
    GUI_LCD_Label* addNamedLabel(const juce::String& name, const juce::String& text, juce::Component* parent = nullptr);
    GUI_LCD_Button* addButton(const juce::String& text, juce::Component* parent = nullptr);
    TextEditorEx* addTextEditor(const juce::String& name, juce::Component* parent = nullptr);
    GUI_NumberSlider* addNumberSlider(const juce::String& name, int minimum, int maximum, juce::Component* parent = nullptr);

    void paint(juce::Graphics&) override;
    void skinChanged() override;

    // When false, paint leaves the panel empty and only the child controls show.
    bool drawBackground = true;
    int backgroundColourId;

  private:
    juce::OwnedArray<GUI_LCD_Label> labels;
    juce::OwnedArray<GUI_LCD_Button> buttons;
    juce::OwnedArray<TextEditorEx> textFields;
    juce::OwnedArray<GUI_NumberSlider> numberSliders;
};
} // namespace Tarq
