#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Tarq
{
class FileLock;

// The value selects the tag of a line: "DLOG", "LOG ", "INFO", "WARN", "ERR "; other values write three blanks.
enum class LogLevel : std::int32_t
{
    debug = 0,
    log = 1,
    info = 2,
    warn = 3,
    error = 4
};

// The one logger of the process. Every entry is kept in memory, appended to the current log file, echoed to
// standard error and handed to the listeners on the message thread. Messages from threads inside a
// RealtimeScope are queued without allocation or I/O and recorded by the logger's own thread.
class Logging : public juce::DeletedAtShutdown, public juce::Logger
{
public:
    struct Entry
    {
        std::int64_t time = 0; // whole seconds since 1970 UTC
        juce::String message;
        LogLevel level = LogLevel::log;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // On the message thread, once per recorded entry.
        virtual void logEntryAdded(const Entry& entry) = 0;
    };

    // Marks the calling thread as real-time while it lives (the render path holds one per block).
    class RealtimeScope
    {
    public:
        RealtimeScope() noexcept;
        ~RealtimeScope();
        RealtimeScope(const RealtimeScope&) = delete;
        RealtimeScope& operator=(const RealtimeScope&) = delete;
    };

    ~Logging() override;

    // Null only for a call made while the logger is being constructed.
    static Logging* getInstance();

    static void logMessage(const juce::String& message, LogLevel level);
    // For real-time callers: takes a literal without building a juce::String.
    static void logMessage(const char* message, LogLevel level);

    static juce::String formatEntry(const Entry& entry);
    // A muted logger records nothing: for the fuzz runs, which log a refusal for almost every input.
    static void setMuted(bool muted) noexcept;
    static bool isRealtimeThread() noexcept;

    // Starts a new file in the folder, named after its start time and the kind of process (the program's
    // name), and keeps the three newest earlier files of that kind. Processes of other kinds keep theirs, and a
    // file another process still writes is never removed. A muted process starts none. An empty path stops file
    // logging.
    void setLogDirectory(const juce::File& folder);
    // The kind of this process as its log files name it: the program's name, letters, digits and '-' only.
    static juce::String getProcessKind();
    // The process's log folder from Paths.
    void useDefaultLogFolder();
    juce::File getLogFolder() const;
    juce::File getCurrentLogFile() const;

    juce::Array<Entry> getEntries() const;
    void setCreator(const juce::String& text);
    juce::String getCreator() const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Records what the real-time threads queued; the logger's thread calls it every few milliseconds.
    void drainRealtimeQueue();

    // The logging window lives on the editor side (it is made of widgets); the logger closes it when the last
    // engine goes and tells whether it shows. The editor side installs the hooks and removes them again.
    struct WindowHooks
    {
        std::function<void()> close;
        std::function<bool()> isVisible;
    };
    void setWindowHooks(WindowHooks hooks);
    void closeWindow();
    bool isWindowVisible() const;
    // Entries below this level are not shown in the logging window (they are still written).
    std::atomic<int> minimumLevel{0};

    // The support-information report that "Save to Desktop" writes: the header about product, machine and
    // displays, the older log files and the entries of this run ("\r\n" line endings).
    struct DisplayArea
    {
        double x = 0, y = 0, width = 0, height = 0; // total area in logical points
        double scale = 1.0;
    };
    juce::String getSupportInfo(const juce::Array<DisplayArea>& displays) const;
    juce::String getSupportText(const juce::Array<DisplayArea>& displays) const;
    juce::String getPreviousLogs() const;
    static juce::String formatDisplayLine(const DisplayArea& display);
    static const char* const supportSeparator;

protected:
    // Framework messages through juce::Logger arrive at level INFO.
    void logMessage(const juce::String& message) override;

private:
    Logging();
    void record(const Entry& entry);
    void recordQueued();
    void drainLoop();

    juce::String creator;
    juce::CriticalSection lock;
    juce::Array<Entry> entries;
    juce::File logFolder;
    juce::File currentLogFile;
    std::unique_ptr<juce::FileOutputStream> logFile;
    // Held while logFile is open: tells other processes that the file is in use.
    std::unique_ptr<FileLock> logFileLock;
    juce::ListenerList<Listener> listeners;
    WindowHooks windowHooks;
    std::atomic<int> listenerCount{0};

    std::mutex drainMutex;
    std::condition_variable drainWake;
    bool stopDrain = false;
    std::thread drainThread;

    friend struct LoggingShutdown;
    void stopDrainThread();

    JUCE_DECLARE_WEAK_REFERENCEABLE(Logging)
};
} // namespace Tarq
