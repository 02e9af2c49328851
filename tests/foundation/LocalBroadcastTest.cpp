/*
 * Checks that two broadcasters on one folder reach each other when the folder's path is too long
 * for a socket address. One sends, and the other counts matching texts in its callback.
 */
#include "foundation/Paths.h"
#include "foundation/platform/LocalBroadcast.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Tarq;

TEST(LocalBroadcast, DeepFoldersBeyondTheSocketPathLimitStillWork)
{
    // Socket addresses hold 108 bytes; build trees nest far deeper than that.
    auto folder = Paths::cacheFolder();
    while (folder.getFullPathName().length() < 150)
        folder = folder.getChildFile("a-rather-long-folder-name");
    // Atomic because the waiting loop below may read it while a's callback runs on another thread.
    std::atomic<int> received{0};
    LocalBroadcast a(folder, [&](const std::string&, const std::string& text) {
        if (text == "hello")
            ++received;
    });
    LocalBroadcast b(folder, [](const std::string&, const std::string&) {});
    ASSERT_TRUE(a.isListening());
    ASSERT_TRUE(b.isListening());
    EXPECT_TRUE(b.send("b", "hello"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(received.load(), 1);
}
