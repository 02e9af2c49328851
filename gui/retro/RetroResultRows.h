#pragma once

#include "content/library/PresetPath.h"

#include <juce_core/juce_core.h>

namespace retro
{
// The retro result list's rows and the edits the librarian makes to them.
namespace RetroResultRows
{
// The first row with exactly this key (case counts, the mask does not), or -1.
int findRow(const juce::Array<Tarq::PresetPath>& rows, const Tarq::PresetPath& entry);
// Rows below the old folder key move below the new one; "usr/Old" leaves "usr/Older" alone.
void replaceKeyPrefix(juce::Array<Tarq::PresetPath>& rows, const juce::String& oldFolderKey,
                      const juce::String& newFolderKey);
// Removes the row with this key, and its separator when that no longer heads any row. Returns the row to
// select afterwards (the one before, 0 at the least), or -1 when the key is not listed.
int removePresetRow(juce::Array<Tarq::PresetPath>& rows, const Tarq::PresetPath& entry);
} // namespace RetroResultRows
} // namespace retro
