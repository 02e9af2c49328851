#pragma once

#include "gui/framework/TolvenWidgetBases.h"

class OrvelEditor;

// The one-line strip under the sample viewer: root, key range, length and loop length of the zone shown, or
// the duplicate roots of the variation. The sample section keeps the strip's sides free for its own controls.
class GUI_SampleInfoPanel : public Tarq::TolvenStringComponent
{
  public:
    GUI_SampleInfoPanel(OrvelEditor& editor, int osc);

    void setText(const juce::String& newText) override;
    juce::String getText() override { return {}; }
    void paint(juce::Graphics&) override;

    void setSelection(int variation, int zone);
    void setOscIndex(int osc);
    void setLeftInset(int pixels);
    void setRightInset(int pixels);
    int getLeftInset() const { return leftInset; }
    int getRightInset() const { return rightInset; }

    // What the strip draws now: the error line, else the four columns; empty while the slot holds no zones.
    juce::StringArray getShownTexts() const;
    // The strip's text area between the two insets, in local coordinates.
    juce::Rectangle<int> getTextArea() const;

  private:
    OrvelEditor& editor;
    int osc;
    juce::String text;
    int variation = 0, zone = 0;
    int leftInset = 0, rightInset = 0;
};
