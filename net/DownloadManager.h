#pragma once

#include "content/library/ContentDownloader.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace Tarq
{
class CurlManager;

// Runs HTTP requests in the background, one thread per request, and hands results, progress and
// completions to the message thread. All calls are made on the message thread. The preset database's
// tag and content-property requests come through its ContentDownloader side.
class DownloadManager : public ContentDownloader
{
  public:
    struct DownloadResult
    {
        juce::URL url;
        int downloadId = 0;
        int attemptCount = 0;
        juce::MemoryBlock data;
        bool ok = false;
        int httpStatus = 0;
        juce::StringPairArray responseHeaders{true};
        juce::String errorText;
    };

    using CompletionCallback = std::function<void(DownloadResult)>;
    using ProgressCallback = std::function<void(juce::int64 downloaded, juce::int64 total, juce::int64 delta)>;

    class Listener
    {
      public:
        virtual ~Listener() = default;
        virtual void allDownloadsFinished() {}
        virtual void downloadProgress(const juce::URL&, juce::int64 /*downloaded*/, juce::int64 /*total*/,
                                      juce::int64 /*delta*/)
        {
        }
    };

    class Download;

    DownloadManager(int connectTimeoutMs, int shutdownTimeoutMs);
    ~DownloadManager() override;

    // Makes every downloader the content layer asks for a download manager; the plug-in entry calls it.
    static void install();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    // A POST when postData is not empty. Returns the download's id (1, 2, ... per manager).
    int startAsyncDownload(const juce::String& address, const juce::String& postData, CompletionCallback completion,
                           ProgressCallback progress = {}, const juce::String& extraHeaders = {});
    int startAsyncDownload(const juce::URL& url, CompletionCallback completion, ProgressCallback progress = {},
                           const juce::String& extraHeaders = {});
    // ContentDownloader: a POST whose result reports 200 only for a complete body.
    void startAsyncDownload(const juce::URL& address, const juce::String& postData,
                            ContentDownloader::Completion completion) override;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // The fixed values of the system; tests change them.
    void setMaxConcurrent(int count) { maxConcurrent = count; }
    void setRetries(int count, double delaySeconds)
    {
        retryCount = count;
        retryDelaySeconds = delaySeconds;
    }
    void setProgressInterval(int ms) { progressIntervalMs = ms; }

    int getNumRunning() const noexcept { return running; }
    int getNumDownloads() const noexcept { return downloads.size(); }

  private:
    friend class Download;
    void startPending();
    void downloadFinished(Download* download);

    std::shared_ptr<CurlManager> curl;
    juce::ListenerList<Listener> listeners;
    int nextId = 0;
    int connectTimeoutMs;
    int shutdownTimeoutMs;
    int retryCount = 0;
    int progressIntervalMs = 1000;
    int readChunkSize = 128000;
    juce::Thread::Priority threadPriority = juce::Thread::Priority::low;
    double retryDelaySeconds = 0.0;
    int running = 0;
    int maxConcurrent = 100;
    juce::OwnedArray<Download> downloads;
};
} // namespace Tarq
