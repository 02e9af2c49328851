#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

namespace Tarq
{
// A librarian row or folder: a four-character origin prefix ("dir/", "usr/", "fav/", "his/", "sep/") and a
// path, with the search mask of its name part. All bits set means "not computed" and passes every pre-filter.
struct PresetPath
{
    PresetPath() = default;
    PresetPath(juce::String key, std::uint64_t searchMask) : path(std::move(key)), mask(searchMask) {}

    // Rows are the same row when their keys are equal; the mask is only a filter.
    bool operator==(const PresetPath& other) const { return path == other.path; }
    bool operator!=(const PresetPath& other) const { return path != other.path; }

    juce::String path;
    std::uint64_t mask = std::numeric_limits<std::uint64_t>::max();
};

namespace PresetKeys
{
inline constexpr const char* library = "dir/";
inline constexpr const char* user = "usr/";
inline constexpr const char* bookmark = "fav/";
inline constexpr const char* history = "his/";
inline constexpr const char* separator = "sep/";
inline constexpr const char* userPresetsFolder = "User presets";
inline constexpr const char* historyFolder = "History";
// Marks the folders of installed expansions in folder names ("EX Deep House").
inline constexpr const char* expansionPrefix = "EX ";
} // namespace PresetKeys
} // namespace Tarq

// One bit per letter or digit of the upper-cased text; every code point above "Z" shares bit 63.
std::uint64_t makeSearchMask(const juce::String& text);
// The mask of the text after the key's last "/".
std::uint64_t makeKeySearchMask(const juce::String& key);
// The relative preset path of a row (or the key without its prefix); empty for a separator.
juce::String getPresetNameFromKey(const juce::String& key);
juce::String getPresetFolderKey(const juce::String& key);
juce::String getPresetFolderName(const juce::String& key);
// Bookmark and history rows resolve to the key of the preset they stand for.
Tarq::PresetPath resolvePresetPath(const Tarq::PresetPath& row);
juce::File getPresetFile(const juce::String& relativePath);
// The file of a listed preset name in a folder, and the file a save of a sound with that name writes: "-- " marks
// a name without category in the lists and is no part of the file's name, unless a file spelt with it is there.
juce::File presetFileForName(const juce::File& folder, const juce::String& name);
juce::File getUnderlyingPresetPath(const juce::String& key);
juce::File presetKeyToFile(const juce::String& folderKey);
juce::Time getHistoryTime(const juce::String& historyKey);
bool hasEntryMarker(const juce::String& historyKey);
juce::String getPresetCategoryName(const juce::String& key);
juce::String getPresetFolderDisplayName(const juce::String& folderKey);
// True when a relative or full path stays inside its folder: no "..", no absolute or empty components.
bool isContainedRelativePath(const juce::String& relativePath);
// One safe path component: a folder name that stays where it is put.
bool isFolderName(const juce::String& name);
