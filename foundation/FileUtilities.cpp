/*
 * Wraps the system calls behind file handling: permission tests and changes, folder creation,
 * volume probing, formatted paths and copying, plus helpers for aligned memory, sleeping and MIDI
 * status bytes. The functions share no state, so calls need no order, except that a block from
 * alignedMalloc has to go back through alignedFree. Failures are reported as false, zero or null
 * where there is a result. isWritableFolder builds on getAccessFlags, and grantFullPermissions on
 * hasFullPermissions.
 */
#include "foundation/FileUtilities.h"
#include "foundation/Paths.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarq
{
namespace
{
constexpr mode_t kFolderMask = 0777;
constexpr mode_t kFileMask = 0666;
constexpr mode_t kMkdirMode = 07777;

// A path that is not an existing file, a missing one included, gets the folder mask, which also
// asks for the search bits.
mode_t requiredMask(const juce::File& path)
{
    return path.existsAsFile() ? kFileMask : kFolderMask;
}

// Backslashes become slashes after formatting, so those inside the arguments are converted too.
// Text beyond 1023 characters is cut off by the buffer.
std::string formatPath(const char* format, va_list args)
{
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    std::string path(buffer);
    for (auto& c : path)
        if (c == '\\')
            c = '/';
    return path;
}
} // namespace

std::int32_t getAccessFlags(const juce::File& path)
{
    const auto p = path.getFullPathName().toStdString();
    if (::access(p.c_str(), F_OK) != 0)
        return 0;
    // The 8 stands for existence alone, so a path without any access still differs from a missing
    // one. A readable, writable and searchable folder gives 8 + 1 + 2 + 4 = 15.
    std::int32_t flags = 8;
    if (::access(p.c_str(), X_OK) == 0)
        flags += 1;
    if (::access(p.c_str(), W_OK) == 0)
        flags += 2;
    if (::access(p.c_str(), R_OK) == 0)
        flags += 4;
    return flags;
}

bool hasFullPermissions(const juce::File& path)
{
    struct stat st {};
    if (::stat(path.getFullPathName().toRawUTF8(), &st) != 0)
        return false;
    const mode_t mask = requiredMask(path);
    // Comparing with the mask itself demands the bits of owner, group and others together: a file
    // with 0644 fails against 0666.
    return (st.st_mode & mask) == mask;
}

void grantFullPermissions(const juce::File& path, bool recursive, std::int32_t depth)
{
    const auto p = path.getFullPathName().toStdString();
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !hasFullPermissions(path))
    {
        // The missing bits are added to the present mode, so special bits survive: a 0755 folder
        // becomes 0777 and a 0644 file 0666. This comes before the listing below, which needs the
        // folder to be readable.
        if (::stat(p.c_str(), &st) == 0)
            ::chmod(p.c_str(), st.st_mode | (S_ISDIR(st.st_mode) ? kFolderMask : kFileMask));
    }
    // Depth counts the levels still to enter: with 1 the direct entries are changed but their
    // contents are not. Stopping at symbolic links keeps the walk from leaving the tree or running
    // in a circle.
    if (!path.isDirectory() || !recursive || depth < 1 || path.isSymbolicLink())
        return;
    for (const auto& entry : juce::RangedDirectoryIterator(path, false, "*", juce::File::findFilesAndDirectories))
        grantFullPermissions(entry.getFile(), true, depth - 1);
}

bool isRegularFile(const juce::File& file)
{
    // The type is read with stat, without opening the file, because opening a pipe could block
    // until a writer appears.
    struct stat info {};
    return file.getFullPathName().isNotEmpty() && ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

bool isModifiedAfter(const juce::File& file, const juce::File& other)
{
    struct stat a {}, b {};
    if (file.getFullPathName().isEmpty() || other.getFullPathName().isEmpty() ||
        ::stat(file.getFullPathName().toRawUTF8(), &a) != 0 || ::stat(other.getFullPathName().toRawUTF8(), &b) != 0)
        return false;
#if defined(__APPLE__)
    const auto& ta = a.st_mtimespec;
    const auto& tb = b.st_mtimespec;
#else
    const auto& ta = a.st_mtim;
    const auto& tb = b.st_mtim;
#endif
    // Nanoseconds decide only when the seconds are equal. Two identical times give false, so a
    // file does not count as newer than itself.
    return ta.tv_sec != tb.tv_sec ? ta.tv_sec > tb.tv_sec : ta.tv_nsec > tb.tv_nsec;
}

bool isWritableFolder(const juce::File& folder)
{
    // 15 means that all four access flags are set. The cheap tests come first, so that nothing is
    // written to a folder that already fails them.
    if (!folder.isDirectory() || !folder.hasWriteAccess() || getAccessFlags(folder) != 15)
        return false;
    const juce::String n(juce::Random::getSystemRandom().nextInt());
    const auto testFile = folder.getChildFile("fileTest" + n);
    const auto testFolder = folder.getChildFile("folderTest" + n);
    // The steps run unconditionally and are judged together at the end, so the removal is
    // attempted even when the step before it failed.
    const bool wrote = testFile.replaceWithText("test" + n);
    const bool deleted = testFile.deleteFile();
    const bool created = testFolder.createDirectory().wasOk();
    const bool removed = testFolder.deleteRecursively(false);
    return wrote && deleted && created && removed;
}

bool createFolder(const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    if (folder.isDirectory())
        return true;
    // Parents are made first, because mkdir creates a single level. The recursion ends at the
    // first existing folder, or at the root, which is its own parent.
    const auto parent = folder.getParentDirectory();
    if (parent != folder && !createFolder(parent))
        return false;
    // A mkdir that finds the folder made meanwhile fails with EEXIST: the folder is there all the same.
    return ::mkdir(folder.getFullPathName().toRawUTF8(), kFolderMask) == 0 || folder.isDirectory();
}

bool prepareSharedFolder()
{
    // The content folder here is the user's own (see Paths): opening it to every user of the machine, as a
    // machine-wide shared folder needs, would only let others write into it. It is created and tested.
    const auto folder = Paths::sharedDocumentsFolder().getChildFile("Tarq");
    // The result can be ignored, since isWritableFolder returns false when the folder is not
    // there.
    folder.createDirectory();
    return isWritableFolder(folder);
}

bool isVolumeAvailable(const juce::File& path)
{
    // Removable volumes are mounted at /media/<user>/<name>, /run/media/<user>/<name> or /mnt/<name>
    // (and /Volumes/<name> on other systems); any other path lies on the volume of its top folder.
    juce::StringArray parts;
    parts.addTokens(path.getFullPathName(), "/", "");
    parts.removeEmptyStrings();
    if (parts.isEmpty())
        return true;
    // The depth is the number of leading parts that name the volume: /run/media/u/disk/a has depth
    // 4 and is tested as /run/media/u/disk, /mnt/disk/a has depth 2, and /home/u/a is tested as
    // /home.
    int rootDepth = 1;
    if (parts[0] == "media" || (parts[0] == "run" && parts[1] == "media"))
        rootDepth = parts[0] == "run" ? 4 : 3;
    else if (parts[0] == "mnt" || parts[0] == "Volumes")
        rootDepth = 2;
    // A path that stops above the mount point, such as /media alone, names no volume and needs
    // only to be a folder.
    if (parts.size() < rootDepth)
        return juce::File("/" + parts.joinIntoString("/")).isDirectory();
    parts.removeRange(rootDepth, parts.size());
    const auto root = "/" + parts.joinIntoString("/");
    struct stat rootStat {}, parentStat {};
    if (::stat(root.toRawUTF8(), &rootStat) != 0 || !S_ISDIR(rootStat.st_mode))
        return false;
    if (rootDepth == 1)
        return true;
    // An empty mount-point folder left behind is not a mounted volume.
    const auto parent = juce::File(root).getParentDirectory().getFullPathName();
    // A mounted file system has a device number different from that of the folder holding its
    // mount point; equal numbers mean nothing is mounted there.
    return ::stat(parent.toRawUTF8(), &parentStat) == 0 && parentStat.st_dev != rootStat.st_dev;
}

bool isCaseSensitiveVolume(const juce::File& path)
{
    // Linux has no volume query for this: probe the folder with a name that differs only in case.
    auto folder = path.isDirectory() ? path : path.getParentDirectory();
    // A path that does not exist yet is judged by its nearest existing ancestor, where it would be
    // created.
    while (!folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    if (!folder.isDirectory())
        return false;
    const auto probe = folder.getNonexistentChildFile(".orvelCaseProbe", ".tmp", false);
    if (!probe.create().wasOk())
        return true; // read-only: Linux file systems are case-sensitive as a rule
    const auto upper = folder.getChildFile(probe.getFileName().toUpperCase());
    // If the upper-case name finds the probe, the volume ignores case. The check has to come
    // before the probe is deleted.
    const bool sensitive = !upper.exists();
    probe.deleteFile();
    return sensitive;
}

bool makeDirectoryFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const auto path = formatPath(format, args);
    va_end(args);
    // An existing folder counts as false here, since mkdir then fails; true means that this call
    // created it. The process umask still limits the mode.
    return ::mkdir(path.c_str(), kMkdirMode) == 0;
}

void makeDirectoriesFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    auto path = formatPath(format, args);
    va_end(args);
    if (path.empty())
        return;
    // Each prefix that ends before a slash is created in turn: for "a/b/c" the loop makes "a" and
    // "a/b", and the call after it makes the whole path. Starting at 1 skips a leading slash; a
    // slash after a colon and the first of two adjacent slashes are skipped too. Results are
    // ignored, because parents that already exist make mkdir fail.
    for (std::size_t p = 1; p < path.size(); ++p)
    {
        if (path[p] != '/' || path[p - 1] == ':' || (p + 1 < path.size() && path[p + 1] == '/'))
            continue;
        ::mkdir(path.substr(0, p).c_str(), kMkdirMode);
    }
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    ::mkdir(path.c_str(), kMkdirMode);
}

bool removeFileFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const auto path = formatPath(format, args);
    va_end(args);
    // On POSIX systems remove also deletes an empty folder.
    return std::remove(path.c_str()) == 0;
}

bool renameFile(const char* oldPath, const char* newPath)
{
    // An existing file at the new path is replaced, and a move to another file system fails.
    return std::rename(oldPath, newPath) == 0;
}

void* alignedMalloc(std::size_t size, std::uint32_t alignment) noexcept
{
    // The mask used below works only for powers of two, so zero and other values are refused.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    auto* raw = static_cast<char*>(std::malloc(size + alignment + 8));
    if (raw == nullptr)
        return nullptr;
    // Rounding down from raw + alignment + 8 leaves at least 9 bytes before the block, room for
    // the 8 in which alignedFree finds the pointer to release. With raw 0x1010 and alignment 64,
    // 0x1058 rounds down to 0x1040 and the pointer is stored at 0x1038.
    const auto address = (reinterpret_cast<std::uintptr_t>(raw) + alignment + 8) & ~std::uintptr_t(alignment - 1);
    auto* block = reinterpret_cast<char*>(address);
    std::memcpy(block - 8, &raw, sizeof(raw));
    return block;
}

void alignedFree(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    char* raw = nullptr;
    std::memcpy(&raw, static_cast<char*>(pointer) - 8, sizeof(raw));
    std::free(raw);
}

void sleepMilliseconds(std::int32_t ms) noexcept
{
    if (ms <= 0)
        return;
    // 1500 ms becomes 1 s and 500000000 ns; the nanosecond field has to stay below one second.
    timespec request{ms / 1000, long(ms % 1000) * 1000000L};
    timespec remaining{};
    // A signal ends nanosleep early with the rest in remaining, so sleeping goes on with that rest
    // instead of starting over.
    while (::nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

bool isMidiChannel(std::int32_t status, std::int32_t channel) noexcept
{
    // The low four bits of a status byte hold the channel counted from 0: 0x93 matches channel 3.
    return (status & 0x0F) == channel;
}
bool isHiddenOrTemporary(const juce::File& file, const juce::File& root)
{
    const auto name = file.getFileName();
    if (name.startsWithChar('.') || name.endsWithChar('~'))
        return true;
    if (root == juce::File() || !file.isAChildOf(root))
        return false;
    // The root's own name is not tested, so content under a hidden root such as /x/.data still
    // shows, while /x/.data/.old/a does not.
    for (auto folder = file.getParentDirectory(); folder != root && folder.isAChildOf(root);
         folder = folder.getParentDirectory())
        if (folder.getFileName().startsWithChar('.'))
            return true;
    return false;
}

bool copyFileInSteps(const juce::File& from, const juce::File& to, const std::function<bool()>& shouldStop)
{
    constexpr int kPiece = 1 << 20;
    juce::FileInputStream in(from);
    if (!in.openedOk()) return false;
    // Its destructor deletes the temporary, which cleans up on each early return below.
    juce::TemporaryFile temporary(to, juce::TemporaryFile::useHiddenFile);
    {
        // The inner block closes the stream before the temporary replaces the target.
        juce::FileOutputStream out(temporary.getFile(), kPiece);
        if (!out.openedOk()) return false;
        juce::HeapBlock<char> piece(kPiece);
        for (;;)
        {
            if (shouldStop && shouldStop()) return false;
            const int n = in.read(piece, kPiece);
            if (n < 0) return false;
            if (n == 0) break;
            if (!out.write(piece, size_t(n))) return false;
        }
        out.flush();
        // The stream buffers its writes, so a full disk may show up only after the flush.
        if (out.getStatus().failed()) return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace Tarq
