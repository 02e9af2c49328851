#pragma once

#include "gui/pages/arp/GUI_PatternEditorGroup.h"
#include "state/records/EffectRecords.h"

namespace Tarq
{
// The trance gate's step row, one lane or two in stereo (lane 0 bars grow up, lane 1 bars hang down). A press
// on a step switches it and dragging switches the others the same way; a press on a bar's handle drags levels;
// the wheel nudges the level of a step that is on. Edits are written in place and announced; the gate reads
// the record itself.
class GUI_TranceGatePatternEditor : public GUI_PatternEditorItem
{
public:
    static constexpr int kMaxSteps = 32;

    GUI_TranceGatePatternEditor(GUI_PatternEditorGroup& group, TG_PRESET& record);
    ~GUI_TranceGatePatternEditor() override;

    // Never more than the record's 32 steps, nor more than two lanes, whatever the bytes say.
    int getLength() const { return juce::jlimit(0, kMaxSteps, int(record.length)); }
    int getLanes() const { return record.stereo != 0 ? 2 : 1; }
    bool isOn(int lane, int step) const;
    int levelOf(int lane, int step) const;
    int getHoveredStep() const { return hoveredStep; }
    int getPlayingStep() const { return playingStep; }

    juce::Rectangle<int> barRect(int lane, int step) const;
    juce::Rectangle<int> handleRect(int lane, int step) const;

    // The owner may hand the wheel to the enclosing view instead.
    bool wheelEditing = true;

    void setPlayPosition(float position) override;
    void update() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::MouseCursor getMouseCursor() override;

private:
    float laneHeight() const { return getZoomY(); }
    int handleSize() const { return getHeight() < 100 ? 4 : 15; }
    int laneTop(int lane) const { return int(std::floor(laneHeight() * float(lane))); }
    int laneBottom(int lane) const { return int(std::ceil(laneHeight() * float(lane) + laneHeight() - 2.0f)); }
    int stepAt(float x) const;
    int laneAt(float y) const;
    u8& bitByte(int lane, int step) { return record.settings[1 + 4 * lane + step / 8]; }
    i8& levelByte(int lane, int step) { return reinterpret_cast<i8&>(record.steps[32 * lane + step]); }
    int levelAt(int lane, float y) const;

    TG_PRESET& record;
    int hoveredStep = -1, hoveredLane = -1, playingStep = -1;
    int editedLane = -1;
    bool switchOn = true, levelDrag = false;
    juce::Point<float> pressPos;
};

// The trance gate's pattern editor: the loop handle above the step row, fitted to its width (at most 64 and at
// least 8 steps fill it).
class GUI_TranceGatePatternEditorGroup : public GUI_FittedPatternEditorGroup
{
public:
    GUI_TranceGatePatternEditorGroup(TolvenDirectMemory& registry, TG_PRESET& record);

    GUI_TranceGatePatternEditor& getGrid() { return grid; }
    GUI_TimeBar& getTimeBar() { return timeBar; }

private:
    int readLength() const override { return grid.getLength(); }
    int readLoopPoint() const override { return int(record.loopStart); }

    TG_PRESET& record;
    GUI_CompactTimeBar timeBar;
    GUI_TranceGatePatternEditor grid;
};
} // namespace Tarq
