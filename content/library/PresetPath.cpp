#include "content/library/PresetPath.h"

#include "content/library/PresetNameCache.h"
#include "foundation/ProcessValues.h"
#include "tables/SharedTables.h"

#include <cctype>

using namespace Tarq;

namespace
{
bool isRowWithList(const juce::String& key)
{
    return key.startsWith(PresetKeys::bookmark) || key.startsWith(PresetKeys::history);
}

// Letters and digits beyond ASCII without depending on the C library's locale: everything except the
// punctuation, symbol, space and control blocks.
bool isWideLetterOrDigit(juce::juce_wchar c)
{
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7)
        return false;
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xD800 && c <= 0xF8FF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20)
        || (c >= 0xFFF0 && c <= 0xFFFF) || c >= 0x1F000)
        return false;
    return true;
}

juce::String afterLastSlash(const juce::String& key)
{
    return key.fromLastOccurrenceOf("/", false, false);
}
} // namespace

std::uint64_t makeSearchMask(const juce::String& text)
{
    std::uint64_t mask = 0;
    const auto upper = text.toUpperCase();
    for (auto p = upper.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        const bool counts = c < 128 ? (std::isalpha(int(c)) != 0 || std::isdigit(int(c)) != 0)
                                    : isWideLetterOrDigit(c);
        if (counts)
            mask |= std::uint64_t(1) << std::min<std::uint32_t>(std::uint32_t(c) - 32u, 63u);
    }
    return mask;
}

std::uint64_t makeKeySearchMask(const juce::String& key)
{
    return makeSearchMask(afterLastSlash(key));
}

juce::String getPresetNameFromKey(const juce::String& key)
{
    if (key.startsWith(PresetKeys::separator))
        return {};
    if (isRowWithList(key))
    {
        const int slash = key.indexOfChar(4, '/');
        return slash < 0 ? juce::String() : key.substring(slash + 1);
    }
    return key.substring(4);
}

juce::String getPresetFolderKey(const juce::String& key)
{
    if (key.startsWith(PresetKeys::bookmark))
    {
        const int slash = key.indexOfChar(4, '/');
        if (slash >= 0)
            return key.substring(0, slash);
    }
    else if (key.startsWith(PresetKeys::history))
        return juce::String(PresetKeys::history) + PresetKeys::historyFolder;
    return key.upToLastOccurrenceOf("/", false, false);
}

juce::String getPresetFolderName(const juce::String& key)
{
    const auto parts = juce::StringArray::fromTokens(key, "/", "");
    const int index = key.startsWith(PresetKeys::bookmark) ? 2 : 1;
    return index < parts.size() ? parts[index] : juce::String();
}

PresetPath resolvePresetPath(const PresetPath& row)
{
    if (!isRowWithList(row.path))
        return row;
    const auto relative = getPresetNameFromKey(row.path);
    const auto key = (relative.startsWith(PresetKeys::userPresetsFolder) ? PresetKeys::user : PresetKeys::library)
                     + relative;
    return {key, makeKeySearchMask(key)};
}

juce::File getPresetFile(const juce::String& relativePath)
{
    const auto base = relativePath.startsWith(PresetKeys::userPresetsFolder) ? getUserFolder()
                                                                             : getLibraryFolder().getChildFile("Presets");
    const auto file = base.getChildFile(relativePath);
    return presetFileForName(file.getParentDirectory(), file.getFileName());
}

juce::File presetFileForName(const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile(name + ".fxp");
    if (file.exists() || !name.startsWith("-- "))
        return file;
    return folder.getChildFile(name.substring(3) + ".fxp");
}

juce::File getUnderlyingPresetPath(const juce::String& key)
{
    const auto resolved = isRowWithList(key) ? resolvePresetPath({key, 0}).path : key;
    return getPresetFile(getPresetNameFromKey(resolved));
}

juce::File presetKeyToFile(const juce::String& folderKey)
{
    if (folderKey.startsWith(PresetKeys::user))
        return getUserFolder().getChildFile(folderKey.substring(4));
    return getLibraryFolder().getChildFile("Presets").getChildFile(folderKey.substring(4));
}

juce::Time getHistoryTime(const juce::String& historyKey)
{
    const auto text = historyKey.substring(5).upToFirstOccurrenceOf("/", false, false);
    return juce::Time::fromISO8601(text);
}

bool hasEntryMarker(const juce::String& historyKey)
{
    return historyKey.length() > 4 && historyKey[4] == 'E';
}

juce::String getPresetCategoryName(const juce::String& key)
{
    const auto head = afterLastSlash(key).substring(0, 2);
    for (const auto& entry : sharedTables().presetCategories)
        if (entry.startsWithIgnoreCase(head))
            return entry.substring(3);
    return head;
}

juce::String getPresetFolderDisplayName(const juce::String& folderKey)
{
    const auto database = PresetNameCache::getInstance();
    auto text = database->getFolderDisplayName(folderKey.substring(4));
    if (text.startsWithIgnoreCase(PresetKeys::expansionPrefix))
        text = text.substring(3);
    return text;
}

bool isContainedRelativePath(const juce::String& relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWithChar('/') || relativePath.containsChar('\\')
        || relativePath.containsChar(':'))
        return false;
    for (const auto& part : juce::StringArray::fromTokens(relativePath, "/", ""))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    for (auto p = relativePath.getCharPointer(); !p.isEmpty();)
        if (p.getAndAdvance() < 32)
            return false;
    return true;
}

bool isFolderName(const juce::String& name)
{
    return isContainedRelativePath(name) && !name.containsChar('/');
}
