/*
 * Tests a folder by really writing to it, after giving the owner back the access bits that may be
 * missing. The restoring walk runs first, since the test would otherwise fail on a folder that can
 * be repaired.
 */
#include "foundation/FolderAccess.h"

#include <sys/stat.h>

namespace Tarq
{
namespace
{
void restoreOwnerAccess(const juce::File& f, int depth)
{
    struct stat info
    {
    };
    // lstat looks at a link itself, so links are skipped and their targets stay unchanged.
    if (lstat(f.getFullPathName().toRawUTF8(), &info) != 0 || S_ISLNK(info.st_mode)) return;
    const bool isDir = S_ISDIR(info.st_mode);
    const mode_t wanted = isDir ? S_IRWXU : (S_IRUSR | S_IWUSR);
    // Other bits are kept: a 0555 folder becomes 0755, which lets the listing below enter it.
    if ((info.st_mode & wanted) != wanted) chmod(f.getFullPathName().toRawUTF8(), (info.st_mode & 07777) | wanted);
    if (isDir && depth < 10)
        for (const auto& entry : juce::RangedDirectoryIterator(f, false, "*", juce::File::findFilesAndDirectories))
            restoreOwnerAccess(entry.getFile(), depth + 1);
}
} // namespace

bool checkUserFolderAccess(const juce::File& folder)
{
    if (!folder.isDirectory()) return false;
    restoreOwnerAccess(folder, 0);
    const auto testFile = folder.getNonexistentChildFile(".write_test", ".tmp", false);
    const bool fileOk = testFile.replaceWithText("test") && testFile.loadFileAsString() == "test";
    const bool fileGone = testFile.deleteFile();
    const auto testFolder = folder.getNonexistentChildFile(".write_test_folder", {}, false);
    const bool folderOk = testFolder.createDirectory().wasOk() && testFolder.isDirectory();
    const bool folderGone = testFolder.deleteRecursively();
    return fileOk && fileGone && folderOk && folderGone;
}
} // namespace Tarq
