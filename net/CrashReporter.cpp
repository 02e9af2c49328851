/*
 * Picks out the crash reports that match the configured bundle and version, and posts each as a
 * zip in a multipart form. configure comes first, since it sets what reports are matched against;
 * start then arms a timer whose callback launches the thread, and run passes the reports newer
 * than since to upload. uploadMutex guards stopping and currentUpload, through which stop reaches
 * a transfer in progress. The outcome is posted to the message thread unless the pass was told to
 * stop.
 */
#include "net/CrashReporter.h"

#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "net/CurlInputStream.h"
#include "net/MultipartForm.h"

#include <nlohmann/json.hpp>

namespace Tarq
{
CrashReporter::CrashReporter() : juce::Thread("CrashReporter") {}

CrashReporter::~CrashReporter()
{
    stop();
}

void CrashReporter::stop()
{
    // The timer goes first, so that no pending start launches the thread once the wait below is
    // over.
    stopTimer();
    signalThreadShouldExit();
    {
        // An upload must not go on after its stop: abort the transfer and refuse the next one.
        std::lock_guard<std::mutex> lock(uploadMutex);
        // Both steps share one lock: upload either finds stopping set and gives up, or has already
        // entered its stream, which is cancelled here.
        stopping = true;
        if (currentUpload != nullptr) currentUpload->cancel();
    }
    if (!waitForThreadToExit(5000))
    {
        // A thread killed by force would leave libcurl's locks and the temporary archive behind.
        Logging::logMessage("CrashReporter slow to stop; waiting for it", LogLevel::warn);
        waitForThreadToExit(-1);
    }
}

void CrashReporter::configure(const juce::String& name, const juce::String& versionText, const juce::String& bundleId,
                              int user, const juce::String& url)
{
    pluginName = name;
    version = versionText;
    bundleIdentifier = bundleId;
    userId = user;
    uploadUrl = url;
    // The last part of a dotted identifier is the product: "com.tarq.orvel" gives "orvel".
    product = bundleId.containsChar('.') ? bundleId.fromLastOccurrenceOf(".", false, false) : bundleId;
    reportFolders.clear();
    const auto root = Paths::diagnosticReportsFolder();
    if (root.isDirectory())
    {
        reportFolders.add(root);
        // Subfolders of every depth are listed because findReports looks only directly inside each
        // folder.
        for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*", juce::File::findDirectories))
            reportFolders.add(entry.getFile());
    }
}

// A "PlugIn Identifier:" line without the bundle id rejects the report, and a "PlugIn Version:"
// line settles it by version. Failing those, the id must occur in the crashed thread's stack
// before a later line with both id and version, such as a binary image, confirms the match.
bool CrashReporter::isRelevantTextReport(const juce::StringArray& lines, const juce::String& bundleId,
                                         const juce::String& versionText)
{
    // The two start out unequal, so no line counts as part of the crashed thread before both
    // numbers are read.
    int crashedThread = -1;
    int currentThread = -2;
    bool seenInCrashedThread = false;
    for (const auto& line : lines)
    {
        if (line.contains("PlugIn Identifier:"))
        {
            if (!line.contains(bundleId)) return false;
        }
        else if (line.contains("PlugIn Version:"))
        {
            return line.contains(versionText);
        }
        else if (line.contains("Crashed Thread:"))
        {
            crashedThread = line.fromFirstOccurrenceOf("Crashed Thread:", false, false)
                                .trim()
                                .upToFirstOccurrenceOf(" ", false, false)
                                .getIntValue();
        }
        else if (line.contains("Thread ") && line.contains("::"))
        {
            // "Thread 0 Crashed:: Dispatch queue" leaves "0 Crashed", whose integer value is 0.
            currentThread = line.fromFirstOccurrenceOf("Thread ", false, false)
                                .trim()
                                .upToFirstOccurrenceOf("::", false, false)
                                .getIntValue();
        }
        else if (line.contains("Binary Images:"))
        {
            // The stacks end here; without the reset, image lines could be taken for frames of the
            // crashed thread.
            currentThread = -2;
        }
        else if (currentThread == crashedThread && line.contains(bundleId))
        {
            seenInCrashedThread = true;
        }
        else if (line.contains(bundleId) && line.contains(versionText))
        {
            return seenInCrashedThread;
        }
    }
    return false;
}

bool CrashReporter::isRelevantJsonReport(const juce::StringArray& lines, const juce::String& bundleId,
                                         const juce::String& versionText)
{
    juce::StringArray body(lines);
    // An .ips file opens with a one-line JSON header; left in, it would make the text two
    // documents, which do not parse as one.
    if (!body.isEmpty()) body.remove(0);
    const auto parsed = nlohmann::json::parse(body.joinIntoString("\n").toStdString(), nullptr, false, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    const auto images = parsed.find("usedImages");
    if (images == parsed.end() || !images->is_array()) return false;
    for (const auto& image : *images)
    {
        if (!image.is_object()) continue;
        const auto id = image.find("CFBundleIdentifier");
        if (id == image.end() || !id->is_string() || juce::String(id->get<std::string>()) != bundleId) continue;
        const auto v = image.find("CFBundleShortVersionString");
        // The first image with the bundle id decides, whatever later ones say.
        return v != image.end() && v->is_string() && juce::String(v->get<std::string>()) == versionText;
    }
    return false;
}

bool CrashReporter::isRelevant(const juce::File& report) const
{
    juce::StringArray lines;
    if (report.hasFileExtension("crash"))
    {
        report.readLines(lines);
        return isRelevantTextReport(lines, bundleIdentifier, version);
    }
    if (report.hasFileExtension("ips"))
    {
        report.readLines(lines);
        return isRelevantJsonReport(lines, bundleIdentifier, version);
    }
    return false;
}

juce::Array<juce::File> CrashReporter::findReports() const
{
    juce::Array<juce::File> found;
    for (const auto& folder : reportFolders)
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.crash;*.ips", juce::File::findFiles))
            if (isRelevant(entry.getFile())) found.add(entry.getFile());
    return found;
}

bool CrashReporter::hasNewReports(juce::Time after) const
{
    for (const auto& report : findReports())
        if (report.getLastModificationTime() > after) return true;
    return false;
}

void CrashReporter::start(int delayMs, juce::Time sinceTime, Completion callback)
{
    since = sinceTime;
    completion = std::move(callback);
    {
        std::lock_guard<std::mutex> lock(uploadMutex);
        // Clears the mark of an earlier stop, or upload would refuse every transfer.
        stopping = false;
    }
    startTimer(std::max(1, delayMs));
}

void CrashReporter::timerCallback()
{
    // A juce::Timer repeats until stopped, and one start is to give one pass.
    stopTimer();
    startThread(juce::Thread::Priority::low);
}

void CrashReporter::run()
{
    auto newest = since;
    bool success = true;
    // The reports come in no set order, so newest is a running maximum: with since at 100 and
    // reports dated 90, 130 and 120, the first is passed over and newest ends at 130.
    for (const auto& report : findReports())
    {
        if (threadShouldExit()) break;
        const auto modified = report.getLastModificationTime();
        if (modified <= since) continue;
        if (!upload(report))
        {
            success = false;
            break;
        }
        newest = std::max(newest, modified);
    }
    if (threadShouldExit()) return;
    // The lambda holds copies and no pointer to this, as the reporter may be gone when the message
    // arrives.
    juce::MessageManager::callAsync(
        [callback = completion, success, newest]
        {
            if (callback) callback(success, newest);
        });
}

// True only if the answer is a JSON object whose status is the string "success"; the HTTP status
// plays no part.
bool CrashReporter::upload(const juce::File& report)
{
    if (userId == 0) return false;
    Logging::logMessage("Uploading crash log: " + report.getFullPathName(), LogLevel::info);

    const auto tempFolder = Paths::cacheFolder().getChildFile("tmp");
    tempFolder.createDirectory();
    const auto archive = tempFolder.getNonexistentChildFile(report.getFileNameWithoutExtension(), ".zip", false);
    // The destructor removes the archive on every way out, early returns included.
    struct DeleteOnExit
    {
        juce::File file;
        ~DeleteOnExit() { file.deleteFile(); }
    } cleanup{archive};
    {
        juce::FileOutputStream out(archive, 16384);
        if (!out.openedOk())
        {
            Logging::logMessage("Could not create temp file: " + archive.getFullPathName(), LogLevel::error);
            return false;
        }
        juce::ZipFile::Builder zip;
        zip.addFile(report, 9, report.getFileName());
        // Flushing writes the last buffered bytes, so that a full disk shows here and not as a
        // cut-off archive.
        if (!zip.writeToStream(out, nullptr) || (out.flush(), out.getStatus().failed()))
        {
            Logging::logMessage("Could not write to temp file: " + archive.getFullPathName(), LogLevel::error);
            return false;
        }
    }
    juce::MemoryBlock zipped;
    if (!archive.loadFileAsData(zipped))
    {
        Logging::logMessage("Could not write to temp file: " + archive.getFullPathName(), LogLevel::error);
        return false;
    }

    MultipartForm form;
    form.addField("product", product);
    form.addField("platform", "mac");
    form.addField("version", version);
    form.addField("userID", juce::String(userId));
    form.addFile("files", archive.getFileName(), "application/zip", zipped);
    juce::String contentType;
    const auto body = form.build(contentType);

    CurlInputStream stream(juce::URL(uploadUrl), true);
    stream.setPostBody(body, contentType);
    stream.setTimeoutMs(5000);
    {
        std::lock_guard<std::mutex> lock(uploadMutex);
        if (stopping) return false;
        currentUpload = &stream;
    }
    const bool connected = stream.connect(nullptr);
    const auto answer = connected ? stream.readEntireStreamAsString() : juce::String();
    {
        std::lock_guard<std::mutex> lock(uploadMutex);
        // The stream is a local of this method, so stop must lose its address before it is
        // destroyed.
        currentUpload = nullptr;
    }
    const auto parsed = nlohmann::json::parse(answer.toStdString(), nullptr, false, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    const auto status = parsed.find("status");
    return status != parsed.end() && status->is_string() && status->get<std::string>() == "success";
}
} // namespace Tarq
