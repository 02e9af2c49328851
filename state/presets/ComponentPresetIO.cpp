/*
 * Shared file handling for component presets: bounded reading, replacing files through a temporary
 * one, building and unscrambling the chunk stream, and planning a save. buildFile and
 * unscrambledStream are counterparts that derive the keystream from a header padded with zeros to
 * its full size, so both sides must use the same header text. planSave only reports what a save
 * would do; writing is a separate call.
 */
#include "state/presets/ComponentPresetIO.h"

#include "foundation/FileUtilities.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"

#include <cstring>

namespace Tarq::ComponentPresetIO
{
std::optional<juce::MemoryBlock> readBounded(const juce::File& file)
{
    if (!file.existsAsFile()) return std::nullopt;
    const auto size = file.getSize();
    if (size <= 0 || size > kMaxFileSize) return std::nullopt;
    juce::MemoryBlock data;
    // Comparing the sizes again catches a file that changed or was only partly read.
    if (!file.loadFileAsData(data) || juce::int64(data.getSize()) != size) return std::nullopt;
    return data;
}

bool writeAside(const juce::File& file, const void* data, size_t size)
{
    // The preset scan makes the user presets folder on its own thread, also while a save runs.
    if (!createFolder(file.getParentDirectory())) return false;
    juce::TemporaryFile temp(file, juce::TemporaryFile::useHiddenFile);
    {
        // The scope closes the stream before the temporary file replaces the target. Until that
        // replacement, a failed write leaves the existing file as it was.
        juce::FileOutputStream out(temp.getFile());
        if (!out.openedOk() || !out.write(data, size)) return false;
        out.flush();
        // Buffered data may fail only when flushed, so the status is checked afterwards.
        if (out.getStatus().failed()) return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

juce::MemoryBlock buildFile(const char* header, const TolvenChunkList& list,
                            const TolvenChunkList::RenameFunction& rename)
{
    const auto streamSize = list.getSize();
    // The block starts out zeroed, and its last 16 bytes lie outside the stream span, so the
    // keystream does not touch them.
    juce::MemoryBlock block(kHeaderSize + streamSize + 16, true);
    auto* bytes = static_cast<u8*>(block.getData());
    std::memcpy(bytes, header, strnlen(header, kHeaderSize));
    const std::span<u8> stream(bytes + kHeaderSize, streamSize);
    list.write(stream);
    // Renaming has to come before the keystream, while the record names are still readable.
    if (rename) TolvenChunkList::renameChunks(stream, rename);
    char padded[kHeaderSize] = {};
    std::memcpy(padded, header, strnlen(header, kHeaderSize));
    ComponentPresetKeystream::apply(stream, ComponentPresetKeystream::deriveTriple(padded));
    return block;
}

bool hasHeader(const juce::MemoryBlock& data, const char* header)
{
    char padded[kHeaderSize] = {};
    std::memcpy(padded, header, strnlen(header, kHeaderSize));
    // The size test comes first so the comparison stays inside the data. A short header matches
    // only if zeros follow it.
    return data.getSize() >= kHeaderSize && std::memcmp(data.getData(), padded, kHeaderSize) == 0;
}

std::optional<juce::MemoryBlock> unscrambledStream(const juce::MemoryBlock& file, const char* writerHeader,
                                                   size_t streamStart)
{
    if (file.getSize() <= streamStart) return std::nullopt;
    // Copies the stream, so the caller's file data stays scrambled and can be tried with another
    // header.
    juce::MemoryBlock stream(static_cast<const u8*>(file.getData()) + streamStart, file.getSize() - streamStart);
    char padded[kHeaderSize] = {};
    std::memcpy(padded, writerHeader, strnlen(writerHeader, kHeaderSize));
    const std::span<u8> bytes(static_cast<u8*>(stream.getData()), stream.getSize());
    ComponentPresetKeystream::apply(bytes, ComponentPresetKeystream::deriveTriple(padded));
    // Every writer ends the stream with a zero record; a stream without one was cut short.
    if (!TolvenChunkList::isValidStream(bytes, true)) return std::nullopt;
    return stream;
}

bool isUsableName(const juce::String& name)
{
    // A name is usable if making it legal changes nothing: "Pad/1" would lose its slash, so it is
    // refused.
    return name.isNotEmpty() && juce::File::createLegalFileName(name) == name;
}

// Three outcomes leave the plan different: without a user folder it stays empty, an unusable name
// sets only a message, and otherwise the file is set, with a question if it exists.
SavePlan planSave(const juce::String& name, const juce::String& extension)
{
    SavePlan plan;
    // Without a user folder nothing is saved and no dialog comes up: there is no folder to choose a name in.
    // The log says why.
    if (getUserFolder() == juce::File())
    {
        Logging::logMessage("\"" + name + "." + extension + "\" was not saved: no user folder is set", LogLevel::warn);
        return plan;
    }
    if (!isUsableName(name))
    {
        plan.messageKey = "plb_rename_error";
        return plan;
    }
    plan.file = userPresetsFolder().getChildFile(name + "." + extension);
    if (plan.file.exists())
    {
        plan.asksOverwrite = true;
        plan.messageKey = "prs_overwrite";
    }
    return plan;
}

juce::File userPresetsFolder()
{
    const auto user = getUserFolder();
    // Falls back to the content folder when no user folder is set; planSave returns before it
    // would get that path. The folder is only named here, not created.
    return (user != juce::File() ? user : Paths::contentRootFolder()).getChildFile("User presets");
}
} // namespace Tarq::ComponentPresetIO
