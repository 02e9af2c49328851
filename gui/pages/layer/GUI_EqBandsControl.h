#pragma once

#include "state/records/EffectRecords.h"
#include "gui/pages/layer/GUI_EqDot.h"
#include "gui/toolkit/binding/TolvenNumericComponent.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tarq
{
class TolvenDirectMemory;

// A transparent overlay that edits EQ bands by dragging their dots: frequency from left to right on a log
// scale, gain +24 dB at the top to -24 dB at the bottom, the wheel with a modifier for Q, a double click for
// the filter type. Bound to one band (8 bytes) or to a six-band record (52 bytes).
class GUI_EqBandsControl : public juce::Component, public TolvenDirectMemoryCallback
{
  public:
    static constexpr int kTypes = 8;

    ~GUI_EqBandsControl() override;

    static juce::Point<float> bandCentre(const EQ_BAND& band, int width, int height);
    static void readBack(EQ_BAND& band, juce::Point<int> centre, int width, int height);
    static i16 stepQ(int q, float delta);

    int getNumBands() const { return int(dots.size()); }
    const EQ_BAND& getBand(int i) const { return local.bands[i]; }
    GUI_EqDot& getDot(int i) { return *dots[size_t(i)]; }

    void writeToMemory(void* field, int size) override;
    void readFromMemory(const void* field, int size) override;

    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

  protected:
    GUI_EqBandsControl(TolvenDirectMemory& registry, int numBands, bool dragFromAnywhere);
    // The band an event is meant for: its dot, or with one band anywhere on the control; -1 for none.
    int bandOf(const juce::MouseEvent& e) const;
    virtual void reportHover(const juce::MouseEvent&) {}
    void place(int band);
    int recordSize() const { return dots.size() == 1 ? int(sizeof(EQ_BAND)) : int(sizeof(HEX_EQ_PRESET)); }

    TolvenDirectMemory& registry;
    HEX_EQ_PRESET local{};
    std::vector<std::unique_ptr<GUI_EqDot>> dots;
    bool dragFromAnywhere;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;
    int dragged = -1;
};
} // namespace Tarq
