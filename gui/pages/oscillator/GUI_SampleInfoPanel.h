#pragma once

#include "gui/framework/TolvenWidgetBases.h"

#include <vector>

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
    // Where the four columns go in the text area, each as wide as its text in the font: side by side on one
    // line with the room left over shared between them; two lines (root and keys over length and loop) when one
    // has no room; a column that has no room even then gets an empty box and is not drawn.
    std::vector<juce::Rectangle<int>> columnBoxes(const juce::Font& font, const juce::StringArray& columns) const;
    // The look-and-feel's font of weight 500 at size 8, as the strip draws.
    juce::Font getTextFont() const;

  private:
    OrvelEditor& editor;
    int osc;
    juce::String text;
    int variation = 0, zone = 0;
    int leftInset = 0, rightInset = 0;
};
