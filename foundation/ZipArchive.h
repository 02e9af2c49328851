#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Tarq
{
// Reads, writes and appends zip archives (expansion ".ovx" files). Every failure is thrown as one of
// the exceptions of foundation/Exception.h. Archives come from outside: entry sizes are bounded, the
// central directory is checked before it is read, and extraction into a folder never leaves it.
class ZipArchive
{
public:
    enum Mode
    {
        closed = 0,
        read = 1,
        readAppend = 2,
        writeNew = 3,
        writeNew64 = 4 // JUCE writes no ZIP64 records: entries stay below 4 GiB as in mode 3
    };

    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    void open(const juce::String& path, int mode);
    void close() noexcept;
    // Closes as close() does and tells whether what was added could be written; false for a read archive.
    bool commit() noexcept;
    int getMode() const noexcept { return mode; }

    int getNumEntries() const;
    std::vector<juce::String> getEntryNames() const;
    juce::Time extract(const juce::String& entryName, std::ostream& out);
    void extractToFile(const juce::String& entryName, const juce::File& destination);
    std::string extractToString(const juce::String& entryName);
    // Writes the entry to folder + its stored path; refuses names that would leave the folder.
    juce::File extractToFolder(const juce::String& entryName, const juce::File& folder);

    void addEntry(const juce::String& entryName, std::istream& in, int compressionLevel, juce::int64 modificationMs);
    void addFile(const juce::String& entryName, const juce::File& source, int compressionLevel);
    void addEntryFromString(const juce::String& entryName, const juce::String& contents, int compressionLevel);

    // False for names that are empty, absolute, carry a drive prefix, contain ".." or control characters.
    static bool isSafeEntryName(const juce::String& name);

    static constexpr juce::int64 kMaxEntrySize = 0xFFFFFFFFLL;          // what a zip without ZIP64 can hold
    static constexpr juce::int64 kMaxStringEntrySize = 256LL << 20;     // entries read into memory
    static constexpr juce::int64 kMaxDirectorySize = 64LL << 20;        // central directory

private:
    struct Pending;
    void requireReadable() const;
    void requireWritable() const;
    const juce::ZipFile::ZipEntry& findEntry(const juce::String& entryName) const;
    juce::Time copyEntry(const juce::ZipFile::ZipEntry& entry, juce::OutputStream& out, juce::int64 limit);
    bool writeArchive() noexcept;

    int mode = closed;
    juce::File file;
    std::unique_ptr<juce::ZipFile> reader;
    std::vector<std::unique_ptr<Pending>> pending;
};

// Opens a zip file for the skin loader; null when it is not a readable archive.
std::unique_ptr<juce::ZipFile> openZipFile(const juce::File& file);

// Reads one entry (name compared ignoring case) into the block.
juce::Result readFileFromZip(juce::ZipFile& zip, const juce::String& entryName, juce::MemoryBlock& destination);
} // namespace Tarq
