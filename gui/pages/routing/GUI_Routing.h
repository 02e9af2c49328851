#pragma once

#include "gui/editor/GUI_LayerButtonBar.h"
#include "gui/editor/GUI_Page.h"
#include "gui/pages/routing/GUI_RoutingInspector.h"
#include "gui/pages/routing/GUI_RoutingMatrix.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/ViewportEx.h"

#include <memory>

class OrvelEditor;
struct INSTANCE_UI_ROUTING_PRESET;
namespace Tarq
{
class LayoutSupport;
}

// The routing page: the matrix of oscillators, layers and FX groups in a zoomable viewport, the layer
// buttons above it and the effect inspector beside it. It keeps its view (zoom, position, fitted, inspector
// shown) in the instance record, never in the preset.
class GUI_Routing : public GUI_Page, private Tarq::ViewportEx::Listener
{
  public:
    static constexpr int pageId = 1;

    explicit GUI_Routing(OrvelEditor& editor);
    ~GUI_Routing() override;

    void refresh();
    void zoomToFit() { getMatrix().zoomToFit(); }
    void tick();
    // FX group tiles the matrix shows (Main FX not counted).
    int countVisibleGroups();

    void resized() override;
    void visibilityChanged() override;
    // The zoom strip's buttons take the skin's text colour (the matrix restyles its own tiles).
    void skinChanged() override;
    // Pressing the matrix background grabs it (closed hand) for the viewport's drag panning.
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    GUI_RoutingMatrix& getMatrix() { return matrixFrame.matrix; }
    GUI_RoutingInspector& getInspector() { return inspectorFrame.inspector; }
    GUI_RoutingInspectorFrame& getInspectorFrame() { return inspectorFrame; }
    GUI_RoutingDragWire& getDragWire() { return matrixFrame.dragWire; }
    GUI_RoutingMatrixFrame& getMatrixFrame() { return matrixFrame; }
    Tarq::ViewportEx& getViewport() { return viewport; }

    // The page's view state in the instance record.
    struct View
    {
        INSTANCE_UI_ROUTING_PRESET& record;
        Tarq::u8& fitted() const;
        Tarq::u8& inspectorShown() const;
        Tarq::u8& inspectorKind() const;
        Tarq::i8& inspectorIndex() const;
        juce::Point<int> position() const;
        void setPosition(juce::Point<int> p) const;
        float& zoom() const;
    };
    static View viewOf(OrvelEditor& editor);

    GUI_LayerButtonBar header;
    Tarq::PathButton zoomIn{"zoomIn", "inline:routing_zoomIn", 1, 0.0f};
    Tarq::PathButton zoomOut{"zoomOut", "inline:routing_zoomOut", 1, 0.0f};
    Tarq::PathButton zoomFit{"zoomFit", "inline:routing_zoomFit", 1, 0.0f};
    Tarq::PathButton collapse{"collapse", "inline:ombrel_caretLeft", "inline:ombrel_caretRight", 1, 0.0f};

  private:
    void viewportAreaChanged(Tarq::ViewportEx&, const juce::Rectangle<int>& area) override;
    void inspectorShownChanged();

    OrvelEditor& editor;
    Tarq::ViewportEx viewport{"viewport"};
    GUI_RoutingMatrixFrame matrixFrame;
    GUI_RoutingInspectorFrame inspectorFrame;
    // The strip of zoom buttons over the viewport's corner, with a faint backing behind each group of buttons.
    struct ZoomWrapper : juce::Component
    {
        void paint(juce::Graphics&) override;
    } zoomWrapper;
    std::unique_ptr<Tarq::LayoutSupport> layout;
    bool inLayout = false;
    int lastShowInspector = -1;
    std::shared_ptr<Tarq::GUI_Cursors> cursors = Tarq::GUI_Cursors::get();
};
