#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tarq
{
// The velocity strip under a pattern grid: one bar per step or note at the grid's x positions. Pressing and
// dragging writes the pointer's velocity into what lies under it (127 at the top edge, 0 at the bottom); drag
// events repeat while the pointer rests, so the group keeps scrolling. The owner writes the records.
class GUI_VelocityLane : public juce::Component
{
public:
    // How the items under the pointer are found.
    enum class Hits
    {
        // The first item whose whole-pixel span holds the pointer (the arpeggiator's steps).
        firstItem,
        // Every item whose span holds the pointer; a press on a selected one edits only selected ones for the
        // rest of the gesture (the sequencer's notes, which may overlap).
        allItems
    };

    struct Item
    {
        float start = 0.0f, end = 0.0f; // in steps
        int velocity = 0;
        bool selected = false;
    };

    explicit GUI_VelocityLane(Hits hits);

    std::function<std::vector<Item>()> items;
    std::function<void(const std::vector<int>& indices, int velocity)> setVelocity;
    std::function<float()> stepWidth;

    // 127 − trunc(y · 127 / (height − 1)), held within 0..127.
    int velocityAt(float y) const;
    // The indices of the items under the x position (lane pixels).
    std::vector<int> itemsAt(float x) const;
    // Steps with a fraction; negative when nothing plays. Repaints only when what sounds changes.
    void setPlayPosition(float steps);
    int getHoveredItem() const;

    void paint(juce::Graphics&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;

private:
    float zoom() const { return stepWidth ? stepWidth() : 1.0f; }
    std::vector<int> playingItems(float position) const;
    void hover(float x);

    const Hits hits;
    float hoverX = -1.0f, playPosition = -1.0f;
    bool selectedOnly = false;
};
} // namespace Tarq
