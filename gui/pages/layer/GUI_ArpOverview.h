#pragma once

#include "state/records/PatternRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
class TolvenDirectMemory;

// A read-only miniature of a layer's arpeggiator pattern or note sequence, with the notes under the play
// position lit.
class GUI_ArpOverview : public juce::Component
{
  public:
    // Colour ids an owner may set on this component only (they are not inherited).
    enum ColourIds
    {
        backgroundColourId = 0x2a10001,
        noteColourId = 0x2a10002,
        textColourId = 0x2a10003,
    };

    GUI_ArpOverview(const juce::String& name, TolvenDirectMemory& registry);
    ~GUI_ArpOverview() override;

    void setPresetAndPattern(ARP_PRESET* arp, ARP_PATTERN_PRESET* pattern, SEQUENCE_PRESET* sequence, bool flag);
    void setPosition(float steps);
    float getPosition() const { return position; }
    void setDrawsBackground(bool on) { drawsBackground = on; }
    juce::Range<int> getNoteRange() const { return {lowest, highest}; }

    // The step count the view trusts: the arpeggiator's own, at most the pattern's 256 steps.
    static int stepCount(const ARP_PRESET& arp) noexcept;
    // The event count the view trusts: at most the sequence's 1024 events.
    static int eventCount(const SEQUENCE_PRESET& sequence) noexcept;

    // How many notes the last paint drew, and how many of them were playing.
    int paintedNotes = 0, playingNotes = 0;

    void paint(juce::Graphics& g) override;

  private:
    void unwatch();

    TolvenDirectMemory& registry;
    ARP_PRESET* arp = nullptr;
    ARP_PATTERN_PRESET* pattern = nullptr;
    SEQUENCE_PRESET* sequence = nullptr;
    int lowest = -48, highest = 79;
    bool flag = false, drawsBackground = true;
    float position = -1.0f;
};
} // namespace Tarq
