#pragma once

#include "engine/OSHelpersFX.h"
#include "gui/pages/routing/GUI_RoutingItems.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/drawing/GUI_Cursors.h"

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
    // The layers' properties as the last layout read them: what the page shows while a host's load rewrites the
    // records.
    const OSHelpers::LayerPropertiesList& getShownLayers() const { return shownLayers; }
    void zoomToFit();
    void zoomStep(bool zoomIn);
    // Zooms to z (kept within the fit scale and 2) so that the matrix point p0 stays under the viewport point
    // `held`; the view then counts as no longer fitted.
    void zoomAround(float z, juce::Point<float> p0, juce::Point<int> held);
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
    OSHelpers::LayerPropertiesList shownLayers{};
    GUI_RoutingDragWire& dragWire;
    GUI_RoutingGroupItem* selected = nullptr;
    std::array<std::unique_ptr<GUI_RoutingOSCItem>, 64> oscTiles;
    std::array<std::unique_ptr<GUI_RoutingLayerItem>, 16> layerTiles;
    std::array<std::unique_ptr<GUI_RoutingGroupItem>, 16> groupTiles;
    GUI_RoutingWires wires;
    std::unique_ptr<GUI_RoutingGroupItem> mainTile;
    std::shared_ptr<Tarq::GUI_Cursors> cursors = Tarq::GUI_Cursors::get();
    int contentWidth = 0, contentHeight = 0;
    juce::Point<float> lastPointer{-1.0f, -1.0f};
};

// What the viewport scrolls: the zoomed matrix in the middle of a margin that lets it be panned until 25 px of
// it remain in view, and the drag wire above it. The wheel and a pinch zoom around the pointer; a right-click
// on the background offers a new layer, and an SFZ or SF2 file dropped on it is imported.
class GUI_RoutingMatrixFrame : public juce::Component, public juce::FileDragAndDropTarget
{
  public:
    explicit GUI_RoutingMatrixFrame(OrvelEditor& editor);
    void updateSize();
    void resized() override;
    void paint(juce::Graphics&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify(const juce::MouseEvent&, float scaleFactor) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray&, int, int) override;
    void fileDragExit(const juce::StringArray&) override;
    void filesDropped(const juce::StringArray& files, int, int) override;
    // The background menu: "Add Layer" while a layer slot is free.
    juce::PopupMenu buildMenu();
    bool isFileDragOver() const { return fileDragHover; }

    GUI_RoutingDragWire dragWire;
    GUI_RoutingMatrix matrix;

  private:
    void placeDragWire();
    void zoomAtPointer(const juce::MouseEvent& e, float zoom);

    OrvelEditor& editor;
    juce::Point<int> lastScreenPos{-1, -1};
    juce::Point<float> anchor{-1.0f, -1.0f};
    juce::Image dotTile;
    bool fileDragHover = false;
};
