#pragma once

#include "state/records/PresetRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
class TolvenDirectMemory;

// One bound of a key zone as a note name; a click opens the menu of all 128 notes, where the notes that would
// invert the zone are greyed out.
class GUI_ZoneSelector : public juce::Button
{
  public:
    using NoteName = std::function<juce::String(int)>;

    GUI_ZoneSelector(const juce::String& name, KEYZONE_ZONE& zone, bool low, TolvenDirectMemory& registry, NoteName noteName);

    // Items 1..128 are notes 0..127; a column break after every twelfth.
    static juce::PopupMenu buildMenu(const KEYZONE_ZONE& zone, bool low, const NoteName& noteName);
    // What choosing item id does: the bound is written (never inverting) and both bounds are announced.
    void choose(int itemId);

    using juce::Button::clicked;
    void clicked() override;
    void paintButton(juce::Graphics& g, bool over, bool down) override;

  private:
    KEYZONE_ZONE& zone;
    bool low;
    TolvenDirectMemory& registry;
    NoteName noteName;
};
} // namespace Tarq
