/*
 * Holds the fixed list of keyboard commands and feeds it to JUCE's command system. fillInfo
 * describes one command, looked up with find, while setUpKeyMappings writes the listed keys into
 * the manager's mapping set. Commands must be registered with the manager before setUpKeyMappings
 * runs, and a changed mode takes effect only with another call to it.
 */
#include "gui/editor/EditorCommands.h"

namespace Tarq::EditorCommands
{
namespace
{
juce::KeyPress key(int code, int mods = 0)
{
    // A zero text character makes JUCE match by key code and modifiers alone, whatever character
    // the press produces.
    return juce::KeyPress(code, juce::ModifierKeys(mods), 0);
}
constexpr int cmd = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
} // namespace

const std::vector<EditorCommand>& table()
{
    using K = juce::KeyPress;
    // Built on the first call and kept for the rest of the process, so the pointers find hands out
    // stay valid. Only the four plain arrow moves carry mode 0; the other rows need mode 1.
    static const std::vector<EditorCommand> commands = {
        {juce::CommandID(2397533739u), "Move Up", "Move selected events up", "EventGrid", 0, {key(K::upKey)}, 0},
        {juce::CommandID(3143942817u), "Move Down", "Move selected events down", "EventGrid", 0, {key(K::downKey)}, 0},
        {juce::CommandID(3724326386u), "Move Left", "Move selected events left", "EventGrid", 0, {key(K::leftKey)}, 0},
        {juce::CommandID(2763494428u), "Move Right", "Move selected events right", "EventGrid", 0, {key(K::rightKey)}, 0},
        {juce::CommandID(3539116426u), "Octave Up", "Move selected events up an octave", "EventGrid", 0,
         {key(K::upKey, shift)}, 1},
        {juce::CommandID(903217835u), "Octave Down", "Move selected events down an octave", "EventGrid", 0,
         {key(K::downKey, shift)}, 1},
        {juce::CommandID(3878267843u), "Select All", "Select all events", "EventGrid", 0, {key('A', cmd)}, 1},
        {juce::CommandID(2235763830u), "Select None", "Deselect all events", "EventGrid", 0, {key('A', cmd | shift)}, 1},
        {juce::CommandID(2941152667u), "Zoom In", "Zoom in", "EventGrid", 0, {key('H')}, 1},
        {juce::CommandID(1336142113u), "Zoom Out", "Zoom out", "EventGrid", 0, {key('G')}, 1},
        {juce::CommandID(2648930028u), "Vertical Zoom In", "Vertical Zoom in", "EventGrid", 0, {key('H', shift)}, 1},
        {juce::CommandID(2180030629u), "Vertical Zoom Out", "Vertical Zoom out", "EventGrid", 0, {key('G', shift)}, 1},
        {undo, "Undo", "Undo your last modification", "Edit", 0, {key('Z', cmd)}, 1},
        {juce::CommandID(2427847608u), "Duplicate", "Duplicate selected notes", "EventGrid", 0, {key('D', cmd)}, 1},
        {juce::CommandID(1035893169u), "Delete", "Delete selected notes", "EventGrid", 0,
         {key(K::deleteKey), key(K::backspaceKey)}, 1},
        {juce::CommandID(760043799u), "Invert Selection", "Inverts current selection", "EventGrid", 0, {key('I', cmd)}, 1},
        {juce::CommandID(3959883169u), "Quantize", "Snaps notes to the beat", "EventGrid", 0, {key('Q')}, 1},
        {juce::CommandID(2843569321u), "Pencil", "Selects pencil tool", "EventGrid", 0, {key('1')}, 1},
        {juce::CommandID(2452429280u), "Paint", "Selects paint tool", "EventGrid", 0, {key('2')}, 1},
        {juce::CommandID(1401282613u), "Lasso", "Selects lasso tool", "EventGrid", 0, {key('3')}, 1},
        {juce::CommandID(978941274u), "Eraser", "Selects eraser tool", "EventGrid", 0, {key('4')}, 1},
        {juce::CommandID(3447128661u), "Drag", "Drags the note editor area around", "EventGrid",
         juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks, {key('S')}, 1},
        {redo, "Redo", "Redo your last modification", "Edit", 0, {key('Z', cmd | shift)}, 1},
    };
    return commands;
}

const EditorCommand* find(juce::CommandID id)
{
    // A linear search over the table; a null result marks an id that is not in it, so callers must
    // test for it.
    for (const auto& c : table())
        if (c.id == id) return &c;
    return nullptr;
}

void fillInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    if (const auto* c = find(id))
        info.setInfo(c->shortName, c->description, c->category, c->flags);
}

void setUpKeyMappings(juce::ApplicationCommandManager& manager, int mode)
{
    auto* mappings = manager.getKeyMappings();
    if (mappings == nullptr) return;
    // Clearing comes before the mode test, so a negative mode ends with no keys and repeated calls
    // do not pile up old ones.
    mappings->clearAllKeyPresses();
    // Pass 0 adds the mode 0 rows and pass 1 the rest. Mode 0 stops when 0 < 1, mode 1 or more
    // runs both passes, and mode -1 stops at once.
    for (int pass = 0; pass <= 1; ++pass)
    {
        if (mode < pass) break;
        // Within a pass the keys go in table order, and a command with two keys, such as Delete,
        // gets both.
        for (const auto& c : table())
            if (c.minimumMode == pass && manager.getCommandForID(c.id) != nullptr)
                for (const auto& k : c.keys)
                    mappings->addKeyPress(c.id, k);
    }
}
} // namespace Tarq::EditorCommands
