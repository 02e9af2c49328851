#pragma once

#include "content/library/PresetPath.h"

#include <juce_core/juce_core.h>

namespace retro
{
// What the retro lists' rename fields and delete confirmations do with presets and folders, apart from the
// components that show them.
namespace RetroPresetEdits
{
// The rename field's text: the file name without its code and blank.
juce::String renameFieldText(const juce::String& key);

struct Rename
{
    enum Outcome
    {
        refused,   // empty or no legal file name: the user is told
        unchanged, // same key after the category rules
        renamed
    };
    Outcome outcome = refused;
    juce::String newKey;
};
// The new key for the typed name. The kept code goes in front unless the old name had no category and the
// typed one brings its own.
Rename composeRename(const juce::String& keptKey, const juce::String& keptCode, const juce::String& typed);

// Moves the preset file of a "usr/" or "dir/" key to the new key's name. Refuses a target in another folder,
// an empty or illegal name and a name another file already has.
bool renamePresetFile(const juce::String& oldKey, const juce::String& newKey);
// False only when the file exists and stays.
bool deletePresetFile(const juce::String& key);

// The new key of a folder renamed to the typed name (reserved characters dropped); empty when nothing is to
// be done: an empty name, one that is no single folder name, or the same key.
juce::String composeFolderRename(const juce::String& keptKey, const juce::String& typed);
} // namespace RetroPresetEdits
} // namespace retro

namespace retro::RetroPresetEdits
{
// The dialog text of a refused preset name.
juce::String refusedNameText();
// The placeholders of the delete confirmation: the preset's own name and folder, bookmark and history rows
// resolved first.
struct DeleteNames
{
    juce::String name, folder;
};
DeleteNames deleteNames(const Tarq::PresetPath& row);
// The "/ui/defaultPreset" value after "Load as default preset" on a row: cleared when it was that row.
juce::String toggledDefaultPreset(const juce::String& current, const Tarq::PresetPath& row);
} // namespace retro::RetroPresetEdits

namespace retro
{
struct RetroFolderRow;
namespace RetroPresetEdits
{
// Deletes the preset's file, lowers its folder row's count and drops its result row (by key, so a list rebuilt
// since the menu opened loses the right row). The row to select after, or -1 when the file stays and nothing
// changed.
int deletePresetAndRow(juce::Array<Tarq::PresetPath>& rows, juce::Array<RetroFolderRow>& folders,
                       const Tarq::PresetPath& entry);
} // namespace RetroPresetEdits
} // namespace retro
