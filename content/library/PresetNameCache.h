#pragma once

#include "content/library/ContentDownloader.h"
#include "content/library/PresetPath.h"
#include "foundation/PresetLibrary.h"
#include "foundation/platform/FileSystemWatcher.h"

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace Tarq
{
// One installed content pack as the lookups return it.
struct ContentProperties
{
    std::int32_t id = 0;
    juce::String name;
    juce::String logo;
    juce::String sampleFolder;
    juce::StringArray presetFolders;
};

// The process-wide preset database: the scanned preset rows and folder counts, the user's lists (likes, hidden
// presets and folders, bookmarks, favourite folders, history, search terms) each kept in a small file in the
// content root, the preset tags and the installed content packs. Every list file is reloaded when it changes
// on disk, so what one instance writes reaches all others. Message thread unless noted.
class PresetNameCache : public juce::ActionBroadcaster, public FileSystemWatcher::Listener, public PresetLibrary
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetAdded(const PresetPath&) {}
        virtual void presetRemoved(const PresetPath&) {}
        virtual void likesChanged() {}
        virtual void hiddenChanged() {}
        virtual void bookmarksChanged() {}
        virtual void historyChanged() {}
        virtual void searchTermsChanged() {}
        virtual void favoritesChanged() {}
    };

    struct HistoryEntry
    {
        juce::String path;
        std::int64_t time = 0; // ms since 1970 UTC
    };

    class PresetScanner;

    PresetNameCache();
    ~PresetNameCache() override;

    static std::shared_ptr<PresetNameCache> getInstance();
    // Makes the foundation's PresetLibrary::getInstance hand out this database.
    static void install();

    // PresetLibrary
    void setPresetsFolder(const juce::File& folder) override;
    void initTables() override { loadContentProperties(); }
    void attachWatcher(FileSystemWatcher* newWatcher) override;
    void setProduct(const juce::String& lowerCaseName, const juce::String& code) override;
    void loadTags() override { loadDownloadedTags(); }
    void loadUserTags() override;
    void refreshTags() override;
    void refreshContentProperties() override;
    void loadUserLists() override;
    void startScan(bool force) override;
    bool isKnownContentSampleFolder(const juce::String& sampleFolder) override;
    juce::String getContentPackNameForSampleFolder(const juce::String& sampleFolder) override;
    std::uint32_t getContentProductId(const juce::String& sampleFolder) override;
    bool isInExpansionFolder(const juce::String& folderKey) override;
    juce::String findContentLibraryName(const juce::String& sampleFolder, const juce::String& preset,
                                        const juce::String& folder) override;

    void fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent) override;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // The network layer. Without one the database makes its own from the installed factory on its first
    // request; without a factory no request is made.
    void setDownloader(std::shared_ptr<ContentDownloader> downloader);
    // The content service's host name (and port): the setting "/content_service_host". Until it is set the
    // placeholder stands and no request is made; a name with other characters than a host's is refused.
    void setContentServiceHost(const juce::String& host);
    juce::String getContentServiceHost() const;
    static constexpr const char* kDefaultContentServiceHost = "content.service.invalid";
    // The current user, from the settings' account values (the engine base hands them over).
    void setUser(std::int32_t id, bool contentDeveloper, const juce::String& name = {}) override;
    std::int32_t getUserId() const { return userId; }
    juce::String getUserName() const { return userName; }
    bool isContentDeveloper() const { return contentDeveloper; }

    // Loaders (true when the file was read) and writers of the list files.
    bool loadLikes();
    bool loadHidden();
    bool loadBookmarks();
    bool loadHistory();
    bool loadSearchTerms();
    bool loadFavorites();
    void saveLikes();
    void saveHidden();
    void saveBookmarks();
    void saveHistory();
    void saveFavorites();
    void saveSearchTerms();

    // The one rule for what the library lists, used by the scan and the watcher alike. A preset file is listed
    // when it lies directly in "User presets" of the content root or in a folder of the presets folder and is
    // neither hidden nor temporary; its row name is its file name, with "-- " before it when that does not start
    // with a category code and a blank. Empty for a file that is not listed. Safe on the scanner thread.
    juce::String listedPresetKey(const juce::File& file) const;
    juce::String listedPresetName(const juce::String& fileName) const;

    // Rows and folders (by row name).
    bool addUserPreset(const juce::String& name);
    bool addLibraryPreset(const juce::String& folder, const juce::String& name);
    bool removePreset(const juce::String& key);
    void renamePreset(const juce::String& oldKey, const PresetPath& newKey);
    juce::StringArray getFoldersContainingPreset(const juce::String& name) const;
    juce::String getCategory(const juce::String& code) const;
    int renameFolder(const juce::String& oldKey, const juce::String& newKey);
    void addFolder(const juce::String& folderKey);
    void removeFolder(const juce::String& folderKey);
    bool isExpansionFolder(const juce::String& folderKey) const;
    bool folderHasInfoFile(const juce::String& folderKey) const;

    // Bookmarks: entry = list name "/" relative path.
    bool addBookmark(const juce::String& entry);
    void removeBookmark(const juce::String& entry);
    bool isBookmarked(const juce::String& entry) const;
    bool hasBookmarkLists() const { return !bookmarkLists.empty(); }
    void rebuildBookmarkEntries();

    bool addFavoriteFolder(const juce::String& folderKey);
    bool isFavoriteFolder(const juce::String& folderKey) const { return favoriteFolders.contains(folderKey); }
    void removeFavoriteFolder(const juce::String& folderKey);
    void toggleLike(const juce::String& relativePath);
    bool isLiked(const juce::String& relativePath) const;
    void setHidden(const juce::String& relativePath, bool hidden);
    void setFolderHidden(const juce::String& folderKey, bool hidden);
    bool isHidden(const juce::String& relativePath) const;
    bool isFolderHidden(const juce::String& folderKey) const;
    bool hasHiddenItems() const;

    void addToHistory(const juce::String& relativePath);
    bool clearHistory();
    void addSearchTerm(const juce::String& text);
    void removeSearchTerm(const juce::String& text);

    // Tags.
    juce::String getTags(const juce::String& relativePath) const;
    void loadDownloadedTags(); // also on the scanner thread
    static juce::String tagLettersFromScores(const juce::String& scores);

    // Content packs.
    void loadContentProperties();
    void parseContentProperties();
    std::optional<ContentProperties> getContentName(const juce::String& name) const;
    std::optional<ContentProperties> getContentSampleFolder(const juce::String& folder) const;
    std::optional<ContentProperties> getContentPresetFolders(const juce::String& folder) const;
    std::optional<ContentProperties> getContentProperty(const juce::String& sampleFolder, const juce::String& preset,
                                                        const juce::String& fallbackFolder) const;
    juce::String getFolderDisplayName(const juce::String& folder) const;
    juce::String getFolderSortName(const juce::String& folder) const;
    juce::StringArray getContentFolders() const;
    std::set<juce::String> getDevelopmentFolders() const;

    // Read on the message thread.
    const juce::Array<PresetPath>& getPresets() const { return presets; }
    const juce::HashMap<juce::String, int>& getFolders() const { return folderCounts; }
    const juce::Array<HistoryEntry>& getHistory() const { return history; }
    const juce::Array<PresetPath>& getHistoryRows() const { return historyRows; }
    const juce::StringArray& getSearchTerms() const { return searchTerms; }
    const juce::StringArray& getFavoriteFolders() const { return favoriteFolders; }
    const std::unordered_map<juce::String, juce::StringArray>& getBookmarkLists() const { return bookmarkLists; }
    juce::File getPresetsFolder() const { return presetsFolder; }
    juce::File getTagsFile() const { return tagsFile; }
    juce::File getContentPropertiesFile() const { return contentPropertiesFile; }
    bool isScanned() const { return scanned; }
    bool isScanRunning() const;
    // Waits for a running scan and delivers its result (tests and forced rescans).
    void waitForScan();

    const std::uint32_t tagThresholds[6] = {6, 3, 4, 5, 6, 4};

private:
    friend class PresetScanner;
    juce::File listFile(const char* name) const;
    void removeRows(const juce::String& key, int& removed);
    template <typename Member>
    void callListeners(Member member);
    juce::String serviceAddress(const char* path) const;
    bool readyForContentService();
    void refreshTagsCompleted(const ContentDownloader::Result& result);
    void refreshPropertiesCompleted(const ContentDownloader::Result& result);
    std::optional<ContentProperties> findPack(const std::function<bool(const nlohmann::json&)>& match) const;

    juce::File presetsFolder;
    juce::String family, familyCode;
    bool scanned = false;
    std::int32_t userId = 0;
    bool contentDeveloper = false;
    juce::String userName;
    juce::StringArray contentFolders;
    juce::HashMap<juce::String, int> folderCounts{101};
    juce::HashMap<juce::String, juce::String> categoryNames{101};
    juce::Array<PresetPath> presets;
    FileSystemWatcher* watcher = nullptr;
    juce::ListenerList<Listener> listeners;
    std::unordered_map<juce::String, juce::String> folderDisplayNames, folderSortNames;
    std::set<juce::String> developmentFolders;
    std::unordered_map<juce::String, juce::StringArray> bookmarkLists;
    // Guards the downloaded tags (swapped by the scanner thread).
    juce::CriticalSection lock;
    // Guards the maps other threads may read: user tags, likes, hidden and the content tables.
    juce::CriticalSection tablesLock;
    juce::HashMap<juce::String, juce::String> downloadedTags{101};
    juce::HashMap<juce::String, juce::String> userTags{101};
    juce::HashMap<juce::String, bool> likes{101};
    void setHiddenIn(juce::HashMap<juce::String, bool>& table, const juce::String& key, bool hidden);
    juce::HashMap<juce::String, bool> hiddenPresets{101};
    juce::HashMap<juce::String, bool> hiddenFolders{101};
    juce::Array<HistoryEntry> history;
    juce::Array<PresetPath> historyRows;
    juce::StringArray favoriteFolders;
    juce::StringArray searchTerms;
    std::shared_ptr<ContentDownloader> downloader;
    juce::String contentServiceHost{kDefaultContentServiceHost};
    juce::File historyFile, searchTermsFile, bookmarksFile, likesFile, hiddenFile, favoritesFile;
    juce::File tagsFile, contentPropertiesFile;
    nlohmann::json contentProperties;
    std::unique_ptr<PresetScanner> scanner;
    // Completions of requests still on their way hold this; they do nothing once the database is gone.
    std::shared_ptr<PresetNameCache*> alive;

    JUCE_DECLARE_NON_COPYABLE(PresetNameCache)
};
} // namespace Tarq
