#include "foundation/ZipArchive.h"

#include "foundation/Exception.h"

#include <istream>
#include <ostream>
#include <sys/stat.h>

namespace Tarq
{
namespace
{
constexpr juce::uint32 kEndOfDirectory = 0x06054b50;
constexpr int kEndRecordSize = 22;

juce::uint32 readLE32(const juce::uint8* p)
{
    return juce::uint32(p[0]) | (juce::uint32(p[1]) << 8) | (juce::uint32(p[2]) << 16) | (juce::uint32(p[3]) << 24);
}

juce::uint16 readLE16(const juce::uint8* p)
{
    return juce::uint16(p[0] | (p[1] << 8));
}

// Checks the end record before JUCE reads the directory: it must lie inside the file and be of
// bounded size, so a forged offset cannot make the reader load gigabytes. Returns the entry count.
int checkCentralDirectory(juce::InputStream& in)
{
    const auto total = in.getTotalLength();
    if (total < kEndRecordSize)
        throw Exception("not a zip archive", "zip");
    const auto tailSize = int(std::min<juce::int64>(total, kEndRecordSize + 65535));
    juce::HeapBlock<juce::uint8> tail { size_t(tailSize) };
    in.setPosition(total - tailSize);
    if (in.read(tail.get(), tailSize) != tailSize)
        throw Exception("not a zip archive", "zip");
    for (int i = tailSize - kEndRecordSize; i >= 0; --i)
    {
        const auto* p = tail.get() + i;
        if (readLE32(p) != kEndOfDirectory)
            continue;
        const auto endPosition = total - tailSize + i;
        const juce::int64 count = readLE16(p + 10);
        const juce::int64 size = readLE32(p + 12);
        const juce::int64 offset = readLE32(p + 16);
        if (readLE16(p + 4) != 0 || readLE16(p + 6) != 0 || readLE16(p + 8) != count)
            throw Exception("multi-part archives are not supported", "zip");
        if (offset == 0xFFFFFFFF || size == 0xFFFFFFFF || count == 0xFFFF)
            throw Exception("ZIP64 archives are not supported", "zip");
        if (offset + size > endPosition || size > ZipArchive::kMaxDirectorySize || count * 46 > size)
            throw Exception("the archive directory is damaged", "zip");
        return int(count);
    }
    throw Exception("not a zip archive", "zip");
}

// A std::ostream seen as a JUCE stream.
class StdOutput : public juce::OutputStream
{
public:
    explicit StdOutput(std::ostream& s) : stream(s) {}
    void flush() override { stream.flush(); }
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return written; }
    bool write(const void* data, size_t n) override
    {
        stream.write(static_cast<const char*>(data), std::streamsize(n));
        written += juce::int64(n);
        return bool(stream);
    }

private:
    std::ostream& stream;
    juce::int64 written = 0;
};

// JUCE's writer stores the seconds undivided, while the zip format keeps them halved: hand it the
// halved value so the archive carries the right time.
juce::Time forBuilder(juce::Time t)
{
    return juce::Time(t.getYear(), t.getMonth(), t.getDayOfMonth(), t.getHours(), t.getMinutes(), t.getSeconds() / 2, 0,
                      true);
}

bool hasSymlinkBetween(const juce::File& root, const juce::File& target)
{
    for (auto p = target; p != root && p.isAChildOf(root); p = p.getParentDirectory())
    {
        struct stat st {};
        if (::lstat(p.getFullPathName().toRawUTF8(), &st) == 0 && S_ISLNK(st.st_mode))
            return true;
    }
    return false;
}
} // namespace

struct ZipArchive::Pending
{
    juce::String name;
    int level = 6;
    juce::Time time;
    juce::File source;
    juce::MemoryBlock data;
};

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    close();
}

void ZipArchive::open(const juce::String& path, int newMode)
{
    close();
    if (newMode < read || newMode > writeNew64)
        throw InvalidParameter();
    const juce::File target(juce::File::isAbsolutePath(path) ? juce::File(path)
                                                              : juce::File::getCurrentWorkingDirectory().getChildFile(path));
    if (newMode == read || newMode == readAppend)
    {
        auto in = std::make_unique<juce::FileInputStream>(target);
        if (!target.existsAsFile() || in->failedToOpen())
            throw IOError("cannot open archive", path.toStdString());
        if (in->getTotalLength() < 0)
            throw IOError("cannot obtain archive size", path.toStdString());
        if (newMode == readAppend && !target.hasWriteAccess())
            throw IOError("cannot open archive", path.toStdString());
        const int declared = checkCentralDirectory(*in);
        auto zip = std::make_unique<juce::ZipFile>(in.release(), true);
        if (zip->getNumEntries() != declared)
            throw Exception("the archive directory is damaged", "zip");
        reader = std::move(zip);
    }
    else
    {
        juce::FileOutputStream probe(target);
        if (probe.failedToOpen())
            throw IOError("cannot open archive", path.toStdString());
    }
    file = target;
    mode = newMode;
}

void ZipArchive::close() noexcept
{
    if (mode >= readAppend)
        writeArchive();
    pending.clear();
    reader.reset();
    mode = closed;
}

bool ZipArchive::commit() noexcept
{
    const bool written = mode >= readAppend && writeArchive();
    pending.clear();
    reader.reset();
    mode = closed;
    return written;
}

bool ZipArchive::writeArchive() noexcept
{
    try
    {
        juce::ZipFile::Builder builder;
        if (reader != nullptr)
            for (int i = 0; i < reader->getNumEntries(); ++i)
                if (auto* stream = reader->createStreamForEntry(i))
                    builder.addEntry(stream, 9, reader->getEntry(i)->filename, forBuilder(reader->getEntry(i)->fileTime));
        for (const auto& p : pending)
        {
            if (p->source != juce::File())
                builder.addEntry(new juce::FileInputStream(p->source), p->level, p->name,
                                 forBuilder(p->source.getLastModificationTime()));
            else
                builder.addEntry(new juce::MemoryInputStream(p->data, false), p->level, p->name, forBuilder(p->time));
        }
        // Written aside: an append that fails half-way leaves the old archive as it was.
        juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
        {
            juce::FileOutputStream out(temporary.getFile());
            if (out.failedToOpen() || !builder.writeToStream(out, nullptr))
                return false;
            out.flush();
            if (out.getStatus().failed())
                return false;
        }
        reader.reset();
        return temporary.overwriteTargetFileWithTemporary();
    }
    catch (...)
    {
        return false;
    }
}

void ZipArchive::requireReadable() const
{
    if (mode != read && mode != readAppend)
        throw InvalidOperation();
}

void ZipArchive::requireWritable() const
{
    if (mode < readAppend)
        throw InvalidOperation();
}

int ZipArchive::getNumEntries() const
{
    requireReadable();
    return reader->getNumEntries();
}

std::vector<juce::String> ZipArchive::getEntryNames() const
{
    requireReadable();
    std::vector<juce::String> names;
    for (int i = 0; i < reader->getNumEntries(); ++i)
    {
        const auto* entry = reader->getEntry(i);
        if (entry == nullptr)
            throw Exception("cannot read entry " + std::to_string(i), "zip");
        names.push_back(entry->filename);
    }
    return names;
}

const juce::ZipFile::ZipEntry& ZipArchive::findEntry(const juce::String& entryName) const
{
    requireReadable();
    const auto* entry = reader->getEntry(entryName, false);
    if (entry == nullptr)
        throw Exception("file not found in the archive: " + entryName.toStdString(), "zip");
    return *entry;
}

juce::Time ZipArchive::copyEntry(const juce::ZipFile::ZipEntry& entry, juce::OutputStream& out, juce::int64 limit)
{
    if (entry.uncompressedSize < 0 || entry.uncompressedSize > limit)
        throw Exception("entry is too large: " + entry.filename.toStdString(), "zip");
    std::unique_ptr<juce::InputStream> in(reader->createStreamForEntry(entry));
    if (in == nullptr)
        throw Exception("cannot read entry: " + entry.filename.toStdString(), "zip");
    // The declared size is only a claim: stop at it, and count what really comes out.
    char buffer[65536];
    juce::int64 copied = 0;
    for (;;)
    {
        const auto wanted = int(std::min<juce::int64>(sizeof(buffer), entry.uncompressedSize - copied + 1));
        const int n = in->read(buffer, wanted);
        if (n <= 0)
            break;
        copied += n;
        if (copied > entry.uncompressedSize)
            throw Exception("entry is larger than it claims: " + entry.filename.toStdString(), "zip");
        if (!out.write(buffer, size_t(n)))
            throw Exception("cannot write entry: " + entry.filename.toStdString(), "zip");
    }
    if (copied != entry.uncompressedSize)
        throw Exception("entry is damaged: " + entry.filename.toStdString(), "zip");
    return entry.fileTime;
}

juce::Time ZipArchive::extract(const juce::String& entryName, std::ostream& out)
{
    const auto& entry = findEntry(entryName);
    StdOutput stream(out);
    return copyEntry(entry, stream, kMaxEntrySize);
}

void ZipArchive::extractToFile(const juce::String& entryName, const juce::File& destination)
{
    const auto& entry = findEntry(entryName);
    // Into a temporary beside it: a damaged entry never replaces a good file.
    juce::TemporaryFile temporary(destination, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (out.failedToOpen())
            throw IOError("cannot open file", destination.getFullPathName().toStdString());
        copyEntry(entry, out, kMaxEntrySize);
        out.flush();
        if (out.getStatus().failed())
            throw IOError("cannot write file", destination.getFullPathName().toStdString());
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        throw IOError("cannot open file", destination.getFullPathName().toStdString());
}

std::string ZipArchive::extractToString(const juce::String& entryName)
{
    const auto& entry = findEntry(entryName);
    juce::MemoryOutputStream out;
    copyEntry(entry, out, kMaxStringEntrySize);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

bool ZipArchive::isSafeEntryName(const juce::String& name)
{
    if (name.isEmpty() || name.length() > 1024 || name.startsWithChar('/') || name.startsWithChar('\\'))
        return false;
    if (name.length() >= 2 && juce::CharacterFunctions::isLetter(name[0]) && name[1] == ':')
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    juce::StringArray parts;
    parts.addTokens(name, "/\\", "");
    for (const auto& part : parts)
        if (part == "..")
            return false;
    return true;
}

juce::File ZipArchive::extractToFolder(const juce::String& entryName, const juce::File& folder)
{
    const auto& entry = findEntry(entryName);
    const auto path = entryName.replaceCharacter('\\', '/');
    if (!isSafeEntryName(entryName) || entry.isSymbolicLink)
        throw Exception("unsafe entry name: " + entryName.toStdString(), "zip");
    const auto target = folder.getChildFile(path);
    if (!target.isAChildOf(folder) || hasSymlinkBetween(folder, target))
        throw Exception("entry lies outside the destination: " + entryName.toStdString(), "zip");
    if (path.endsWithChar('/'))
    {
        if (!target.createDirectory())
            throw IOError("cannot create folder", target.getFullPathName().toStdString());
        return target;
    }
    if (!target.getParentDirectory().createDirectory() || hasSymlinkBetween(folder, target))
        throw IOError("cannot create folder", target.getParentDirectory().getFullPathName().toStdString());
    extractToFile(entryName, target);
    return target;
}

void ZipArchive::addEntry(const juce::String& entryName, std::istream& in, int compressionLevel,
                          juce::int64 modificationMs)
{
    requireWritable();
    const auto start = in.tellg();
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    if (!in || start < 0 || end < start)
        throw IOError("cannot obtain associated input sequence size", "istream");
    const auto size = juce::int64(end - start);
    if (size > kMaxEntrySize)
        throw InvalidParameter();
    in.seekg(start);
    auto p = std::make_unique<Pending>();
    p->name = entryName;
    p->level = juce::jlimit(0, 9, compressionLevel);
    p->time = juce::Time((modificationMs / 1000) * 1000); // zip stores seconds
    p->data.setSize(size_t(size));
    if (size > 0 && !in.read(static_cast<char*>(p->data.getData()), std::streamsize(size)))
        throw IOError("cannot read input sequence", "istream");
    pending.push_back(std::move(p));
}

void ZipArchive::addFile(const juce::String& entryName, const juce::File& source, int compressionLevel)
{
    requireWritable();
    juce::FileInputStream probe(source);
    if (!source.existsAsFile() || probe.failedToOpen())
        throw IOError("cannot open file", source.getFullPathName().toStdString());
    if (source.getSize() > kMaxEntrySize)
        throw InvalidParameter();
    auto p = std::make_unique<Pending>();
    p->name = entryName;
    p->level = juce::jlimit(0, 9, compressionLevel);
    p->source = source;
    pending.push_back(std::move(p));
}

void ZipArchive::addEntryFromString(const juce::String& entryName, const juce::String& contents, int compressionLevel)
{
    if (contents.isEmpty())
        throw InvalidParameter();
    requireWritable();
    auto p = std::make_unique<Pending>();
    p->name = entryName;
    p->level = juce::jlimit(0, 9, compressionLevel);
    p->time = juce::Time::getCurrentTime();
    p->data.append(contents.toRawUTF8(), contents.getNumBytesAsUTF8());
    pending.push_back(std::move(p));
}

std::unique_ptr<juce::ZipFile> openZipFile(const juce::File& file)
{
    auto in = std::make_unique<juce::FileInputStream>(file);
    if (in->failedToOpen())
        return nullptr;
    try
    {
        const int declared = checkCentralDirectory(*in);
        auto zip = std::make_unique<juce::ZipFile>(in.release(), true);
        return zip->getNumEntries() == declared ? std::move(zip) : nullptr;
    }
    catch (const Exception&)
    {
        return nullptr;
    }
}

juce::Result readFileFromZip(juce::ZipFile& zip, const juce::String& entryName, juce::MemoryBlock& destination)
{
    const int index = zip.getIndexOfFileName(entryName, true);
    if (index < 0)
        return juce::Result::fail("Failed to find file in the zip file");
    const auto* entry = zip.getEntry(index);
    if (entry->uncompressedSize > ZipArchive::kMaxStringEntrySize)
        return juce::Result::fail("File in the zip file is too large");
    std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(index));
    if (in == nullptr)
        return juce::Result::fail("Failed to open the zip file for reading");
    destination.reset();
    in->readIntoMemoryBlock(destination, ssize_t(entry->uncompressedSize + 1));
    if (juce::int64(destination.getSize()) != entry->uncompressedSize)
        return juce::Result::fail("File in the zip file is damaged");
    return juce::Result::ok();
}
} // namespace Tarq
