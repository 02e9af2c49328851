/*
 * Applies the folder list's favourite and clear-history choices to the preset database, leaving
 * the refresh of the rows to a callback.
 */
#include "gui/retro/RetroFolderActions.h"

#include "content/library/PresetNameCache.h"

namespace retro::RetroFolderActions
{
void setFavourites(Tarq::PresetNameCache& db, const juce::Array<RetroFolderRow>& rows,
                   const juce::SparseSet<int>& selected, bool add, const std::function<void()>& rebuildFolders)
{
    for (int i = 0; i < selected.size(); ++i)
    {
        // A row past the end would file an empty key among the favourites.
        if (!juce::isPositiveAndBelow(selected[i], rows.size()))
            continue;
        const auto key = rows[selected[i]].entry.path;
        if (add)
            db.addFavoriteFolder(key);
        else
            db.removeFavoriteFolder(key);
    }
    // Runs after the loop because the selected indices refer to the rows as they were; a rebuild
    // in between could shift them.
    rebuildFolders();
}

void answerClearHistory(Tarq::PresetNameCache& db, int answer)
{
    if (answer == 1)
        db.clearHistory();
}
} // namespace retro::RetroFolderActions
