#pragma once

#include "content/library/PresetPath.h"
#include "gui/pages/librarian/FolderRow.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <unordered_set>

namespace Tarq
{
class PresetNameCache;
}

using PresetEntry = Tarq::PresetPath;

struct KeyHash
{
    size_t operator()(const juce::String& text) const noexcept { return size_t(text.hashCode64()); }
};
using KeySet = std::unordered_set<juce::String, KeyHash>;

// The search text split into folder words (those that began with "/") and name words, lower case, with
// leading and trailing "/" and "*" removed.
struct SearchWords
{
    juce::StringArray slashWords, plainWords;
    bool operator==(const SearchWords& other) const
    {
        return slashWords == other.slashWords && plainWords == other.plainWords;
    }
};

namespace LibrarianSearch
{
SearchWords getSearchWords(const juce::String& text);

// The folder words of the folder filter: tokens that start with "/" and are not "/" alone, without the "/".
juce::StringArray getFolderWords(const juce::String& text);

// Stable within a run; 0 for the empty text so that a search without inputs has signature 0.
std::uint64_t hashText(const juce::String& text);

// The text after the key's last "/": category code, a blank and the name.
juce::String nameOf(const juce::String& key);

struct SortOrder
{
    int columnId = 4;
    bool forwards = true;
};
// Orders the rows by the column (name as the second key); equal rows come out in no fixed order.
void sortResults(const SortOrder& order, const Tarq::PresetNameCache& db, juce::Array<PresetEntry>& rows);

// "Today", "Yesterday", ... for a use time seen at the given local time.
juce::String historyLabel(juce::Time now, juce::Time used);

// Removes rows that stand for the same preset as the row before them through a bookmark entry; the first of a
// run stays.
void removeDuplicateBookmarks(juce::Array<PresetEntry>& rows);

// The folder rows of the folder grid for the search text's folder words and the hidden filter.
juce::Array<FolderRow> buildFolderRows(const Tarq::PresetNameCache& db, const juce::String& searchText,
                                       bool showHidden);
inline const char* const groupNames[] = {"User", "Favorites", "Folders", "Expansions", "3rd Party"};

// The characters no preset or folder name may hold.
inline const char* const reservedNameCharacters = "\",;:<>*^|?\\/";

// The file-name form of a name the user typed: the twelve reserved characters removed, at most 128 characters.
juce::String legalFileName(const juce::String& name);
// The trimmed name when it is already legal and not empty, else an empty text (refused).
juce::String acceptedName(const juce::String& typed);

// The key a preset row gets when the user renames it to the typed text; empty when the name is refused.
juce::String composeRenamedKey(const juce::String& oldKey, const juce::String& typed);
} // namespace LibrarianSearch
