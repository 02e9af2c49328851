#pragma once

#include <juce_events/juce_events.h>

class OrvelEditor;

// Carries out the preset and folder steps the engine queues (from MIDI controllers and the header's buttons) on
// the message thread, through the librarian on screen.
class EventFIFO_Listener : public juce::ChangeListener
{
  public:
    explicit EventFIFO_Listener(OrvelEditor& owner) : editor(&owner) {}
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    // Acts on one queued code; other values are ignored.
    void dispatch(int code);

  private:
    OrvelEditor* editor;
};
