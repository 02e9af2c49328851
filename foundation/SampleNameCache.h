#pragma once

#include "foundation/FilenameCache.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

// Which samples exist: per expansion its containers, user sample files and sample sources, and the
// user's own samples under "User Samples". Also the favourite samples and the browser's search history.
class SampleNameCache : public Tarq::FilenameCache
{
public:
    struct SampleFolderEntry
    {
        bool hasUserSamples = false;
        bool hasSources = false;
        juce::StringArray names;
    };

    SampleNameCache() { name = "samples"; }

    void scan() override;

    juce::StringArray getSamples(const juce::String& folderName) const;
    juce::StringArray getFolderNames() const;
    bool isScanned() const;
    bool hasUserSampleFiles(const juce::String& folderName) const;
    bool hasAmpersandSamples(const juce::String& folderName) const;
    bool hasSampleStartingWith(const juce::String& folderName, const juce::String& text) const;
    juce::File resolveFileCase(const juce::File& baseFolder, const juce::String& folderName, const juce::File& file);

    bool isFavoriteSample(const juce::String& sampleName) const;
    void setFavoriteSample(const juce::String& sampleName, bool on);
    bool loadFavoriteSamples();

    void addSearchTerm(const juce::String& term);
    void removeSearchTerm(const juce::String& term);
    bool loadSearchTerms();
    void saveSearchTerms();

    static const juce::StringArray& builtInShapes();
    static constexpr int kMaxSearchTerms = 100;

    juce::StringArray getSearchTerms() const;

    // Has the next scan rebuild the folder's entry even when the map is filled. Any thread may ask while
    // another scans; each request is taken by exactly one scan.
    void requestRescan(const juce::String& folderName);

private:
    static SampleFolderEntry buildExpansionEntry(const juce::File& folder);
    static SampleFolderEntry buildUserEntry(const juce::File& folder);
    // Called with favouritesLock held.
    void saveFavorites() const;

    juce::CriticalSection lock;
    juce::StringArray rescanList; // guarded by lock
    // The pool thread reloads the terms while the browser reads them: guarded, swapped in whole.
    mutable std::mutex termsLock;
    juce::StringArray searchTerms;
    bool scanned = false;
    std::map<juce::String, SampleFolderEntry> folderMap;
    std::unordered_map<juce::String, std::unordered_map<juce::String, juce::File>> caseIndexes;
    // The browser toggles favourites while the pool thread reloads them.
    mutable std::mutex favouritesLock;
    std::unordered_set<juce::String> favourites; // guarded by favouritesLock
};
