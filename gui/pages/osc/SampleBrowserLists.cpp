/*
 * Builds the rows and entries of a sample browser, filters them by search text, and converts
 * entries to and from stored paths. Data comes in through the function objects in Sources, which
 * fromEngine fills from the engine, and the kind chosen at construction decides which names count.
 * The usual path runs from buildExpansionRows to the selected rows, then through buildEntries and
 * filterSamples to pathForEntry. Nothing is cached here, so each build asks the sources again.
 */
#include "gui/pages/osc/SampleBrowserLists.h"

#include "content/samples/ImpulseLoader.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Preferences.h"
#include "foundation/SampleNameCache.h"

#include <algorithm>

namespace Tarq
{
namespace
{
// Impulses from this folder are stored by bare name, without a folder prefix.
constexpr const char* kFactoryFolder = "Rom";

juce::String sortKey(const juce::String& entry, bool dropHash)
{
    // The slash test matters because fromFirstOccurrenceOf returns an empty string when nothing is
    // found, which would give every bare name the same key.
    auto name = entry.containsChar('/') ? entry.fromFirstOccurrenceOf("/", false, false) : entry;
    return dropHash && name.startsWithChar('#') ? name.substring(1) : name;
}
} // namespace

// "/drum kick" gives the content filter "drum" and the name filter "kick", while "kick" alone
// filters names only. The content filter ends at the first space, so it holds a single word.
SampleBrowserLists::Search SampleBrowserLists::Search::parse(const juce::String& text)
{
    Search s;
    if (!text.startsWithChar('/'))
    {
        s.nameFilter = text;
        return s;
    }
    s.contentFilter = text.upToFirstOccurrenceOf(" ", false, false).substring(1).trim();
    s.nameFilter = text.containsChar(' ') ? text.fromFirstOccurrenceOf(" ", false, false).trim() : juce::String();
    return s;
}

SampleBrowserLists::SampleBrowserLists(Sources s, Kind k) : sources(std::move(s)), kind(k) {}

SampleBrowserLists::Sources SampleBrowserLists::fromEngine(const OS& engine)
{
    Sources s;
    // The folder function keeps this raw pointer, so the returned Sources must not be used after
    // the engine is gone.
    const auto* os = &engine;
    auto cache = engine.sampleNames;
    s.folders = [os] { return os->getSampleFolderList(); };
    s.samples = [cache](const juce::String& f) { return cache ? cache->getSamples(f) : juce::StringArray(); };
    s.displayName = [](const juce::String& f) { return OSHelpers::Samples::getContentNameFromSampleFolder(f); };
    s.folderName = [](const juce::String& n) { return OSHelpers::Samples::getSampleFolderFromContentName(n); };
    s.isFavouriteSample = [cache](const juce::String& e) { return cache && cache->isFavoriteSample(e); };
    // This is a copy: favourites changed later show up only in a newly made Sources.
    if (engine.preferences) s.favouritePacks = engine.preferences->favoriteEditorExpansions;
    auto impulses = engine.impulseNames;
    s.factoryImpulses = [impulses]
    {
        juce::StringArray names;
        // "Halls/Large.wav" becomes "Large", so files of the same name in different subfolders
        // give equal names.
        if (impulses != nullptr)
            for (const auto& file : impulses->getFiles())
                names.add(file.fromLastOccurrenceOf("/", false, false).upToLastOccurrenceOf(".", false, false));
        return names;
    };
    s.loadsImpulse = [folder = engine.impulsesFolder](const juce::String& stored)
    { return ImpulseLoader::canLoad(stored, folder); };
    return s;
}

juce::String SampleBrowserLists::folderPart(const juce::String& path)
{
    return path.upToFirstOccurrenceOf("/", false, false);
}

juce::String SampleBrowserLists::namePart(const juce::String& path)
{
    return path.containsChar('/') ? path.fromFirstOccurrenceOf("/", false, false) : juce::String();
}

juce::String SampleBrowserLists::wavetableDisplayName(const juce::String& name, const juce::String& separator)
{
    // With " / " as separator, "&Basic&Saw" becomes "Basic / Saw". The first character is dropped
    // without a check.
    return name.substring(1).replace("&", separator);
}

juce::StringArray SampleBrowserLists::buildExpansionRows() const
{
    auto folders = sources.folders();
    folders.removeString("OSC", true);
    folders.removeString(kUser, true);

    juce::StringArray favourites, others;
    for (const auto& folder : folders)
    {
        // Oscillator rows stay even for empty folders, and so does the factory folder for
        // impulses. Other folders need at least one sample of the wanted kind, and the names are
        // read only when the earlier tests fail.
        const bool keep = kind == Kind::oscillator || (kind == Kind::impulse && folder == kFactoryFolder) ||
                          !getSamplesForExpansion(folder).isEmpty();
        if (!keep) continue;
        const auto name = sources.displayName(folder);
        (sources.favouritePacks.contains(name, true) ? favourites : others).addIfNotAlreadyThere(name);
    }
    // Natural order puts "Pack 2" before "Pack 10", ignoring case.
    auto natural = [](const juce::String& a, const juce::String& b) { return a.compareNatural(b, false) < 0; };
    // Factory impulse files have a row of their own even where the factory content goes by another name.
    if (!factoryImpulseNames().isEmpty() && !favourites.contains(kFactory) && !others.contains(kFactory))
        (sources.favouritePacks.contains(kFactory, true) ? favourites : others).add(kFactory);
    std::sort(favourites.begin(), favourites.end(), natural);
    std::sort(others.begin(), others.end(), natural);

    // An empty block adds no separator. One favourite A and the others B and C give "All Samples",
    // "---", "User Samples", "---", "A", "---", "B", "C".
    juce::StringArray rows{kAll, kSeparator, kUser};
    for (auto* block : {&favourites, &others})
        if (!block->isEmpty())
        {
            rows.add(kSeparator);
            rows.addArray(*block);
        }
    return rows;
}

juce::StringArray SampleBrowserLists::filterExpansions(const juce::StringArray& rows, const juce::String& searchText)
{
    const auto search = Search::parse(searchText);
    if (search.contentFilter.isEmpty()) return rows;
    // The first two rows are put back unfiltered and the loop starts at 2, so the input must begin
    // with them, as the result of buildExpansionRows does.
    juce::StringArray result{kAll, kSeparator};
    for (int i = 2; i < rows.size(); ++i)
        if (rows[i].containsIgnoreCase(search.contentFilter)) result.add(rows[i]);
    return result;
}

juce::StringArray SampleBrowserLists::factoryImpulseNames() const
{
    return kind == Kind::impulse && sources.factoryImpulses ? sources.factoryImpulses() : juce::StringArray();
}

juce::StringArray SampleBrowserLists::getSamplesForExpansion(const juce::String& rowOrFolder) const
{
    // This row stands for impulse files rather than a sample folder, so it has to be caught before
    // the folder lookup.
    if (kind == Kind::impulse && rowOrFolder == kFactory) return factoryImpulseNames();
    juce::StringArray result;
    // Callers pass both row texts and raw folder names, so folderName must return a folder name
    // unchanged.
    const auto folder = sources.folderName(rowOrFolder);
    for (const auto& name : sources.samples(folder))
    {
        const bool wanted = kind == Kind::wavetable ? name.startsWithChar('&')
                            : kind == Kind::impulse ? name.startsWithChar('#')
                                                    : !(name.startsWithChar('&') || name.startsWithChar('#'));
        // A content pack's compiled "#" containers are listed by the sample cache too, but the chain reads only
        // user sample files: an entry it cannot load would leave the reverb silent.
        if (wanted && kind == Kind::impulse && sources.loadsImpulse &&
            !sources.loadsImpulse(folder == kFactoryFolder ? name : folder + "/" + name))
            continue;
        if (wanted) result.add(name);
    }
    return result;
}

juce::StringArray SampleBrowserLists::buildEntries(const juce::StringArray& selectedRows) const
{
    juce::StringArray entries;
    // "All Samples" overrides any other selected row.
    if (selectedRows.contains(kAll))
    {
        auto folders = sources.folders();
        folders.removeString("OSC", true);
        // The engine's list may name the user folder itself: it goes last, once.
        folders.removeString(kUser, true);
        folders.add(kUser);
        for (const auto& folder : folders)
        {
            // Samples are fetched by folder, but the entry carries the display name, which
            // pathForEntry later turns back into a folder.
            const auto row = folder == kUser ? juce::String(kUser) : sources.displayName(folder);
            for (const auto& name : getSamplesForExpansion(folder))
                entries.add(row + "/" + name);
        }
        // Equal bare names collapse into one entry here, since their stored paths would be the
        // same.
        for (const auto& name : factoryImpulseNames())
            entries.addIfNotAlreadyThere(juce::String(kFactory) + "/" + name);
    }
    else
    {
        for (const auto& row : selectedRows)
            if (row != kSeparator)
                for (const auto& name : getSamplesForExpansion(row))
                    entries.add(row + "/" + name);
    }
    const bool dropHash = kind == Kind::impulse;
    // Sorting goes by sample name, not pack, so "B/Kick 2" comes before "A/Kick 10". Equal names
    // keep the order in which they were added.
    std::stable_sort(entries.begin(), entries.end(),
                     [dropHash](const juce::String& a, const juce::String& b)
                     { return sortKey(a, dropHash).compareNatural(sortKey(b, dropHash), false) < 0; });
    return entries;
}

// Both text filters must match, and an empty one matches everything. A likeState of 0 ignores
// favourites, 1 keeps only favourites, and any other value keeps only the rest.
juce::StringArray SampleBrowserLists::filterSamples(const juce::StringArray& entries, const juce::String& searchText,
                                                    int likeState) const
{
    const auto search = Search::parse(searchText);
    if (search.contentFilter.isEmpty() && search.nameFilter.isEmpty() && likeState == 0) return entries;
    juce::StringArray result;
    for (const auto& entry : entries)
    {
        if (!folderPart(entry).containsIgnoreCase(search.contentFilter) ||
            !namePart(entry).containsIgnoreCase(search.nameFilter))
            continue;
        if (likeState != 0 && sources.isFavouriteSample(entry) != (likeState == 1)) continue;
        result.add(entry);
    }
    return result;
}

// For impulses, "Factory Presets/Large" is stored as "Large", and "#Hall" from the factory folder
// as "#Hall"; other packs keep their folder in front. getSamplesForExpansion tests loading with
// names of this same form.
juce::String SampleBrowserLists::pathForEntry(const juce::String& entry) const
{
    if (kind != Kind::impulse) return sources.folderName(folderPart(entry)) + "/" + namePart(entry);
    // Factory impulses are stored by their bare name, whatever the factory content is called.
    if (folderPart(entry) == kFactory && entry.containsChar('/')) return namePart(entry);
    const bool hasFolder = entry.containsChar('/');
    const auto folder = hasFolder ? sources.folderName(folderPart(entry)) : juce::String(kFactoryFolder);
    const auto name = hasFolder ? namePart(entry) : entry;
    return folder == kFactoryFolder ? name : folder + "/" + name;
}

// Reverses pathForEntry. For a bare impulse path the leading "#" is the only clue to its origin,
// so it selects the row text.
juce::String SampleBrowserLists::entryForPath(const juce::String& path) const
{
    // A bare name is a "#" sample of the factory folder or a factory impulse file.
    if (kind == Kind::impulse && !path.containsChar('/'))
        return (path.startsWithChar('#') ? sources.displayName(kFactoryFolder) : juce::String(kFactory)) + "/" + path;
    return sources.displayName(folderPart(path)) + "/" + namePart(path);
}
} // namespace Tarq
