// The pattern editors' engine updater: one callback per changed record and message-loop turn, none for writes
// that leave the bytes as they were.
#include "GuiTestSupport.h"
#include "gui/pages/arp/AsyncEngineUpdater.h"

#include <gtest/gtest.h>

using namespace Tarq;

TEST(AsyncEngineUpdater, CallsOncePerChangedRecordInRegistrationOrder)
{
    struct
    {
        int settings[4] = {};
        char pattern[64] = {};
    } records;
    records.settings[0] = 5; // differs from anything the engine saw: the snapshot is taken at registration
    std::vector<char> calls;
    AsyncEngineUpdater updater;
    updater.watch(&records.settings, sizeof(records.settings), [&] { calls.push_back('s'); });
    updater.watch(&records.pattern, sizeof(records.pattern), [&] { calls.push_back('p'); });

    const auto turn = [&](const std::function<void()>& edit)
    {
        calls.clear();
        edit();
        updater.triggerAsyncUpdate();
        GuiTest::pump(20);
        return std::string(calls.begin(), calls.end());
    };
    EXPECT_EQ(turn([] {}), "");
    EXPECT_EQ(turn([&] { records.settings[0] = 5; }), "") << "the same value written again";
    EXPECT_EQ(turn([&] { records.pattern[3] = 1, records.pattern[9] = 2, updater.triggerAsyncUpdate(); }), "p");
    EXPECT_EQ(turn([&] { records.pattern[3] = 0, records.settings[2] = 1; }), "sp");
    EXPECT_EQ(turn([] {}), "") << "the last pass took the new bytes as its snapshot";
}
