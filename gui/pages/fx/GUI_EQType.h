#pragma once

#include "gui/toolkit/lists/GUI_DropdownMenu.h"

// A band's filter type as a small drawing of its response; greyed to "--" while the band is off.
class GUI_EQType : public Tarq::GUI_DropdownMenu
{
  public:
    static constexpr int kTypes = 8;
    // Menu texts in type order (type = item id - 1).
    static const char* const kTypeItems;

    GUI_EQType();

    void enablementChanged() override;
    void paint(juce::Graphics&) override;
    // The combo box's own label is never laid out: the drawing takes its place.
    void resized() override {}

    // The drawing of a type in its own box (22 to 28 by 6 to 10 units), empty outside 0 to 7.
    static const juce::Path& glyph(int type);
};
