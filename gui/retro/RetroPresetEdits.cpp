/*
 * Turns typed names into new keys and carries out renames and deletions on disk, without touching
 * a component. composeRename only works out a key; renamePresetFile checks that key again before
 * it moves the file. Only deleteNames and toggledDefaultPreset resolve bookmark and history rows
 * themselves, so the other functions need the preset's own key.
 */
#include "gui/retro/RetroPresetEdits.h"

#include "gui/pages/librarian/LibrarianSearch.h"
#include "gui/retro/RetroFolderActions.h"
#include "gui/retro/RetroResultRows.h"
#include "tables/PresetCategories.h"

#include <algorithm>

namespace retro::RetroPresetEdits
{
using LibrarianSearch::nameOf;

juce::String renameFieldText(const juce::String& key)
{
    return nameOf(key).substring(3);
}

Rename composeRename(const juce::String& keptKey, const juce::String& keptCode, const juce::String& typed)
{
    const auto text = LibrarianSearch::acceptedName(typed);
    if (text.isEmpty())
        return {};
    const auto oldName = nameOf(keptKey);
    // If LD is a category code, typing "LD Soft" over "-- Deep" gives "LD Soft", while typing
    // "Soft" gives "-- Soft". An old name with a category keeps its code whatever is typed.
    const bool oldWithoutCategory = oldName.startsWith("-- ") || !Tarq::hasCategoryPrefix(oldName);
    const auto fileName = oldWithoutCategory && Tarq::hasCategoryPrefix(text)
                              ? text
                              : keptCode.substring(0, 2) + " " + text;
    const auto newKey = keptKey.upToLastOccurrenceOf("/", true, false) + fileName;
    return {newKey == keptKey ? Rename::unchanged : Rename::renamed, newKey};
}

bool renamePresetFile(const juce::String& oldKey, const juce::String& newKey)
{
    const bool onDisk = oldKey.startsWith(Tarq::PresetKeys::library) || oldKey.startsWith(Tarq::PresetKeys::user);
    // A new name that acceptedName would alter is refused, not corrected, so the file never ends
    // up under a name other than the key's.
    if (!onDisk || newKey == oldKey || getPresetFolderKey(newKey) != getPresetFolderKey(oldKey)
        || !isContainedRelativePath(getPresetNameFromKey(oldKey))
        || nameOf(newKey).isEmpty() || LibrarianSearch::acceptedName(nameOf(newKey)) != nameOf(newKey))
        return false;
    const auto from = getUnderlyingPresetPath(oldKey);
    const auto to = from.getSiblingFile(nameOf(newKey) + ".fxp");
    // JUCE's move replaces an existing target, so another preset of that name would be lost.
    if (!from.existsAsFile() || to.getParentDirectory() != from.getParentDirectory() || to.exists())
        return false;
    return from.moveFileTo(to);
}

bool deletePresetFile(const juce::String& key)
{
    if (!isContainedRelativePath(getPresetNameFromKey(key)))
        return false;
    const auto file = getUnderlyingPresetPath(key);
    // A file that is already missing counts as deleted, so its row can still be dropped.
    return !file.existsAsFile() || file.deleteFile();
}

juce::String composeFolderRename(const juce::String& keptKey, const juce::String& typed)
{
    // Dropping characters can expose a blank at the end, as in "Bass ?", hence the second trim.
    const auto name = LibrarianSearch::legalFileName(typed.trim()).trim();
    if (!isFolderName(name))
        return {};
    const auto newKey = keptKey.substring(0, 4) + name;
    return newKey == keptKey ? juce::String() : newKey;
}
} // namespace retro::RetroPresetEdits

namespace retro::RetroPresetEdits
{
juce::String refusedNameText()
{
    return "Preset names can not contain any of the following characters:\n\n\" , ; : < > * ^ | ? \\ /";
}

DeleteNames deleteNames(const Tarq::PresetPath& row)
{
    const auto resolved = resolvePresetPath(row).path;
    return {nameOf(resolved), getPresetFolderName(resolved)};
}

juce::String toggledDefaultPreset(const juce::String& current, const Tarq::PresetPath& row)
{
    const auto resolved = resolvePresetPath(row).path;
    return current == resolved ? juce::String() : resolved;
}
} // namespace retro::RetroPresetEdits

namespace retro::RetroPresetEdits
{
int deletePresetAndRow(juce::Array<Tarq::PresetPath>& rows, juce::Array<RetroFolderRow>& folders,
                       const Tarq::PresetPath& entry)
{
    if (!deletePresetFile(entry.path))
        return -1;
    // The four-character prefix plus the first path part: "usr/Bass/One" gives "usr/Bass".
    const auto folderKey = entry.path.substring(0, 4)
                           + entry.path.substring(4).upToFirstOccurrenceOf("/", false, false);
    for (auto& folder : folders)
        if (folder.entry.path == folderKey && folder.count > 0)
            --folder.count;
    // Raised to 0 at least, because -1 is reserved for a failed deletion.
    return std::max(0, RetroResultRows::removePresetRow(rows, entry));
}
} // namespace retro::RetroPresetEdits
