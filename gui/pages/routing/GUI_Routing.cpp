/*
 * Runs the routing page: it joins the layer buttons, the scrollable matrix, the zoom strip and the
 * inspector, and keeps the view in the engine's instance record. refresh restores zoom and scroll
 * position from that record, and viewportAreaChanged writes the position back when the viewport
 * moves. The flag inLayout separates the two, so that moves caused by layout or refresh are not
 * saved as the user's. The byte for showing the inspector is bound to the collapse button and
 * watched by a callback, which lays the page out again.
 */
#include "gui/pages/routing/GUI_Routing.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinColourIds.h"
#include "state/records/InstanceRecords.h"

#include <cstring>

// ---- view state ----

Tarq::u8& GUI_Routing::View::fitted() const
{
    return record.settings[0];
}

Tarq::u8& GUI_Routing::View::inspectorShown() const
{
    return record.settings[1];
}

Tarq::u8& GUI_Routing::View::inspectorKind() const
{
    return record.settings[2];
}

// The settings bytes are unsigned; this one is read as signed, so it can hold negative indices.
// The reference still writes to the record itself.
Tarq::i8& GUI_Routing::View::inspectorIndex() const
{
    return reinterpret_cast<Tarq::i8&>(record.settings[3]);
}

// The two coordinates are copied as raw bytes, x first. setPosition must keep the same order and
// width.
juce::Point<int> GUI_Routing::View::position() const
{
    Tarq::i32 xy[2];
    std::memcpy(xy, record.view4, sizeof xy);
    return {xy[0], xy[1]};
}

void GUI_Routing::View::setPosition(juce::Point<int> p) const
{
    const Tarq::i32 xy[2] = {p.x, p.y};
    std::memcpy(record.view4, xy, sizeof xy);
}

float& GUI_Routing::View::zoom() const
{
    return record.zoom;
}

// The view holds a reference to the record and no copy, so writing through its accessors changes
// the instance at once.
GUI_Routing::View GUI_Routing::viewOf(OrvelEditor& editor)
{
    return {editor.engine->instance.routingUi};
}

// ---- page ----

GUI_Routing::GUI_Routing(OrvelEditor& e)
    : header(e, 1, pageId), editor(e), matrixFrame(e), inspectorFrame(e, &matrixFrame.matrix)
{
    setName("routing");
    setComponentID("routing");
    header.setComponentID("header");
    header.setName("header");
    // Header buttons are numbered from 1 and layers from 0, so layer 0 belongs to button 1. The
    // same shift is used for the bindings here and in the destructor.
    header.visibleLayers = [this]
    {
        std::vector<int> buttons;
        for (const int l : Tarq::LayerHelpers::getLayersByKeyOrder(*editor.engine->currentPreset))
            buttons.push_back(l + 1);
        return buttons;
    };
    // On this page a layer button switches the layer's bypass (as the layer tile's power button does).
    auto& p = *editor.engine->currentPreset;
    for (int l = 0; l < Tarq::kNumLayers; ++l)
    {
        auto& button = header.getButton(l + 1);
        editor.directMemory.bind(button, &p.featureMatrix[l].mute, Tarq::TolvenDirectMemory::onOffByte);
        button.onDelete = [this, l]
        {
            Tarq::LayerHelpers::deleteLayer(*editor.engine, l);
            editor.getFront().updateAll();
        };
        // Asked afresh each time, so the last remaining layer cannot be deleted from here.
        button.canDelete = [this] { return Tarq::LayerHelpers::getLayersInOrder(*editor.engine->currentPreset).size() >= 2; };
        editor.directMemory.addCallback([this] { header.refreshButtons(); }, this, p.layers[l].properties.name,
                                        Tarq::TolvenDirectMemory::typeText | 64, false);
    }
    addAndMakeVisible(header);
    outerFrame.setAccessible(false);

    viewport.autoFadeScrollBars = true;
    viewport.recreateScrollbars();
    viewport.setScrollBarThickness(8);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    // The false leaves ownership with this page, where matrixFrame is a plain member.
    viewport.setViewedComponent(&matrixFrame, false);
    // Registered once the matrix is in place, because a report during setup would overwrite the
    // saved scroll position and clear the fitted byte.
    viewport.addListener(this);
    addAndMakeVisible(viewport);
    // Without nested events, presses on the tiles are not passed on here; only the two backgrounds
    // report.
    matrixFrame.addMouseListener(this, false);
    getMatrix().addMouseListener(this, false);
    addAndMakeVisible(inspectorFrame);

    zoomWrapper.setName("zoomWrapper");
    zoomWrapper.setTitle("zoom buttons");
    zoomWrapper.setDescription("zoom buttons");
    // The strip lets clicks between its buttons through to what lies below, while the buttons
    // still take theirs.
    zoomWrapper.setInterceptsMouseClicks(false, true);
    zoomIn.onClick = [this] { getMatrix().zoomStep(true); };
    zoomOut.onClick = [this] { getMatrix().zoomStep(false); };
    zoomFit.onClick = [this] { getMatrix().zoomToFit(); };
    for (auto* b : {&zoomIn, &zoomOut, &zoomFit, &collapse})
    {
        b->setViewportIgnoreDragFlag(true);
        b->setBackgroundRoundness(0.0f);
        zoomWrapper.addAndMakeVisible(b);
    }
    collapse.setClickingTogglesState(true);
    collapse.onClick = [this]
    {
        if (collapse.getToggleState())
            getInspector().showMainFXIfNothingShown();
        else
            getInspector().clear();
    };
    addAndMakeVisible(zoomWrapper);

    auto& shown = viewOf(editor).inspectorShown();
    // An instance that never chose shows the inspector with the main chain.
    if (viewOf(editor).inspectorKind() == 0) shown = 1;
    editor.directMemory.bind(collapse, &shown, Tarq::TolvenDirectMemory::onOffByte);
    editor.directMemory.addCallback([this] { inspectorShownChanged(); }, this, &shown,
                                    Tarq::TolvenDirectMemory::byteField, false);
    getMatrix().onRoutingDeleted = [this]
    {
        auto& inspector = getInspector();
        // Deleting a route can leave the shown group without a user. The inspector then moves to
        // the main chain; a negative group or the main chain itself is left as it is.
        const int shownGroup = inspector.getShownGroup();
        if (shownGroup >= 0 && shownGroup < Tarq::kMainFxGroup &&
            !OSHelpers::Layer::collectUsedFXGroups(*editor.engine->currentPreset).contains(shownGroup))
            inspector.showFXInspector(Tarq::kMainFxGroup);
    };
    // resized uses this pointer without a check, so the page must not be given a size before this
    // line.
    layout = std::make_unique<Tarq::LayoutSupport>(*this);
}

GUI_Routing::~GUI_Routing()
{
    getMatrix().removeMouseListener(this);
    matrixFrame.removeMouseListener(this);
    for (int l = 0; l < Tarq::kNumLayers; ++l)
        editor.directMemory.unbind(header.getButton(l + 1));
    // The listener goes first, so that taking the matrix out cannot be saved as a scroll. The
    // matrix must come out because matrixFrame is declared after viewport and is therefore
    // destroyed before it.
    viewport.removeListener(this);
    viewport.setViewedComponent(nullptr, false);
    editor.directMemory.unbind(collapse);
    editor.directMemory.removeOwner(this);
}

void GUI_Routing::resized()
{
    // Placing the children can lead back here or to viewportAreaChanged; the flag stops both.
    if (inLayout) return;
    const juce::ScopedValueSetter<bool> guard(inLayout, true);
    // What the layout was made with: the watcher lays out again whenever the byte moves away from it.
    lastShowInspector = viewOf(editor).inspectorShown();
    layout->addVariable("showInspector", viewOf(editor).inspectorShown() != 0 ? 1 : 0);
    layout->addVariable("expanded", 0);
    layout->setLayout({"constants.json", "page_routing.json"});
    matrixFrame.updateSize();
}

void GUI_Routing::refresh()
{
    const bool wasInLayout = inLayout;
    const juce::ScopedValueSetter<bool> guard(inLayout, true);
    header.refreshButtons();
    auto& matrix = getMatrix();
    matrix.updateLayout();
    // What the scopes and bars show, and what the render queued for them, belongs to the sound before.
    for (int l = 0; l < Tarq::kNumLayers; ++l)
        if (auto* tile = matrix.findLayer(l)) tile->clearDisplays();
    getInspector().refresh();
    const auto view = viewOf(editor);
    // A blank record holds zoom 0, which would shrink the matrix to nothing, so it becomes 1 and
    // is stored.
    if (view.zoom() == 0.0f) view.zoom() = 1.0f;
    matrix.setTransform(juce::AffineTransform::scale(view.zoom()));
    if (matrix.onTransformChanged) matrix.onTransformChanged();
    matrix.getWires().repaint();
    // Scrolling comes after the zoom, since a viewport limits its position by the size of its
    // content.
    if (viewport.getViewPosition() != view.position()) viewport.setViewPosition(view.position());
    if (view.inspectorShown() != 0) getInspector().showMainFXIfNothingShown();
    inLayout = wasInLayout;
}

// Meant to be called again and again: it polls for the end of a wire drag and updates the live
// displays. Hidden tiles are skipped, and the modulation inspector may be absent.
void GUI_Routing::tick()
{
    header.updateIndicators();
    getDragWire().finishIfDragEnded();
    getInspector().refreshPanel();
    if (auto* lfos = inspectorFrame.getModInspector()) lfos->updatePanel();
    for (int l = 0; l < Tarq::kNumLayers; ++l)
        if (auto* tile = getMatrix().findLayer(l); tile != nullptr && tile->isVisible()) tile->tick();
    for (int k = 0; k < Tarq::kNumOscillators; ++k)
        if (auto* tile = getMatrix().findOSC(k); tile != nullptr && tile->isVisible()) tile->tick();
}

int GUI_Routing::countVisibleGroups()
{
    // Brings the tiles up to date first, as their visibility is what gets counted.
    getMatrix().updateLayout();
    int n = 0;
    for (int g = 0; g < Tarq::kMainFxGroup; ++g)
        if (auto* tile = getMatrix().findGroup(g); tile != nullptr && tile->isVisible()) ++n;
    return n;
}

void GUI_Routing::ZoomWrapper::paint(juce::Graphics& g)
{
    const auto find = [this](const char* name) -> juce::Component*
    {
        for (auto* c : getChildren())
            if (c->getName() == name) return c;
        return nullptr;
    };
    auto *out = find("zoomOut"), *in = find("zoomIn"), *fit = find("zoomFit"), *fold = find("collapse");
    if (out == nullptr || in == nullptr || fit == nullptr || fold == nullptr) return;
    g.setColour(Tarq::findSkinColour(*this, "text").withMultipliedAlpha(0.1f));
    // Widens each group by 4 on both sides: buttons from 20 to 60 get a backing from 16 to 64. The
    // two zoom step buttons share one, which needs zoomOut to be left of zoomIn.
    const auto backing = [&](int left, int right)
    { g.fillRoundedRectangle(float(left - 4), 0.0f, float(right - left + 8), float(getHeight()), 3.0f); };
    backing(out->getX(), in->getRight());
    backing(fit->getX(), fit->getRight());
    backing(fold->getX(), fold->getRight());
}

void GUI_Routing::skinChanged()
{
    if (getParentComponent() == nullptr) return;
    const auto text = Tarq::findSkinColour(*this, "text");
    Tarq::PathButton::setColoursOf(zoomWrapper, text, text.brighter(0.6f), text);
    zoomWrapper.repaint();
}

void GUI_Routing::mouseDown(const juce::MouseEvent& e)
{
    // The page hears its own events as well as those of both backgrounds, so the source is
    // checked. The forced update below shows the hand before the mouse moves.
    if (!e.mods.isLeftButtonDown() || (e.eventComponent != &matrixFrame && e.eventComponent != &getMatrix())) return;
    for (auto* c : {static_cast<juce::Component*>(&matrixFrame), static_cast<juce::Component*>(&getMatrix())})
        c->setMouseCursor(cursors->getGrabCursor());
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void GUI_Routing::mouseUp(const juce::MouseEvent& e)
{
    if (e.eventComponent != &matrixFrame && e.eventComponent != &getMatrix()) return;
    for (auto* c : {static_cast<juce::Component*>(&matrixFrame), static_cast<juce::Component*>(&getMatrix())})
        c->setMouseCursor(juce::MouseCursor::NormalCursor);
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void GUI_Routing::visibilityChanged()
{
    if (!isVisible()) return;
    refresh();
    // refresh has just restored the saved zoom and position; a view marked as fitted is then
    // fitted again to the present size.
    if (viewOf(editor).fitted() != 0) getMatrix().zoomToFit();
}

void GUI_Routing::viewportAreaChanged(Tarq::ViewportEx& v, const juce::Rectangle<int>& area)
{
    if (&v != &viewport || inLayout) return;
    const auto view = viewOf(editor);
    view.setPosition(area.getPosition());
    // After a scroll the view no longer counts as fitted, so the next showing keeps this position.
    view.fitted() = 0;
    editor.directMemory.fieldChanged(&view.record);
}

void GUI_Routing::inspectorShownChanged()
{
    const int now = viewOf(editor).inspectorShown();
    // resized also records this value, so a report of a state already laid out ends here and does
    // not throw away the user's zoom.
    if (now == lastShowInspector) return;
    lastShowInspector = now;
    resized();
    getMatrix().zoomToFit();
}
