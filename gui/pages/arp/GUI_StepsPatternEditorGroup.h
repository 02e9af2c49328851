#pragma once

#include "gui/pages/arp/GUI_PatternEditorGroup.h"
#include "state/records/LayerRecords.h"

namespace Tarq
{
// The steps of one step LFO: a level marker per step and the curve the engine plays, each step ramping from the
// previous level with the record's curve shape. Dragging draws levels (after 3 px, so a plain click only picks
// the step), the wheel nudges one. Edits are written in place and announced; the engine reads the record itself.
class GUI_StepsPatternEditor : public GUI_PatternEditorItem
{
public:
    GUI_StepsPatternEditor(GUI_PatternEditorGroup& group, STEPSEQUENCER_PRESET& record);
    ~GUI_StepsPatternEditor() override;

    // Steps the record may be trusted with: at most 32.
    int getLength() const { return juce::jlimit(0, kStepLfoMaxSteps, int(record.length)); }
    int getPlayingStep() const { return playingStep; }
    int getHoveredStep() const { return hovered; }
    const juce::Path& getCurve() const { return curvePath; }
    // The level a drag at y gives.
    int levelAt(float y) const;

    // The owner may hand the wheel to the enclosing view instead.
    bool wheelEditing = true;
    int curveColourId = 0x2000004;

    void setPlayPosition(float position) override;
    void update() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override {}
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::MouseCursor getMouseCursor() override;

private:
    int stepAt(float x) const;
    int handleSize() const { return getHeight() < 100 ? 4 : 15; }
    int cellHeight() const { return int(std::ceil(getZoomY() - 2.0f)); }
    i8& value(int step) { return reinterpret_cast<i8&>(record.steps[2 * step]); }
    void rebuildCurve();

    STEPSEQUENCER_PRESET& record;
    int hovered = -1, playingStep = -1;
    juce::Path curvePath;
};

// A step LFO's pattern editor: the loop handle above the steps, fitted to the width (between 2 and 32 steps
// fill it).
class GUI_StepsPatternEditorGroup : public GUI_FittedPatternEditorGroup
{
public:
    GUI_StepsPatternEditorGroup(TolvenDirectMemory& registry, STEPSEQUENCER_PRESET& record);

    GUI_StepsPatternEditor& getGrid() { return grid; }
    GUI_TimeBar& getTimeBar() { return timeBar; }

private:
    int readLength() const override { return juce::jmin(kStepLfoMaxSteps, int(record.length)); }
    int readLoopPoint() const override { return int(record.loopStart); }

    STEPSEQUENCER_PRESET& record;
    GUI_CompactTimeBar timeBar;
    GUI_StepsPatternEditor grid;
};
} // namespace Tarq
