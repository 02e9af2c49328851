/*
 * Edits a flat list of result rows in which separator rows, known by a key prefix, head the rows
 * below them. The functions change the caller's array in place and keep no state of their own.
 */
#include "gui/retro/RetroResultRows.h"

#include <algorithm>

namespace retro::RetroResultRows
{
namespace
{
// An index outside the array counts as no separator, so callers can pass index - 1 without a
// check.
bool isSeparator(const juce::Array<Tarq::PresetPath>& rows, int index)
{
    return juce::isPositiveAndBelow(index, rows.size())
           && rows.getReference(index).path.startsWith(Tarq::PresetKeys::separator);
}
} // namespace

int findRow(const juce::Array<Tarq::PresetPath>& rows, const Tarq::PresetPath& entry)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.getReference(i).path == entry.path)
            return i;
    return -1;
}

void replaceKeyPrefix(juce::Array<Tarq::PresetPath>& rows, const juce::String& oldFolderKey,
                      const juce::String& newFolderKey)
{
    const auto from = oldFolderKey + "/";
    const auto to = newFolderKey + "/";
    for (auto& row : rows)
        if (row.path.startsWith(from))
        {
            row.path = to + row.path.substring(from.length());
            // The mask is derived from the key, so it has to follow each key change.
            row.mask = makeKeySearchMask(row.path);
        }
}

int removePresetRow(juce::Array<Tarq::PresetPath>& rows, const Tarq::PresetPath& entry)
{
    // Looked up by key, not by the row number the menu was opened on: the rows may have been rebuilt since.
    int index = findRow(rows, entry);
    if (index < 0 || entry.path.startsWith(Tarq::PresetKeys::separator))
        return -1;
    rows.remove(index);
    // After the removal, index names the row that followed. With rows [sep, a, sep, b], removing a
    // leaves two separators side by side, so the first goes too and 0 is returned.
    if (isSeparator(rows, index - 1) && (index >= rows.size() || isSeparator(rows, index)))
        rows.remove(--index);
    return std::max(0, index - 1);
}
} // namespace retro::RetroResultRows
