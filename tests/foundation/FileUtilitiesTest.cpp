/*
 * Checks the folder locations and the small file, memory, timing and MIDI helpers against the real
 * file system. The file tests work in named folders below the cache folder, which the first test
 * requires to lie under the home override. Some checks set POSIX modes directly and then ask the
 * helpers what they see, so results depend on the user running them and on the volume that holds
 * the cache folder.
 */
#include "foundation/FileUtilities.h"
#include "foundation/Paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tarq;

namespace
{
// Returns an empty folder, wiping what an earlier run left. Two tests using the same name would
// delete each other's files, so each caller passes its own.
juce::File scratch(const char* name)
{
    auto f = Paths::cacheFolder().getChildFile("tests").getChildFile(name);
    f.deleteRecursively();
    f.createDirectory();
    return f;
}
} // namespace

TEST(Paths, EverythingLivesUnderOrvelHome)
{
    const auto home = Paths::homeOverride();
    // A fatal check, because the loop below compares against home and means nothing if it is
    // unset.
    ASSERT_NE(home, juce::File()) << "tests run with ORVEL_HOME set";
    for (const auto& f : {Paths::sharedDocumentsFolder(), Paths::applicationDataFolder(), Paths::cacheFolder(),
                          Paths::logFolder(), Paths::contentRootFolder()})
        EXPECT_TRUE(f.isAChildOf(home)) << f.getFullPathName();
    EXPECT_EQ(Paths::contentRootFolder().getFileName(), "orvel");
}

TEST(FileUtilities, AccessFlagsAndWriteTest)
{
    const auto dir = scratch("access");
    EXPECT_EQ(getAccessFlags(dir.getChildFile("missing")), 0);
    EXPECT_EQ(getAccessFlags(dir), 15);
    EXPECT_TRUE(isWritableFolder(dir));
    // The write test must leave nothing behind in the folder it probed.
    EXPECT_EQ(dir.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    if (::geteuid() != 0) // root may write anywhere
    {
        ::chmod(dir.getFullPathName().toRawUTF8(), 0555);
        // This check is non-fatal, so the line that restores mode 0755 runs even when it fails.
        EXPECT_FALSE(isWritableFolder(dir));
        ::chmod(dir.getFullPathName().toRawUTF8(), 0755);
    }
    EXPECT_FALSE(isWritableFolder(dir.getChildFile("missing")));
}

TEST(FileUtilities, PermissionsGrantAndSharedFolder)
{
    const auto dir = scratch("perm");
    const auto file = dir.getChildFile("a.txt");
    file.replaceWithText("x");
    ::chmod(file.getFullPathName().toRawUTF8(), 0600);
    EXPECT_FALSE(hasFullPermissions(file));
    // The grant starts at the folder but must reach the file inside it, which was cut down to mode
    // 0600 above.
    grantFullPermissions(dir, true, 2);
    EXPECT_TRUE(hasFullPermissions(file));
    EXPECT_TRUE(hasFullPermissions(dir));
    EXPECT_TRUE(prepareSharedFolder());
    const auto shared = Paths::sharedDocumentsFolder().getChildFile("Tarq");
    EXPECT_TRUE(shared.isDirectory());
    struct stat st {};
    ASSERT_EQ(::stat(shared.getFullPathName().toRawUTF8(), &st), 0);
    // 0002 is the write bit for users who are neither the owner nor in the group.
    EXPECT_EQ(st.st_mode & 0002, 0u) << "the user's content folder is never made world-writable";
}

TEST(FileUtilities, FormattedPathsTakeNamesAsArgumentsOnly)
{
    const auto dir = scratch("formatted");
    const auto root = dir.getFullPathName().toStdString();
    makeDirectoriesFormatted("%s/a/b/", root.c_str());
    EXPECT_TRUE(dir.getChildFile("a/b").isDirectory());
    // The call above already made "a" on the way to "a/b", and creating an existing folder reports
    // false.
    EXPECT_FALSE(makeDirectoryFormatted("%s/a", root.c_str()));
    // A user's name with format characters stays literal as an argument.
    const std::string odd = root + "/100%s %n";
    EXPECT_TRUE(makeDirectoryFormatted("%s", odd.c_str()));
    EXPECT_TRUE(juce::File(odd).isDirectory());
    // The format turns %% into a single % and the backslash counts as a folder separator, so
    // "p%%d\q" ends up as the folder q inside "p%d".
    makeDirectoriesFormatted("%s/p%%d\\q", root.c_str());
    EXPECT_TRUE(dir.getChildFile("p%d/q").isDirectory());
    // The target is an empty folder, so removal is not limited to plain files; renameFile below
    // likewise moves a folder.
    EXPECT_TRUE(removeFileFormatted("%s/p%%d/q", root.c_str()));
    EXPECT_FALSE(dir.getChildFile("p%d/q").exists());
    const auto from = root + "/a/b", to = root + "/a/c";
    EXPECT_TRUE(renameFile(from.c_str(), to.c_str()));
}

TEST(FileUtilities, AlignedAllocationSleepAndMidiChannel)
{
    void* p = alignedMalloc(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    std::memset(p, 0xAB, 100);
    alignedFree(p);
    // An alignment must be a power of two; 3 is not, and the result is null rather than a
    // misaligned block.
    EXPECT_EQ(alignedMalloc(100, 3), nullptr);
    alignedFree(nullptr);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    sleepMilliseconds(20);
    // The bound of 19 leaves one millisecond of slack for timer rounding.
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - start, 19.0);
    // The low four bits of a status byte hold the channel, counted from zero: 0x93 & 0x0F is 3.
    EXPECT_TRUE(isMidiChannel(0x93, 3));
    EXPECT_FALSE(isMidiChannel(0x93, 4));
}

TEST(FileUtilities, VolumeQueries)
{
    // The test does not create this path; what counts is the volume it would lie on.
    EXPECT_TRUE(isVolumeAvailable(juce::File("/tmp/some/where")));
    EXPECT_FALSE(isVolumeAvailable(juce::File("/Volumes/NotMounted/Presets/A")));
    // This holds only where the cache folder is on a case-sensitive file system.
    EXPECT_TRUE(isCaseSensitiveVolume(scratch("case")));
}
