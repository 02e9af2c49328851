#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>

namespace Tarq
{
class CurlInputStream;

// Finds the crash reports that concern this plug-in and version, zips each and posts it to the crash
// service, one pass on a thread of its own after a start delay; the outcome arrives on the message thread.
class CrashReporter : public juce::Thread, private juce::Timer
{
  public:
    using Completion = std::function<void(bool success, juce::Time newest)>;

    CrashReporter();
    ~CrashReporter() override;

    void configure(const juce::String& pluginName, const juce::String& version, const juce::String& bundleIdentifier,
                   int userId, const juce::String& uploadUrl);
    // The folders searched; configure fills them from the system's crash-report folder.
    void setReportFolders(const juce::Array<juce::File>& folders) { reportFolders = folders; }
    const juce::Array<juce::File>& getReportFolders() const noexcept { return reportFolders; }

    bool hasNewReports(juce::Time since) const;
    void start(int delayMs, juce::Time since, Completion completion);
    // Ends a waiting start or a running pass (its upload is aborted) without a completion.
    void stop();

    juce::Array<juce::File> findReports() const;
    bool isRelevant(const juce::File& report) const;
    static bool isRelevantTextReport(const juce::StringArray& lines, const juce::String& bundleIdentifier,
                                     const juce::String& version);
    static bool isRelevantJsonReport(const juce::StringArray& lines, const juce::String& bundleIdentifier,
                                     const juce::String& version);

    const juce::String& getProduct() const noexcept { return product; }

  private:
    void run() override;
    void timerCallback() override;
    bool upload(const juce::File& report);

    Completion completion;
    juce::Time since;
    juce::String product, pluginName, version, bundleIdentifier, uploadUrl;
    int userId = 0;
    juce::Array<juce::File> reportFolders;

    std::mutex uploadMutex;
    bool stopping = false;
    CurlInputStream* currentUpload = nullptr;
};
} // namespace Tarq
