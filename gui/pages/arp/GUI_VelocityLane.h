#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
// The velocity strip under a pattern grid: one bar per step or note at the grid's x positions (scrolled with it).
// A press sets the velocity of the item under the pointer from the height, and dragging sets every item it
// passes; the owner writes the records.
class GUI_VelocityLane : public juce::Component
{
public:
    struct Item
    {
        float x0 = 0.0f, x1 = 0.0f; // in the grid's pixels
        int velocity = 0;
        bool selected = false;
    };
    std::function<std::vector<Item>()> items;
    std::function<void(int index, int velocity)> setVelocity;
    std::function<int()> scrollX;

    int velocityAt(float y) const;
    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;

private:
    void editAt(juce::Point<float> p);
};
} // namespace Tarq
