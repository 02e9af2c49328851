/*
 * Turns the librarian's search text into words, turns preset and folder keys into sorted and
 * labelled rows, and checks names typed for a rename. The functions keep no state: facts about
 * presets come from a PresetNameCache they only read, and row arrays are changed in place. Keys
 * are texts divided by "/", and the part after the last one is expected to hold a two-character
 * category code, a blank and the name, so several functions cut at fixed positions.
 * removeDuplicateBookmarks compares neighbours only, so it relies on rows whose copies already lie
 * side by side.
 */
#include "gui/pages/librarian/LibrarianSearch.h"

#include "content/library/PresetNameCache.h"
#include "dsp/primitives/NaturalOrderCompare.h"
#include "foundation/ValueTexts.h"
#include "tables/PresetCategories.h"
#include "tables/SharedTables.h"

using namespace Tarq;

namespace LibrarianSearch
{
namespace
{
juce::String stripEnds(juce::String token)
{
    while (token.startsWithChar('/') || token.startsWithChar('*'))
        token = token.substring(1);
    while (token.endsWithChar('/') || token.endsWithChar('*'))
        token = token.dropLastCharacters(1);
    return token;
}

// Runs of digits compare by value and case is ignored, so "Pad 2" sorts before "pad 10".
int natural(const juce::String& a, const juce::String& b)
{
    return strnatcasecmp(a.toRawUTF8(), b.toRawUTF8());
}

// The expansion column's text: the key without "fav/", then after its first "/", without a leading "XP ".
juce::String expansionText(const juce::String& key)
{
    auto rest = key.startsWith(PresetKeys::bookmark) ? key.substring(4) : key;
    rest = rest.fromFirstOccurrenceOf("/", false, false);
    return rest.startsWith("XP ") ? rest.substring(3) : rest;
}

} // namespace

SearchWords getSearchWords(const juce::String& text)
{
    SearchWords words;
    for (auto token : juce::StringArray::fromTokens(text.toLowerCase(), " ", ""))
    {
        token = token.trim();
        // Two blanks in a row produce an empty token.
        if (token.isEmpty())
            continue;
        // Noted before stripEnds takes the slash away, because it decides which list the word
        // joins.
        const bool slash = token.startsWithChar('/');
        token = stripEnds(token);
        if (slash)
        {
            if (token.isNotEmpty())
                words.slashWords.add(token);
        }
        else
            words.plainWords.add(token);
    }
    return words;
}

// Unlike getSearchWords, this keeps the case and every "*": buildFolderRows matches without regard
// to case and lets a "*" act as a wildcard.
juce::StringArray getFolderWords(const juce::String& text)
{
    juce::StringArray words;
    for (auto token : juce::StringArray::fromTokens(text, " ", ""))
    {
        token = token.trim();
        if (token.startsWithChar('/') && token != "/")
            words.add(token.substring(1));
    }
    return words;
}

std::uint64_t hashText(const juce::String& text)
{
    return text.isEmpty() ? 0 : getStringHash(text);
}

juce::String nameOf(const juce::String& key)
{
    // A key without "/" comes back whole.
    return key.fromLastOccurrenceOf("/", false, false);
}

void sortResults(const SortOrder& order, const PresetNameCache& db, juce::Array<PresetEntry>& rows)
{
    // Each row's keys are worked out once: comparing texts and database answers inside the sort would repeat
    // them for every comparison.
    struct Keyed
    {
        juce::String text, name;
        int number = 0;
        int index = 0;
    };
    std::vector<Keyed> keyed(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& key = rows.getReference(i).path;
        auto& k = keyed[size_t(i)];
        k.index = i;
        // Skips the code and its blank, so "BA Deep" sorts as "Deep".
        k.name = nameOf(key).substring(3);
        switch (order.columnId)
        {
            case 1: k.number = db.isLiked(getPresetNameFromKey(key)) ? 1 : 0; break;
            case 2: k.text = expansionText(key); break;
            case 3: k.text = nameOf(key).substring(0, 2); break;
            // Tags are ordered by the length of their text, not by its content.
            case 5: k.number = db.getTags(getPresetNameFromKey(key)).length(); break;
            default: break;
        }
    }
    const int column = order.columnId;
    std::sort(keyed.begin(), keyed.end(), [column, forwards = order.forwards](const Keyed& a, const Keyed& b) {
        int d = 0;
        if (column == 1 || column == 5)
            d = a.number - b.number;
        else if (column == 2)
            d = natural(a.text, b.text);
        else if (column == 3)
            d = a.text.compare(b.text);
        // Column 4 fills neither number nor text, so d is still 0 here and the name alone decides.
        if (d == 0)
            d = natural(a.name, b.name);
        // The direction applies to the name tie-break too. Both tests are strict, so two equal
        // rows answer false either way round, as std::sort requires.
        return forwards ? d < 0 : d > 0;
    });
    juce::Array<PresetEntry> sorted;
    sorted.ensureStorageAllocated(rows.size());
    for (const auto& k : keyed)
        sorted.add(rows.getReference(k.index));
    rows.swapWith(sorted);
}

juce::String historyLabel(juce::Time now, juce::Time used)
{
    const int year = now.getYear(), usedYear = used.getYear();
    // Calendar years are compared first, so on 1 January a preset used the day before is "Last
    // year", not "Yesterday". Within a year the day tests come before the month tests, so on 1
    // March a use on the last day of February is "Yesterday".
    if (year == usedYear)
    {
        if (now.getDayOfYear() == used.getDayOfYear())
            return "Today";
        if (now.getDayOfYear() == used.getDayOfYear() + 1)
            return "Yesterday";
        if (now.getMonth() == used.getMonth())
            return "This month";
        if (now.getMonth() == used.getMonth() + 1)
            return "Last month";
        return "This year";
    }
    return year == usedYear + 1 ? "Last year" : "Years ago";
}

// Works from the end, so a removal shifts only rows already compared. If the bookmark comes first,
// it stays and the plain row after it goes.
void removeDuplicateBookmarks(juce::Array<PresetEntry>& rows)
{
    // Down to row 1: a bookmark duplicate of the very first row must go as well.
    for (int i = rows.size() - 1; i >= 1; --i)
    {
        const auto& a = rows.getReference(i).path;
        const auto& b = rows.getReference(i - 1).path;
        if ((a.startsWith(PresetKeys::bookmark) || b.startsWith(PresetKeys::bookmark))
            && getPresetNameFromKey(a) == getPresetNameFromKey(b))
            rows.remove(i);
    }
}

juce::Array<FolderRow> buildFolderRows(const PresetNameCache& db, const juce::String& searchText, bool showHidden)
{
    const auto words = getFolderWords(searchText);
    juce::StringArray bins[7];
    for (juce::HashMap<juce::String, int>::Iterator it(db.getFolders()); it.next();)
    {
        const auto key = it.getKey();
        const auto display = db.getFolderDisplayName(key.substring(4));
        // showHidden selects one set or the other: hidden folders alone or visible ones alone.
        // Each folder word must then match as well.
        bool passes = db.isFolderHidden(key) == showHidden;
        for (const auto& word : words)
            passes = passes && display.matchesWildcard("*" + word + "*", true);
        if (!passes)
            continue;
        // The first match wins, so a user folder that is also a favourite stays in bin 0. What
        // matches no test, a folder with an info file, stays in bin 6.
        int bin = 6;
        if (key.startsWith(PresetKeys::user))
            bin = 0;
        else if (key.startsWith(PresetKeys::history))
            bin = 1;
        else if (key.startsWith(PresetKeys::bookmark))
            bin = 2;
        else if (db.isFavoriteFolder(key))
            bin = 3;
        else if (db.isExpansionFolder(key))
            bin = 5;
        else if (!db.folderHasInfoFile(key))
            bin = 4;
        bins[bin].add(key);
    }

    // Bins are finer than groups: user, history and bookmark folders are sorted apart but share
    // the heading "User".
    static constexpr int groupOfBin[] = {0, 0, 0, 1, 2, 3, 4};
    juce::Array<FolderRow> rows;
    for (int bin = 0; bin < 7; ++bin)
    {
        auto& keys = bins[bin];
        std::sort(keys.begin(), keys.end(), [&db](const juce::String& a, const juce::String& b) {
            return natural(db.getFolderDisplayName(a.substring(4)), db.getFolderDisplayName(b.substring(4))) < 0;
        });
        for (const auto& key : keys)
        {
            const int count = key.startsWith(PresetKeys::history) ? db.getHistory().size() : db.getFolders()[key];
            rows.add({key, getStringHash(key), count, groupNames[groupOfBin[bin]]});
        }
    }
    return rows;
}

juce::String legalFileName(const juce::String& name)
{
    return name.removeCharacters(reservedNameCharacters).substring(0, 128);
}

juce::String acceptedName(const juce::String& typed)
{
    const auto text = typed.trim();
    // Illegal input is refused, not repaired: "a:b" would become "ab", which differs from the
    // text, so the result is empty. A text over 128 characters fails the same way.
    if (text.isEmpty() || legalFileName(text).trim() != text || text == "." || text == "..")
        return {};
    return text;
}

juce::String composeRenamedKey(const juce::String& oldKey, const juce::String& typed)
{
    const auto text = acceptedName(typed);
    if (text.isEmpty())
        return {};
    const auto folder = oldKey.upToLastOccurrenceOf("/", true, false);
    const auto oldName = nameOf(oldKey);
    const bool oldWithoutCategory = oldName.startsWith("-- ") || !hasCategoryPrefix(oldName);
    // A typed category is taken over only where the old name had none or "--". Otherwise the old
    // code stays: with BA as a known category, "BA Deep" renamed to "Sub" becomes "BA Sub".
    if (oldWithoutCategory && hasCategoryPrefix(text))
        return folder + text;
    const auto code = oldWithoutCategory ? juce::String("--") : oldName.substring(0, 2);
    return folder + code + " " + text;
}
} // namespace LibrarianSearch
