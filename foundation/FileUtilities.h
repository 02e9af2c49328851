#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

#if defined(__GNUC__)
#define ORVEL_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define ORVEL_PRINTF_FORMAT(formatIndex, firstArg)
#endif

namespace Tarq
{
// 0 when the path does not exist, else 8 plus 1 (searchable), 2 (writable) and 4 (readable).
std::int32_t getAccessFlags(const juce::File& path);
bool isWritableFolder(const juce::File& folder);
// Creates the folder and its missing parents; true when it is there afterwards. Unlike juce::File::createDirectory,
// which fails when another thread or process makes the same folder at that moment, such a race is no failure.
bool createFolder(const juce::File& folder);
// A file whose contents end: no folder, device, pipe or socket (links are followed). Paths that come from
// files others made are checked with this before they are read, which could otherwise never finish.
bool isRegularFile(const juce::File& file);
// Whether `file` was last written after `other`, to the nanosecond where the file system keeps it: juce::File's
// times are whole seconds here, so a file written in the same second as another would never count as newer.
// False when either cannot be read.
bool isModifiedAfter(const juce::File& file, const juce::File& other);
bool prepareSharedFolder();
bool hasFullPermissions(const juce::File& path);
void grantFullPermissions(const juce::File& path, bool recursive, std::int32_t depth);
bool isVolumeAvailable(const juce::File& path);
bool isCaseSensitiveVolume(const juce::File& path);

// The format is always a literal of ours; names from users and files go in as arguments only.
bool makeDirectoryFormatted(const char* format, ...) ORVEL_PRINTF_FORMAT(1, 2);
void makeDirectoriesFormatted(const char* format, ...) ORVEL_PRINTF_FORMAT(1, 2);
bool removeFileFormatted(const char* format, ...) ORVEL_PRINTF_FORMAT(1, 2);
bool renameFile(const char* oldPath, const char* newPath);
// Copies a file a piece at a time through a temporary beside the target, which takes the target's name once whole.
// Stops between two pieces when shouldStop says so. False when stopped or failed; nothing is left behind then
// and an older target stays as it was.
bool copyFileInSteps(const juce::File& from, const juce::File& to, const std::function<bool()>& shouldStop);
// What no list of content shows: a hidden file or one inside a hidden folder below `root` (a name starting with
// ".", as the temporaries every save writes beside its target), or an editor's backup ("~" at the end). The
// scans and the folder watchers all ask this, so a list never depends on which of them saw the file first.
bool isHiddenOrTemporary(const juce::File& file, const juce::File& root = {});

void* alignedMalloc(std::size_t size, std::uint32_t alignment) noexcept;
void alignedFree(void* pointer) noexcept;
void sleepMilliseconds(std::int32_t milliseconds) noexcept;
bool isMidiChannel(std::int32_t status, std::int32_t channel) noexcept;
} // namespace Tarq
