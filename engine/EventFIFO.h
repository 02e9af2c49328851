#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

// Short requests (preset and folder steps) from the engine and controls to the editor's message thread.
class EventFIFO : public juce::ChangeBroadcaster
{
public:
    static constexpr int kRandomPreset = 0x52505253;   // "RPRS"
    static constexpr int kPreviousPreset = 0x3C505253; // "<PRS"
    static constexpr int kNextPreset = 0x3E505253;     // ">PRS"
    static constexpr int kPreviousFolder = 0x3C464C44; // "<FLD"
    static constexpr int kNextFolder = 0x3E464C44;     // ">FLD"

    EventFIFO() = default;
    ~EventFIFO() override = default;

    // Never blocks for long and never allocates: the audio thread pushes.
    void push(int code);
    // Message thread only; 0 when nothing is pending.
    int pop();

private:
    juce::AbstractFifo fifo{64};
    int slots[64] = {};
    // The audio thread and the message thread both push; the index is single-producer.
    juce::SpinLock pushLock;
};
