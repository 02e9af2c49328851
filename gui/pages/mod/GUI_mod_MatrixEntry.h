#pragma once

#include "gui/toolkit/controls/GUI_ComponentArranger.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/controls/SliderEx.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_BipolarButton.h"
#include "gui/widgets/GUI_Grip.h"
#include "gui/widgets/GUI_PowerButton.h"
#include "state/records/LayerRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Tarq
{
class TolvenDirectMemory;
}

// The depth bar of a modulation row: the depth grows from the middle, and a thin line above it shows where
// the slot's destination is modulated right now (-1..1).
class GUI_mod_DepthSlider : public Tarq::SliderEx
{
public:
    explicit GUI_mod_DepthSlider(const juce::String& name);

    // Repaints only when the value moves by more than float tolerance (NaN always counts as a move).
    void setCurrentValue(float v);
    float getCurrentValue() const noexcept { return currentValue; }
    void paint(juce::Graphics& g) override;

private:
    float currentValue = 0.0f;
};

// The curve-shape box of a modulation row: closed, it shows only the selected curve as a small icon.
class GUI_mod_MatrixShapeDropBox : public Tarq::GUI_DropdownMenu
{
public:
    GUI_mod_MatrixShapeDropBox();
    void paint(juce::Graphics& g) override;
    // The icon of a curve (0..9, the inverse curves mirrored); empty for any other index.
    static juce::Path shapePath(int index, float width, float height);
};

// One row of a modulation matrix. It binds nothing itself: its owner binds the controls to a slot record.
class GUI_mod_MatrixEntry : public juce::Component
{
public:
    GUI_mod_MatrixEntry();

    void setName(const juce::String& name) override;
    void resized() override;
    // Binds the row to a slot whose source is a name (the layer and FX-group matrices).
    void bindNamedSlot(Tarq::TolvenDirectMemory& registry, MODMATRIX2_SLOT& slot);
    // The controls an owner binds to a slot's fields.
    std::array<juce::Component*, 7> boundControls()
    {
        return {&enabled, &src, &shaper, &bipolar, &depthNumber, &depth, &dst};
    }

    GUI_PowerButton enabled{"enabled", false, false};
    juce::Component wrapper;
    Tarq::GUI_DropdownMenu src{"src"};
    GUI_mod_MatrixShapeDropBox shaper;
    GUI_BipolarButton bipolar{"bipolar"};
    Tarq::GUI_NumberSlider depthNumber{"depthNumber"};
    GUI_mod_DepthSlider depth{"depth"};
    Tarq::GUI_DropdownMenu dst{"dst"};
    // The handle the row is dragged by; a press on it reaches the row.
    GUI_Grip grip;
    // Narrow matrices give the source box and the depth bar less room; the destination takes the rest.
    int sourceWidth = 140, depthWidth = 100;
};

// The rows of a modulation matrix in a column that reorders by dragging: a press on a row's background or
// between its controls drags the row, a press on a control operates the control. The owner moves the slot data.
class GUI_mod_MatrixList : public Tarq::GUI_ComponentArranger
{
public:
    explicit GUI_mod_MatrixList(int rows);

    // The row at an index, or null past the last one.
    GUI_mod_MatrixEntry* getEntry(int index) const;

private:
    juce::Array<GUI_mod_MatrixEntry*> entries;
};
