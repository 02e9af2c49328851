#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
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

    // Message thread (the editor's controls): queues the code and sends a change message.
    void push(int code);
    // Audio thread: takes no lock, allocates nothing and posts no message; `deliverAudioPushes` announces it.
    void pushFromAudioThread(int code) noexcept;
    // Message thread, from a poll: sends the change message for codes the audio thread queued.
    void deliverAudioPushes();
    // Message thread only; 0 when nothing is pending. The audio thread's codes come first.
    int pop();

private:
  static int take(juce::AbstractFifo& index, const int* ring);

  juce::AbstractFifo fifo{64};
  int slots[64] = {};
  // The editor's producers may be on more than one thread; the index is single-producer.
  juce::SpinLock pushLock;
  // The audio thread's own ring: it is the only producer.
  juce::AbstractFifo audioFifo{64};
  int audioSlots[64] = {};
  std::atomic<bool> audioPushed{false};
};
