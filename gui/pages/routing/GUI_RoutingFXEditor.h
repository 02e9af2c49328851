#pragma once

#include "gui/toolkit/controls/GUI_ComponentArranger.h"
#include "gui/toolkit/drawing/GUI_Cursors.h"

#include <array>
#include <memory>

class OrvelEditor;
struct FX_CHAIN_PRESET;

// One chain entry on an FX group tile: a click switches the effect, a drag moves it.
class GUI_RoutingFXToggle : public juce::ToggleButton
{
  public:
    static constexpr int kindColourId = 0x2000501;
    GUI_RoutingFXToggle();
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    juce::MouseCursor getMouseCursor() override;

  private:
    std::shared_ptr<Tarq::GUI_Cursors> cursors = Tarq::GUI_Cursors::get();
};

// The effect chain of a group tile as a column of toggles in processing order. Dragging a toggle reorders
// the chain while the audio follows; dropping it on another tile's chain moves the effect there with its
// settings (Ctrl or Cmd held: copies it).
class GUI_RoutingFXEditor : public Tarq::GUI_ComponentArranger
{
  public:
    static constexpr int kMaxToggles = 24;
    static constexpr int kRowHeight = 20;
    static constexpr int kSpacing = 3;

    GUI_RoutingFXEditor(OrvelEditor& editor, FX_CHAIN_PRESET& chain, int group);
    ~GUI_RoutingFXEditor() override;

    void build();
    int getPreferredHeight() const;
    void applyKindColours();
    void storeChainOrder();
    void acceptEffectFrom(GUI_RoutingFXEditor& source, int sourceIndex, int dropIndex);
    GUI_RoutingFXToggle& getToggle(int k) { return toggles[size_t(k)]; }
    int getGroup() const { return group; }

    juce::Rectangle<int> getLayoutArea() override;
    void paint(juce::Graphics&) override;

  private:
    OrvelEditor& editor;
    FX_CHAIN_PRESET& chain;
    int group;
    std::array<GUI_RoutingFXToggle, kMaxToggles> toggles;
};
