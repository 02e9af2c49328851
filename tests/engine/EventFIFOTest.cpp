/*
 * Checks a small queue of event codes for its capacity, its order, pushes from several threads and
 * the change callbacks that announce them. An ordinary push leads to a callback through the
 * message loop, while a push from the audio thread waits until deliverAudioPushes is called.
 */
#include "engine/EventFIFO.h"

#include <gtest/gtest.h>

#include <thread>

// Of 64 pushes the last is dropped and the first 63 survive. Since pop returns 0 for an empty
// queue, the codes start at 1.
TEST(EventFIFO, QueuesUpTo63CodesAndPopsInOrder)
{
    EventFIFO fifo;
    EXPECT_EQ(fifo.pop(), 0);
    for (int i = 0; i < 64; ++i)
        fifo.push(i + 1);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(fifo.pop(), i + 1);
    EXPECT_EQ(fifo.pop(), 0);
}

// Together the threads push 60 codes, below the capacity of 63, so a missing one can only mean a
// lost slot.
TEST(EventFIFOThreaded, TwoProducersNeverShareASlot)
{
    EventFIFO fifo;
    std::thread a([&] {
        for (int i = 0; i < 30; ++i)
            fifo.push(EventFIFO::kNextPreset);
    });
    std::thread b([&] {
        for (int i = 0; i < 30; ++i)
            fifo.push(EventFIFO::kPreviousFolder);
    });
    a.join();
    b.join();
    int next = 0, folder = 0, code = 0;
    // Draining starts after both joins and ends at the first 0.
    while ((code = fifo.pop()) != 0)
        (code == EventFIFO::kNextPreset ? next : folder) += 1;
    EXPECT_EQ(next, 30);
    EXPECT_EQ(folder, 30);
}

TEST(EventFIFO, ManyPushesGiveOneChangeCallback)
{
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } listener;
    EventFIFO fifo;
    fifo.addChangeListener(&listener);
    fifo.push(EventFIFO::kNextPreset);
    fifo.push(EventFIFO::kNextPreset);
    // Callbacks arrive through the message loop, so it has to run before the count is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(fifo.pop(), EventFIFO::kNextPreset);
    EXPECT_EQ(fifo.pop(), EventFIFO::kNextPreset);
    fifo.removeChangeListener(&listener);
}

// The audio thread's pushes post nothing themselves: the editor's poll announces them, once for many.
TEST(EventFIFOThreaded, AudioThreadPushesWaitForThePoll)
{
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } listener;
    EventFIFO fifo;
    fifo.addChangeListener(&listener);
    std::thread audio(
        [&]
        {
            fifo.pushFromAudioThread(EventFIFO::kPreviousPreset);
            fifo.pushFromAudioThread(EventFIFO::kRandomPreset);
        });
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(listener.calls, 0);
    fifo.deliverAudioPushes();
    // A second poll before the loop runs must not lead to a second callback.
    fifo.deliverAudioPushes();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(fifo.pop(), EventFIFO::kPreviousPreset);
    EXPECT_EQ(fifo.pop(), EventFIFO::kRandomPreset);
    EXPECT_EQ(fifo.pop(), 0);
    fifo.removeChangeListener(&listener);
}
