#pragma once

#include "gui/skin/LayoutSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OrvelEditor;
namespace Tarq
{
class LayerPageHost;
}

// The panel of one layer: its sections side by side, tinted in the colour of the layer's key zone.
class GUI_LayerItem : public juce::Component
{
  public:
    class GUI_Ctrl;
    class GUI_Filter;
    class GUI_Amp;
    class GUI_ModEnvelope;
    class GUI_StepLFO;
    class GUI_ModMatrix;
    class GUI_FuncMatrix;

    GUI_LayerItem(int layer, OrvelEditor& editor, Tarq::LayerPageHost& host);
    ~GUI_LayerItem() override;

    void updateAll();
    void updateLayout();
    void timerTick();
    void resized() override { updateLayout(); }

    int getLayer() const { return layer; }
    GUI_Ctrl& getControl() { return *control; }
    GUI_Filter& getFilter() { return *filter; }
    GUI_Amp& getAmp() { return *amp; }
    GUI_ModEnvelope& getModEnvelope() { return *modEnvelope; }
    GUI_StepLFO& getStepLFO() { return *stepLfo; }
    GUI_ModMatrix& getModMatrix() { return *modMatrix; }
    GUI_FuncMatrix& getFuncMatrix() { return *funcMatrix; }
    bool isFuncExpanded() const { return funcExpanded; }

    static constexpr int tintColourId = 0x200002c;

  private:
    int layer;
    OrvelEditor& editor;
    Tarq::LayerPageHost& host;
    std::unique_ptr<GUI_Ctrl> control;
    std::unique_ptr<GUI_Filter> filter;
    std::unique_ptr<GUI_Amp> amp;
    std::unique_ptr<GUI_ModEnvelope> modEnvelope;
    std::unique_ptr<GUI_StepLFO> stepLfo;
    std::unique_ptr<GUI_ModMatrix> modMatrix;
    std::unique_ptr<GUI_FuncMatrix> funcMatrix;
    // The function matrix is open: the layer matrix above it gives up part of its height.
    bool funcExpanded = false;
    void setFuncExpanded(bool expanded);
    Tarq::LayoutSupport layout{*this};
};
