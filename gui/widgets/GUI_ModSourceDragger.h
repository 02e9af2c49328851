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
    // A press always starts afresh: a drag whose release went elsewhere must not block the next one.
    void mouseDown(const juce::MouseEvent&) override { dragging = false; }
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

  private:
    int kind = 0;
    juce::String sourceName;
    int index = 0;
    bool dragging = false;
};
