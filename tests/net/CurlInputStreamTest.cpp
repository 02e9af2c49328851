#include "net/CurlInputStream.h"
#include "net/CurlManager.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <future>

namespace Tarq
{
namespace
{
using test::Gate;
using test::HttpRequest;
using test::HttpResponse;
using test::LoopbackHttpServer;

HttpResponse textAnswer(const std::string& body, int status = 200)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

std::string readAll(juce::InputStream& s)
{
    return s.readEntireStreamAsString().toStdString();
}

TEST(CurlInputStreamTest, GetReadsBodyStatusAndHeadersOfTheLastResponse)
{
    LoopbackHttpServer server(
        [](const HttpRequest& req)
        {
            if (req.path.rfind("/moved?q=1%202", 0) == 0)
            {
                HttpResponse r;
                r.status = 302;
                r.reason = "Found";
                r.headers = {"Location: /final", "X-First: yes"};
                return r;
            }
            auto r = textAnswer("hello " + req.path);
            r.headers = {"X-Twice: a", "X-Twice: b"};
            return r;
        });
    CurlInputStream stream(juce::URL(server.url("/moved")).withParameter("q", "1 2"), false);
    ASSERT_TRUE(stream.connect(nullptr));
    EXPECT_EQ(stream.getStatusCode(), 200);
    const auto headers = stream.getResponseHeaders();
    EXPECT_EQ(headers["x-twice"], "a,b");
    EXPECT_FALSE(headers.containsKey("X-First"));
    EXPECT_EQ(stream.getTotalLength(), 12);
    EXPECT_EQ(readAll(stream), "hello /final");
    EXPECT_TRUE(stream.isExhausted());
    EXPECT_EQ(stream.read(nullptr, 4), 0);
}

TEST(CurlInputStreamTest, PostSendsParametersDataAndHeadersBuiltHere)
{
    std::promise<HttpRequest> seen;
    LoopbackHttpServer server(
        [&](const HttpRequest& req)
        {
            seen.set_value(req);
            return textAnswer("{}");
        });
    const auto url =
        juce::URL(server.url("/version/")).withParameter("family", "Orvel").withParameter("version", "5.2.18");
    CurlInputStream stream(url, true);
    stream.addRequestHeaders("X-One: 1");
    stream.addRequestHeaders("X-Two: 2\r\n");
    ASSERT_TRUE(stream.connect(nullptr));
    EXPECT_EQ(readAll(stream), "{}");
    const auto req = seen.get_future().get();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/version/");
    EXPECT_EQ(req.body, "family=Orvel&version=5.2.18");
    EXPECT_EQ(req.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(req.header("x-one"), "1");
    EXPECT_EQ(req.header("x-two"), "2");
    EXPECT_TRUE(juce::String(req.header("user-agent")).startsWith("curl/"));
}

TEST(CurlInputStreamTest, EncodedBodyReadsDecodedWithUnknownLength)
{
    const std::string plain(5000, 'x');
    juce::MemoryOutputStream packed;
    {
        juce::GZIPCompressorOutputStream z(packed, 9);
        z.write(plain.data(), plain.size());
    }
    LoopbackHttpServer server(
        [&](const HttpRequest&)
        {
            HttpResponse r;
            r.headers = {"Content-Encoding: deflate"};
            r.body.assign(static_cast<const char*>(packed.getData()), packed.getDataSize());
            return r;
        });
    CurlInputStream stream(juce::URL(server.url("/z")), false);
    EXPECT_EQ(stream.getTotalLength(), -1);
    EXPECT_EQ(readAll(stream), plain);
}

TEST(CurlInputStreamTest, SetPositionSkipsForwardOnly)
{
    LoopbackHttpServer server([](const HttpRequest&) { return textAnswer("0123456789"); });
    CurlInputStream stream(juce::URL(server.url("/")), false);
    EXPECT_TRUE(stream.setPosition(0));
    EXPECT_TRUE(stream.setPosition(4));
    EXPECT_EQ(stream.getPosition(), 4);
    EXPECT_FALSE(stream.setPosition(2));
    EXPECT_EQ(stream.getPosition(), 4);
    EXPECT_EQ(readAll(stream), "456789");
    EXPECT_FALSE(stream.setPosition(20));
}

TEST(CurlInputStreamTest, OnlyHttpsLeavesTheProcess)
{
    LoopbackHttpServer server([](const HttpRequest&) { return textAnswer("x"); });
    struct Case
    {
        juce::String url;
        bool testSwitch;
        bool allowed;
    };
    for (const auto& c : {Case{server.url("/"), true, true}, Case{server.url("/"), false, false},
                          Case{"http://example.invalid/", true, false}, Case{"ftp://127.0.0.1/", true, false},
                          Case{"https://example.invalid/", false, true}})
    {
        CurlInputStream::allowPlainHttpToLoopbackForTesting(c.testSwitch);
        EXPECT_EQ(CurlInputStream::isAllowedAddress(juce::URL(c.url)), c.allowed) << c.url;
    }
    CurlInputStream::allowPlainHttpToLoopbackForTesting(false);
    CurlInputStream refused(juce::URL(server.url("/")), false);
    EXPECT_FALSE(refused.connect(nullptr));
    EXPECT_TRUE(refused.getLastErrorText().contains("https"));
    EXPECT_EQ(server.requestCount(), 0);
    CurlInputStream::allowPlainHttpToLoopbackForTesting(true);
}

TEST(CurlInputStreamTest, RefusedUploadProgressEndsTheRequest)
{
    LoopbackHttpServer server([](const HttpRequest&) { return textAnswer("done"); });
    struct Refuser : CurlInputStream::Listener
    {
        bool uploadProgress(CurlInputStream&, int, int total) override
        {
            lastTotal = total;
            return false;
        }
        int lastTotal = -1;
    } refuser;
    CurlInputStream stream(juce::URL(server.url("/up")).withPOSTData("abcdef"), true);
    EXPECT_FALSE(stream.connect(&refuser));
    EXPECT_EQ(refuser.lastTotal, 6);
    EXPECT_TRUE(stream.isExhausted());
    EXPECT_EQ(stream.read(nullptr, 1), 0);
}

TEST(CurlInputStreamTest, ErrorTextIsHandedOutOnce)
{
    LoopbackHttpServer server(
        [](const HttpRequest&)
        {
            HttpResponse r;
            r.dropConnection = true;
            return r;
        });
    CurlInputStream stream(juce::URL(server.url("/")), false);
    stream.connect(nullptr);
    EXPECT_FALSE(stream.isAlive());
    const auto first = stream.getLastErrorText();
    const auto second = stream.getLastErrorText();
    EXPECT_TRUE(first.endsWith("]")) << first;
    EXPECT_GT(first.length(), second.length());
    EXPECT_TRUE(second.startsWith(" [")) << second;
}

TEST(CurlInputStreamTest, LocalFileUrlNeedsNoNetwork)
{
    auto folder = test::scratchFolder("curl-local");
    auto file = folder.getChildFile("v.txt");
    file.replaceWithText("local text");
    auto stream = createInputStream(juce::URL(file), false, nullptr, nullptr, {}, 0, nullptr, nullptr, 5, {});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(*stream), "local text");
    EXPECT_EQ(readUrlAsText(juce::URL(file), true), "local text");
    EXPECT_TRUE(getCurlVersionText().startsWith("curl "));
    EXPECT_FALSE(getCurlVersionText().contains("-DEV"));
}

TEST(CurlInputStreamTest, CreateInputStreamGivesNullWithoutAnswer)
{
    LoopbackHttpServer server(
        [](const HttpRequest&)
        {
            HttpResponse r;
            r.dropConnection = true;
            return r;
        });
    int status = 7;
    juce::StringPairArray headers;
    headers.set("old", "1");
    auto stream = createInputStream(juce::URL(server.url("/")), false, nullptr, nullptr, "X-A: b", 1000, &headers,
                                    &status, 0, {});
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(headers.size(), 0);
    EXPECT_EQ(readUrlAsText(juce::URL(server.url("/")), false), "");
}

// libcurl's global state must outlive every transfer, also when nobody else holds the manager.
TEST(CurlInputStreamTest, StreamKeepsLibcurlInitialisedWhileItLives)
{
    ASSERT_EQ(CurlManager::getLiveCount(), 0);
    LoopbackHttpServer server([](const HttpRequest&) { return textAnswer("still here"); });
    {
        CurlInputStream stream(juce::URL(server.url("/")), false);
        EXPECT_EQ(CurlManager::getLiveCount(), 1);
        EXPECT_EQ(readAll(stream), "still here");
    }
    EXPECT_EQ(CurlManager::getLiveCount(), 0);
}

TEST(CurlInputStreamThreaded, CancelFromAnotherThreadEndsAWaitingConnect)
{
    Gate gate;
    LoopbackHttpServer server(
        [&](const HttpRequest&)
        {
            HttpResponse r = textAnswer("late");
            r.holdBeforeHeaders = true;
            r.hold = [&] { gate.waitOpen(server.stop); };
            return r;
        });
    CurlInputStream stream(juce::URL(server.url("/")), false);
    auto connected = std::async(std::launch::async, [&] { return stream.connect(nullptr); });
    juce::Thread::sleep(200);
    // A connect the cancel did not end would go on until the transfer stalled out: it ends well before.
    const auto start = juce::Time::getMillisecondCounter();
    stream.cancel();
    ASSERT_EQ(connected.wait_for(std::chrono::seconds(3 * CurlInputStream::kStallSeconds)), std::future_status::ready);
    EXPECT_FALSE(connected.get());
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, juce::uint32(CurlInputStream::kStallSeconds * 1000 / 2));
    EXPECT_TRUE(stream.isExhausted());
    gate.open();
}

// An interrupted select fails the step without finishing the transfer; neither connect nor read may then
// go on waiting for a completion that never comes.
void noSignalAction(int) {}

TEST(CurlInputStreamThreaded, FailedStepEndsConnectAndRead)
{
    struct sigaction action
    {
    };
    action.sa_handler = noSignalAction;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);

    for (const bool holdBeforeHeaders : {true, false})
    {
        Gate gate;
        LoopbackHttpServer server(
            [&](const HttpRequest&)
            {
                HttpResponse r = textAnswer("body");
                r.holdBeforeHeaders = holdBeforeHeaders;
                r.holdAfterBodyBytes = 2;
                r.hold = [&] { gate.waitOpen(server.stop); };
                return r;
            });
        CurlInputStream stream(juce::URL(server.url("/")), false);
        std::atomic<bool> done{false};
        bool connected = false;
        std::string body;
        std::thread reader(
            [&]
            {
                connected = stream.connect(nullptr);
                if (connected) body = readAll(stream);
                done = true;
            });
        // Well before a transfer left waiting would stall out.
        const auto end = juce::Time::getMillisecondCounter() + juce::uint32(CurlInputStream::kStallSeconds * 1000 / 2);
        while (!done && juce::Time::getMillisecondCounter() < end)
        {
            juce::Thread::sleep(50);
            pthread_kill(reader.native_handle(), SIGUSR1);
        }
        EXPECT_TRUE(done.load()) << "hold before headers: " << holdBeforeHeaders;
        gate.open();
        reader.join();
        EXPECT_FALSE(stream.isAlive());
        EXPECT_EQ(connected, !holdBeforeHeaders);
        EXPECT_EQ(body, holdBeforeHeaders ? "" : "bo");
        EXPECT_TRUE(stream.isExhausted());
    }
}
} // namespace
} // namespace Tarq
