/*
 * Maps the editor's command IDs to calls on the grid's group, to the tool byte or to the callbacks
 * in Actions. JUCE first asks getAllCommands what this target takes and then calls perform, whose
 * result says whether the command was handled. Commands that depend on the pattern's kind go
 * through the callbacks, so the class needs no knowledge of notes or steps.
 */
#include "gui/pages/arp/PatternGridCommands.h"

#include "gui/editor/EditorCommands.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/arp/GUI_PatternEditorGroup.h"

namespace Tarq
{
namespace
{
// The same values are passed to EditorCommands::fillInfo, so both sides must agree on them, and
// they must stay distinct for the switch in perform.
enum : juce::CommandID
{
    pencil = juce::CommandID(2843569321u),
    paint = juce::CommandID(2452429280u),
    lasso = juce::CommandID(1401282613u),
    eraser = juce::CommandID(978941274u),
    zoomIn = juce::CommandID(2941152667u),
    zoomOut = juce::CommandID(1336142113u),
    verticalZoomIn = juce::CommandID(2648930028u),
    verticalZoomOut = juce::CommandID(2180030629u),
    selectNone = juce::CommandID(2235763830u),
    selectAll = juce::CommandID(3878267843u),
    invertSelection = juce::CommandID(760043799u),
    moveUp = juce::CommandID(2397533739u),
    moveDown = juce::CommandID(3143942817u),
    moveLeft = juce::CommandID(3724326386u),
    moveRight = juce::CommandID(2763494428u),
    octaveUp = juce::CommandID(3539116426u),
    octaveDown = juce::CommandID(903217835u),
    duplicate = juce::CommandID(2427847608u),
    deleteNotes = juce::CommandID(1035893169u),
    quantize = juce::CommandID(3959883169u),
    drag = juce::CommandID(3447128661u),
};
} // namespace

PatternGridCommands::PatternGridCommands(GUI_PatternEditorGroup& g, u8& t, Actions a)
    : group(g), tool(t), actions(std::move(a))
{
}

void PatternGridCommands::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({pencil, paint, lasso, eraser, zoomIn, zoomOut, verticalZoomIn, verticalZoomOut, selectNone,
                       selectAll, invertSelection, moveUp, moveDown, moveLeft, moveRight, octaveUp, octaveDown,
                       deleteNotes});
    // A command without its callback is not listed, so JUCE passes over this target and can offer
    // it to the next one.
    if (actions.duplicate) commands.add(duplicate);
    if (actions.quantize) commands.add(quantize);
    if (actions.pan) commands.add(drag);
}

void PatternGridCommands::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    EditorCommands::fillInfo(id, info);
}

bool PatternGridCommands::perform(const InvocationInfo& info)
{
    // Calls an action if it is set; an empty one returns false, which reports the command as not
    // handled.
    const auto run = [](const auto& fn, auto... args)
    {
        if (!fn) return false;
        fn(args...);
        return true;
    };
    if (!group.isEnabled() || !group.isShowing()) return false;
    switch (info.commandID)
    {
    case pencil:
    case paint:
    case lasso:
    case eraser:
    {
        // The position in this array is the value stored in the tool byte: pencil 0, paint 1,
        // lasso 2, eraser 3. Reordering it would change what stored values mean.
        const juce::CommandID tools[] = {pencil, paint, lasso, eraser};
        tool = u8(std::find(std::begin(tools), std::end(tools), info.commandID) - std::begin(tools));
        // The address identifies the changed field, so the constructor must be given the record's
        // own byte, not a temporary copy.
        group.getRegistry().fieldChanged(&tool);
        return true;
    }
    case zoomIn: group.zoomIn(); return true;
    case zoomOut: group.zoomOut(); return true;
    case verticalZoomIn: group.verticalZoomIn(); return true;
    case verticalZoomOut: group.verticalZoomOut(); return true;
    case selectNone: group.getSelection().clear(); return true;
    case selectAll: return run(actions.selectAll);
    case invertSelection: return run(actions.invertSelection);
    // Transposition counts in keys, so the octave commands pass 12.
    case moveUp: return run(actions.transpose, 1);
    case moveDown: return run(actions.transpose, -1);
    case octaveUp: return run(actions.transpose, 12);
    case octaveDown: return run(actions.transpose, -12);
    case moveLeft: return run(actions.shift, -1);
    case moveRight: return run(actions.shift, 1);
    case duplicate: return run(actions.duplicate);
    case deleteNotes: return run(actions.deleteSelection);
    case quantize: return run(actions.quantize);
    // One command serves both press and release. JUCE reports the release only when the command's
    // info has the wantsKeyUpDownCallbacks flag.
    case drag: return run(actions.pan, info.isKeyDown);
    default: return false;
    }
}
} // namespace Tarq
