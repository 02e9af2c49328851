// The preset database asks the content service for its tags and content properties through the network
// layer's download manager, as the first engine of the process starts.
#include "content/library/ListFiles.h"
#include "content/library/PresetNameCache.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"
#include "net/DownloadManager.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace Tarq
{
namespace
{
using test::HttpRequest;
using test::HttpResponse;
using test::LoopbackHttpServer;

// Scopes the download manager to one test: the destructor puts an empty factory back, so later
// tests in the same process don't inherit it.
struct InstalledDownloads
{
    InstalledDownloads() { DownloadManager::install(); }
    ~InstalledDownloads() { ContentDownloader::setFactory({}); }
};

// Replaces the whole file, so no key from an earlier call survives. A failed ASSERT leaves only
// this helper, and the calling test runs on.
void writeSettings(const juce::String& json)
{
    const auto root = Paths::contentRootFolder();
    root.createDirectory();
    ASSERT_TRUE(root.getChildFile("settings.json").replaceWithText(json));
}

TEST(ContentRefreshTest, TagsAndPropertiesArriveThroughTheDownloadManager)
{
    test::ScopedHome home("content-refresh");
    const InstalledDownloads downloads;
    // Declared before the server, whose handler captures both by reference, so they outlive it on
    // every exit from the test.
    std::mutex mutex;
    std::vector<HttpRequest> requests;
    LoopbackHttpServer server(
        [&](const HttpRequest& req)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(req);
            HttpResponse r;
            if (req.path == "/tags/")
                r.body = "\"Pads/Warm Pad\",700000\n\"Bass/Deep\",db";
            else if (req.path == "/properties/")
                r.body = R"([{"id": 7, "name": "Deep Pack", "sample_folder": "DeepS", "preset_folders": "EX Deep"}])";
            else
                r.status = 404;
            return r;
        });
    const auto host = "127.0.0.1:" + server.url("").fromLastOccurrenceOf(":", false, false);

    // Nothing leaves the machine while the host is the placeholder or no user is signed in.
    for (const auto& settings : {juce::String(R"({"account": {"id": 42}})"),
                                 R"({"content_service_host": ")" + host + R"("})"})
    {
        writeSettings(settings);
        auto processor = std::make_unique<OrvelAudioProcessor>();
        // The condition is never true, so this pumps for the full 200 ms and gives a stray request
        // time to arrive. The processor then dies, so the next round starts a first engine again.
        test::pumpUntil([] { return false; }, 200);
    }
    EXPECT_EQ(server.requestCount(), 0);

    writeSettings(R"({"content_service_host": ")" + host + R"(", "account": {"id": 42}})");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    const auto db = PresetNameCache::getInstance();
    // Tags and properties come from separate requests, so wait until both have landed.
    ASSERT_TRUE(test::pumpUntil([&] { return db->getTags("Pads/Warm Pad").isNotEmpty()
                                             && db->getContentFolders().contains("EX Deep"); }, 10000));
    // The numeric field 700000 reads back as "d", while the letters "db" come back unchanged.
    EXPECT_EQ(db->getTags("Pads/Warm Pad"), "d");
    EXPECT_EQ(db->getTags("Bass/Deep"), "db");
    ASSERT_TRUE(db->getContentSampleFolder("DeepS").has_value());
    EXPECT_EQ(db->getContentSampleFolder("DeepS")->name, "Deep Pack");
    // The file on disk keeps the reply as sent, with the number unconverted.
    EXPECT_EQ(db->getTagsFile().loadFileAsString(), "\"Pads/Warm Pad\",700000\n\"Bass/Deep\",db");

    const std::lock_guard<std::mutex> lock(mutex);
    // The handler records unknown paths too, so a stray third request would fail here.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests)
    {
        EXPECT_EQ(r.method, "POST");
        const juce::String body(r.body.data(), r.body.size());
        EXPECT_TRUE(body.startsWith("user=42&family=orvel&")) << body;
    }
}
} // namespace
} // namespace Tarq
