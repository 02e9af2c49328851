#pragma once

#include "gui/editor/GUI_LayerButtonBar.h"
#include "gui/editor/GUI_Page.h"
#include "gui/pages/layer/EditorLayerHost.h"
#include "gui/pages/layer/GUI_LayerItem.h"
#include "gui/pages/layer/GUI_OscFrame.h"
#include "gui/pages/layer/GUI_OscHeader.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/widgets/GUI_AddButton.h"
#include "gui/widgets/GUI_TabFrame.h"

#include <array>
#include <memory>

class OrvelEditor;

// The layer buttons of the layer page in key order, with the add-layer button after the last one.
class GUI_LayerHeader : public GUI_LayerButtonBar
{
  public:
    GUI_LayerHeader(OrvelEditor& editor, int pageId);
    ~GUI_LayerHeader() override;

    void updateLayout() override;
    juce::Rectangle<int> getButtonArea() override;
    // The layer whose button is on; -1 when none is.
    int getSelectedLayer();
    void selectButton(int layer);

    GUI_AddButton addButton;
    // Shows a layer on the page; the page sets it.
    std::function<void(int)> showLayer;

  private:
    void addLayer();
    // Shows the layer an add made, now or once a load that made it is done.
    void layerAdded(int layer);
};

// One panel per layer, made the first time the layer is shown; only the shown layer's panel is visible.
class GUI_LayerFrame : public juce::Component
{
  public:
    class GUI_Row : public juce::Component
    {
      public:
        GUI_Row(int layer, OrvelEditor& editor, Tarq::LayerPageHost& host);
        void resized() override { item.setBounds(getLocalBounds()); }
        GUI_LayerItem item;
    };

    GUI_LayerFrame(OrvelEditor& editor, Tarq::LayerPageHost& host);
    ~GUI_LayerFrame() override;

    void showLayer(int layer);
    GUI_Row* getRow(int layer) { return layer >= 0 && layer < 16 ? rows[size_t(layer)].get() : nullptr; }
    int getShownLayer() const { return shown; }

    void paint(juce::Graphics&) override;
    void resized() override;

  private:
    void logBindings(juce::Component& panel, int layer);
    OrvelEditor& editor;
    Tarq::LayerPageHost& host;
    std::array<std::unique_ptr<GUI_Row>, 16> rows;
    int shown = 0;
};

// The layer page: the layer buttons and the panel of the selected layer above; the buttons of the oscillator
// slots that layer plays and the panel of the selected slot below.
class GUI_Layer : public GUI_Page
{
  public:
    explicit GUI_Layer(OrvelEditor& editor);
    ~GUI_Layer() override;

    void updateAll();
    void setLayer(int layer);
    int getCurrentLayer();
    void timerTick();

    GUI_LayerHeader& getHeader() { return layHeader; }
    GUI_LayerFrame& getFrame() { return layFrame; }

    // Selects the slot and shows its panel (re-reading its values first with refresh).
    void showOscillator(int slot, bool refresh);
    GUI_OscHeader& getOscHeader() { return oscHeader; }
    GUI_OscFrame& getOscFrame() { return oscFrame; }

    void resized() override;
    void parentHierarchyChanged() override;

  private:
    // The selected slot stays when the layer plays it; otherwise the layer's first slot is shown.
    void followLayerOscillators();

    OrvelEditor& editor;
    EditorLayerHost host;
    GUI_TabFrame oscTabs{"oscTabs"};
    GUI_OscHeader oscHeader;
    GUI_OscFrame oscFrame;
    GUI_TabFrame layTabs{"layTabs"};
    GUI_LayerHeader layHeader;
    GUI_LayerFrame layFrame;
    Tarq::LayoutSupport layout{*this};
};
