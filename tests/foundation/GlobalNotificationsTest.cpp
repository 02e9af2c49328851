/*
 * Checks named notifications that are delivered both inside one process and between processes.
 * Listeners are registered under a name and an owner address, and their callbacks run while the
 * message loop is pumped, so each test posts and then pumps until its counters change. The
 * two-process test starts this same test program again with a filter that selects only the peer
 * test, and passes it the names through environment variables. The two sides then go through
 * ready, ask and answer in that order.
 */
#include "foundation/GlobalNotifications.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Tarq;

namespace
{
// Names of this run only: other test processes may share the notification folder.
juce::String uniqueName(const char* what)
{
    // Being static, the random part is drawn once per process, so equal suffixes give equal names
    // within a run.
    static const auto run = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    return "com.tarq.test." + run + "." + what;
}
} // namespace

TEST(GlobalNotifications, EachOwnerKeepsItsOwnRegistration)
{
    GlobalNotifications hub;
    const auto name = uniqueName("owners");
    int first = 0, second = 0;
    // Only the addresses serve as owner keys; the equal values show that the contents do not
    // matter.
    const int ownerA = 0, ownerB = 0;
    hub.addListener(name, &ownerA, [&] { ++first; });
    hub.addListener(name, &ownerB, [&] { ++second; });
    hub.post(name);
    ASSERT_TRUE(test::pumpUntil([&] { return first == 1 && second == 1; }));

    hub.removeListener(name, &ownerA); // the first instance closes
    // Removing something that was never registered must have no effect on the other registrations.
    hub.removeListener(uniqueName("never-registered"), &ownerA);
    hub.post(name);
    ASSERT_TRUE(test::pumpUntil([&] { return second == 2; }));
    // Checked only after the second owner was called, when the post is known to have been
    // delivered.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(hub.getNumListeners(name), 1);
}

TEST(GlobalNotifications, ListenerRemovedByAnEarlierCallbackIsNotCalled)
{
    GlobalNotifications hub;
    const auto name = uniqueName("removal");
    int calls = 0;
    const int a = 0, b = 0;
    hub.addListener(name, &a, [&] {
        ++calls;
        // This changes the registrations while the hub is still delivering the same post, so the
        // hub must check that b is still registered before calling it.
        hub.removeListener(name, &b);
    });
    hub.addListener(name, &b, [&] { ADD_FAILURE() << "removed before its turn"; });
    hub.post(name);
    ASSERT_TRUE(test::pumpUntil([&] { return calls == 1; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

// Run in a second process by the test below: answers the question once, then ends.
TEST(GlobalNotificationsPeer, AnswersWhenAsked)
{
    const char* ask = std::getenv("ORVEL_TEST_PEER_ASK");
    // In an ordinary run of the whole suite the variable is unset and this test steps aside. The
    // parent sets all three variables together, so one check covers them.
    if (ask == nullptr)
        GTEST_SKIP() << "helper of GlobalNotifications.TwoProcessesTalk";
    const juce::String askName(ask), readyName(std::getenv("ORVEL_TEST_PEER_READY")),
        answerName(std::getenv("ORVEL_TEST_PEER_ANSWER"));
    GlobalNotifications hub;
    bool answered = false;
    hub.addListener(askName, &hub, [&] {
        hub.post(answerName);
        answered = true;
    });
    // Say hello until the other side asks (a sanitizer's process on a busy machine may take seconds to start).
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (!answered && juce::Time::getMillisecondCounter() < end)
    {
        hub.post(readyName);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    EXPECT_TRUE(answered);
}

TEST(GlobalNotifications, TwoProcessesTalk)
{
    const auto ask = uniqueName("ask_is_running"), ready = uniqueName("ready"), answer = uniqueName("is_running_yes");
    GlobalNotifications hub;
    bool peerReady = false, gotAnswer = false;
    // Both listeners are in place before the child starts, so none of its messages can come too
    // early.
    hub.addListener(ready, &hub, [&] { peerReady = true; });
    hub.addListener(answer, &hub, [&] { gotAnswer = true; });

    ::setenv("ORVEL_TEST_PEER_ASK", ask.toRawUTF8(), 1);
    ::setenv("ORVEL_TEST_PEER_READY", ready.toRawUTF8(), 1);
    ::setenv("ORVEL_TEST_PEER_ANSWER", answer.toRawUTF8(), 1);
    // The child copies the environment when it starts. The variables are therefore set just before
    // and removed straight after, ahead of the fatal check, so that nothing later in this process
    // sees them.
    juce::ChildProcess peer;
    // On Linux this link leads to the running executable, which makes the child the same build as
    // the parent.
    const auto self = juce::File("/proc/self/exe").getLinkedTarget().getFullPathName();
    const bool started = peer.start(juce::StringArray {self, "--gtest_filter=GlobalNotificationsPeer.AnswersWhenAsked"});
    ::unsetenv("ORVEL_TEST_PEER_ASK");
    ::unsetenv("ORVEL_TEST_PEER_READY");
    ::unsetenv("ORVEL_TEST_PEER_ANSWER");
    ASSERT_TRUE(started);

    // The output is read only when the check fails, since reading it waits for the child to end.
    ASSERT_TRUE(test::pumpUntil([&] { return peerReady; }, 30000)) << peer.readAllProcessOutput();
    // The child registers its ask listener before its first ready message, so from here on the
    // question cannot be missed.
    hub.post(ask);
    EXPECT_TRUE(test::pumpUntil([&] { return gotAnswer; }));
    peer.waitForProcessToFinish(30000);
    // An exit code of 0 also says that the child's own check for having answered has passed.
    EXPECT_EQ(peer.getExitCode(), 0u);
}
