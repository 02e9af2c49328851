#pragma once

#include "gui/toolkit/drawing/GUI_Cursors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tarq
{
// Dragging a pattern grid's view around: while the "Drag" key is held, or with the middle button, a press grabs
// the view and the drag scrolls it by the pointer's movement. The group that shows the grid supplies its scroll
// position and a setter that clamps (and stops following the playhead).
class GridPan
{
public:
    std::function<juce::Point<float>()> getScroll;
    std::function<void(juce::Point<float>)> scrollTo;

    void setKeyDown(bool down) { keyDown = down; }
    bool isKeyDown() const { return keyDown; }
    bool isPanning(const juce::ModifierKeys& mods) const { return keyDown || mods.isMiddleButtonDown(); }

    void begin()
    {
        if (getScroll) origin = getScroll();
    }
    void drag(const juce::MouseEvent& e) const
    {
        if (scrollTo) scrollTo(origin - e.getOffsetFromDragStart().toFloat());
    }
    // The closed hand while a button holds the view, else the open hand.
    juce::MouseCursor cursor(const juce::ModifierKeys& mods) const
    {
        return mods.isAnyMouseButtonDown() ? cursors->getGrabCursor() : cursors->getOpenHandCursor();
    }
    GUI_Cursors& getCursors() const { return *cursors; }

private:
    std::shared_ptr<GUI_Cursors> cursors = GUI_Cursors::get();
    juce::Point<float> origin;
    bool keyDown = false;
};
} // namespace Tarq
