/*
 * Fetches a URL through libcurl's multi interface and hands out the body as a blocking
 * juce::InputStream. connect applies the settings, so they must be made before it, and drives the
 * transfer until the first body bytes or the end; later reads call step whenever curlBuffer has
 * run dry. One thread reads while another may cancel, so the two share cleanupLock around the curl
 * handles, and step waits for the network outside it. An error stays in lastStepError and ends the
 * transfer for good. createInputStream and readUrlAsText wrap the whole sequence in one call.
 */
#include "net/CurlInputStream.h"

#include "foundation/Logging.h"
#include "net/CurlManager.h"

#include <curl/curl.h>
#include <sys/select.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace Tarq
{
namespace
{
// One switch for the whole process, atomic because streams on different threads read it.
std::atomic<bool> plainHttpToLoopback{false};

// A cancel from another thread is seen at the latest after this long inside select.
constexpr long kMaxSelectWaitMs = 100;

bool isLoopbackHost(const juce::String& host)
{
    return host == "127.0.0.1" || host.equalsIgnoreCase("localhost") || host == "[::1]";
}

juce::String hostOf(const juce::URL& url)
{
    // getDomain keeps a port; the host is the part before it (IPv6 literals keep their brackets).
    auto domain = url.getDomain();
    // "[::1]:8080" gives "[::1]"; cutting at the first colon would leave just the bracket.
    if (domain.startsWith("[")) return domain.upToFirstOccurrenceOf("]", true, false);
    return domain.upToFirstOccurrenceOf(":", false, false);
}

// A parameter without a value is written without the equals sign: a with value 1 and an empty b
// give "a=1&b".
juce::String urlEncodedParameters(const juce::URL& url)
{
    juce::String body;
    const auto& names = url.getParameterNames();
    const auto& values = url.getParameterValues();
    for (int i = 0; i < names.size(); ++i)
    {
        if (i > 0) body << '&';
        body << juce::URL::addEscapeChars(names[i], true);
        if (values[i].isNotEmpty()) body << '=' << juce::URL::addEscapeChars(values[i], true);
    }
    return body;
}
} // namespace

// Keeps every block of headers on lines of its own: "A: 1" added to "B: 2" gives both lines, each
// closed by a line end. An empty extra changes nothing.
void appendHeaderLines(juce::String& headers, const juce::String& extra)
{
    if (extra.isEmpty()) return;
    if (headers.isNotEmpty() && !headers.endsWithChar('\n')) headers << "\r\n";
    headers << extra;
    if (headers.isNotEmpty() && !headers.endsWithChar('\n')) headers << "\r\n";
}

// The state that the stream shares with libcurl's callbacks. They get its address as their user
// pointer, so it must not move while the handles exist; the stream holds it by unique_ptr.
struct CurlInputStream::Transfer
{
    juce::URL url;
    // Held for the stream's whole life: libcurl's global clean-up must not run under these handles.
    std::shared_ptr<CurlManager> manager;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Holds a multi code, the transfer's own result or -1 for a cancelled or failed wait. Only
    // zero or not zero matters to the control flow, and it is not reset.
    int lastStepError = 0;
    char errorBuffer[CURL_ERROR_SIZE + 1] = {};
    // The code shown by getLastErrorText; unlike lastStepError it does not stop the transfer.
    int lastError = 0;
    int timeOutMs = 0;
    int maxRedirects = 5;
    bool isPost = false;
    juce::String httpRequestCmd;
    juce::int64 contentLength = -1;
    juce::int64 streamPos = 0;
    // Body bytes received and not yet read; readOrSkip takes them from the front.
    juce::MemoryBlock curlBuffer;
    juce::MemoryBlock postData;
    std::optional<juce::MemoryBlock> customBody;
    juce::String customContentType;
    juce::String responseHeaders;
    juce::String requestHeaders;
    int statusCode = -1;
    bool finished = false;
    size_t skipBytes = 0;
    juce::MemoryBlock* postBuffer = nullptr;
    size_t postPosition = 0;
    Listener* listener = nullptr;
    // Guards easy and multi against a cancel from another thread. It is re-entrant, which connect
    // relies on when it calls setUp and cleanup with the lock held.
    juce::CriticalSection cleanupLock;

    // Ask this with cleanupLock held, since cancel sets easy to null. The callbacks meet that rule
    // because step holds the lock around curl_multi_perform.
    bool aborted() const noexcept { return easy == nullptr || lastStepError != 0; }

    // Can be called repeatedly, as each handle is set to null once freed. The easy handle leaves
    // the multi handle before either is destroyed, the order libcurl requires.
    void cleanup()
    {
        const juce::ScopedLock sl(cleanupLock);
        if (easy != nullptr)
        {
            if (multi != nullptr) curl_multi_remove_handle(multi, easy);
            curl_slist_free_all(headerList);
            headerList = nullptr;
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (multi != nullptr)
        {
            curl_multi_cleanup(multi);
            multi = nullptr;
        }
    }

    void setError(const char* text, int code)
    {
        juce::String(text).copyToUTF8(errorBuffer, sizeof(errorBuffer));
        lastError = code;
    }

    static size_t writeCallback(char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        // Taking fewer bytes than offered makes libcurl fail the transfer.
        if (t.aborted()) return 0;
        const size_t n = size * count;
        // Bytes to be skipped are dropped before they reach the buffer: with skipBytes at 10, a
        // block of 16 adds its last 6.
        const size_t skipped = std::min(n, t.skipBytes);
        t.skipBytes -= skipped;
        t.curlBuffer.append(data + skipped, n - skipped);
        return n;
    }

    // Returning 0 tells libcurl that the body is complete. A position past the end, which a seek
    // can produce, counts as nothing left.
    static size_t readCallback(char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        if (t.aborted() || t.postBuffer == nullptr) return 0;
        const size_t available =
            t.postBuffer->getSize() > t.postPosition ? t.postBuffer->getSize() - t.postPosition : 0;
        const size_t n = std::min(size * count, available);
        if (n > 0) std::memcpy(data, static_cast<const char*>(t.postBuffer->getData()) + t.postPosition, n);
        t.postPosition += n;
        return n;
    }

    // libcurl uses this to rewind the body when it has to send it again, for example after some
    // redirects.
    static int seekCallback(void* user, curl_off_t offset, int origin)
    {
        auto& t = *static_cast<Transfer*>(user);
        if (origin == SEEK_SET)
            t.postPosition = size_t(offset);
        else if (origin == SEEK_CUR)
            t.postPosition = size_t(curl_off_t(t.postPosition) + offset);
        else if (origin == SEEK_END)
            t.postPosition = size_t(curl_off_t(t.postData.getSize()) + offset);
        return CURL_SEEKFUNC_OK;
    }

    // libcurl delivers one header line per call. The status line itself is not kept, so
    // responseHeaders holds only the fields that parseResponseHeaders later splits.
    static size_t headerCallback(char* data, size_t size, size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        if (t.aborted()) return 0;
        const size_t n = size * count;
        const juce::String line(juce::CharPointer_UTF8(data), juce::CharPointer_UTF8(data + n));
        // A new status line (after a redirect or an interim answer) starts the headers afresh.
        if (!line.containsChar(':') && line.startsWithIgnoreCase("HTTP/"))
            t.responseHeaders.clear();
        else
            t.responseHeaders << line;
        return n;
    }

    bool buildBody()
    {
        if (customBody.has_value())
        {
            // A body set by setPostBody replaces the form body built below; a Content-Type among
            // the caller's headers wins over customContentType.
            postData = *customBody;
            if (customContentType.isNotEmpty() && !requestHeaders.containsIgnoreCase("Content-Type:"))
                appendHeaderLines(requestHeaders, "Content-Type: " + customContentType);
            return true;
        }
        // The stream writes straight into postData, whose final size is settled when the stream is
        // destroyed on return.
        juce::MemoryOutputStream out(postData, false);
        out << urlEncodedParameters(url);
        out << url.getPostDataAsMemoryBlock();
        if (!requestHeaders.containsIgnoreCase("Content-Type:"))
            appendHeaderLines(requestHeaders, "Content-Type: application/x-www-form-urlencoded");
        return true;
    }

    // Applies the settings to the easy handle. On failure it returns false and leaves the clean-up
    // to connect.
    bool setUp()
    {
        const juce::ScopedLock sl(cleanupLock);
        if (easy == nullptr) return false;
        // A GET carries the URL's parameters in the address; for a POST they are left out here and
        // buildBody writes them.
        auto address = url.toString(!isPost);
        // The tests' own server speaks no TLS: with their switch on, an https address on the loopback goes
        // out as plain http, so the services' real https addresses can be tested unchanged.
        if (plainHttpToLoopback.load() && url.getScheme().equalsIgnoreCase("https") && isLoopbackHost(hostOf(url)))
            address = "http" + address.fromFirstOccurrenceOf("https", false, true);
        // With no headers set this leaves a blank line, which connect skips when it builds the
        // list.
        if (!requestHeaders.endsWithChar('\n')) requestHeaders << "\r\n";
        if (isPost)
        {
            // This must come before the options and the header list, because it fixes the body
            // size and may add a Content-Type.
            buildBody();
            // The body is sent at once; waiting for "100 Continue" only costs a second on small bodies.
            appendHeaderLines(requestHeaders, "Expect:");
        }
        const juce::String userAgent = juce::String("curl/") + curl_version_info(CURLVERSION_NOW)->version;
        const char* protocols = plainHttpToLoopback.load() ? "http,https" : "https";

        CURLcode rc = CURLE_OK;
        // The first failure sticks and the remaining options are skipped. curl_easy_setopt is
        // variadic and converts nothing, so numbers must arrive as long or curl_off_t, hence the
        // casts and the L suffixes.
        auto set = [&](CURLoption option, auto value)
        {
            if (rc == CURLE_OK) rc = curl_easy_setopt(easy, option, value);
        };
        set(CURLOPT_URL, address.toRawUTF8());
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_WRITEFUNCTION, &Transfer::writeCallback);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_MAXREDIRS, long(maxRedirects));
        set(CURLOPT_USERAGENT, userAgent.toRawUTF8());
        set(CURLOPT_FOLLOWLOCATION, maxRedirects > 0 ? 1L : 0L);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        // A redirect may not leave https (or, in tests, the loopback http the first request used).
        set(CURLOPT_PROTOCOLS_STR, protocols);
        set(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        set(CURLOPT_ERRORBUFFER, errorBuffer);
        set(CURLOPT_ACCEPT_ENCODING, "");
        set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        if (isPost)
        {
            set(CURLOPT_READDATA, this);
            set(CURLOPT_READFUNCTION, &Transfer::readCallback);
            set(CURLOPT_SEEKDATA, this);
            set(CURLOPT_SEEKFUNCTION, &Transfer::seekCallback);
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postData.getSize()));
        }
        // This option changes only the verb and leaves the rest of the request as it is, so a PUT
        // with a body is set up as a POST and renamed.
        if (httpRequestCmd != (isPost ? "POST" : "GET")) set(CURLOPT_CUSTOMREQUEST, httpRequestCmd.toRawUTF8());
        set(CURLOPT_HEADERDATA, this);
        set(CURLOPT_HEADERFUNCTION, &Transfer::headerCallback);
        // The timeout limits connecting, rounded up to whole seconds: 1500 ms gives 2 s, and 0
        // stands for 5 s. A transfer has no total limit, but is ended after kStallSeconds below
        // 100 bytes a second. A negative value sets neither, leaving libcurl's defaults.
        if (timeOutMs >= 0)
        {
            set(CURLOPT_CONNECTTIMEOUT, timeOutMs > 0 ? long((timeOutMs + 999) / 1000) : 5L);
            set(CURLOPT_LOW_SPEED_LIMIT, 100L);
            set(CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        }
        if (rc != CURLE_OK)
        {
            lastError = int(rc);
            return false;
        }
        return true;
    }

    // One round of the transfer: ask libcurl what it waits for, wait for that, then let it work.
    // It may deliver no data, so callers loop until there are bytes, finished is set or the
    // transfer is aborted.
    void step()
    {
        if (lastStepError != 0) return;
        long waitMs = 0;
        fd_set readSet, writeSet, exceptSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&exceptSet);
        int maxFd = -1;
        {
            const juce::ScopedLock sl(cleanupLock);
            if (multi == nullptr || easy == nullptr)
            {
                lastStepError = -1;
                return;
            }
            lastStepError = int(curl_multi_timeout(multi, &waitMs));
            if (lastStepError != 0) return;
            // A negative value means libcurl has no timeout of its own; the 5000 put in its place
            // is then cut to 100 ms below.
            if (waitMs < 0) waitMs = 5000;
            lastStepError = int(curl_multi_fdset(multi, &readSet, &writeSet, &exceptSet, &maxFd));
            if (lastStepError != 0) return;
        }
        // Waiting happens outside the lock so that cancel can get in; the wait is capped for the same reason.
        if (maxFd == -1)
        {
            // libcurl has no socket to watch yet, for example while a name is being resolved, so
            // there is nothing to select on.
            juce::Thread::sleep(int(std::min(waitMs, kMaxSelectWaitMs)));
        }
        else
        {
            const long ms = std::min(waitMs, kMaxSelectWaitMs);
            timeval tv{ms / 1000, (ms % 1000) * 1000};
            if (select(maxFd + 1, &readSet, &writeSet, &exceptSet, &tv) < 0)
            {
                lastStepError = -1;
                return;
            }
        }
        const juce::ScopedLock sl(cleanupLock);
        // A cancel may have freed the handles during the wait, so they are checked again.
        if (multi == nullptr || easy == nullptr)
        {
            lastStepError = -1;
            return;
        }
        int running = 0;
        CURLMcode mc;
        while ((mc = curl_multi_perform(multi, &running)) == CURLM_CALL_MULTI_PERFORM)
            lastError = int(mc);
        if (mc != CURLM_OK) lastError = int(mc);
        lastStepError = int(mc);
        if (mc != CURLM_OK || running != 0) return;
        int queued = 0;
        // The outcome of the transfer itself comes only through this queue; curl_multi_perform
        // returns CURLM_OK even when the connection failed.
        while (auto* msg = curl_multi_info_read(multi, &queued))
        {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
            {
                lastStepError = int(msg->data.result);
                if (lastStepError != 0) lastError = lastStepError;
                break;
            }
        }
        // Set for a failed transfer too; lastStepError tells the two apart.
        if (easy != nullptr) finished = true;
    }

    // Names are compared without case and repeated fields are joined: "Vary: Accept" and "vary:
    // Origin" give "Accept,Origin".
    void parseResponseHeaders(juce::StringPairArray& pairs) const
    {
        pairs.setIgnoresCase(true);
        for (const auto& line : juce::StringArray::fromLines(responseHeaders))
        {
            if (line.isEmpty() || !line.contains(": ")) continue;
            const auto key = line.upToFirstOccurrenceOf(": ", false, false);
            auto value = line.fromFirstOccurrenceOf(": ", false, false);
            const auto previous = pairs.getValue(key, {});
            if (previous.isNotEmpty()) value = previous + "," + value;
            pairs.set(key, value);
        }
    }
};

void CurlInputStream::allowPlainHttpToLoopbackForTesting(bool allow) noexcept
{
    plainHttpToLoopback = allow;
}

bool CurlInputStream::isAllowedAddress(const juce::URL& url)
{
    const auto scheme = url.getScheme();
    if (scheme.equalsIgnoreCase("https")) return true;
    return scheme.equalsIgnoreCase("http") && plainHttpToLoopback.load() && isLoopbackHost(hostOf(url));
}

CurlInputStream::CurlInputStream(const juce::URL& url, bool usePost) : state(std::make_unique<Transfer>())
{
    auto& t = *state;
    // Copied, then moved in: JUCE's URL assignment copies an empty POST block through memcpy(nullptr).
    t.url = juce::URL(url);
    t.isPost = usePost;
    t.httpRequestCmd = usePost ? "POST" : "GET";
    // Taken before any handle is made, so that the global set-up is in place and stays so.
    t.manager = CurlManager::getInstance();
    {
        std::lock_guard<std::mutex> lock(t.manager->mutex);
        if (t.manager->initialised) t.multi = curl_multi_init();
        if (t.multi != nullptr) t.easy = curl_easy_init();
        if (t.easy != nullptr && curl_multi_add_handle(t.multi, t.easy) != CURLM_OK)
        {
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
    }
    // The constructor does not throw; a stream without a handle counts as aborted and connect
    // returns false.
    if (t.easy == nullptr)
    {
        t.cleanup();
        Logging::logMessage("curl initialization failed", LogLevel::error);
    }
}

CurlInputStream::~CurlInputStream()
{
    state->cleanup();
}

// Adds to earlier headers and does not replace them. Like the setters below it has no effect after
// connect, which has by then handed everything to libcurl.
void CurlInputStream::addRequestHeaders(const juce::String& headers)
{
    appendHeaderLines(state->requestHeaders, headers);
}

void CurlInputStream::setTimeoutMs(int timeoutMs)
{
    state->timeOutMs = timeoutMs;
}

void CurlInputStream::setRequestCommand(const juce::String& command)
{
    state->httpRequestCmd = command;
}

void CurlInputStream::setNumRedirectsToFollow(int count)
{
    state->maxRedirects = count;
}

void CurlInputStream::setPostBody(const juce::MemoryBlock& body, const juce::String& contentType)
{
    state->customBody = body;
    state->customContentType = contentType;
}

bool CurlInputStream::isAlive() const
{
    const juce::ScopedLock sl(state->cleanupLock);
    return !state->aborted();
}

// Callable from another thread while the stream exists. It waits for a running curl_multi_perform,
// then frees the handles; the reading thread notices at its next check, and bytes already buffered
// can still be read.
void CurlInputStream::cancel()
{
    state->cleanup();
}

// Only the first call does any work; later ones, even after a failure, just tell whether the
// transfer is alive.
bool CurlInputStream::connect(Listener* listener)
{
    auto& t = *state;
    if (connectCalled) return isAlive();
    connectCalled = true;

    if (!isAllowedAddress(t.url))
    {
        t.setError("Only https addresses are fetched", int(CURLE_UNSUPPORTED_PROTOCOL));
        t.cleanup();
        return false;
    }
    {
        const juce::ScopedLock sl(t.cleanupLock);
        if (t.easy == nullptr) return false;
        if (!t.setUp())
        {
            t.cleanup();
            return false;
        }
        if (t.requestHeaders.isNotEmpty())
        {
            for (const auto& line : juce::StringArray::fromLines(t.requestHeaders))
            {
                if (line.isEmpty()) continue;
                // On failure curl_slist_append returns null and leaves the old list as it was, so
                // the result is held apart until checked and cleanup can still free the list.
                auto* appended = curl_slist_append(t.headerList, line.toRawUTF8());
                if (appended == nullptr)
                {
                    t.cleanup();
                    return false;
                }
                t.headerList = appended;
            }
            const auto rc = curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList);
            if (rc != CURLE_OK)
            {
                t.lastError = int(rc);
                t.cleanup();
                return false;
            }
        }
    }
    t.listener = listener;
    if (t.isPost) t.postBuffer = &t.postData;

    // Empty at first, so progress is reported after the first step even if nothing has been sent,
    // and then only when the position has changed.
    std::optional<size_t> lastReported;
    while (!t.finished)
    {
        // The first body bytes mean that the headers are complete, so the caller can have the
        // status while the rest is still arriving.
        if (t.curlBuffer.getSize() > 0) break;
        {
            const juce::ScopedLock sl(t.cleanupLock);
            // A failed step never finishes the transfer; waiting on would spin for ever.
            if (t.aborted()) return false;
        }
        t.step();
        if (t.isPost && (!lastReported.has_value() || *lastReported != t.postPosition))
        {
            lastReported = t.postPosition;
            const bool goOn = t.listener == nullptr ||
                              t.listener->uploadProgress(*this, int(t.postPosition), int(t.postData.getSize()));
            if (!goOn)
            {
                t.cleanup();
                return false;
            }
        }
    }

    // A cancel can come between the last step and this point, so the handle is checked again under
    // the lock.
    const juce::ScopedLock sl(t.cleanupLock);
    if (t.easy == nullptr) return false;
    long code = 0;
    if (const auto rc = curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code); rc == CURLE_OK)
        t.statusCode = int(code);
    else
        t.lastError = int(rc);
    t.contentLength = -1;
    juce::StringPairArray headers;
    t.parseResponseHeaders(headers);
    // Content-Length counts the encoded bytes, so for an encoded answer the total stays -1,
    // meaning unknown.
    if (!headers.containsKey("content-encoding"))
    {
        curl_off_t length = -1;
        if (const auto rc = curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length); rc == CURLE_OK)
            t.contentLength = length;
        else
            t.lastError = int(rc);
    }
    return true;
}

void CurlInputStream::ensureConnected()
{
    if (!connectCalled) connect(nullptr);
}

int CurlInputStream::getStatusCode()
{
    ensureConnected();
    return state->statusCode;
}

juce::StringPairArray CurlInputStream::getResponseHeaders()
{
    ensureConnected();
    juce::StringPairArray pairs;
    state->parseResponseHeaders(pairs);
    return pairs;
}

// Reading clears the text but not the code: after error 7 the first call gives the message with "
// [7]", the second only " [7]".
juce::String CurlInputStream::getLastErrorText()
{
    auto& t = *state;
    juce::String text(juce::CharPointer_UTF8(t.errorBuffer));
    std::fill(std::begin(t.errorBuffer), std::end(t.errorBuffer), '\0');
    if (t.lastError > 0) text << " [" << t.lastError << "]";
    return text;
}

juce::int64 CurlInputStream::getTotalLength()
{
    ensureConnected();
    return state->contentLength;
}

// Does not connect by itself, so a fresh stream is not exhausted. Buffered bytes keep it readable
// after the transfer has ended or was cancelled.
bool CurlInputStream::isExhausted()
{
    auto& t = *state;
    const juce::ScopedLock sl(t.cleanupLock);
    return (t.aborted() || t.finished) && t.curlBuffer.getSize() == 0;
}

// Blocks until count bytes are read, or dropped when destination is null; a smaller result means
// the transfer ended or failed first.
int CurlInputStream::readOrSkip(char* destination, int count)
{
    auto& t = *state;
    const bool skipping = destination == nullptr;
    int done = 0;
    while (done < count)
    {
        if (t.curlBuffer.getSize() == 0)
        {
            {
                const juce::ScopedLock sl(t.cleanupLock);
                // A failed step ends the transfer as surely as its completion.
                if (t.finished || t.aborted()) return done;
            }
            t.skipBytes = skipping ? size_t(count - done) : 0;
            t.step();
            if (skipping)
            {
                // What skipBytes has lost is what writeCallback dropped. To skip 100 with 60
                // arriving, it falls to 40 and done becomes 60; if 50 more arrive, 40 are dropped
                // and 10 stay buffered for the next read.
                const int discarded = count - done - int(t.skipBytes);
                done += discarded;
                t.streamPos += discarded;
                t.skipBytes = 0;
            }
            if (t.curlBuffer.getSize() == 0) continue;
        }
        const int n = int(std::min(size_t(count - done), t.curlBuffer.getSize()));
        if (!skipping) std::memcpy(destination + done, t.curlBuffer.getData(), size_t(n));
        t.curlBuffer.removeSection(0, size_t(n));
        done += n;
        t.streamPos += n;
    }
    return done;
}

int CurlInputStream::read(void* destBuffer, int maxBytesToRead)
{
    if (maxBytesToRead < 1 || destBuffer == nullptr) return 0;
    ensureConnected();
    return readOrSkip(static_cast<char*>(destBuffer), maxBytesToRead);
}

juce::int64 CurlInputStream::getPosition()
{
    return state->streamPos;
}

// Moves forward only, by reading and dropping bytes. If the stream ends early, or the jump is
// larger than an int holds, it returns false with the position already advanced.
bool CurlInputStream::setPosition(juce::int64 newPosition)
{
    const auto pos = state->streamPos;
    if (newPosition < pos) return false;
    if (newPosition == pos) return true;
    ensureConnected();
    const auto wanted = int(std::min<juce::int64>(newPosition - pos, std::numeric_limits<int>::max()));
    return readOrSkip(nullptr, wanted) == wanted && state->streamPos == newPosition;
}

namespace
{
class ProgressCallbackCaller : public CurlInputStream::Listener
{
  public:
    ProgressCallbackCaller(ProgressCallback f, void* c) : function(f), context(c) {}
    bool uploadProgress(CurlInputStream&, int sent, int total) override { return function(context, sent, total); }

  private:
    ProgressCallback function;
    void* context;
};
} // namespace

std::unique_ptr<juce::InputStream> createInputStream(const juce::URL& url, bool usePost, ProgressCallback progress,
                                                     void* progressContext, const juce::String& extraHeaders,
                                                     int timeoutMs, juce::StringPairArray* responseHeaders,
                                                     int* statusCode, int numRedirectsToFollow,
                                                     const juce::String& requestCommand)
{
    // Local files bypass libcurl, and statusCode and responseHeaders are left untouched.
    if (url.isLocalFile()) return url.getLocalFile().createInputStream();
    auto stream = std::make_unique<CurlInputStream>(url, usePost);
    // This object dies on return while the stream lives on, so the listener must be called from
    // connect only.
    std::unique_ptr<ProgressCallbackCaller> caller;
    if (progress != nullptr) caller = std::make_unique<ProgressCallbackCaller>(progress, progressContext);
    if (extraHeaders.isNotEmpty()) stream->addRequestHeaders(extraHeaders);
    if (timeoutMs != 0) stream->setTimeoutMs(timeoutMs);
    if (requestCommand.isNotEmpty()) stream->setRequestCommand(requestCommand);
    stream->setNumRedirectsToFollow(numRedirectsToFollow);
    const bool connected = stream->connect(caller.get());
    // Filled in before the failure check, so the caller learns the status even when null is
    // returned; without an answer connect returns false and it is -1.
    if (statusCode != nullptr) *statusCode = stream->getStatusCode();
    if (responseHeaders != nullptr)
    {
        responseHeaders->clear();
        responseHeaders->addArray(stream->getResponseHeaders());
    }
    // connect also returns true for a transfer that ended in an error, so isAlive is asked as
    // well. An HTTP error such as 404 still yields a stream.
    if (!connected || !stream->isAlive()) return nullptr;
    return stream;
}

// Blocks until the whole text has arrived. A failed connection and an empty answer both give an
// empty string.
juce::String readUrlAsText(const juce::URL& url, bool usePost)
{
    if (url.isLocalFile()) return url.getLocalFile().loadFileAsString();
    auto stream = createInputStream(url, usePost, nullptr, nullptr, {}, 0, nullptr, nullptr, 5, {});
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}

juce::String getCurlVersionText()
{
    return ("curl " + juce::String(curl_version_info(CURLVERSION_NOW)->version)).replace("-DEV", "");
}
} // namespace Tarq
