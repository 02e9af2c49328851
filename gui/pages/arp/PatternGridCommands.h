#pragma once

#include "framework/TolvenTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
class GUI_PatternEditorGroup;

// The keyboard commands of one pattern grid: choosing the tool, zooming and clearing the selection are the same
// for every grid; selecting, moving, duplicating and deleting are done by the grid on its own kind of pattern.
// The page registers it with the editor for its grid, so it takes commands while the grid's frame has the focus;
// while the group is disabled or hidden it takes none, so they can go to another target.
class PatternGridCommands : public juce::ApplicationCommandTarget
{
public:
    struct Actions
    {
        std::function<void(int keys)> transpose;
        std::function<void(int steps)> shift;
        std::function<void()> selectAll, invertSelection, deleteSelection;
        std::function<void()> duplicate; // empty where the grid cannot duplicate
        std::function<void()> quantize;  // likewise
        // The "Drag" key went down or up: while it is held the mouse pans the grid.
        std::function<void(bool down)> pan;
    };

    PatternGridCommands(GUI_PatternEditorGroup& group, u8& toolByte, Actions actions);

    // The editor's next eligible target after this one.
    std::function<juce::ApplicationCommandTarget*()> nextTarget;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nextTarget ? nextTarget() : nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

private:
    GUI_PatternEditorGroup& group;
    u8& tool;
    Actions actions;
};
} // namespace Tarq
