#include "foundation/Settings.h"
#include "net/CrashReporter.h"
#include "net/CrashUploads.h"
#include "net/CurlInputStream.h"
#include "net/MultipartForm.h"
#include "foundation/Paths.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace Tarq
{
namespace
{
using test::Gate;
using test::heldAnswer;
using test::HttpRequest;
using test::HttpResponse;
using test::LoopbackHttpServer;

const juce::String kBundle = "com.tarq.orvel";
const juce::String kVersion = "5.2.18";

juce::StringArray lines(const char* text)
{
    return juce::StringArray::fromLines(text);
}

TEST(CrashReporterTest, TextReportsConcernUsOnlyByTheirOwnLines)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool relevant;
    };
    const Case cases[] = {
        {"other plug-in hosted out of process",
         "PlugIn Identifier: com.other.synth\nPlugIn Version: 1.0\nThread 0 Crashed::\n0 com.tarq.orvel 0x1\n"
         "Binary Images:\n0x1 com.tarq.orvel (5.2.18)\n",
         false},
        {"our plug-in, this version", "PlugIn Identifier: com.tarq.orvel\nPlugIn Version: 5.2.18 (1)\n", true},
        {"our plug-in, other version", "PlugIn Identifier: com.tarq.orvel\nPlugIn Version: 5.1.0\n", false},
        {"crashed in our code",
         "Crashed Thread: 3 Dispatch queue\nThread 0::\n0 host 0x1\nThread 3 Crashed::\n0 com.tarq.orvel 0x2\n"
         "Binary Images:\n0x2 com.tarq.orvel (5.2.18)\n",
         true},
        {"we were only loaded",
         "Crashed Thread: 3\nThread 1::\n0 com.tarq.orvel 0x2\nThread 3 Crashed::\n0 host 0x1\n"
         "Binary Images:\n0x2 com.tarq.orvel (5.2.18)\n",
         false},
        {"nothing decided", "Crashed Thread: 0\nThread 0 Crashed::\n0 host 0x1\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashReporter::isRelevantTextReport(lines(c.text), kBundle, kVersion), c.relevant) << c.name;
}

TEST(CrashReporterTest, JsonReportsConcernUsByTheirImageList)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool relevant;
    };
    const Case cases[] = {
        {"listed in this version",
         "{\"header\":1}\n{\"usedImages\":[{\"CFBundleIdentifier\":\"com.host\"},"
         "{\"CFBundleIdentifier\":\"com.tarq.orvel\",\"CFBundleShortVersionString\":\"5.2.18\"}]}",
         true},
        {"listed in another version",
         "{}\n{\"usedImages\":[{\"CFBundleIdentifier\":\"com.tarq.orvel\",\"CFBundleShortVersionString\":\"5.1\"}]}",
         false},
        {"unparsable body", "{}\n{\"usedImages\":[{\"CFBundleIdentifier\":", false},
        {"empty image list", "{}\n{\"usedImages\":[]}", false},
        {"not an object", "{}\n[1,2]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashReporter::isRelevantJsonReport(lines(c.text), kBundle, kVersion), c.relevant) << c.name;
}

TEST(CrashReporterTest, MultipartBodyHoldsFieldsAndFileWithAnUnusedBoundary)
{
    MultipartForm form;
    form.addField("product", "orvel");
    juce::MemoryBlock data("----OrvelForm", 13);
    form.addFile("files", "a\"b.zip", "application/zip", data);
    juce::String type;
    const auto body = form.build(type);
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    const auto boundary = type.fromFirstOccurrenceOf("boundary=", false, false);
    const auto text = body.toString();
    EXPECT_EQ(text, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"product\"\r\n\r\norvel\r\n--" +
                        boundary +
                        "\r\nContent-Disposition: form-data; name=\"files\"; filename=\"ab.zip\"\r\n"
                        "Content-Type: application/zip\r\n\r\n----OrvelForm\r\n--" +
                        boundary + "--\r\n");
}

class CrashReporterUploadTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder = test::scratchFolder("crash-reports");
        first = writeReport("Orvel_1.crash", juce::Time::getCurrentTime() - juce::RelativeTime::hours(3));
        second = writeReport("Orvel_2.crash", juce::Time::getCurrentTime() - juce::RelativeTime::hours(2));
        folder.getChildFile("Other.crash").replaceWithText("PlugIn Identifier: com.other\n");
    }

    juce::File writeReport(const char* name, juce::Time modified)
    {
        auto f = folder.getChildFile(name);
        f.replaceWithText("PlugIn Identifier: com.tarq.orvel\nPlugIn Version: 5.2.18\n");
        f.setLastModificationTime(modified);
        return f;
    }

    std::unique_ptr<CrashReporter> makeReporter(const LoopbackHttpServer& server, int userId)
    {
        auto r = std::make_unique<CrashReporter>();
        r->configure("Orvel", kVersion, kBundle, userId, server.url("/crash/"));
        r->setReportFolders({folder});
        return r;
    }

    static juce::Time roundToSecond(juce::Time t) { return juce::Time((t.toMilliseconds() / 1000) * 1000); }

    juce::File folder, first, second;
};

TEST_F(CrashReporterUploadTest, PassStopsAtTheFirstRefusedUpload)
{
    std::vector<HttpRequest> requests;
    std::mutex mutex;
    LoopbackHttpServer server(
        [&](const HttpRequest& req)
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(req);
            HttpResponse r;
            r.body = requests.size() == 1 ? "{\"status\": \"success\"}" : "{\"status\": \"error\"}";
            return r;
        });
    auto reporter = makeReporter(server, 42);
    EXPECT_EQ(reporter->getProduct(), "orvel");
    EXPECT_EQ(reporter->findReports().size(), 2);
    EXPECT_TRUE(reporter->hasNewReports(juce::Time::getCurrentTime() - juce::RelativeTime::hours(4)));
    EXPECT_FALSE(reporter->hasNewReports(juce::Time::getCurrentTime()));

    std::optional<std::pair<bool, juce::Time>> outcome;
    reporter->start(1, juce::Time::getCurrentTime() - juce::RelativeTime::days(1),
                    [&](bool ok, juce::Time newest) { outcome.emplace(ok, newest); });
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->first);
    ASSERT_EQ(requests.size(), 2u);

    const auto& req = requests[0];
    EXPECT_EQ(req.method, "POST");
    const auto type = juce::String(req.header("content-type"));
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    const juce::String body(req.body.data(), req.body.size());
    for (const auto& [name, value] : {std::pair{"product", "orvel"}, std::pair{"platform", "mac"},
                                      std::pair{"version", "5.2.18"}, std::pair{"userID", "42"}})
        EXPECT_TRUE(body.contains(juce::String("name=\"") + name + "\"\r\n\r\n" + value + "\r\n")) << name;

    // The file part is a zip archive holding the report under its own name.
    const std::string marker = "Content-Type: application/zip\r\n\r\n";
    const auto start = req.body.find(marker);
    ASSERT_NE(start, std::string::npos);
    const auto boundary = type.fromFirstOccurrenceOf("boundary=", false, false).toStdString();
    const auto end = req.body.find("\r\n--" + boundary, start);
    juce::MemoryInputStream zipped(req.body.data() + start + marker.size(), end - start - marker.size(), false);
    juce::ZipFile zip(zipped);
    ASSERT_EQ(zip.getNumEntries(), 1);
    const auto uploaded = zip.getEntry(0)->filename;
    EXPECT_TRUE(uploaded == first.getFileName() || uploaded == second.getFileName()) << uploaded;
    const auto expectedNewest = uploaded == first.getFileName() ? first : second;
    EXPECT_EQ(roundToSecond(outcome->second), roundToSecond(expectedNewest.getLastModificationTime()));
    EXPECT_EQ(Paths::cacheFolder().getChildFile("tmp").getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(CrashReporterUploadTest, WithoutUserIdNothingIsSent)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpResponse{}; });
    auto reporter = makeReporter(server, 0);
    std::optional<bool> outcome;
    reporter->start(1, juce::Time(), [&](bool ok, juce::Time) { outcome = ok; });
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(server.requestCount(), 0);
}

// Stopping the reporter (closing the instance) aborts the upload in flight at once and reports nothing.
TEST_F(CrashReporterUploadTest, StopEndsAnUploadInFlight)
{
    Gate gate;
    LoopbackHttpServer server([&](const HttpRequest&)
                              { return heldAnswer("{\"status\": \"success\"}", gate, server); });
    auto reporter = makeReporter(server, 7);
    bool called = false;
    reporter->start(1, juce::Time(), [&](bool, juce::Time) { called = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return server.requestCount() == 1; }));
    // An upload that was not aborted would go on until the held transfer stalled out: the stop ends well before.
    const auto startMs = juce::Time::getMillisecondCounter();
    reporter->stop();
    EXPECT_LT(juce::Time::getMillisecondCounter() - startMs, juce::uint32(CurlInputStream::kStallSeconds * 1000 / 2));
    EXPECT_FALSE(reporter->isThreadRunning());
    test::pumpUntil([] { return false; }, 100);
    EXPECT_FALSE(called);
    EXPECT_EQ(server.requestCount(), 1);
    gate.open();
}
} // namespace
} // namespace Tarq

namespace Tarq
{
namespace
{
TEST(CrashUploadsTest, DailyCheckMakesOneReporterAndStoresTheNewestUpload)
{
    test::ScopedHome home("crash-uploads");
    auto reports = Paths::diagnosticReportsFolder().getChildFile("Sub");
    reports.createDirectory();
    auto report = reports.getChildFile("Host.crash");
    report.replaceWithText("PlugIn Identifier: com.tarq.orvel\nPlugIn Version: 5.2.18\n");
    report.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1));

    std::vector<std::string> bodies;
    std::mutex mutex;
    LoopbackHttpServer server(
        [&](const HttpRequest& req)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            bodies.push_back(req.body);
            HttpResponse r;
            r.body = "{\"status\":\"success\"}";
            return r;
        });
    // The user comes from the settings' account entry; a settings file without one sends nothing.
    const auto settingsFolder = test::scratchFolder("crash-uploads-settings");
    auto settings = std::make_shared<Settings>();
    settings->load(settingsFolder);
    const auto now = juce::Time::getCurrentTime();
    CrashUploads::Request request{settings, server.url("/crash/"), false, 1};

    for (const auto& [url, announced] : {std::pair{juce::String(), false}, std::pair{server.url("/crash/"), true},
                                         std::pair{server.url("/crash/"), false}})
    {
        auto refused = request;
        refused.uploadUrl = url;
        refused.updateAnnounced = announced;
        EXPECT_FALSE(CrashUploads::runDailyCheck(refused, now));
    }
    // Refused checks do not use up the day's check.
    EXPECT_EQ(settings->crashUploaderLastRun, 0);
    EXPECT_EQ(CrashUploads::getReporter(), nullptr);
    test::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(server.requestCount(), 0);

    ASSERT_TRUE(settingsFolder.getChildFile("settings.json").replaceWithText("{\"account\": {\"id\": 42}}"));
    settings->load(settingsFolder);
    ASSERT_EQ(settings->userId, 42);
    ASSERT_TRUE(CrashUploads::runDailyCheck(request, now));
    ASSERT_NE(CrashUploads::getReporter(), nullptr);
    EXPECT_TRUE(CrashUploads::getReporter()->getReportFolders().size() >= 2);
    EXPECT_EQ(settings->crashUploaderLastRun, now.toMilliseconds());
    ASSERT_TRUE(test::pumpUntil([&] { return settings->lastCrashUpload != 0; }));
    EXPECT_EQ(settings->lastCrashUpload / 1000, report.getLastModificationTime().toMilliseconds() / 1000);
    EXPECT_EQ(server.requestCount(), 1);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_NE(bodies[0].find("name=\"userID\"\r\n\r\n42\r\n"), std::string::npos);
    }

    CrashUploads::endReporter();
    EXPECT_FALSE(CrashUploads::runDailyCheck(request, now + juce::RelativeTime::hours(23)));
    EXPECT_TRUE(CrashUploads::runDailyCheck(request, now + juce::RelativeTime::hours(25)));
    CrashUploads::endReporter();
}
} // namespace
} // namespace Tarq
