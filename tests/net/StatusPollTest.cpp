/*
 * Checks which single notification the status poll chooses and how the host application is
 * recognised. Most poll tests fill a StatusPollInputs whose callbacks stand in for the file system
 * and the installation, then call decideStatusNotification() with a StatusPollState and an
 * out-of-date flag. Those two carry the memory between calls: what has been reported is not
 * reported again, so tests about repetition keep them across polls while single-case tests start
 * afresh. The remaining tests use a real processor, real folder permissions or plain executable
 * paths.
 */
#include "engine/OrvelAudioProcessor.h"
#include "engine/ProcessorStatusPoll.h"
#include "foundation/FolderAccess.h"
#include "net/HostApplication.h"
#include "net/StatusPoll.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Tarq
{
namespace
{
// A clean installation: writable folder, no update, library present, preset loaded cleanly, same version.
StatusPollInputs cleanInputs()
{
    StatusPollInputs in;
    in.sharedFolder = juce::File("/shared/Tarq");
    in.folderAccessOk = [] { return true; };
    in.updateReminderDue = [] { return false; };
    in.pluginOutOfDate = [] { return false; };
    in.presetName = "Glass Pad";
    // Knows one pack only; the empty string for any other folder is what leads to the
    // "unknown_expansion" message below.
    in.packNameForSampleFolder = [](const juce::String& folder)
    { return folder == "XP Strings" ? juce::String("Strings Pack") : juce::String(); };
    return in;
}

// Starts with fresh memory on each call, so no table case can be silenced by what an earlier one
// reported.
StatusNotification poll(const StatusPollInputs& in)
{
    StatusPollState state;
    bool outOfDate = false;
    return decideStatusNotification(in, state, outOfDate);
}

TEST(StatusPollTest, CleanInstallationShowsNothing)
{
    const auto n = poll(cleanInputs());
    EXPECT_EQ(n.kind, 0);
    EXPECT_TRUE(n.key.isEmpty());
    EXPECT_TRUE(n.values.empty());
}

TEST(StatusPollTest, PresetLoadProblemsPickTheirMessage)
{
    // One row per message. `values` lists only the placeholders worth checking; a notification may
    // carry more without failing.
    struct Case
    {
        const char* name;
        std::function<void(StatusPollInputs&)> setUp;
        const char* key;
        std::vector<std::pair<const char*, const char*>> values;
    };
    const Case cases[] = {
        {"known pack missing",
         [](auto& in)
         {
             // Status 4 with a known folder: "XP Strings/Violin/Long" splits at the first slash,
             // the folder becomes "Strings Pack" through the callback and the remainder
             // "Violin/Long" names the sample.
             in.loadStatus[3] = 4;
             in.samplePaths[3] = "XP Strings/Violin/Long";
         },
         "missing_expansion",
         {{"exp", "Strings Pack"}, {"smp", "Violin/Long"}, {"name", "Glass Pad"}}},
        {"user sample missing",
         [](auto& in)
         {
             // The same status 4, but the "User Samples" folder gets its own message instead of a
             // pack lookup.
             in.loadStatus[3] = 4;
             in.samplePaths[3] = "User Samples/My Kick";
         },
         "missing_usersample",
         {{"exp", "User Samples"}, {"smp", "My Kick"}}},
        {"third-party pack missing",
         [](auto& in)
         {
             // "Other" has no pack name, so the folder name itself is shown as the expansion.
             in.loadStatus[0] = 4;
             in.samplePaths[0] = "Other/S";
         },
         "unknown_expansion",
         {{"exp", "Other"}}},
        {"minor future version",
         [](auto& in)
         {
             in.futureFormat = true;
             // The version holds one byte per part: 0x050300 reads as 5.3.0. Its major number
             // equals that of the running 5.2.18, which selects the minor-version message.
             in.requiredVersion = 0x050300;
         },
         "future_format_ver_min",
         {{"ver", "5.3.0"}, {"cur", "5.2.18"}}},
        {"major future version",
         [](auto& in)
         {
             in.futureFormat = true;
             // 0x060000 is 6.0.0, a higher major number than the running 5, so the message also
             // names both major versions.
             in.requiredVersion = 0x060000;
         },
         "future_format_ver_maj",
         {{"ver", "6.0.0"}, {"majorVer", "5"}, {"mostRecent", "6"}}},
        {"future without version", [](auto& in) { in.futureFormat = true; }, "future_format", {}},
        {"update needed wins over corrupt file",
         [](auto& in)
         {
             // The corrupt file sits in the lower slot, yet status 2 in slot 2 decides: the kind
             // of problem ranks before the slot order.
             in.loadStatus[1] = 6;
             in.loadStatus[2] = 2;
         },
         "update_needed",
         {}},
        {"out of memory", [](auto& in) { in.loadStatus[5] = 3; }, "out_of_memory", {}},
        {"file missing without pack", [](auto& in) { in.loadStatus[5] = 5; }, "file_missing", {}},
        // A missing sample: its home picks the remedy, the slot that fails names it.
        {"user sample missing from User Samples",
         [](auto& in)
         {
             // Slot 9 has a path but no failure. Expecting "My Kick" shows that the text comes
             // from the failing slot 5 and not from another filled one.
             in.loadStatus[5] = 5;
             in.samplePaths[5] = "User Samples/My Kick";
             in.samplePaths[9] = "XP Strings/Violin";
         },
         "missing_usersample",
         {{"smp", "My Kick"}}},
        {"sample missing from a library pack",
         [](auto& in)
         {
             // The mirror of the case above: now the failing slot lies in a library pack and the
             // healthy one in User Samples, so the remedy must be the pack's.
             in.loadStatus[5] = 5;
             in.samplePaths[5] = "XP Strings/x";
             in.samplePaths[9] = "User Samples/My Kick";
         },
         "file_missing_exp",
         {{"exp", "Strings Pack"}, {"smp", "x"}}},
        {"damaged user sample",
         [](auto& in)
         {
             // A high slot number, so a scan that stopped early would miss the damage.
             in.loadStatus[63] = 6;
             in.samplePaths[63] = "User Samples/My Kick";
         },
         "file_corrupt",
         {{"smp", "My Kick"}}},
        {"old format", [](auto& in) { in.oldFormat = true; }, "hw_encrypted", {}},
        {"old format with server text",
         [](auto& in)
         {
             in.oldFormat = true;
             // A server text switches the key to the variant with a placeholder and is passed on
             // unchanged.
             in.serverMessage = "Convert it first";
         },
         "hw_encrypted_server",
         {{"server_message", "Convert it first"}}},
        {"corrupted", [](auto& in) { in.corrupted = true; }, "corrupted", {}},
    };
    for (const auto& c : cases)
    {
        auto in = cleanInputs();
        // Set before `setUp`, so that a row could still override it.
        in.busyLoading = true;
        c.setUp(in);
        const auto n = poll(in);
        EXPECT_EQ(n.key, c.key) << c.name;
        EXPECT_EQ(n.kind, 1) << c.name;
        for (const auto& [k, v] : c.values)
            EXPECT_EQ(n.values.count(k) ? n.values.at(k) : juce::String("<none>"), v) << c.name << " " << k;
    }
}

// Walks one instance through successive polls with several rules due at once. Each poll yields one
// notification, and the call counters show how far down the rules it went.
TEST(StatusPollTest, InstallationRulesComeFirstAndReportOnce)
{
    StatusPollState state;
    bool outOfDate = false;
    int folderChecks = 0, reminderChecks = 0;
    auto in = cleanInputs();
    // The comma expression counts the call and then reports failure each time.
    in.folderAccessOk = [&] { return ++folderChecks, false; };
    // Due on the first call only, so the third poll can get past this rule to the out-of-date one.
    in.updateReminderDue = [&] { return ++reminderChecks == 1; };
    in.announcedVersion = "5.3.0";
    in.hostName = "Reaper";
    in.pluginOutOfDate = [] { return true; };

    auto n = decideStatusNotification(in, state, outOfDate);
    EXPECT_EQ(n.key, "user_folder_access");
    EXPECT_EQ(n.values["file"], "/shared/Tarq");
    // The folder rule ended the first poll, so the reminder was not even asked.
    EXPECT_EQ(reminderChecks, 0);
    n = decideStatusNotification(in, state, outOfDate);
    EXPECT_EQ(n.key, "update_available");
    EXPECT_EQ(n.values["version"], "5.3.0");
    EXPECT_EQ(n.values["host"], "Reaper");
    // Still 1 after two polls: a reported folder problem is remembered in `state` and the check is
    // not repeated.
    EXPECT_EQ(folderChecks, 1);
    n = decideStatusNotification(in, state, outOfDate);
    EXPECT_EQ(n.key, "plugin_out_of_date");
    EXPECT_EQ(n.kind, 2);
    // Never again in this process, also for another instance.
    StatusPollState other;
    // Without this the second instance would report its own folder problem, and the shared
    // out-of-date flag would go untested.
    other.folderAccessReported = true;
    EXPECT_EQ(decideStatusNotification(in, state, outOfDate).kind, 0);
    EXPECT_EQ(decideStatusNotification(in, other, outOfDate).kind, 0);

    // With the earlier rules used up, the missing library is next in line.
    in.libraryMissing = true;
    EXPECT_EQ(decideStatusNotification(in, state, outOfDate).key, "no_lib");
}

TEST(StatusPollTest, AMissingLibraryIsSaidOnceAndNeverHidesALoadProblem)
{
    bool outOfDate = false;
    auto clean = cleanInputs();
    clean.libraryMissing = true;
    // Copied after `libraryMissing` was set, so both problems are present at once in `broken`.
    auto broken = clean;
    broken.busyLoading = true;
    broken.loadStatus[1] = 5;
    broken.samplePaths[1] = "User Samples/Kick";

    StatusPollState state;
    EXPECT_EQ(decideStatusNotification(clean, state, outOfDate).key, "no_lib");
    EXPECT_EQ(decideStatusNotification(clean, state, outOfDate).kind, 0) << "once per instance";
    const auto problem = decideStatusNotification(broken, state, outOfDate);
    EXPECT_EQ(problem.key, "missing_usersample");
    EXPECT_EQ(problem.values.at("smp"), "Kick");

    // A first poll that finds a load problem reports it; the library waits for a sound that loaded.
    StatusPollState other;
    EXPECT_EQ(decideStatusNotification(broken, other, outOfDate).key, "missing_usersample");
    EXPECT_EQ(decideStatusNotification(clean, other, outOfDate).key, "no_lib");
    EXPECT_EQ(decideStatusNotification(clean, other, outOfDate).kind, 0);
}

TEST(StatusPollTest, UnmatchedLoadProblemKeepsThePendingNotification)
{
    StatusPollState state;
    // Seeds an earlier notification. A poll that finds loading busy but matches no message must
    // hand this one back rather than clear it.
    state.pending.key = "corrupted";
    state.pending.kind = 1;
    bool outOfDate = false;
    auto in = cleanInputs();
    in.busyLoading = true; // busy, but no case applies (a slot still loading)
    in.loadStatus[0] = 1;
    EXPECT_EQ(decideStatusNotification(in, state, outOfDate).key, "corrupted");
}

TEST(StatusPollTest, ProcessorPollOfAFreshInstanceIsQuiet)
{
    // Declared first, so the scoped home is in place before the processor is created and outlives
    // it.
    test::ScopedHome home("status-poll");
    // Rules that speak once per process may have been used up by earlier tests; the reset makes
    // the result independent of test order.
    resetStatusPollProcessFlags();
    JsonFile::takeKeptFiles(); // what tests before this one in the process kept aside
    // The folder has to exist: checkUserFolderAccess() returns false for a missing one, as the
    // next test shows.
    Paths::sharedDocumentsFolder().getChildFile("Tarq").createDirectory();
    auto processor = std::make_unique<OrvelAudioProcessor>();
    const auto n = pollStatusNotification(*processor);
    // Without a content library the library rule speaks; otherwise nothing.
    EXPECT_TRUE(n.key.isEmpty() || n.key == "no_lib") << n.key;
    EXPECT_EQ(processor->getStatusPollState().pending.key, n.key);
}

TEST(StatusPollTest, FolderAccessRestoresOwnerRightsOnly)
{
    auto folder = test::scratchFolder("folder-access");
    auto inner = folder.getChildFile("inner");
    inner.createDirectory();
    // 0500 lets the owner read and enter but not write. Both levels get it, so the repair has to
    // reach subfolders too.
    chmod(inner.getFullPathName().toRawUTF8(), 0500);
    chmod(folder.getFullPathName().toRawUTF8(), 0500);
    EXPECT_TRUE(checkUserFolderAccess(folder));
    struct stat info
    {
    };
    stat(folder.getFullPathName().toRawUTF8(), &info);
    // The mask drops the file type bits. Exactly 0700 is expected: the owner regains writing,
    // while group and others gain nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    stat(inner.getFullPathName().toRawUTF8(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Only "inner" may remain; a probe file left behind by the check would make this 2.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_FALSE(checkUserFolderAccess(folder.getChildFile("missing")));
}

TEST(HostApplicationTest, ExecutablesNameTheirHost)
{
    struct Case
    {
        const char* path;
        int code;
        const char* name;
    };
    // Edition words, version numbers and letter case in the path must not matter, and two
    // executables may share a code, as both 47 rows do. Code 0 means not recognised; the name then
    // comes from the file, "myhost.bin" giving "myhost".
    for (const auto& c :
         {Case{"/Applications/Ableton Live 11 Suite.app/Contents/MacOS/Live", 1, "Ableton Live"},
          Case{"/Applications/Logic Pro X.app/Contents/MacOS/Logic Pro X", 9, "Apple Logic"},
          Case{"/Applications/MainStage 3.app/Contents/MacOS/MainStage 3", 10, "Apple MainStage"},
          Case{"/usr/bin/Tracktion", 47, "Tracktion Waveform"}, Case{"/opt/Waveform 12", 47, "Tracktion Waveform"},
          Case{"/usr/bin/REAPER", 34, "Reaper"}, Case{"/opt/Studio One 6/bin/studioone", 46, "PreSonus Studio One"},
          Case{"/usr/local/bin/myhost.bin", 0, "myhost"}})
    {
        const juce::File exe(c.path);
        EXPECT_EQ(detectHostApplication(exe), c.code) << c.path;
        EXPECT_EQ(getHostApplicationName(c.code, exe), c.name) << c.path;
    }
    for (int code = 1; code <= 49; ++code)
        EXPECT_TRUE(getHostApplicationName(code, juce::File("/x/y")).isNotEmpty()) << code;
    // 50 lies just past the named codes 1 to 49, so it falls back to the file name without its
    // extension.
    EXPECT_EQ(getHostApplicationName(50, juce::File("/x/host.exe")), "host");
}

TEST(HostApplicationTest, VersionComesFromTheEnclosingBundle)
{
    const juce::File exe("/Applications/Host.app/Contents/MacOS/Host");
    // Gives 11.3.4 for the bundle alone and 9.9 for any other file. Getting 11.3.4 therefore
    // proves the climb from the executable through MacOS and Contents to Host.app.
    const auto versionOf = [](const juce::File& f)
    { return f.getFileName() == "Host.app" ? juce::String("11.3.4") : juce::String("9.9"); };
    const auto isBundle = [](const juce::File& f) { return f.hasFileExtension("app"); };
    EXPECT_EQ(getHostVersionString(exe, versionOf, isBundle), "11.3.4");
    EXPECT_EQ(getHostVersionString(juce::File("/usr/bin/host"), versionOf, isBundle), "9.9");
    EXPECT_EQ(getMajorVersion("11.3.4"), 11);
    EXPECT_EQ(getMajorVersion(""), 0);
}
} // namespace
} // namespace Tarq
