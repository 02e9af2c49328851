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

int EventFIFO::pop()
{
    int value = 0;
    const auto scope = fifo.read(1);
    if (scope.blockSize1 > 0)
        value = slots[scope.startIndex1];
    return value;
}
