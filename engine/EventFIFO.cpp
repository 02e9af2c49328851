/*
 * Queues codes in two rings, one for the audio thread and one guarded by a lock, and empties the
 * audio ring first.
 */
#include "engine/EventFIFO.h"

void EventFIFO::push(int code)
{
    {
        const juce::SpinLock::ScopedLockType lock(pushLock);
        const auto scope = fifo.write(1);
        if (scope.blockSize1 > 0)
            slots[scope.startIndex1] = code;
    }
    sendChangeMessage();
}

void EventFIFO::pushFromAudioThread(int code) noexcept
{
    const auto scope = audioFifo.write(1);
    if (scope.blockSize1 > 0) audioSlots[scope.startIndex1] = code;
    audioPushed.store(true, std::memory_order_release);
}

void EventFIFO::deliverAudioPushes()
{
    // The flag is cleared before the message goes out, so a code queued after that sets it again
    // for the next poll.
    if (audioPushed.exchange(false, std::memory_order_acquire)) sendChangeMessage();
}

int EventFIFO::take(juce::AbstractFifo& index, const int* ring)
{
    int value = 0;
    const auto scope = index.read(1);
    if (scope.blockSize1 > 0) value = ring[scope.startIndex1];
    return value;
}

int EventFIFO::pop()
{
    const int fromAudio = take(audioFifo, audioSlots);
    return fromAudio != 0 ? fromAudio : take(fifo, slots);
}
