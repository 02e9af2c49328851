#pragma once

#include "gui/pages/arp/GUI_ArpPatternEditor.h"
#include "gui/pages/arp/GUI_PatternOverview.h"
#include "gui/pages/arp/GUI_VelocityLane.h"
#include "gui/pages/arp/PatternGridCommands.h"

struct INSTANCE_UI_ARP_SEQ_PRESET;

namespace Tarq
{
// The arpeggiator pattern editor of one target (-1 preset level, else a layer): overview, time bar, step grid
// and velocity lane scrolled and zoomed together. The target's zoom and scroll live in the instance record, so
// every target keeps its own view.
class GUI_ArpPatternEditorGroup : public GUI_PatternEditorGroup
{
public:
    GUI_ArpPatternEditorGroup(TolvenDirectMemory& registry, INSTANCE_UI_ARP_SEQ_PRESET& view, ARP_PRESET& settings,
                              ARP_PATTERN_PRESET& pattern, int layer);
    ~GUI_ArpPatternEditorGroup() override;

    GUI_ArpPatternEditor& getGrid() { return grid; }
    GUI_VelocityLane& getVelocityLane() { return lane; }
    GUI_ArpPatternOverview& getOverview() { return overview; }
    GUI_ArpTimeBar& getTimeBar() { return timeBar; }
    PatternGridCommands& getCommands() { return commands; }

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;
    void presetChanged() override;
    void updateViewports() override;
    void updateLayout() override;
    // Scrolls so that the selected steps, with a step of margin, are in the grid's view.
    void ensureSelectionVisible();

private:
    void connectLane();

    INSTANCE_UI_ARP_SEQ_PRESET& view;
    ARP_PRESET& settings;
    ARP_PATTERN_PRESET& pattern;
    const int layer;
    GUI_ArpPatternOverview overview;
    GUI_ArpTimeBar timeBar;
    GUI_ArpPatternEditor grid;
    GUI_HostedPatternItem gridItem;
    GUI_VelocityLane lane{GUI_VelocityLane::Hits::firstItem};
    GUI_HostedPatternItem laneItem;
    PatternGridCommands commands;
    std::vector<int> laneSteps; // the step of each bar of the lane
};
} // namespace Tarq
