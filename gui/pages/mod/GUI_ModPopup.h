#pragma once

#include "gui/pages/mod/GUI_mod_MatrixEntry.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/ViewportEx.h"
#include "gui/widgets/GUI_BipolarButton.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <functional>
#include <memory>
#include <vector>

class OrvelEditor;
struct MODMATRIX_SLOT;
struct MODMATRIX2_SLOT;

// The card listing every matrix slot that modulates one parameter: main slots, the slots of the layers
// the control stands for, and the slots of the parameter's FX group. Each row edits its slot in place and can
// clear it; the rows' depth bars follow the live modulation at 30 Hz. The editor keeps at most one open.
class GUI_ModPopup : public juce::Component, private juce::Timer
{
public:
    class ModRow : public Tarq::SkinnedComponent
    {
    public:
        ModRow(OrvelEditor& editor, MODMATRIX_SLOT& slot, std::function<float()> getValue);
        ModRow(OrvelEditor& editor, MODMATRIX2_SLOT& slot, bool isFxGroup, int index, std::function<float()> getValue);
        ~ModRow() override;

        void resized() override;

        OrvelEditor& editor;
        GUI_PowerButton powerButton{"power", false, false};
        Tarq::PathButton deleteButton{"delete", "fx/light_times.svg", 1, 0.25f};
        Tarq::GUI_Disabler disabler;
        GUI_Label sourceLabel;
        GUI_mod_MatrixShapeDropBox shaper;
        GUI_BipolarButton bipolarButton{"bipolar"};
        Tarq::GUI_NumberSlider depthNumber{"depthNumber"};
        GUI_mod_DepthSlider depthSlider{"depth"};
        std::function<float()> getValue;
        bool isFxGroup = false;
        int index = -1;

    private:
        void bindSlot(void* enable, void* curve, void* bipolar, void* depth);
        void clearMainSlot(MODMATRIX_SLOT& slot);
        void clearSlot(MODMATRIX2_SLOT& slot);
        void slotCleared();
    };

    GUI_ModPopup(OrvelEditor& editor, int parameterIndex, int layerMask);
    ~GUI_ModPopup() override;

    // The rows again from the current preset.
    void build();
    // Closes the popup once the event in hand is done (its own buttons may be mid-click).
    void dismiss();

    int getNumRows() const noexcept { return int(rows.size()); }
    ModRow& getRow(int i) { return *rows[size_t(i)]; }
    Tarq::PathButton& getCloseButton() noexcept { return closeButton; }
    int getParameterIndex() const noexcept { return parameterIndex; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void inputAttemptWhenModal() override;

private:
    void timerCallback() override;
    void setPopupName(const juce::String& name);

    OrvelEditor& editor;
    Tarq::ViewportEx viewport;
    juce::Component rowsContainer;
    Tarq::PathButton closeButton{"close", "fx/light_times.svg", 1, 0.2f};
    int parameterIndex;
    int layerMask;
    std::vector<std::unique_ptr<ModRow>> rows;
};
