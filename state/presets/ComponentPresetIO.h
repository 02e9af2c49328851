#pragma once

#include "state/presets/ComponentPresetKeystream.h"
#include "framework/TolvenChunkList.h"

#include <juce_core/juce_core.h>

#include <optional>

// What every component-preset file shares: bounded reading, writing aside and renaming, the header plus
// scrambled chunk stream, and the rules for user file names.
namespace Tarq::ComponentPresetIO
{
constexpr size_t kHeaderSize = 16;
// Far above the largest component preset (an effect rack is about 45 KB); bigger files are refused unread.
constexpr juce::int64 kMaxFileSize = 4 * 1024 * 1024;

// The outcome of a load: ok, or the message-table key the editor shows (with the file's name).
struct LoadResult
{
    bool ok = false;
    juce::String messageKey;

    static LoadResult success() { return {true, {}}; }
    static LoadResult failure(const char* key) { return {false, key}; }
};

// The whole file, or nothing when it is missing, unreadable, empty or larger than the bound.
std::optional<juce::MemoryBlock> readBounded(const juce::File& file);
// Writes a temporary file next to the target and renames it over the target, so a failed write never
// leaves a half-written preset in place.
bool writeAside(const juce::File& file, const void* data, size_t size);

// Header, the list's chunk stream (renamed when asked), scrambled, and a zero record.
juce::MemoryBlock buildFile(const char* header, const TolvenChunkList& list,
                            const TolvenChunkList::RenameFunction& rename = {});
bool hasHeader(const juce::MemoryBlock& data, const char* header);
// Unscrambles a copy of the stream after the header; empty when it is no valid, terminated chunk stream.
std::optional<juce::MemoryBlock> unscrambledStream(const juce::MemoryBlock& file, const char* writerHeader,
                                                   size_t streamStart = kHeaderSize);

// A user file name must be non-empty and already be its legal file-name form.
bool isUsableName(const juce::String& name);

// What "save as" with a name does: refuse it (messageKey "plb_rename_error"), ask before overwriting an
// existing file ("prs_overwrite"), or write at once.
struct SavePlan
{
    juce::File file;
    juce::String messageKey;
    bool asksOverwrite = false;
};
// No file and no message while no user folder is set.
SavePlan planSave(const juce::String& name, const juce::String& extension);
// The "User presets" folder of the user content folder (the content root while none is set).
juce::File userPresetsFolder();
} // namespace Tarq::ComponentPresetIO
