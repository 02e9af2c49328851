#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Tarq
{
// The editor's keyboard commands, shared with the pattern editors, in the order their keys are added.
struct EditorCommand
{
    juce::CommandID id;
    const char* shortName;
    const char* description;
    const char* category;
    int flags;
    std::vector<juce::KeyPress> keys;
    int minimumMode; // the "/ui/key-hook-mode" from which the keys are mapped
};

namespace EditorCommands
{
constexpr juce::CommandID undo = juce::CommandID(1128404172u);
constexpr juce::CommandID redo = juce::CommandID(3535848340u);

const std::vector<EditorCommand>& table();
const EditorCommand* find(juce::CommandID id);
// Fills name, description, category and flags; an unknown id leaves the info as it is.
void fillInfo(juce::CommandID id, juce::ApplicationCommandInfo& info);
// Rebuilds every key press: none for a negative mode, the arrow keys for mode 0, all of them above 0.
// Only commands registered with the manager at this moment get keys.
void setUpKeyMappings(juce::ApplicationCommandManager& manager, int mode);
} // namespace EditorCommands
} // namespace Tarq
