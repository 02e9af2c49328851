/*
 * Exercises the process-wide logger: line format, rotation of old files, file output, queueing
 * from realtime threads, listeners and the support report. Logging::getInstance() is shared by all
 * these tests and keeps its entries in memory, so tests mark their messages with unique text and
 * stop file logging when they end. Setting a log folder starts a new file there and rotates the
 * earlier ones in the same call. Entries from a realtime thread arrive later, so tests that need
 * them run the message loop until they show up.
 */
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/platform/FileLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <thread>

namespace
{
using Tarq::Logging;
using Tarq::LogLevel;

// A folder of its own under ORVEL_HOME: other tests may log into the shared log folder meanwhile.
juce::File scratchFolder(const juce::String& name)
{
    // The milliseconds in the name give a repeated run a folder of its own, so files left by the
    // last run cannot upset the counts.
    const auto folder = Tarq::Paths::homeOverride()
                            .getChildFile("logging-tests")
                            .getChildFile(name + "-" + juce::String(juce::Time::currentTimeMillis()));
    folder.createDirectory();
    return folder;
}

// Stops file logging when a test ends, whatever it did.
struct FileLoggingGuard
{
    // An empty folder turns file output off. The destructor also runs when a failed ASSERT leaves
    // the test early; without it the shared logger would go on writing into this test's folder.
    ~FileLoggingGuard() { Logging::getInstance()->setLogDirectory({}); }
};

// Starts a log file in a scratch folder and returns it.
juce::File startScratchLog(const juce::String& name)
{
    Logging::getInstance()->setLogDirectory(scratchFolder(name));
    return Logging::getInstance()->getCurrentLogFile();
}

// The logger's entries outlive a test, so a fixed text could match one from an earlier test or
// round. The counter has no lock: call this from the test thread, as the tests do, and pass the
// result to other threads.
juce::String uniqueText(const char* what)
{
    static int counter = 0;
    return juce::String(what) + " #" + juce::String(++counter) + " " + juce::Uuid().toString();
}

// Runs the message loop in steps of 5 ms, up to 4000 times or about 20 seconds, because a plain
// sleep would hold up deliveries to this thread. It has to be called on the message thread. The
// last check counts what the final step delivered.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 4000; ++i)
    {
        if (condition())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return condition();
}

// Compares whole messages held in memory, so it works with file logging switched off too.
bool entriesContain(const juce::String& text)
{
    for (const auto& e : Logging::getInstance()->getEntries())
        if (e.message == text)
            return true;
    return false;
}
} // namespace

TEST(Logging, LineFormatPerLevel)
{
    struct Case
    {
        int level;
        const char* tagAndDash;
    };
    // The levels are plain integers so that 7 and -1, which have no tag, can be tried as well:
    // they print blanks where the tag would be.
    const Case cases[] = {{0, "DLOG - "}, {1, "LOG  - "}, {2, "INFO - "}, {3, "WARN - "}, {4, "ERR  - "},
                          {7, "    - "},  {-1, "    - "}};
    for (const auto& c : cases)
    {
        const Logging::Entry entry{1767225600, "text\nsecond line", LogLevel(c.level)};
        const std::string line = Logging::formatEntry(entry).toStdString();
        // The time is checked for its shape only, since the hour shown can depend on the machine's
        // time zone. "hh:mm:ss: " takes exactly ten characters, so the tag begins at index 10.
        EXPECT_TRUE(std::regex_match(line.substr(0, 10), std::regex(R"(\d\d:\d\d:\d\d: )"))) << line;
        EXPECT_EQ(line.substr(10), std::string(c.tagAndDash) + "text\nsecond line") << c.level;
    }
}

// Each kind of process rotates its own files (and those of older versions, which name no kind): three of the
// newest earlier ones stay. Another kind's files, and anything that is not a log file, stay as they are.
TEST(Logging, RotationKeepsTheThreeNewestFilesOfThisKindAndNothingElseIsTouched)
{
    FileLoggingGuard guard;
    const auto folder = scratchFolder("rotation");
    const auto own = "_" + Logging::getProcessKind();
    // Creation order differs from the time in the names: the names decide.
    const juce::String ownFiles[] = {"20240101T090000.000Z" + own + ".txt", "20200101T000000.000Z.txt",
                                     "20230615T120000.500+0200" + own + ".txt", "20210301T101010.123-0500.txt",
                                     "20220101T000000.000Z" + own + ".txt"};
    for (const auto& name : ownFiles)
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("old"));
    // Near misses: a wrong extension, a name without a time, a file in a subfolder and files of
    // other kinds. There are four Other-Host files so that rotating them to three by mistake would
    // lose one.
    const char* foreign[] = {"notes.txt",          "20200101T000000.000Z.log",     "2020-01-01.txt",
                             "sub/20190101T000000.000Z.txt", "20190101T000000.000Z_Other-Host.txt",
                             "20190102T000000.000Z_Other-Host.txt", "20190103T000000.000Z_Other-Host.txt",
                             "20190104T000000.000Z_Other-Host.txt", "20190105T000000.000Z_Other.Host.txt"};
    for (const char* name : foreign)
    {
        folder.getChildFile(name).getParentDirectory().createDirectory();
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("keep"));
    }

    // Starts the new file and rotates before it returns, so the checks can follow without waiting.
    Logging::getInstance()->setLogDirectory(folder);

    EXPECT_FALSE(folder.getChildFile("20200101T000000.000Z.txt").exists());
    EXPECT_FALSE(folder.getChildFile("20210301T101010.123-0500.txt").exists());
    EXPECT_TRUE(folder.getChildFile("20220101T000000.000Z" + own + ".txt").exists());
    EXPECT_TRUE(folder.getChildFile("20230615T120000.500+0200" + own + ".txt").exists());
    EXPECT_TRUE(folder.getChildFile("20240101T090000.000Z" + own + ".txt").exists());
    for (const char* name : foreign)
        EXPECT_TRUE(folder.getChildFile(name).exists()) << name;

    const auto current = Logging::getInstance()->getCurrentLogFile();
    EXPECT_EQ(current.getParentDirectory(), folder);
    EXPECT_TRUE(current.existsAsFile());
    // The time ends in Z or in an offset such as +0200. The kind is required here: a newly started
    // file names it, unlike the two old names without one.
    const std::regex logFileName(R"(\d{8}T\d{6}\.\d{3}(Z|[+-]\d{4})_)" + Logging::getProcessKind().toStdString()
                                 + R"(\.txt)");
    EXPECT_TRUE(std::regex_match(current.getFileName().toStdString(), logFileName)) << current.getFileName();

    // Starting again keeps the three newest earlier files, the one just started among them.
    juce::Thread::sleep(5);
    // The earlier files are now those of 2022, 2023 and 2024 and the one started above. That is
    // one over the limit, so 2022 goes.
    Logging::getInstance()->setLogDirectory(folder);
    EXPECT_TRUE(current.existsAsFile());
    EXPECT_FALSE(folder.getChildFile("20220101T000000.000Z" + own + ".txt").exists());
    int ownFilesLeft = 0;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.txt"))
        ownFilesLeft += std::regex_match(f.getFileName().toStdString(), logFileName) ? 1 : 0;
    // Three earlier files and the one just started. The files of other kinds do not match the
    // pattern and are not counted.
    EXPECT_EQ(ownFilesLeft, 4);
}

// A file that another process of the same kind still writes is never removed: the oldest file here is held by
// a second process, so the next oldest goes in its place.
TEST(Logging, RotationLeavesAFileAnotherProcessWrites)
{
    FileLoggingGuard guard;
    const auto folder = scratchFolder("rotation-live");
    const auto own = "_" + Logging::getProcessKind() + ".txt";
    const juce::String names[] = {"20200101T000000.000Z", "20210101T000000.000Z", "20220101T000000.000Z",
                                  "20230101T000000.000Z", "20240101T000000.000Z"};
    for (const auto& name : names)
        ASSERT_TRUE(folder.getChildFile(name + own).replaceWithText("old"));
    const auto live = folder.getChildFile(names[0] + own);

    // The first pipe carries the child's answer once it has tried the lock. The second keeps the
    // child alive: nothing is ever written to it, and closing it is the signal to end.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        // The other process: holds its log as a running logger does, until told to end (its copy of the write
        // end goes, so that the parent's close is the end of the pipe).
        ::close(release[1]);
        // The lock must stay in scope until the process exits, because the parent rotates while
        // the child waits below.
        const auto held = Tarq::FileLock::tryLock(live);
        char c = held != nullptr ? 'y' : 'n';
        [[maybe_unused]] auto w = ::write(ready[1], &c, 1);
        // Blocks until the parent closes its write end. The child then leaves through _exit, which
        // skips the exit handlers and stream buffers it inherited from the test program.
        [[maybe_unused]] auto r = ::read(release[0], &c, 1);
        ::_exit(0);
    }
    char answer = 0;
    // Waits for the child's answer, so rotation cannot start before the lock is held.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    // Five earlier files are two over the limit. The one from 2020 is locked, so 2021 and 2022 go
    // and 2020, 2023 and 2024 make up the three that stay.
    Logging::getInstance()->setLogDirectory(folder);
    EXPECT_TRUE(live.existsAsFile()) << "held by the other process";
    EXPECT_EQ(live.loadFileAsString(), "old");
    EXPECT_FALSE(folder.getChildFile(names[1] + own).exists());
    EXPECT_FALSE(folder.getChildFile(names[2] + own).exists());
    for (int i = 3; i < 5; ++i)
        EXPECT_TRUE(folder.getChildFile(names[i] + own).exists()) << names[i];

    // Once that process has ended, its file is an old one like any other.
    ::close(release[1]);
    int status = 0;
    // The child must be gone before the next rotation, since its lock lasts as long as it does.
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    Logging::getInstance()->setLogDirectory(folder);
    // The earlier files were 2020, 2023, 2024 and the one the first rotation started, so the
    // oldest of four goes this time.
    EXPECT_FALSE(live.exists());
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(release[0]);
}

// A muted process (the command-line host) starts no file, so it removes none either.
TEST(Logging, AMutedProcessWritesAndRotatesNoFile)
{
    FileLoggingGuard guard;
    const auto folder = scratchFolder("muted");
    const auto own = "_" + Logging::getProcessKind() + ".txt";
    for (const char* name : {"20200101T000000.000Z", "20210101T000000.000Z", "20220101T000000.000Z",
                             "20230101T000000.000Z", "20240101T000000.000Z"})
        ASSERT_TRUE(folder.getChildFile(name + own).replaceWithText("old"));
    // Muting has to come before the folder is set, because setting it is what starts a file and
    // rotates. The flag is static, so it is cleared again below or later tests would log nothing.
    Logging::setMuted(true);
    Logging::getInstance()->setLogDirectory(folder);
    Logging::logMessage("unheard", LogLevel::error);
    Logging::setMuted(false);
    EXPECT_EQ(Logging::getInstance()->getCurrentLogFile(), juce::File());
    // The five old files are two more than rotation would keep, so the count shows both that none
    // was removed and that no new one was added.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 5);
}

TEST(Logging, LinesReachTheFileInOrderUntilFileLoggingStops)
{
    FileLoggingGuard guard;
    auto* logger = Logging::getInstance();
    const auto file = startScratchLog("lines");

    const juce::String first = uniqueText("first"), second = uniqueText("second");
    Logging::logMessage(first, LogLevel::log);
    Logging::logMessage(second + "\nwith a break", LogLevel::error);
    juce::Logger::writeToLog("ignored: not installed as the current logger");

    // The file is read straight after logging: on an ordinary thread a line has reached the file
    // by the time logMessage returns.
    const juce::String content = file.loadFileAsString();
    const int at = content.indexOf(first);
    ASSERT_GE(at, 0) << content;
    // An entry ends with \r\n, while a line break inside the message stays a bare \n.
    EXPECT_TRUE(content.contains(": LOG  - " + first + "\r\n"));
    EXPECT_TRUE(content.contains(": ERR  - " + second + "\nwith a break\r\n"));
    EXPECT_LT(at, content.indexOf(second));
    juce::MemoryBlock raw;
    // Read as raw bytes, since loading the file as a string would strip a byte-order mark and hide
    // it. The size test keeps memcmp within the data.
    ASSERT_TRUE(file.loadFileAsData(raw));
    EXPECT_TRUE(raw.getSize() < 3 || std::memcmp(raw.getData(), "\xEF\xBB\xBF", 3) != 0) << "byte-order mark";

    logger->setLogDirectory({});
    EXPECT_EQ(logger->getCurrentLogFile(), juce::File());
    const juce::String after = uniqueText("after");
    Logging::logMessage(after, LogLevel::info);
    // Stopping the file does not stop the logger: the entry is still kept in memory.
    EXPECT_TRUE(entriesContain(after));
    EXPECT_FALSE(file.loadFileAsString().contains(after));
}

TEST(Logging, FrameworkMessagesArriveAsInfo)
{
    auto* logger = Logging::getInstance();
    juce::Logger::setCurrentLogger(logger);
    const juce::String text = uniqueText("framework");
    juce::Logger::writeToLog(text);
    // JUCE keeps a plain pointer to the current logger. Clearing it stops framework messages from
    // reaching this logger in later tests.
    juce::Logger::setCurrentLogger(nullptr);
    const auto entries = logger->getEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.getLast().message, text);
    EXPECT_EQ(entries.getLast().level, LogLevel::info);
}

TEST(LoggingThreaded, RealtimeThreadsQueueAndTheLoggerWritesInOrder)
{
    FileLoggingGuard guard;
    Logging::getInstance();
    const auto file = startScratchLog("realtime");

    const juce::String tag = uniqueText("audio");
    std::thread audio([&tag] {
        // Marks this thread as realtime while the scope lives, so logMessage queues its text and
        // leaves the file to the logger.
        Logging::RealtimeScope scope;
        EXPECT_TRUE(Logging::isRealtimeThread());
        for (int i = 0; i < 20; ++i)
            Logging::logMessage(tag + " " + juce::String(i), LogLevel::warn);
        Logging::logMessage("literal from the audio thread", LogLevel::debug);
        // A message longer than a queue slot is cut, not refused.
        Logging::logMessage(tag + " long " + juce::String::repeatedString("x", 1000), LogLevel::warn);
    });
    audio.join();
    // The join shows that the messages are queued, not that they are written. The realtime mark
    // belongs to the thread that set it and does not show on this one.
    EXPECT_FALSE(Logging::isRealtimeThread());

    // The thread's last message, the only one of them the text of an earlier run's (the literal) cannot stand for.
    const auto lastArrived = [&]
    {
        for (const auto& e : Logging::getInstance()->getEntries())
            if (e.message.startsWith(tag + " long "))
                return true;
        return false;
    };
    // Messages leave the queue in order, so once the last one is among the entries the twenty
    // before it and the literal can be looked up in the file.
    ASSERT_TRUE(waitFor(lastArrived));
    const juce::String content = file.loadFileAsString();
    // A missing message gives -1, which is not greater than -1 either, so a lost line fails as
    // surely as one out of order. The line end in the search text keeps number 1 from matching
    // inside 10.
    int previous = -1;
    for (int i = 0; i < 20; ++i)
    {
        const int at = content.indexOf(": WARN - " + tag + " " + juce::String(i) + "\r\n");
        EXPECT_GT(at, previous) << i;
        previous = at;
    }
    const int longAt = content.indexOf(tag + " long ");
    ASSERT_GE(longAt, 0);
    const int longEnd = content.indexOf(longAt, "\r\n");
    // More than 1000 characters went in. Fewer than 256 between the tag and the line end shows
    // that the text was cut.
    EXPECT_LT(longEnd - longAt, 256);
    EXPECT_TRUE(content.contains(": DLOG - literal from the audio thread\r\n"));
}

TEST(LoggingThreaded, ListenersGetEveryEntryOnTheMessageThread)
{
    struct Collector : Logging::Listener
    {
        void logEntryAdded(const Logging::Entry& entry) override
        {
            EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
            seen.add(entry.message);
        }
        juce::StringArray seen;
    } collector;

    auto* logger = Logging::getInstance();
    logger->addListener(&collector);
    logger->addListener(&collector);
    const juce::String a = uniqueText("a"), b = uniqueText("b"), c = uniqueText("c");
    // One entry each from this thread, a worker and a realtime thread. Joining the worker before
    // the next one starts fixes the order a, b, c that the collector must see.
    Logging::logMessage(a, LogLevel::info);
    std::thread worker([&] { Logging::logMessage(b, LogLevel::info); });
    worker.join();
    {
        std::thread audio([&] {
            Logging::RealtimeScope scope;
            Logging::logMessage(c, LogLevel::info);
        });
        audio.join();
    }
    EXPECT_TRUE(waitFor([&] { return collector.seen.contains(c); }));
    // Added twice, yet called once per entry.
    EXPECT_EQ(collector.seen, juce::StringArray(juce::StringArray{a, b, c}));
    // The collector is a local object and the logger was given its address, so it has to be
    // removed before the test returns.
    logger->removeListener(&collector);

    const int seenBefore = collector.seen.size();
    Logging::logMessage(uniqueText("unheard"), LogLevel::info);
    // Gives a wrongly posted call 30 ms to arrive; checking at once could miss it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_EQ(collector.seen.size(), seenBefore);
}

TEST(Logging, DefaultLogFolderComesFromPaths)
{
    FileLoggingGuard guard;
    auto* logger = Logging::getInstance();
    logger->useDefaultLogFolder();
    EXPECT_EQ(logger->getLogFolder(), Tarq::Paths::logFolder());
    EXPECT_TRUE(logger->getCurrentLogFile().isAChildOf(Tarq::Paths::homeOverride()));
}

TEST(SupportReport, HeaderDisplaysOlderLogsAndThisRunsEntries)
{
    FileLoggingGuard guard;
    auto* log = Logging::getInstance();
    // The creator belongs to the shared logger, so it is emptied here for the check below and
    // again after the named case.
    log->setCreator({});
    const auto header = log->getSupportInfo({});
    EXPECT_TRUE(header.startsWith("Location:  ")) << "no creator line when there is none";
    for (const char* label : {"Timestamp: ", "Computer:  ", "OS:        ", "Device:    ", "Admin:     ", "CPU:       ", "Cores:     ",
                              "Memory:    "})
        EXPECT_TRUE(header.contains(juce::String("\r\n") + label)) << label;
    EXPECT_TRUE(header.endsWith(Logging::supportSeparator));
    EXPECT_TRUE(header.contains(" MHz\r\n"));
    log->setCreator("Test Host 1.0");
    EXPECT_TRUE(log->getSupportInfo({}).startsWith("Creator:   Test Host 1.0\r\nLocation:  "));
    log->setCreator({});

    // Both ends of a display are rounded separately.
    struct Display
    {
        double x, width, scale;
        const char* line;
    };
    // With x = 1 and scale 1.5 the edges are 1.5 and 151.5, which round to 2 and 152 and leave a
    // width of 150, the same as at x = 0.
    for (const auto& d : {Display{0, 100, 1.5, "Display:   150 x 150 @ 150%\r\n"}, Display{1, 100, 1.5, "Display:   150 x 150 @ 150%\r\n"},
                          Display{0, 1280, 1.0, "Display:   1280 x 100 @ 100%\r\n"}})
        EXPECT_EQ(Logging::formatDisplayLine({d.x, 0, d.width, 100.0, d.scale}), d.line) << d.x;

    // Three older files (oldest first, each followed by the separator), then this run's entries; the current
    // file is not read.
    const auto folder = scratchFolder("support");
    const char* older[] = {"20200101T000000.000Z.txt", "20210101T000000.000Z.txt", "20220101T000000.000Z.txt"};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(folder.getChildFile(older[i]).replaceWithText("older file " + juce::String(i) + "\r\n"));
        // Sets the files' times apart in the same order as their names, so sorting by either gives
        // the order expected below.
        juce::Thread::sleep(20);
    }
    // Three earlier files are just within the limit, so rotation removes none of them before the
    // report reads them.
    log->setLogDirectory(folder);
    const auto marker = uniqueText("support entry");
    Logging::logMessage(marker, LogLevel::warn);
    const auto text = log->getSupportText({});
    const juce::String sep = Logging::supportSeparator;
    const auto previous = "older file 0\r\n" + sep + "older file 1\r\n" + sep + "older file 2\r\n" + sep;
    EXPECT_EQ(log->getPreviousLogs(), previous);
    EXPECT_TRUE(text.contains(sep + previous));
    EXPECT_TRUE(text.contains(": WARN - " + marker + "\r\n"));
    EXPECT_EQ(text.indexOf(marker), text.lastIndexOf(marker)) << "the current file's own lines are not read";

    log->setLogDirectory({});
    const auto stopped = log->getSupportText({});
    EXPECT_FALSE(stopped.contains("older file")) << "without a log file no older files";
    EXPECT_TRUE(stopped.contains(marker));
}
