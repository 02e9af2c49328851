#pragma once

#include "gui/pages/routing/GUI_RoutingItems.h"
#include "gui/skin/SkinnedComponent.h"

#include <array>
#include <functional>
#include <memory>

class OrvelEditor;

// The signal flow of the sound as tiles in four rows (oscillators, layers, FX groups, Main FX) joined by
// wires. A click on a wire that may go deletes that connection; every routing change relays the matrix out.
class GUI_RoutingMatrix : public Tarq::SkinnedComponent, public juce::AsyncUpdater
{
  public:
    static constexpr int kStep = 155;
    static constexpr int kMargin = 10;
    static constexpr int kRowGap = 32;

    GUI_RoutingMatrix(OrvelEditor& editor, GUI_RoutingDragWire& dragWire);
    ~GUI_RoutingMatrix() override;

    GUI_RoutingOSCItem& getOSC(int oscillator);
    GUI_RoutingLayerItem& getLayer(int layer);
    GUI_RoutingGroupItem& getGroup(int group);
    // Null while the tile was never made.
    GUI_RoutingGroupItem* findGroup(int group) const;
    GUI_RoutingLayerItem* findLayer(int layer) const;
    GUI_RoutingOSCItem* findOSC(int oscillator) const;

    void updateLayout();
    void zoomToFit();
    void zoomStep(bool zoomIn);
    float fitScale() const;
    float getZoom() const;
    int getContentWidth() const { return contentWidth; }
    int getContentHeight() const { return contentHeight; }

    const GUI_RoutingWire* findWireAt(juce::Point<float> p) const;
    bool canDeleteWire(const GUI_RoutingWire& wire) const;
    // What a click on the wire does.
    void deleteWire(const GUI_RoutingWire& wire);
    GUI_RoutingWires& getWires() { return wires; }

    void setSelectedTile(GUI_RoutingGroupItem* tile);
    GUI_RoutingGroupItem* getSelectedTile() const { return selected; }

    void handleAsyncUpdate() override;
    void skinChanged() override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseMove(const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paintOverChildren(juce::Graphics&) override;

    std::function<void()> onTransformChanged;
    // The inspector the page puts beside the matrix: deletions check what it shows.
    std::function<void()> onRoutingDeleted;

  private:
    juce::Viewport* viewport() const;
    void rebuildWiresAndPush(int pushes[3]);
    void addTile(GUI_RoutingItem& tile);

    OrvelEditor& editor;
    GUI_RoutingDragWire& dragWire;
    GUI_RoutingGroupItem* selected = nullptr;
    std::array<std::unique_ptr<GUI_RoutingOSCItem>, 64> oscTiles;
    std::array<std::unique_ptr<GUI_RoutingLayerItem>, 16> layerTiles;
    std::array<std::unique_ptr<GUI_RoutingGroupItem>, 16> groupTiles;
    GUI_RoutingWires wires;
    std::unique_ptr<GUI_RoutingGroupItem> mainTile;
    int contentWidth = 0, contentHeight = 0;
};

// What the viewport scrolls: the matrix under its zoom and the drag wire above it, never smaller than the
// viewport.
class GUI_RoutingMatrixFrame : public juce::Component
{
  public:
    explicit GUI_RoutingMatrixFrame(OrvelEditor& editor);
    void updateSize();
    void resized() override;

    GUI_RoutingDragWire dragWire;
    GUI_RoutingMatrix matrix;

  private:
    void placeDragWire();
};
