#pragma once

#include "state/records/EffectRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
// The trance gate's step row, one lane or two in stereo (lane 0 bars grow up, lane 1 bars hang down). A press
// on a step switches it and dragging switches the others the same way; a press on a bar's handle drags levels.
class GUI_TranceGatePatternEditor : public juce::Component
{
public:
    static constexpr int kMaxSteps = 32;

    explicit GUI_TranceGatePatternEditor(TG_PRESET& record);

    std::function<void(const void* field)> onFieldChanged;
    void setStepWidth(float w) { stepWidth = juce::jmax(0.5f, w), repaint(); }

    // Never more than the record's 32 steps, nor more than two lanes, whatever the bytes say.
    int getLength() const { return juce::jlimit(0, kMaxSteps, int(record.length)); }
    int getLanes() const { return record.stereo != 0 ? 2 : 1; }
    bool isOn(int lane, int step) const;
    int levelOf(int lane, int step) const;

    juce::Rectangle<int> barRect(int lane, int step) const;
    juce::Rectangle<int> handleRect(int lane, int step) const;

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

private:
    float laneHeight() const { return float(getHeight()) / float(getLanes()); }
    int handleSize() const { return getHeight() < 100 ? 4 : 15; }
    int laneTop(int lane) const { return int(std::floor(laneHeight() * float(lane))); }
    int laneBottom(int lane) const { return int(std::ceil(laneHeight() * float(lane) + laneHeight() - 2.0f)); }
    u8& bitByte(int lane, int step) { return record.settings[1 + 4 * lane + step / 8]; }
    i8& levelByte(int lane, int step) { return reinterpret_cast<i8&>(record.steps[32 * lane + step]); }
    int levelAt(int lane, float y) const;
    void announce(const void* f)
    {
        if (onFieldChanged) onFieldChanged(f);
    }

    TG_PRESET& record;
    float stepWidth = 10.0f;
    int editedLane = -1;
    bool switchOn = true, levelDrag = false;
    juce::Point<float> pressPos;
};
} // namespace Tarq
