#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// One draggable band dot of the EQ editors: a ring, haloed while the mouse is on it.
class GUI_EqDot : public juce::Component
{
  public:
    enum ColourIds
    {
        dotColourId = 0x2a10021,
    };

    GUI_EqDot();
    void paint(juce::Graphics& g) override;
    // Without a modifier the wheel belongs to the parents; with one the owning control handles it.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};
} // namespace Tarq
