#include "foundation/Logging.h"

#include "foundation/Paths.h"
#include "foundation/RealtimeLogQueue.h"
#include "foundation/platform/FileLock.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace Tarq
{
namespace
{
constexpr int kLogFileBufferSize = 16384;
constexpr int kOlderFilesKept = 3;
constexpr auto kDrainInterval = std::chrono::milliseconds(20);

std::atomic<Logging*> instancePointer{nullptr};
bool constructing = false;
thread_local int realtimeDepth = 0;

juce::CriticalSection& holderLock()
{
    static juce::CriticalSection section;
    return section;
}

RealtimeLogQueue& realtimeQueue() noexcept
{
    static RealtimeLogQueue queue;
    return queue;
}

const char* tagOf(LogLevel level) noexcept
{
    switch (level)
    {
    case LogLevel::debug:
        return "DLOG";
    case LogLevel::log:
        return "LOG ";
    case LogLevel::info:
        return "INFO";
    case LogLevel::warn:
        return "WARN";
    case LogLevel::error:
        return "ERR ";
    }
    return "   ";
}

// Same clock as the log window's clear time: time() reads a coarse clock that can still show the last second
// for a few milliseconds after the fine one moved on, which hid lines logged just after a clear.
std::int64_t secondsNow() noexcept
{
    return juce::Time::currentTimeMillis() / 1000;
}

void queueRealtime(const char* text, std::size_t length, LogLevel level) noexcept
{
    realtimeQueue().push(secondsNow(), std::int32_t(level), text, length);
}

constexpr const char* kKindCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";

bool isDigits(const juce::String& text, int start, int count)
{
    for (int i = start; i < start + count; ++i)
        if (!juce::CharacterFunctions::isDigit(text[i]))
            return false;
    return true;
}

// Only the logger's own files count: "yyyymmddThhmmss.mmm" with "Z" or "+hhmm" / "-hhmm", then "_" and the
// process kind, then ".txt". Files of older versions name no kind: they count as a kind of their own (empty).
struct LogFileName
{
    juce::String started; // the time stamp
    juce::String kind;
};

std::optional<LogFileName> parseLogFileName(const juce::String& name)
{
    if (!name.endsWith(".txt"))
        return std::nullopt;
    const juce::String stem = name.dropLastCharacters(4);
    const int stampLength = stem.length() > 19 && stem[19] == 'Z' ? 20 : 24;
    if (stem.length() < stampLength)
        return std::nullopt;
    if (!isDigits(stem, 0, 8) || stem[8] != 'T' || !isDigits(stem, 9, 6) || stem[15] != '.' || !isDigits(stem, 16, 3))
        return std::nullopt;
    if (stampLength == 24 && (!(stem[19] == '+' || stem[19] == '-') || !isDigits(stem, 20, 4)))
        return std::nullopt;
    const auto started = stem.substring(0, stampLength);
    if (stem.length() == stampLength)
        return LogFileName{started, {}};
    const auto kind = stem.substring(stampLength + 1);
    if (stem[stampLength] != '_' || kind.isEmpty() || !kind.containsOnly(kKindCharacters))
        return std::nullopt;
    return LogFileName{started, kind};
}
} // namespace

// Stops the logger's thread when the library is unloaded without the framework's shutdown.
struct LoggingShutdown
{
    ~LoggingShutdown()
    {
        if (auto* logger = instancePointer.load())
            logger->stopDrainThread();
    }
};
static LoggingShutdown loggingShutdown;

Logging::RealtimeScope::RealtimeScope() noexcept
{
    ++realtimeDepth;
}

Logging::RealtimeScope::~RealtimeScope()
{
    --realtimeDepth;
}

Logging::Logging()
{
    realtimeQueue();
    drainThread = std::thread([this] { drainLoop(); });
}

Logging::~Logging()
{
    stopDrainThread();
    Logging* self = this;
    instancePointer.compare_exchange_strong(self, nullptr);
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger(nullptr);
    masterReference.clear();
}

void Logging::stopDrainThread()
{
    {
        std::lock_guard<std::mutex> guard(drainMutex);
        stopDrain = true;
    }
    drainWake.notify_all();
    if (drainThread.joinable())
        drainThread.join();
}

void Logging::drainLoop()
{
    std::unique_lock<std::mutex> guard(drainMutex);
    while (!stopDrain)
    {
        drainWake.wait_for(guard, kDrainInterval, [this] { return stopDrain; });
        guard.unlock();
        drainRealtimeQueue();
        guard.lock();
    }
}

Logging* Logging::getInstance()
{
    if (auto* logger = instancePointer.load(std::memory_order_acquire))
        return logger;
    const juce::ScopedLock holder(holderLock());
    if (auto* logger = instancePointer.load(std::memory_order_acquire))
        return logger;
    // The holder's lock is recursive: a call from inside the constructor lands here.
    if (constructing)
        return nullptr;
    constructing = true;
    auto* created = new Logging();
    constructing = false;
    instancePointer.exchange(created, std::memory_order_acq_rel);
    return created;
}

void Logging::logMessage(const juce::String& message, LogLevel level)
{
    if (isRealtimeThread())
    {
        // juce::String keeps UTF-8, so this reads it in place without allocating.
        const char* utf8 = message.toRawUTF8();
        queueRealtime(utf8, message.getNumBytesAsUTF8(), level);
        return;
    }
    auto* logger = getInstance();
    if (logger == nullptr)
        return;
    const juce::ScopedLock scoped(logger->lock);
    logger->recordQueued();
    logger->record({secondsNow(), message, level});
}

void Logging::logMessage(const char* message, LogLevel level)
{
    if (message == nullptr)
        message = "";
    if (isRealtimeThread())
    {
        queueRealtime(message, std::strlen(message), level);
        return;
    }
    logMessage(juce::String::fromUTF8(message), level);
}

void Logging::logMessage(const juce::String& message)
{
    logMessage(message, LogLevel::info);
}

bool Logging::isRealtimeThread() noexcept
{
    return realtimeDepth > 0;
}

juce::String Logging::formatEntry(const Entry& entry)
{
    const juce::String clock = juce::Time(entry.time * 1000).formatted("%H:%M:%S");
    return clock + ": " + tagOf(entry.level) + " - " + entry.message;
}

void Logging::drainRealtimeQueue()
{
    if (realtimeQueue().isEmpty())
        return;
    const juce::ScopedLock scoped(lock);
    recordQueued();
}

void Logging::recordQueued()
{
    auto& queue = realtimeQueue();
    RealtimeLogQueue::Item item;
    while (queue.pop(item))
        record({item.time, juce::String::fromUTF8(item.text, int(item.length)), LogLevel(item.level)});
    if (const auto dropped = queue.takeDropped(); dropped > 0)
        record({secondsNow(), juce::String(dropped) + " log messages of the audio thread were dropped", LogLevel::warn});
}

namespace
{
std::atomic<bool> muted{false};
} // namespace

void Logging::setMuted(bool m) noexcept
{
    muted.store(m);
}

void Logging::record(const Entry& entry)
{
    if (muted.load(std::memory_order_relaxed))
        return;
    entries.add(entry);
    const juce::String line = formatEntry(entry);

    if (logFile != nullptr)
    {
        logFile->writeText(line + "\r\n", false, false, nullptr);
        logFile->flush();
    }

    const juce::String echoed = line + "\n";
    std::fwrite(echoed.toRawUTF8(), 1, echoed.getNumBytesAsUTF8(), stderr);
    std::fflush(stderr);

    if (listenerCount.load(std::memory_order_relaxed) > 0)
    {
        juce::WeakReference<Logging> weak(this);
        juce::MessageManager::callAsync([weak, entry] {
            if (auto* logger = weak.get())
                logger->listeners.call([&entry](Listener& l) { l.logEntryAdded(entry); });
        });
    }
}

juce::String Logging::getProcessKind()
{
    juce::String kind;
    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension();
    for (const auto c : program)
        kind += juce::String(kKindCharacters).containsChar(c) ? c : juce::juce_wchar('-');
    return kind.isNotEmpty() ? kind : juce::String("process");
}

void Logging::setLogDirectory(const juce::File& folder)
{
    const juce::ScopedLock scoped(lock);
    // This run's earlier file, if any, is one of the older files from here on.
    logFile.reset();
    logFileLock.reset();
    currentLogFile = juce::File();
    logFolder = folder;
    if (folder == juce::File() || muted.load())
        return;

    folder.createDirectory();

    // Only our own time-stamped files directly in the folder rotate, and only those of this kind of process (and
    // of no kind: older versions'); anything else there is the user's or another program's. Their names carry the
    // time they were started, which survives copies and is known on every system.
    struct Older
    {
        juce::File file;
        std::int64_t started;
    };
    const auto kind = getProcessKind();
    std::vector<Older> older;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.txt"))
        if (const auto name = parseLogFileName(file.getFileName()); name && (name->kind.isEmpty() || name->kind == kind))
            older.push_back({file, juce::Time::fromISO8601(name->started).toMilliseconds()});
    std::sort(older.begin(), older.end(), [](const Older& a, const Older& b) {
        return a.started != b.started ? a.started < b.started : a.file.getFileName() < b.file.getFileName();
    });
    auto remaining = older.size();
    for (const auto& o : older)
    {
        if (remaining <= size_t(kOlderFilesKept))
            break;
        // Another process of the same kind still writes it: it stays, and a newer one goes in its place.
        if (const auto unused = FileLock::tryLock(o.file); unused != nullptr && o.file.deleteFile())
            --remaining;
    }

    const auto started = juce::Time::getCurrentTime().toISO8601(false);
    currentLogFile = folder.getChildFile(started + "_" + kind + ".txt");
    auto stream = std::make_unique<juce::FileOutputStream>(currentLogFile, kLogFileBufferSize);
    if (!stream->openedOk())
        return;
    logFile = std::move(stream);
    logFileLock = FileLock::tryLock(currentLogFile);
}

void Logging::useDefaultLogFolder()
{
    setLogDirectory(Paths::logFolder());
}

juce::File Logging::getLogFolder() const
{
    const juce::ScopedLock scoped(lock);
    return logFolder;
}

juce::File Logging::getCurrentLogFile() const
{
    const juce::ScopedLock scoped(lock);
    return logFile != nullptr ? currentLogFile : juce::File();
}

juce::Array<Logging::Entry> Logging::getEntries() const
{
    const juce::ScopedLock scoped(lock);
    return entries;
}

void Logging::setCreator(const juce::String& text)
{
    const juce::ScopedLock scoped(lock);
    creator = text;
}

juce::String Logging::getCreator() const
{
    const juce::ScopedLock scoped(lock);
    return creator;
}

void Logging::addListener(Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (listener == nullptr || listeners.contains(listener))
        return;
    listeners.add(listener);
    ++listenerCount;
}

void Logging::removeListener(Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!listeners.contains(listener))
        return;
    listeners.remove(listener);
    --listenerCount;
}
void Logging::setWindowHooks(WindowHooks hooks)
{
    const juce::ScopedLock scoped(lock);
    windowHooks = std::move(hooks);
}

void Logging::closeWindow()
{
    std::function<void()> close;
    {
        const juce::ScopedLock scoped(lock);
        close = windowHooks.close;
    }
    if (close) close();
}

bool Logging::isWindowVisible() const
{
    std::function<bool()> visible;
    {
        const juce::ScopedLock scoped(lock);
        visible = windowHooks.isVisible;
    }
    return visible && visible();
}

const char* const Logging::supportSeparator =
    "------------------------------------------------------------------------------\r\n\r\n";

namespace
{
juce::String pluginLocation()
{
    // The bundle when the code sits in its platform folder ("Contents/MacOS", "Contents/x86_64-linux").
    const auto file = juce::File::getSpecialLocation(juce::File::currentApplicationFile);
    const auto parent = file.getParentDirectory();
    if (parent.getParentDirectory().getFileName() == "Contents"
        && (parent.getFileName() == "MacOS" || parent.getFileName().endsWith("-linux")))
        return parent.getParentDirectory().getParentDirectory().getFullPathName();
    return file.getFullPathName();
}

juce::String timestamp()
{
    const auto now = juce::Time::getCurrentTime();
    return juce::String(now.getDayOfMonth()) + " " + now.getMonthName(true) + " " + juce::String(now.getYear()) + " "
           + juce::String(now.getHours()) + ":" + juce::String(now.getMinutes()).paddedLeft('0', 2) + ":"
           + juce::String(now.getSeconds()).paddedLeft('0', 2);
}

int roundEven(double v) { return int(std::nearbyint(v)); }
} // namespace

juce::String Logging::formatDisplayLine(const DisplayArea& d)
{
    // Both ends are rounded separately, as the display's pixels lie.
    const int w = roundEven((d.x + d.width) * d.scale) - roundEven(d.x * d.scale);
    const int h = roundEven((d.y + d.height) * d.scale) - roundEven(d.y * d.scale);
    return juce::String::formatted("Display:   %d x %d @ %d%%\r\n", w, h, roundEven(d.scale * 100));
}

juce::String Logging::getSupportInfo(const juce::Array<DisplayArea>& displays) const
{
    juce::String text;
    const auto who = getCreator();
    if (who.isNotEmpty()) text << "Creator:   " << who << "\r\n";
    text << "Location:  " << pluginLocation() << "\r\n";
    text << "Timestamp: " << timestamp() << "\r\n\r\n";
    auto host = juce::SystemStats::getComputerName();
    if (host.endsWith(".local")) host = host.dropLastCharacters(6);
    text << "Computer:  " << host << "\r\n";
    text << "OS:        " << juce::SystemStats::getOperatingSystemName() << "\r\n";
    text << "Device:    " << (juce::SystemStats::getDeviceManufacturer() + " " + juce::SystemStats::getDeviceDescription()).trim()
         << "\r\n";
    // The process's own user id, asked directly rather than through a child process.
    text << "Admin:     " << (::getuid() == 0 ? "Yes" : "No") << "\r\n\r\n";
    text << "CPU:       " << juce::SystemStats::getCpuVendor() << " " << juce::SystemStats::getCpuModel() << " "
         << juce::SystemStats::getCpuSpeedInMegahertz() << " MHz\r\n";
    text << "Cores:     " << juce::SystemStats::getNumPhysicalCpus() << " / " << juce::SystemStats::getNumCpus() << "\r\n";
    text << "Memory:    " << roundEven(juce::SystemStats::getMemorySizeInMegabytes() / 1024.0) << " GB\r\n";
    for (const auto& d : displays) text << formatDisplayLine(d);
    text << supportSeparator;
    return text;
}

juce::String Logging::getPreviousLogs() const
{
    const auto folder = getLogFolder();
    if (folder == juce::File()) return {};
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::yes);
    // Creation times may be whole seconds (or the last status change) here: ties go by name, and the log
    // files' names are their start times.
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        const auto ta = a.getCreationTime(), tb = b.getCreationTime();
        return ta != tb ? ta < tb : a.getFileName() < b.getFileName();
    });
    // This run's own file is left out (its lines follow as entries); without one, the newest is.
    const auto current = getCurrentLogFile();
    const int skip = current != juce::File() && files.contains(current) ? files.indexOf(current) : files.size() - 1;
    juce::String text;
    for (int i = 0; i < files.size(); ++i)
        if (i != skip) text << files[i].loadFileAsString() << supportSeparator;
    return text;
}

juce::String Logging::getSupportText(const juce::Array<DisplayArea>& displays) const
{
    // The entries of a long run add up to megabytes: appending line by line to one string copies it each time.
    juce::MemoryOutputStream text;
    text << getSupportInfo(displays);
    if (getCurrentLogFile() != juce::File()) text << getPreviousLogs();
    for (const auto& entry : getEntries()) text << formatEntry(entry) << "\r\n";
    return text.toUTF8();
}
} // namespace Tarq
