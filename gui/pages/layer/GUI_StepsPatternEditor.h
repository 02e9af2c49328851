#pragma once

#include "state/records/LayerRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
class TolvenDirectMemory;
}

// The steps of one step LFO fitted to the width: a level marker per step and the curve the engine plays,
// each step ramping from the previous level with the record's contour. Dragging draws levels (after 3 px, so
// a plain click only picks the step), the wheel nudges one; a thin bar on top drags the loop start. Edits are
// written in place and announced; the engine reads the record itself.
class GUI_StepsPatternEditor : public juce::Component
{
  public:
    GUI_StepsPatternEditor(Tarq::TolvenDirectMemory& registry, STEPSEQUENCER_PRESET& record);
    ~GUI_StepsPatternEditor() override;

    // Steps the record may be trusted with: at most 32.
    int getLength() const { return juce::jlimit(0, kStepLfoMaxSteps, int(record.length)); }
    float getStepWidth() const;
    // Re-reads length and shape and redraws (after a preset load).
    void presetChanged();
    // Play position in steps; negative hides it.
    void setPlayPosition(float steps);
    int getPlayingStep() const { return playingStep; }
    const juce::Path& getCurve() const { return curvePath; }
    // The level a drag at y gives.
    int levelAt(float y) const;

    void paint(juce::Graphics&) override;
    void resized() override { presetChanged(); }
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static constexpr int timeBarHeight = 8;

  private:
    juce::Rectangle<int> grid() const { return getLocalBounds().withTrimmedTop(timeBarHeight + 5); }
    int stepAt(float x) const;
    Tarq::i8& value(int step) { return reinterpret_cast<Tarq::i8&>(record.steps[2 * step]); }
    void write(int step, int level);
    void rebuildCurve();

    Tarq::TolvenDirectMemory& registry;
    STEPSEQUENCER_PRESET& record;
    int hovered = -1, playingStep = -1;
    bool draggingLoop = false;
    juce::Path curvePath;
};
