#pragma once

#include "gui/pages/layer/GUI_LFODisplay.h"
#include "gui/pages/mod/GUI_mod_Group.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Toggle.h"

#include <array>

class OrvelEditor;

// One of the four main LFOs of the sound: its wave with the playing position, shape, free or synced rate,
// depth, granularity, smoothing, retrigger and start phase. Speed and depth take modulation drops.
class GUI_mod_LFO : public GUI_mod_Group
{
public:
    GUI_mod_LFO(OrvelEditor& editor, int index);
    ~GUI_mod_LFO() override;

    // Shows the free or the synced rate dial, as the sync byte says, and redraws the wave.
    void refresh();
    // The playing LFO's phase and value onto the wave; -1 for both while the panel is not on screen.
    void updateDisplay();
    void resized() override;

    // Text of the free rate for a dial value, and of the synced rate for a note-value index.
    static juce::String speedText(double value);
    static juce::String syncSpeedText(double value);

    Tarq::GUI_Disabler disabler;
    Tarq::GUI_DropdownMenu shape{"shape"};
    GUI_Toggle sync{"Sync", 11};
    Tarq::GUI_Dial speed{"Speed", "mod"}, syncSpeed{"SyncSpeed", "mod"}, depth{"Depth", "mod"},
        granular{"Granular", "routingNonMod"}, smooth{"Smooth", "routingNonMod"};
    GUI_Toggle trig{"Trig", 11};
    Tarq::GUI_Dial offset{"Offset", "routingNonMod"};
    GUI_LFODisplay display;

private:
    std::array<juce::Component*, 9> boundControls();

    OrvelEditor& editor;
    int index;
};
