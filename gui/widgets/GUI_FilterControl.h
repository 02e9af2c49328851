#pragma once

#include "state/records/EffectRecords.h"
#include "gui/toolkit/binding/TolvenNumericComponent.h"

#include <functional>

namespace Tarq
{
class TolvenDirectMemory;
}

// The multi-filter panel's invisible drag area, bound to the whole filter record: dragging right raises the
// cutoff (one sweep over the width), up the resonance (one sweep over 0.3 of the height); shift locks the
// first axis moved; a double-click steps the mode.
class GUI_FilterControl : public juce::Component, public Tarq::TolvenDirectMemoryCallback
{
  public:
    explicit GUI_FilterControl(Tarq::TolvenDirectMemory* directMemory);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void writeToMemory(void* field, int size) override;
    void readFromMemory(const void* field, int size) override;

    std::function<void()> callback;
    Tarq::TolvenDirectMemory* directMemory;
    MAIN_FILTER_PRESET value{0, 255, 127, 0, "lp24"};
    Tarq::i8 dragStartCutoff = 0;
    Tarq::i8 dragStartResonance = 0;
    bool axisLocked = false;
    bool lockedToX = false;
};
