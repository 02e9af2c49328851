#include "gui/editor/PluginEditor_Front.h"

#include "gui/editor/OrvelEditor.h"

PluginEditor_Front::PluginEditor_Front(OrvelEditor& e) : editor(e)
{
    setComponentID("front");
}

void PluginEditor_Front::updateAll()
{
    ++updateCount;
    // The state after a load is recorded too.
    editor.scheduleUndoSnapshot(false);
}

bool PluginEditor_Front::isPageLoaded(int) const
{
    return false;
}

void PluginEditor_Front::updateUndoState(bool canUndo, bool canRedo)
{
    undoEnabled = canUndo;
    redoEnabled = canRedo;
}
