#pragma once

#include "gui/toolkit/controls/GUI_ModulationValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The grip of a modulation source: dragging it at least 4 pixels carries the source (kind, name, index)
// to whatever modulatable control it is dropped on, through the enclosing drag-and-drop container.
class GUI_ModSourceDragger : public juce::Component
{
  public:
    GUI_ModSourceDragger();

    void setSource(int kind, const juce::String& name, int index);
    int getKind() const { return kind; }
    const juce::String& getSourceName() const { return sourceName; }
    int getIndex() const { return index; }

    void paint(juce::Graphics&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

  private:
    int kind = 0;
    juce::String sourceName;
    int index = 0;
    bool dragging = false;
};
