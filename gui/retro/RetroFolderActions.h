#pragma once

#include "content/library/PresetPath.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace Tarq
{
class PresetNameCache;
}

namespace retro
{
// A folder row of the retro folder list: the folder's entry and the number of presets in it.
struct RetroFolderRow
{
    Tarq::PresetPath entry;
    std::int32_t count = 0;
};

// What the retro folder list's menu entries and confirmations do, apart from the list component.
namespace RetroFolderActions
{
// "Add to favorites" / "Remove from favorites": every selected row, then one rebuild of the folder rows.
void setFavourites(Tarq::PresetNameCache& db, const juce::Array<RetroFolderRow>& rows,
                   const juce::SparseSet<int>& selected, bool add, const std::function<void()>& rebuildFolders);
// The answer of the "Clear history" confirmation: only the confirming button (1) clears it.
void answerClearHistory(Tarq::PresetNameCache& db, int answer);
} // namespace RetroFolderActions
} // namespace retro
