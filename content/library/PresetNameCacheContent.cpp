// Tags and content-pack properties of the preset database, and their refresh from the content service.
#include "content/library/ListFiles.h"
#include "content/library/PresetNameCache.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "tables/SharedTables.h"

namespace Tarq
{
namespace
{
using Json = nlohmann::json;

// The pack records of the document: an array's elements, or an object's values in key order.
std::vector<const Json*> packRecords(const Json& document)
{
    std::vector<const Json*> records;
    if (document.is_array() || document.is_object())
        for (const auto& record : document)
            records.push_back(&record);
    return records;
}

juce::String text(const Json& value)
{
    return juce::String::fromUTF8(value.get<std::string>().c_str());
}

// Split at every comma, blanks kept, empty pieces counted; an empty text has no entries.
juce::StringArray commaList(const juce::String& list)
{
    juce::StringArray parts;
    if (list.isEmpty())
        return parts;
    int start = 0;
    for (int comma; (comma = list.indexOfChar(start, ',')) >= 0; start = comma + 1)
        parts.add(list.substring(start, comma));
    parts.add(list.substring(start));
    return parts;
}

juce::String optionalText(const Json& record, const char* key)
{
    const auto it = record.find(key);
    return it == record.end() ? juce::String() : text(*it);
}

std::int32_t readId(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (!value.is_number())
        throw std::runtime_error("id is not a number");
    return std::int32_t(value.get<double>());
}

void splitPathAndValue(const juce::String& line, juce::String& path, juce::String& value)
{
    path = ListFiles::unquoted(line.upToLastOccurrenceOf(",", false, false));
    value = ListFiles::unquoted(line.fromLastOccurrenceOf(",", false, false));
}
} // namespace

// ---- tags

juce::String PresetNameCache::tagLettersFromScores(const juce::String& scores)
{
    static constexpr std::uint32_t thresholds[6] = {6, 3, 4, 5, 6, 4};
    static constexpr const char* letters[6] = {"d", "b", "a", "s", "w", "n"};
    juce::String result;
    for (int i = 0; i < 6 && i < scores.length(); ++i)
        if (std::uint32_t(scores[i]) - std::uint32_t('0') > thresholds[i])
            result << letters[i];
    return result;
}

juce::String PresetNameCache::getTags(const juce::String& relativePath) const
{
    {
        const juce::ScopedLock guard(lock);
        if (downloadedTags.contains(relativePath))
            return downloadedTags[relativePath];
    }
    const juce::ScopedLock guard(tablesLock);
    return userTags[relativePath];
}

void PresetNameCache::loadUserTags()
{
    {
        const juce::ScopedLock guard(tablesLock);
        userTags.clear();
        const auto root = getUserFolder();
        const auto file = root.getChildFile("user_tags.csv");
        if (root != juce::File() && root.isDirectory() && file.existsAsFile())
            for (const auto& line : ListFiles::readLines(file))
            {
                juce::String path, value;
                splitPathAndValue(line, path, value);
                userTags.set(path, tagLettersFromScores(value));
            }
    }
    sendActionMessage("tagsLoaded");
}

void PresetNameCache::loadDownloadedTags()
{
    if (tagsFile.existsAsFile())
    {
        juce::HashMap<juce::String, juce::String> loaded(101);
        for (const auto& line : ListFiles::readLines(tagsFile))
        {
            juce::String path, value;
            splitPathAndValue(line, path, value);
            const bool scores = value.isNotEmpty() && juce::CharacterFunctions::isDigit(value[0]);
            loaded.set(path, scores ? tagLettersFromScores(value) : value);
        }
        const juce::ScopedLock guard(lock);
        downloadedTags.swapWith(loaded);
    }
    sendActionMessage("tagsLoaded");
}

juce::String PresetNameCache::serviceAddress(const char* path) const
{
    return "https://" + contentServiceHost + path;
}

bool PresetNameCache::readyForContentService()
{
    // The built-in host is a placeholder: nothing is asked until the settings name the real service.
    if (userId == 0 || contentServiceHost.isEmpty() || contentServiceHost == kDefaultContentServiceHost)
        return false;
    // Downloads are queued and answered on the message thread; an engine built elsewhere (an offline
    // render that happens to be the first) asks nothing.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return false;
    if (downloader == nullptr)
        downloader = ContentDownloader::create(30000, 1000);
    return downloader != nullptr;
}

void PresetNameCache::refreshTags()
{
    if (!readyForContentService())
        return;
    const auto body = "user=" + juce::String(userId) + "&family=" + family + "&checksum=" + ListFiles::md5OfFile(tagsFile);
    std::weak_ptr<PresetNameCache*> owner = alive;
    downloader->startAsyncDownload(juce::URL(serviceAddress("/tags/")), body, [owner](const ContentDownloader::Result& r) {
        if (const auto self = owner.lock(); self != nullptr && *self != nullptr)
            (*self)->refreshTagsCompleted(r);
    });
}

void PresetNameCache::refreshTagsCompleted(const ContentDownloader::Result& result)
{
    if (result.status != 200)
        return;
    ListFiles::writeData(tagsFile, result.body.getData(), result.body.getSize());
    loadDownloadedTags();
    sendActionMessage("tagsRefreshed");
}

// ---- content properties

void PresetNameCache::loadContentProperties()
{
    {
        const juce::ScopedLock guard(tablesLock);
        categoryNames.clear();
        for (const auto& entry : sharedTables().presetCategories)
            categoryNames.set(entry.substring(0, 2), entry);
    }
    const auto folder = Paths::contentRootFolder();
    tagsFile = folder.getChildFile("tags.csv");
    contentPropertiesFile = folder.getChildFile("content_properties.json");
    parseContentProperties();
}

void PresetNameCache::parseContentProperties()
{
    {
        const juce::ScopedLock guard(tablesLock);
        contentProperties = nullptr;
        if (!contentPropertiesFile.existsAsFile())
            return;
        auto parsed = Json::parse(contentPropertiesFile.loadFileAsString().toStdString(), nullptr, false, false);
        if (parsed.is_discarded())
            return;
        contentProperties = std::move(parsed);
        contentFolders.clear();
        folderDisplayNames.clear();
        folderSortNames.clear();
        developmentFolders.clear();
        for (const auto* record : packRecords(contentProperties))
        {
            try
            {
                if (!record->is_object())
                    continue;
                if (record->contains("sample_folder"))
                {
                    const bool development = record->value("in_development", false);
                    const auto sampleFolder = text(record->at("sample_folder"));
                    if (development && contentDeveloper && presetsFolder != juce::File()
                        && isContainedRelativePath(sampleFolder)
                        && presetsFolder.getParentDirectory().getChildFile("Samples/" + sampleFolder).isDirectory()
                        && record->contains("preset_folders"))
                        for (const auto& f : commaList(text(record->at("preset_folders"))))
                            if (isContainedRelativePath(f))
                                presetsFolder.getChildFile(f).createDirectory();
                }
                if (record->contains("preset_folders"))
                {
                    const auto folders = commaList(text(record->at("preset_folders")));
                    const auto display = commaList(optionalText(*record, "preset_folders_display"));
                    const auto sort = commaList(optionalText(*record, "preset_folders_sort"));
                    const bool development = record->value("in_development", false);
                    for (int i = 0; i < folders.size(); ++i)
                    {
                        contentFolders.add(folders[i]);
                        if (development && contentDeveloper)
                            developmentFolders.insert(folders[i]);
                        if (display.size() == folders.size())
                        {
                            folderDisplayNames[folders[i]] = display[i];
                            folderSortNames[folders[i]] = display[i];
                        }
                        if (sort.size() == folders.size())
                            folderSortNames[folders[i]] = sort[i];
                    }
                }
            }
            catch (const std::exception&)
            {
                // A record with a value of the wrong type keeps what it contributed before the bad value.
            }
        }
    }
    sendActionMessage("propertiesReady");
}

void PresetNameCache::refreshContentProperties()
{
    if (!readyForContentService())
        return;
    const auto body = "user=" + juce::String(userId) + "&family=" + family + "&version=" + familyCode.substring(1)
                      + "&checksum=" + ListFiles::md5OfFile(contentPropertiesFile);
    std::weak_ptr<PresetNameCache*> owner = alive;
    downloader->startAsyncDownload(juce::URL(serviceAddress("/properties/")), body,
                                   [owner](const ContentDownloader::Result& r) {
                                       if (const auto self = owner.lock(); self != nullptr && *self != nullptr)
                                           (*self)->refreshPropertiesCompleted(r);
                                   });
}

void PresetNameCache::refreshPropertiesCompleted(const ContentDownloader::Result& result)
{
    if (result.status != 200)
        return;
    ListFiles::writeData(contentPropertiesFile, result.body.getData(), result.body.getSize());
    parseContentProperties();
}

std::optional<ContentProperties> PresetNameCache::findPack(const std::function<bool(const Json&)>& match) const
{
    const juce::ScopedLock guard(tablesLock);
    for (const auto* record : packRecords(contentProperties))
    {
        try
        {
            if (!record->is_object() || !match(*record))
                continue;
            ContentProperties pack;
            pack.id = readId(record->at("id"));
            pack.name = text(record->at("name"));
            pack.logo = optionalText(*record, "logo");
            pack.sampleFolder = text(record->at("sample_folder"));
            pack.presetFolders = commaList(optionalText(*record, "preset_folders"));
            return pack;
        }
        catch (const std::exception&)
        {
        }
    }
    return std::nullopt;
}

std::optional<ContentProperties> PresetNameCache::getContentName(const juce::String& name) const
{
    return findPack([&](const Json& r) { return text(r.at("name")).equalsIgnoreCase(name); });
}

std::optional<ContentProperties> PresetNameCache::getContentSampleFolder(const juce::String& folder) const
{
    return findPack([&](const Json& r) { return text(r.at("sample_folder")).equalsIgnoreCase(folder); });
}

std::optional<ContentProperties> PresetNameCache::getContentPresetFolders(const juce::String& folder) const
{
    return findPack([&](const Json& r) {
        return r.contains("preset_folders") && commaList(text(r.at("preset_folders"))).contains(folder, true);
    });
}

std::optional<ContentProperties> PresetNameCache::getContentProperty(const juce::String& sampleFolder,
                                                                      const juce::String& preset,
                                                                      const juce::String& fallbackFolder) const
{
    if (auto pack = getContentSampleFolder(sampleFolder))
        return pack;
    juce::StringArray folders;
    for (const auto& row : presets)
        if (row.path.startsWith(PresetKeys::library)
            && row.path.fromLastOccurrenceOf("/", false, false).equalsIgnoreCase(preset))
            folders.add(getPresetFolderName(row.path));
    if (folders.size() == 1)
        return getContentPresetFolders(folders[0]);
    if (fallbackFolder.isNotEmpty())
        return getContentPresetFolders(fallbackFolder);
    return std::nullopt;
}

bool PresetNameCache::isKnownContentSampleFolder(const juce::String& sampleFolder)
{
    const auto pack = getContentSampleFolder(sampleFolder);
    return pack.has_value() && !pack->presetFolders.isEmpty() && presetsFolder != juce::File()
           && isContainedRelativePath(pack->presetFolders[0])
           && presetsFolder.getChildFile(pack->presetFolders[0]).isDirectory();
}

juce::String PresetNameCache::getContentPackNameForSampleFolder(const juce::String& sampleFolder)
{
    const auto pack = getContentSampleFolder(sampleFolder);
    return pack.has_value() ? pack->name : juce::String();
}

std::uint32_t PresetNameCache::getContentProductId(const juce::String& sampleFolder)
{
    const auto pack = getContentSampleFolder(sampleFolder);
    return pack.has_value() ? std::uint32_t(pack->id) : 0xFFFFFFFFu;
}

juce::String PresetNameCache::findContentLibraryName(const juce::String& sampleFolder, const juce::String& preset,
                                                     const juce::String& folder)
{
    const auto pack = getContentProperty(sampleFolder, preset, folder);
    return pack.has_value() ? pack->name : juce::String();
}

juce::String PresetNameCache::getFolderDisplayName(const juce::String& folder) const
{
    const juce::ScopedLock guard(tablesLock);
    const auto it = folderDisplayNames.find(folder);
    return it != folderDisplayNames.end() ? it->second : folder;
}

juce::String PresetNameCache::getFolderSortName(const juce::String& folder) const
{
    juce::String name;
    {
        const juce::ScopedLock guard(tablesLock);
        const auto it = folderSortNames.find(folder);
        name = it != folderSortNames.end() ? it->second : folder;
    }
    return name.startsWithIgnoreCase(PresetKeys::expansionPrefix) ? name.substring(3) : name;
}

juce::StringArray PresetNameCache::getContentFolders() const
{
    const juce::ScopedLock guard(tablesLock);
    return contentFolders;
}

std::set<juce::String> PresetNameCache::getDevelopmentFolders() const
{
    const juce::ScopedLock guard(tablesLock);
    return developmentFolders;
}
} // namespace Tarq
