/*
 * Declares a slider that works either as a selector among labelled cells or as a numeric bar with
 * typed entry. setItems switches it to cells, and until then it is numeric. The private timer
 * serves only to delay the text entry until a double click can be ruled out.
 */
#pragma once

#include "gui/toolkit/controls/GUI_ModulationValue.h"
#include "gui/toolkit/controls/SliderEx.h"
#include "gui/toolkit/text/ValueEntry.h"

namespace Tarq
{
// A bar choosing one of several labelled cells, or without items a numeric bar whose value can be
// typed after a single click.
class GUI_MultiSlider : public SliderEx, public GUI_ModulationValue, private juce::Timer
{
  public:
    explicit GUI_MultiSlider(const juce::String& name);
    // Cancels a pending edit before the members its callback uses are destroyed.
    ~GUI_MultiSlider() override { stopTimer(); }

    void setItems(const juce::String& text);
    void startEditing();
    void closeEditor(bool commit);
    TextEditorEx* getEditor() const { return entry.get(); }
    // True from a single click on the numeric bar until the entry opens, or until a drag or second
    // click cancels it.
    bool isEditPending() const { return isTimerRunning(); }

    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    juce::String getTextFromValue(double) override;
    double proportionOfLengthToValue(double) override;
    double valueToProportionOfLength(double) override;
    bool setModulationValue(float) override;

    int colourId = 0x2000010;
    juce::StringArray items;
    // The point the numeric bar grows from, in value units rather than as a proportion.
    double barOrigin = 0.0;
    bool fitText = false;

  private:
    void timerCallback() override;
    bool verticalItems() const { return !items.isEmpty() && getHeight() > getWidth(); }
    juce::Font font();
    ValueEntry entry;
};
} // namespace Tarq
