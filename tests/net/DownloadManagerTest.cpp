#include "foundation/Logging.h"
#include "net/CurlInputStream.h"
#include "net/CurlManager.h"
#include "net/DownloadManager.h"
#include "net/NetLogText.h"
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
using Result = DownloadManager::DownloadResult;

int countLogLines(const juce::String& part)
{
    int n = 0;
    for (const auto& e : Logging::getInstance()->getEntries())
        n += e.message.contains(part) ? 1 : 0;
    return n;
}

TEST(DownloadManagerTest, ResultsFollowStatusLengthAndBody)
{
    struct Case
    {
        const char* path;
        int status;
        long long declared;
        long long send;
        const char* body;
        bool ok;
        size_t dataSize;
        bool logged;
    };
    const Case cases[] = {
        {"/unknown-length", 200, -2, -1, "abc", true, 3, false},
        {"/known-length", 200, -1, -1, "abcdef", true, 6, false},
        {"/not-found", 404, -2, -1, "nope", false, 4, true},
        {"/truncated", 200, 1000, 600, nullptr, false, 600, true},
        {"/no-content", 204, -2, -1, "", false, 0, false},
        {"/empty", 200, -1, -1, "", false, 0, true},
    };
    LoopbackHttpServer server(
        [&](const HttpRequest& req)
        {
            for (const auto& c : cases)
                if (req.path == c.path)
                {
                    HttpResponse r;
                    r.status = c.status;
                    r.body = c.body != nullptr ? c.body : std::string(1000, 'd');
                    r.declaredLength = c.declared;
                    r.sendBytes = c.send;
                    return r;
                }
            return HttpResponse{};
        });
    DownloadManager manager(30000, 1000);
    std::map<std::string, Result> results;
    std::vector<int> ids;
    for (const auto& c : cases)
        ids.push_back(manager.startAsyncDownload(
            server.url(c.path), {}, [&, path = std::string(c.path)](Result r) { results[path] = std::move(r); }));
    ASSERT_TRUE(test::pumpUntil([&] { return results.size() == std::size(cases); }));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], int(i) + 1);
    for (const auto& c : cases)
    {
        const auto& r = results[c.path];
        EXPECT_EQ(r.ok, c.ok) << c.path;
        EXPECT_EQ(r.httpStatus, c.status) << c.path;
        EXPECT_EQ(r.data.getSize(), c.dataSize) << c.path;
        EXPECT_EQ(r.attemptCount, 1) << c.path;
        EXPECT_EQ(countLogLines(juce::String("Failed to download: ") + server.url(c.path)), c.logged ? 1 : 0) << c.path;
    }
    EXPECT_EQ(manager.getNumDownloads(), 0);
}

TEST(DownloadManagerTest, PostDataAndHeadersReachTheServerAndRetriesCount)
{
    std::atomic<int> calls{0};
    std::string seenBody, seenHeader, seenMethod;
    LoopbackHttpServer server(
        [&](const HttpRequest& req)
        {
            seenBody = req.body;
            seenHeader = req.header("x-product");
            seenMethod = req.method;
            HttpResponse r;
            r.status = ++calls < 3 ? 500 : 200;
            r.body = "tags";
            return r;
        });
    DownloadManager manager(30000, 1000);
    manager.setRetries(4, 0.0);
    std::optional<Result> result;
    manager.startAsyncDownload(
        server.url("/tags/"), "product=orvel", [&](Result r) { result = std::move(r); }, {}, "X-Product: orvel");
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->attemptCount, 3);
    EXPECT_EQ(seenMethod, "POST");
    EXPECT_EQ(seenBody, "product=orvel");
    EXPECT_EQ(seenHeader, "orvel");
    EXPECT_EQ(result->errorText, "HTTP status 500");
}

TEST(DownloadManagerTest, QueueStartsAtMostTheLimitAndReportsToListeners)
{
    Gate gate;
    LoopbackHttpServer server([&](const HttpRequest&) { return heldAnswer("x", gate, server); });
    struct Counter : DownloadManager::Listener
    {
        void allDownloadsFinished() override { ++finished; }
        void downloadProgress(const juce::URL&, juce::int64 d, juce::int64 t, juce::int64 delta) override
        {
            if (d == 1 && t == 1 && delta == 0) ++completionReports;
        }
        int finished = 0, completionReports = 0;
    } counter;
    DownloadManager manager(30000, 1000);
    manager.setMaxConcurrent(2);
    manager.addListener(&counter);
    manager.addListener(&counter);
    int done = 0;
    for (int i = 0; i < 3; ++i)
        manager.startAsyncDownload(server.url("/q"), {}, [&](Result r) { done += r.ok ? 1 : 0; });
    EXPECT_EQ(manager.getNumRunning(), 2);
    EXPECT_EQ(manager.getNumDownloads(), 3);
    gate.open();
    ASSERT_TRUE(test::pumpUntil([&] { return done == 3; }));
    EXPECT_EQ(manager.getNumRunning(), 0);
    EXPECT_EQ(counter.finished, 1);
    EXPECT_EQ(counter.completionReports, 3);
}

TEST(DownloadManagerTest, ProgressArrivesOnTheMessageThreadUntilTheBodyIsIn)
{
    Gate gate;
    const std::string body(300000, 'b');
    LoopbackHttpServer server(
        [&](const HttpRequest&)
        {
            HttpResponse r;
            r.body = body;
            r.holdAfterBodyBytes = 200000;
            r.hold = [&] { gate.waitOpen(server.stop); };
            return r;
        });
    DownloadManager manager(30000, 1000);
    manager.setProgressInterval(0);
    juce::int64 summed = 0, lastTotal = 0;
    bool onMessageThread = true;
    std::optional<Result> result;
    manager.startAsyncDownload(
        server.url("/big"), {}, [&](Result r) { result = std::move(r); },
        [&](juce::int64, juce::int64 total, juce::int64 delta)
        {
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            summed += delta;
            lastTotal = total;
        });
    // Reads fill whole chunks of 128,000 bytes, so the first report comes with the first chunk.
    ASSERT_TRUE(test::pumpUntil([&] { return summed == 128000; }));
    gate.open();
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(summed, juce::int64(body.size()));
    EXPECT_EQ(lastTotal, juce::int64(body.size()));
    EXPECT_TRUE(onMessageThread);
}

// Destroying the manager aborts its transfers and waits for their threads (none is killed, none completes),
// also with a shutdown time-out far shorter than the threads need, and for downloads whose transfer is only
// being made at that moment.
TEST(DownloadManagerTest, DestructionCancelsRunningAndStartingTransfers)
{
    Gate gate;
    LoopbackHttpServer server([&](const HttpRequest&) { return heldAnswer("never", gate, server); });
    int completions = 0;
    for (int round = 0; round < 20; ++round)
    {
        auto manager = std::make_unique<DownloadManager>(30000, round == 0 ? 1 : 10000);
        for (int i = 0; i < 3; ++i)
            manager->startAsyncDownload(server.url("/hold"), {}, [&](Result) { ++completions; });
        if (round == 0) juce::Thread::sleep(200);
        // A transfer that was not aborted would go on until it stalled out: the manager goes well before.
        const auto start = juce::Time::getMillisecondCounter();
        manager.reset();
        EXPECT_LT(juce::Time::getMillisecondCounter() - start, juce::uint32(CurlInputStream::kStallSeconds * 1000 / 2))
            << "round " << round;
    }
    EXPECT_EQ(CurlManager::getLiveCount(), 0);
    test::pumpUntil([] { return false; }, 100);
    EXPECT_EQ(completions, 0);
    gate.open();
}

TEST(DownloadManagerTest, LoggedAddressesCarryNoSecrets)
{
    struct Case
    {
        const char* url;
        const char* logged;
    };
    for (const auto& c : {Case{"https://user:pw@tags.example/tags/?key=1", "https://tags.example/tags/"},
                          Case{"https://tags.example/a@b/", "https://tags.example/a@b/"},
                          Case{"https://tags.example", "https://tags.example"}})
        EXPECT_EQ(loggableAddress(juce::URL(c.url)), c.logged) << c.url;
}
} // namespace
} // namespace Tarq
