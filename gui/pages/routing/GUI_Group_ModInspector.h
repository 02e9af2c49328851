#pragma once

#include "gui/pages/layer/GUI_LFODisplay.h"
#include "gui/pages/mod/GUI_mod_MatrixEntry.h"
#include "gui/pages/routing/GUI_InspectorBase.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_ModSourceDragger.h"
#include "gui/widgets/GUI_Toggle.h"

#include <array>
#include <memory>

struct FX_GROUP_PRESET;

// The two LFOs of an FX group (or the main chain, 16) side by side above the group's eight matrix rows, whose
// sources are those LFOs. Shape, sync and trigger go to the chain's LFOs at once; shape and dial edits also
// refresh the engine once 30 ms after the first; matrix edits rebuild the group's routes.
class GUI_Group_ModInspector : public GUI_InspectorBase
{
public:
    static constexpr int kRows = 8;

    struct LfoFrame : juce::Component
    {
        LfoFrame(Tarq::TolvenDirectMemory& registry, FX_GROUP_LFO_PRESET& record);

        GUI_Card card;
        Tarq::GUI_DropdownMenu shape{"shape"};
        GUI_Toggle sync{"sync", 11}, trg{"trg", 11};
        Tarq::GUI_Dial speed{"speed", "routing"}, depth{"depth", "routing"}, granular{"granular", "routingNonMod"},
            smooth{"smooth", "routingNonMod"}, offset{"offset", "routingNonMod"};
        GUI_ModSourceDragger mod;
        GUI_LFODisplay vis;
    };

    GUI_Group_ModInspector(OrvelEditor& editor, FX_GROUP_PRESET& group, int groupIndex);
    ~GUI_Group_ModInspector() override;

    // The LFOs' playing positions on their waves (-1 while off screen) and the rows' live values.
    void updatePanel() override;
    void resized() override;
    // The height it needs at its width.
    static int preferredHeight();

    // A rate dial's text: a note length while synced, else the rate in Hz without its unit.
    static juce::String speedText(double value, bool synced);

    int getGroup() const { return group; }
    LfoFrame& getFrame(int i) { return *frames[size_t(i)]; }
    GUI_mod_MatrixEntry& row(int i) { return *list.getEntry(i); }

private:
    void rowLooks();
    void slotsChanged();

    FX_GROUP_PRESET& record;
    const int group;
    std::array<std::unique_ptr<LfoFrame>, 2> frames;
    GUI_mod_MatrixList list{kRows};
    Tarq::GUI_DropdownMenu::TextMap toDisplay, fromDisplay;
    juce::Rectangle<int> laidOut;
};
