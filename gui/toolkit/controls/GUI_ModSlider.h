/*
 * Declares a slider that can be a modulation target, the small knob that edits its modulation
 * depth, and a display-only bar for value and modulation. The slider contains its knob as a
 * member, yet the knob is shown in the slider's parent and follows it as a component listener.
 * Call refreshModulation after the mapping or the layer mask changes, because that is where the
 * knob picks up its depth field.
 */
#pragma once

#include "gui/toolkit/binding/TolvenDirectMemory.h"
#include "gui/toolkit/controls/GUI_ModulationValue.h"
#include "gui/toolkit/controls/SliderEx.h"

namespace Tarq
{
class GUI_ModSlider;

// The small knob at the upper right of a modulation target, bound to the depth of its routing.
class GUI_ModDepth : public SliderEx, private juce::ComponentListener
{
  public:
    explicit GUI_ModDepth(GUI_ModSlider& owner);
    ~GUI_ModDepth() override;

    void mouseUp(const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics&) override;
    juce::String getTextFromValue(double) override;

    void updateVisibility();
    void rebind(TolvenDirectMemory* memory, void* field);
    void* getField() const { return field; }

  private:
    void componentMovedOrResized(juce::Component&, bool, bool) override;
    void componentVisibilityChanged(juce::Component&) override;
    void componentParentHierarchyChanged(juce::Component&) override;

    GUI_ModSlider& owner;
    // Neither pointer is owned. Both must stay valid while the knob is bound, and rebind replaces
    // them together.
    TolvenDirectMemory* memory = nullptr;
    void* field = nullptr;
};

// A slider that accepts dragged modulation sources and carries a depth knob.
class GUI_ModSlider : public SliderEx, public juce::DragAndDropTarget, public GUI_ModulationValue
{
  public:
    GUI_ModSlider();
    explicit GUI_ModSlider(const juce::String& name);
    ~GUI_ModSlider() override = default;

    bool setModulationValue(float value) override;
    bool isInterestedInDragSource(const SourceDetails&) override;
    void itemDragEnter(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override;
    // Virtual so that a subclass can place the knob elsewhere; the knob's listener callbacks call
    // it as well.
    virtual void layoutModDepth();

    // Without a mapping or a target index this updates position and visibility only and returns
    // before the binding step.
    void refreshModulation();
    bool canAcceptCurrentDrag();
    std::optional<int> findTarget();

    bool showDepthWhenTarget = true;
    // As a member it is built after the slider's component base, whose listener list it joins, and
    // destroyed before that base, so its reference to the slider holds for its whole life.
    GUI_ModDepth depth{*this};
};

// A passive bar showing a value and its modulation range.
class GUI_ModBar : public TolvenNumericComponent, public GUI_ModulationValue
{
  public:
    explicit GUI_ModBar(const juce::String& name);

    void paint(juce::Graphics&) override;
    void setValue(double v) override;
    double getValue() override { return value; }
    bool setModulationValue(float v) override;
    // Keeps the value as it is; paint works out its position in the new range.
    void setRange(juce::Range<float> r) { range = r; repaint(); }

  private:
    juce::Range<float> range{0.0f, 1.0f};
    float value = 0.0f;
};
} // namespace Tarq
