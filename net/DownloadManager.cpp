/*
 * Runs each download on a thread of its own and brings the outcome back to the message thread. A
 * new download joins an owned list; startPending starts as many as the limit allows, and a
 * finished one makes room for the next. The thread makes a fresh stream per attempt, gathers the
 * body in result and reports through posted messages that hold weak references, so a message for a
 * deleted download does nothing. The list and the running count stay on the message thread, while
 * streamMutex guards the stream pointer against a cancel from there. Teardown cancels first, then
 * joins.
 */
#include "net/DownloadManager.h"

#include "foundation/Logging.h"
#include "net/CurlInputStream.h"
#include "net/CurlManager.h"
#include "net/NetLogText.h"

#include <limits>
#include <mutex>
#include <vector>

namespace Tarq
{
// One request with its thread. The message thread creates, starts, cancels and deletes it; the
// download thread fills result and lets go of it by posting the final message as its last step.
class DownloadManager::Download : public juce::Thread
{
  public:
    explicit Download(DownloadManager& m) : juce::Thread("DownloadManager::Download"), manager(m)
    {
        // Here, not in the initialiser list: the weak-reference master is the last member.
        self = this;
    }

    ~Download() override
    {
        // Abort the transfer first so that the thread returns at once, then wait for it: a thread killed in
        // the middle of libcurl would leave its locks and sockets behind.
        cancelTransfer();
        signalThreadShouldExit();
        // Wakes a thread that is sitting in the retry delay; the exit flag alone would not end
        // that wait early.
        notify();
        // The time-out only decides when the warning is written; the wait with -1 below has no
        // limit.
        if (!waitForThreadToExit(manager.shutdownTimeoutMs))
        {
            Logging::logMessage("Download thread slow to stop; waiting for it", LogLevel::warn);
            waitForThreadToExit(-1);
        }
        // Only after the thread has ended, because it copies self when it posts. Clearing the
        // master then turns the references in messages still queued to null.
        self = nullptr;
        masterReference.clear();
    }

    void cancelTransfer()
    {
        signalThreadShouldExit();
        std::lock_guard<std::mutex> lock(streamMutex);
        cancelled = true;
        if (stream != nullptr) stream->cancel();
    }

    void run() override
    {
        // r counts the retries left, so retryCount 2 gives up to three attempts (r = 2, 1, 0) and
        // 0 gives one.
        for (int r = manager.retryCount; r != -1;)
        {
            if (threadShouldExit()) break;
            ++result.attemptCount;
            result.ok = attemptDownload();
            if (result.ok) break;
            if (manager.retryDelaySeconds > 0.0) wait(juce::roundToInt(manager.retryDelaySeconds * 1000.0));
            if (r == 0) break;
            --r;
        }
        // A download told to stop posts nothing, so its completion is not called.
        if (threadShouldExit()) return;
        juce::MessageManager::callAsync(
            [weak = self]() mutable
            {
                auto* d = weak.get();
                if (d == nullptr) return;
                auto& m = d->manager;
                const auto size = juce::int64(d->result.data.getSize());
                const auto url = d->result.url;
                // Sent after a failure too: the total is then just the bytes that arrived, and the
                // delta is 0.
                m.listeners.call([&](DownloadManager::Listener& l) { l.downloadProgress(url, size, size, 0); });
                if (d->completion)
                {
                    // A copy, so that the callable outlives the download if the completion deletes
                    // the manager while it runs.
                    auto callback = d->completion;
                    callback(d->result);
                }
                // The completion may have deleted the manager and with it this download.
                if ((d = weak.get()) != nullptr) d->manager.downloadFinished(d);
            });
    }

    DownloadManager& manager;
    DownloadResult result;
    CompletionCallback completion;
    ProgressCallback progress;
    juce::String extraHeaders;
    bool started = false;

  private:
    bool attemptDownload()
    {
        const bool isPost = result.url.getPostData().isNotEmpty();
        {
            auto next = std::make_unique<CurlInputStream>(result.url, isPost);
            next->addRequestHeaders(extraHeaders);
            next->setTimeoutMs(manager.connectTimeoutMs);
            std::lock_guard<std::mutex> lock(streamMutex);
            // A cancel that came while this transfer was being made must still stop it.
            if (cancelled) return false;
            // The stream of an earlier attempt is destroyed here under the lock, so cancelTransfer
            // cannot reach it halfway through.
            stream = std::move(next);
        }
        // Read without the lock from here on: only this thread replaces the pointer, and holding
        // the mutex during a transfer would block the cancel.
        if (!stream->connect(nullptr))
        {
            noteFailure();
            return false;
        }
        result.httpStatus = stream->getStatusCode();
        result.responseHeaders = stream->getResponseHeaders();

        // A retry starts from an empty body, so bytes of two attempts are never joined.
        result.data.reset();
        lastReportBytes = 0;
        lastReportTime = juce::Time::getMillisecondCounter();
        const auto length = stream->getTotalLength();
        // With the length unknown, the total becomes the largest int64. The loop then runs until
        // the stream ends, and progress reports carry that number as their total.
        const juce::int64 total = length >= 0 ? length : std::numeric_limits<juce::int64>::max();
        juce::int64 downloaded = 0;
        bool ok = false;
        // Only status 200 can succeed. A known length must be met exactly; without one, the end of
        // the stream has to do.
        const auto complete = [&]
        { return result.httpStatus == 200 && (length >= 0 ? downloaded == length : stream->isExhausted()); };
        buffer.resize(kBufferSize);
        // The chunk may not exceed the buffer that read writes into. A body of 300000 bytes is
        // asked for as 128000, 128000 and 44000 if each read is filled.
        const int chunk = std::min(manager.readChunkSize, kBufferSize);
        for (;;)
        {
            if (stream->isExhausted() || threadShouldExit() || downloaded >= total) break;
            const int wanted = int(std::min<juce::int64>(total - downloaded, chunk));
            const int count = stream->read(buffer.data(), wanted);
            // Zero bytes before the end of the stream is a failure like a negative count; zero at
            // the end is judged by complete() below.
            if (count < 0 || (count == 0 && !stream->isExhausted()))
            {
                ok = false;
                break;
            }
            if (count == 0)
            {
                ok = complete();
                break;
            }
            result.data.append(buffer.data(), size_t(count));
            downloaded += count;
            // Judged after each chunk, because the loop usually leaves through the check at its
            // top, which keeps the last verdict.
            ok = complete();
            updateProgress(downloaded, total, false);
        }
        // A 204 has no body to wait for: it is not ok, but it is not noted as a failure either.
        if (!ok && result.httpStatus != 204) noteFailure();
        updateProgress(downloaded, total, true);
        return ok;
    }

    // The stream's own message comes first and the HTTP status is the fallback, so a plain 404
    // gives "HTTP status 404". Text left by an earlier attempt is kept.
    void noteFailure()
    {
        if (result.errorText.isEmpty()) result.errorText = stream->getLastErrorText();
        // An HTTP error is no transport error; without this the log line would say nothing.
        if (result.errorText.isEmpty() && result.httpStatus > 0)
            result.errorText = result.httpStatus == 200 ? juce::String("incomplete body")
                                                        : "HTTP status " + juce::String(result.httpStatus);
        // A transfer aborted by its own deletion is no failure worth a line.
        if (!threadShouldExit())
            Logging::logMessage("Failed to download: " + loggableAddress(result.url) + " " + result.errorText,
                                LogLevel::error);
    }

    void updateProgress(juce::int64 downloaded, juce::int64 total, bool force)
    {
        // Without a progress callback, the listeners get no reports during the transfer either,
        // only the last one from run().
        if (!progress) return;
        const auto now = juce::Time::getMillisecondCounter();
        // With an interval of 1000 and a last report at 5000, a call at 5999 is dropped and its
        // bytes go into the next delta. The forced call at the end delivers the remainder.
        if (!force && now < lastReportTime + juce::uint32(manager.progressIntervalMs)) return;
        const auto delta = downloaded - lastReportBytes;
        lastReportBytes = downloaded;
        lastReportTime = now;
        if (delta <= 0) return;
        juce::MessageManager::callAsync(
            [weak = self, downloaded, total, delta]() mutable
            {
                auto* d = weak.get();
                if (d == nullptr) return;
                const auto url = d->result.url;
                d->manager.listeners.call([&](DownloadManager::Listener& l)
                                          { l.downloadProgress(url, downloaded, total, delta); });
                // Looked up again, since a listener may have deleted the download.
                if ((d = weak.get()) != nullptr && d->progress)
                {
                    auto callback = d->progress;
                    callback(downloaded, total, delta);
                }
            });
    }

    static constexpr int kBufferSize = 128000;
    std::mutex streamMutex;
    // Guarded by streamMutex and never reset, so it also stops attempts that have no stream yet.
    bool cancelled = false;
    std::unique_ptr<CurlInputStream> stream;
    std::vector<char> buffer;
    juce::uint32 lastReportTime = 0;
    juce::int64 lastReportBytes = 0;
    // Made on the message thread with the download, so the download thread only ever copies it.
    juce::WeakReference<Download> self;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Download)
};

// Holding the shared CurlManager keeps libcurl set up between downloads as well.
DownloadManager::DownloadManager(int connectTimeout, int shutdownTimeout)
    : curl(CurlManager::getInstance()), connectTimeoutMs(connectTimeout), shutdownTimeoutMs(shutdownTimeout)
{
}

DownloadManager::~DownloadManager()
{
    running = 0;
    // Cancel every transfer before waiting for any thread, so that the waits overlap.
    for (auto* d : downloads)
        d->cancelTransfer();
    // Deleted here, while the manager's members still exist: the destructor of each download reads
    // shutdownTimeoutMs.
    downloads.clear(true);
}

int DownloadManager::startAsyncDownload(const juce::String& address, const juce::String& postData,
                                        CompletionCallback completion, ProgressCallback progress,
                                        const juce::String& extraHeaders)
{
    juce::URL url(address);
    if (postData.isNotEmpty()) url = url.withPOSTData(postData);
    return startAsyncDownload(url, std::move(completion), std::move(progress), extraHeaders);
}

int DownloadManager::startAsyncDownload(const juce::URL& url, CompletionCallback completion, ProgressCallback progress,
                                        const juce::String& extraHeaders)
{
    auto* d = new Download(*this);
    d->result.url = juce::URL(url); // moved in: copy-assigning a URL copies its empty POST block through memcpy(nullptr)
    d->extraHeaders = extraHeaders;
    d->result.downloadId = ++nextId;
    d->completion = std::move(completion);
    d->progress = std::move(progress);
    downloads.add(d);
    // Comes after the fields are set, because the thread reads them. The download still exists at
    // the return below, as it is removed by a message that this thread handles later.
    startPending();
    return d->result.downloadId;
}

void DownloadManager::startAsyncDownload(const juce::URL& address, const juce::String& postData,
                                         ContentDownloader::Completion completion)
{
    const auto url = postData.isNotEmpty() ? address.withPOSTData(postData) : address;
    startAsyncDownload(url,
                       [completion = std::move(completion)](DownloadResult r)
                       {
                           if (!completion) return;
                           ContentDownloader::Result result;
                           // A cut-off body with status 200 must not replace a good file.
                           result.status = r.ok ? r.httpStatus : (r.httpStatus == 200 ? 0 : r.httpStatus);
                           result.body = std::move(r.data);
                           completion(result);
                       });
}

void DownloadManager::install()
{
    // Each call of the factory makes a manager with its own queue, limit and ids.
    ContentDownloader::setFactory([](int connectMs, int shutdownMs)
                                  { return std::make_shared<DownloadManager>(connectMs, shutdownMs); });
}

void DownloadManager::addListener(Listener* listener)
{
    if (listener != nullptr) listeners.add(listener);
}

void DownloadManager::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void DownloadManager::startPending()
{
    // Goes through the list in the order of adding, so with a limit of 2 the third download waits
    // until downloadFinished calls this again.
    for (auto* d : downloads)
    {
        if (running >= maxConcurrent) return;
        if (d->started) continue;
        d->started = true;
        ++running;
        d->startThread(threadPriority);
    }
}

void DownloadManager::downloadFinished(Download* download)
{
    // The slot is freed before startPending looks for one. A download queued by the completion is
    // already in the list, so allDownloadsFinished waits for that one too.
    --running;
    downloads.removeObject(download, true);
    startPending();
    if (downloads.isEmpty()) listeners.call([](Listener& l) { l.allDownloadsFinished(); });
}
} // namespace Tarq
