#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Tarq
{
class CurlManager;

// A byte stream over one HTTP transfer through libcurl's multi interface. The reading thread drives the
// transfer itself; another thread may cancel it at any time.
class CurlInputStream : public juce::InputStream
{
  public:
    class Listener
    {
      public:
        virtual ~Listener() = default;
        // Return false to abort the upload.
        virtual bool uploadProgress(CurlInputStream& stream, int bytesSent, int totalBytes) = 0;
    };

    CurlInputStream(const juce::URL& url, bool usePost);
    ~CurlInputStream() override;

    // Settings applied before the first read.
    void addRequestHeaders(const juce::String& headers);
    // The connect's time-out (0: 5 s; negative: libcurl's own, and no stall limit).
    void setTimeoutMs(int timeoutMs);
    // With a time-out, a transfer that moves fewer than 100 bytes a second for this long fails.
    static constexpr long kStallSeconds = 10;
    void setRequestCommand(const juce::String& command);
    void setNumRedirectsToFollow(int count);
    // Replaces the body built from the URL's parameters and POST data (multipart forms come this way).
    void setPostBody(const juce::MemoryBlock& body, const juce::String& contentType);

    // Performs the request up to the first body bytes; a second call only reports whether the transfer lives.
    bool connect(Listener* listener);
    int getStatusCode();
    juce::StringPairArray getResponseHeaders();
    // libcurl's message of the last failure (cleared by the call) and the code in brackets.
    juce::String getLastErrorText();
    // An easy handle exists and no step failed.
    bool isAlive() const;
    // Ends the transfer; safe from another thread while a reader is inside the stream.
    void cancel();

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

    // Production fetches https only. Tests switch this on to talk plain http to a server on the loopback
    // address (an https address there is sent as http); other hosts stay refused either way.
    static void allowPlainHttpToLoopbackForTesting(bool allow) noexcept;
    static bool isAllowedAddress(const juce::URL& url);

    struct Transfer;

  private:
    void ensureConnected();
    int readOrSkip(char* destination, int count);

    std::unique_ptr<Transfer> state;
    bool connectCalled = false;
};

using ProgressCallback = bool (*)(void* context, int bytesSent, int totalBytes);

// The argument list of the framework's URL-stream call; null when the request could not be made.
std::unique_ptr<juce::InputStream> createInputStream(const juce::URL& url, bool usePost, ProgressCallback progress,
                                                     void* progressContext, const juce::String& extraHeaders,
                                                     int timeoutMs, juce::StringPairArray* responseHeaders,
                                                     int* statusCode, int numRedirectsToFollow,
                                                     const juce::String& requestCommand);

juce::String readUrlAsText(const juce::URL& url, bool usePost);
juce::String getCurlVersionText();

// The extra-header rule shared by every user of the stream: a line break between old and new lines and
// after the last.
void appendHeaderLines(juce::String& headers, const juce::String& extra);
} // namespace Tarq
