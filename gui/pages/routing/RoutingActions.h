#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrvelEditor;
class GUI_Routing;

// The routing page's edits in the editor's terms: each changes the edit buffer through the engine's helpers,
// tells the bound widgets, relays the routing page out and makes one undo step.
namespace RoutingActions
{
// The routing page when it has been made.
GUI_Routing* findPage(OrvelEditor& editor);

// After an edit: widgets follow, the routing page relays out, one undo step.
void edited(OrvelEditor& editor);
// After whole records were written over (a reset or a paste): the pages, the bound widgets, then the engine.
void recordsReplaced(OrvelEditor& editor);

// Sends a layer to a group (16: Main FX); a group nobody used starts afresh.
void sendLayerToGroup(OrvelEditor& editor, int layer, int group);
// Sends a layer to a group of its own, picked when the edit runs and named after the layer when nameAfterLayer is
// set and the layer has a name of its own. Returns the group, or a negative value when none was made now.
int sendLayerToNewGroup(OrvelEditor& editor, int layer, bool nameAfterLayer);
void setLayerSourceOscillator(OrvelEditor& editor, int layer, int oscillator, bool on);

// "Main FX", the groups in use and "New FX Group" for a layer's output socket.
void buildLayerDestMenu(OrvelEditor& editor, juce::PopupMenu& menu, int layer);
// One item per enabled layer, ticked where the oscillator feeds it.
void buildOSCDestMenu(OrvelEditor& editor, juce::PopupMenu& menu, int oscillator);

// Sorts each separator-delimited run of top-level items by text (natural order, ignoring case).
juce::PopupMenu sortMenuItems(const juce::PopupMenu& menu);
// The add-effect menu of a group: the effects not yet in its chain, the insert types and the EQ bands.
// Each item adds its effect at the position with factory settings.
juce::PopupMenu buildAddEffectMenu(OrvelEditor& editor, int group, int position);
void showAddEffectMenu(OrvelEditor& editor, juce::Component& clicked, int group, int position);
// Resets the effect's settings (an insert to the type given), adds it and scrolls the inspector to it.
// False when the chain refused it; the user is told why.
bool addEffect(OrvelEditor& editor, int group, int fxId, int insertType, int position);
void removeEffect(OrvelEditor& editor, int group, int fxId);

// Effect-rack (".ovp") and trance-gate (".ovt") preset files in "User presets", and the loading of effect
// presets. A save asks before overwriting and writes aside and renames; a refused load shows its message and
// changes nothing.
void saveRackPreset(OrvelEditor& editor, int group, const juce::String& name);
bool loadRackPreset(OrvelEditor& editor, int group, const juce::File& file);
// The name of the rack the chain was last loaded from or saved as.
juce::String getRackPresetName(OrvelEditor& editor, int group);
void saveTranceGatePreset(OrvelEditor& editor, int group, const juce::String& name);
bool loadEffectPreset(OrvelEditor& editor, int group, int fxId, const juce::File& file);
// The trance gate's preset menu: the factory's and the user's patterns, then "Save Preset...", which asks for the
// name in a dialog inside the editor.
juce::PopupMenu buildTranceGatePresetMenu(OrvelEditor& editor, int group);
void showTranceGatePresetMenu(OrvelEditor& editor, juce::Component& clicked, int group);
} // namespace RoutingActions
