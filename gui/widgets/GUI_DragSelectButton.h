#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle that can be switched by pressing one button of a row and dragging across its siblings:
// each sibling of the same class is clicked once as the pointer enters it.
class GUI_DragSelectButton : public juce::ToggleButton
{
  public:
    explicit GUI_DragSelectButton(const juce::String& name);
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;

    // The button last clicked by the current drag; only compared, never dereferenced.
    juce::Button* lastDragTarget = nullptr;
};
