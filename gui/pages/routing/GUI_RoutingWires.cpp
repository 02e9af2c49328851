/*
 * Draws the routing matrix's wires and runs the drag that makes a new one. An output socket that
 * is dragged far enough starts a JUCE drag-and-drop whose description is the socket's id, such as
 * "layer3"; the drag wire then shows the input sockets that accept this id and follows the
 * pointer. A drop passes the id to the socket's onDrop callback, which makes the connection. A
 * timer in the drag wire polls the container and takes the display down once no drag runs. The
 * container's drag must be running before the drag wire starts, because the sockets judge by its
 * current description.
 */
#include "gui/pages/routing/GUI_RoutingWires.h"
#include "foundation/TextUtilities.h"

#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/routing/GUI_RoutingItems.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

int routingIdNumber(const juce::String& id)
{
    // Trimming the digits off "layer12" leaves "layer", and what follows its last occurrence is
    // "12". An id without a trailing number trims to itself, so nothing follows it and the result
    // is -1.
    const juce::String digits = id.fromLastOccurrenceOf(id.trimCharactersAtEnd("0123456789"), false, false);
    return digits.isEmpty() ? -1 : digits.getIntValue();
}

// ---- wires ----

GUI_RoutingWires::GUI_RoutingWires()
{
    setName("wires");
    // The mouse passes through to the matrix behind, which has the hit test for wires.
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

void GUI_RoutingWires::paint(juce::Graphics& g)
{
    const auto clip = g.getClipBounds().toFloat();
    const juce::PathStrokeType stroke(3.5f);
    // A wire's bounds grown sideways by half the stroke (its horizontal ends) meet the clip.
    const auto shown = [&clip](const GUI_RoutingWire& wire)
    {
        // A straight vertical wire has a path of zero width, and an empty rectangle intersects
        // nothing; the widening also keeps such a wire from being skipped.
        const auto b = wire.path.getBounds();
        return juce::Rectangle<float>(b.getX() - 1.75f, b.getY(), b.getWidth() + 3.5f, b.getHeight()).intersects(clip);
    };
    const auto hoverColour = juce::Colours::red.withAlpha(0.5f);
    // Wires from a bypassed tile dashed and darker first, then the live ones.
    for (const bool activePass : {false, true})
        for (const auto& wire : wires)
        {
            // Two passes over the same list let a live wire cover a bypassed one where they cross.
            // A wire without a source tile counts as live.
            const bool active = wire.source == nullptr || wire.source->isActive();
            if (active != activePass || !shown(wire)) continue;
            if (active)
            {
                g.setColour(&wire == hoverWire ? hoverColour : wire.colour);
                g.strokePath(wire.path, stroke);
                continue;
            }
            g.setColour(&wire == hoverWire ? hoverColour : wire.colour.interpolatedWith(juce::Colours::black, 0.2f));
            juce::Path dashed;
            const float dashes[] = {7.0f, 4.0f};
            // The result is the outline of the dashes, already as wide as the stroke, so it is
            // filled and not stroked: 7 px drawn, 4 px left out.
            stroke.createDashedStroke(dashed, wire.path, dashes, 2, {}, 1.0f);
            g.fillPath(dashed);
        }

    // The tiles' soft shadows, after the wires so that a wire's end passes under its tile's shadow. The image
    // is the look-and-feel's, blurred once per size and cached.
    auto* lf = dynamic_cast<Tarq::GUI_LookAndFeel*>(&getLookAndFeel());
    auto* matrix = getParentComponent();
    if (lf == nullptr || matrix == nullptr) return;
    // The skin's shadow colour, which the dials' shadows take too; a soft black where no skin gave one.
    const auto shade = Tarq::findSkinColour(*this, "shadow", juce::Colours::black.withAlpha(0.5f));
    // A fully transparent shadow colour turns the shadows off.
    if (shade.isTransparent()) return;
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    g.setOpacity(1.0f);
    for (auto* child : matrix->getChildren())
    {
        // The children include this component itself; the cast passes over what is no tile.
        auto* tile = dynamic_cast<GUI_RoutingItem*>(child);
        if (tile == nullptr || !tile->isVisible()) continue;
        const auto bounds = getLocalArea(matrix, tile->getBounds()).toFloat();
        // A tile just outside the clip can still throw its shadow into it, hence the margin.
        if (!bounds.expanded(9.0f).intersects(clip)) continue;
        juce::Path shape;
        shape.addRoundedRectangle(tile->getLocalBounds().toFloat(), 4.0f);
        juce::String key("routing");
        const auto& image = lf->getPathShadowImage(key, shape, 8, shade);
        // The shadow image is centred on the tile: one that is 32 px wider than its tile starts 16
        // px to the left of it.
        g.drawImageTransformed(image, juce::AffineTransform::translation(
                                          bounds.getX() - (float(image.getWidth()) - bounds.getWidth()) / 2,
                                          bounds.getY() - (float(image.getHeight()) - bounds.getHeight()) / 2));
    }
}

void GUI_RoutingWires::repaintWire(const GUI_RoutingWire& wire)
{
    // Half of the 3.5 px stroke is 1.75 px, which the 2 px cover; a smaller area would leave
    // traces of the old colour.
    repaint(wire.path.getBounds().expanded(2.0f).getSmallestIntegerContainer());
}

// The pointer refers to an element of `wires` and the next call reads the old wire through it, so
// it has to be set to null before that vector is refilled or resized.
void GUI_RoutingWires::setHoverWire(const GUI_RoutingWire* wire)
{
    if (wire == hoverWire) return;
    if (hoverWire != nullptr) repaintWire(*hoverWire);
    if (wire != nullptr) repaintWire(*wire);
    hoverWire = wire;
}

// A tile's bypass state changes the look of the wires that leave it, not of those that end at it.
void GUI_RoutingWires::repaintWiresFrom(const GUI_RoutingItem* tile)
{
    for (const auto& wire : wires)
        if (wire.source == tile) repaintWire(wire);
}

// ---- output socket ----

GUI_RoutingWireSrc::GUI_RoutingWireSrc(OrvelEditor& e, GUI_RoutingDragWire& d, GUI_RoutingItem& o)
    : editor(e), dragWire(d), owner(o)
{
    setName("output");
    // paint shows the socket only under the mouse, so entering and leaving must each cause a
    // repaint.
    setRepaintsOnMouseActivity(true);
    // A drag from the socket draws a wire; it must not pan the page's view.
    setViewportIgnoreDragFlag(true);
}

void GUI_RoutingWireSrc::paint(juce::Graphics& g)
{
    if (!isMouseOver()) return;
    g.setColour(Tarq::findSkinColour(*this, "containerFG").overlaidWith(wireColour.withAlpha(0.8f)));
    g.fillEllipse(getLocalBounds().toFloat());
}

void GUI_RoutingWireSrc::mouseDown(const juce::MouseEvent&)
{
    // The flag stays set after a drag so that mouseUp can tell it from a click; only the next
    // press clears it.
    dragging = false;
}

void GUI_RoutingWireSrc::mouseDrag(const juce::MouseEvent& e)
{
    // One press starts at most one drag, and only after 4 px, so that a slightly shaky click still
    // opens the menu.
    if (dragging || sourceId.isEmpty() || e.getDistanceFromDragStart() < 4) return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr) return;
    // With a null image JUCE would drag a snapshot of the socket; a transparent pixel leaves the
    // drag wire as the only thing seen.
    juce::Image blank(juce::Image::ARGB, 1, 1, true);
    // This comes before dragWire.startDrag, which asks each socket whether it takes the
    // container's current description.
    container->startDragging(sourceId, this, juce::ScaledImage(blank, 1.0), false);
    dragging = true;
    dragWire.startDrag(*this);
    if (sourceId.startsWith("layer"))
    {
        // The layers as the page shows them: a host's load may be rewriting the records meanwhile, and the drop's
        // edit picks the group itself as it runs.
        auto* page = RoutingActions::findPage(editor);
        auto* tile = dynamic_cast<GUI_RoutingLayerItem*>(&owner);
        if (page == nullptr || tile == nullptr) return;
        const auto& shown = page->getMatrix().getShownLayers();
        const int layer = routingIdNumber(sourceId);
        if (OSHelpers::Layer::canMoveToNewFXGroup(shown, layer))
        {
            // The number serves the provisional tile and its title, so 0 will do when no group is
            // free.
            const auto free = OSHelpers::FX::getUnusedFXGroups(shown);
            dragWire.createNewGroupTarget(*tile, free.empty() ? 0 : free[0],
                                          Tarq::textFromField(shown[size_t(layer)].name, 64));
        }
    }
}

void GUI_RoutingWireSrc::mouseUp(const juce::MouseEvent& e)
{
    if (dragging || !e.mouseWasClicked()) return;
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // A tile that has no destinations to offer returns false and no menu opens. The deletion check
    // closes the menu if the socket is deleted meanwhile.
    if (owner.fillDestinationMenu(menu))
        menu.showMenuAsync(Tarq::PopupPlacement::menuOptions(*this).withDeletionCheck(*this));
}

// ---- input socket ----

GUI_RoutingWireDst::GUI_RoutingWireDst(GUI_RoutingDragWire& d) : dragWire(d)
{
    setName("input");
    setRepaintsOnMouseActivity(true);
    setViewportIgnoreDragFlag(true);
    // The drag wire keeps a bare pointer, which the destructor takes back, so the drag wire has to
    // outlive its sockets.
    dragWire.registerDestination(this);
}

GUI_RoutingWireDst::~GUI_RoutingWireDst()
{
    dragWire.unregisterDestination(this);
}

namespace
{
bool enabledWithParents(const juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled()) return false;
    return true;
}
} // namespace

// For display only: it asks the container what is being dragged, whereas the drag-and-drop calls
// get the description handed in. Without a running drag or a canAccept callback the answer is
// false.
bool GUI_RoutingWireDst::isAcceptingCurrentDrag() const
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(const_cast<GUI_RoutingWireDst*>(this));
    if (container == nullptr || !container->isDragAndDropActive() || !canAccept) return false;
    return enabledWithParents(this) && canAccept(container->getCurrentDragDescription().toString());
}

bool GUI_RoutingWireDst::isInterestedInDragSource(const SourceDetails& details)
{
    // Other drags in the same container may carry a description that is no string; those are
    // refused before canAccept sees them.
    return canAccept && details.description.isString() && enabledWithParents(this) &&
           canAccept(details.description.toString());
}

void GUI_RoutingWireDst::itemDragEnter(const SourceDetails&)
{
    highlighted = true;
    repaint();
}

void GUI_RoutingWireDst::itemDragExit(const SourceDetails&)
{
    highlighted = false;
    repaint();
}

void GUI_RoutingWireDst::itemDropped(const SourceDetails& details)
{
    drop(details.description.toString());
}

void GUI_RoutingWireDst::drop(const juce::String& description)
{
    // JUCE need not call itemDragExit after a drop, so the highlight is cleared here.
    highlighted = false;
    repaint();
    // The acceptance is tested again at the moment of the drop, since the routing or the enabled
    // state may have changed during the drag.
    if (onDrop && canAccept && canAccept(description) && enabledWithParents(this)) onDrop(description);
}

void GUI_RoutingWireDst::paint(juce::Graphics& g)
{
    if (!isAcceptingCurrentDrag()) return;
    const float alpha = highlighted || isMouseOver() ? 0.8f : 0.6f;
    g.setColour(Tarq::findSkinColour(*this, "containerFG").overlaidWith(wireColour.withAlpha(alpha)));
    // A 12 px disc at the top edge, centred across the socket: in one 40 px wide it starts at x =
    // 14.
    g.fillEllipse(float(getWidth()) * 0.5f - 6.0f, 0.0f, 12.0f, 12.0f);
}

// ---- drag wire ----

GUI_RoutingDragWire::GUI_RoutingDragWire(OrvelEditor& e) : editor(e)
{
    setName("dragWire");
    setAccessible(false);
    // The drag wire itself lets the mouse through, but its child, the provisional group tile, must
    // be found as a drop target.
    setInterceptsMouseClicks(false, true);
    setVisible(false);
}

GUI_RoutingDragWire::~GUI_RoutingDragWire()
{
    listen(false);
    // The tile's input socket unregisters itself from `destinations`, which is declared after the
    // tile and would be destroyed before it; so the tile goes while the vector still exists.
    newGroupTarget.reset();
}

void GUI_RoutingDragWire::listen(bool on)
{
    if (on == listening) return;
    listening = on;
    // The listener covers nested children too, because during a drag the mouse events go to the
    // socket where the press began.
    if (on)
        editor.getFront().addMouseListener(this, true);
    else
        editor.getFront().removeMouseListener(this);
}

void GUI_RoutingDragWire::unregisterDestination(GUI_RoutingWireDst* d)
{
    destinations.erase(std::remove(destinations.begin(), destinations.end(), d), destinations.end());
}

juce::DragAndDropContainer* GUI_RoutingDragWire::container() const
{
    return juce::DragAndDropContainer::findParentDragContainerFor(const_cast<GUI_RoutingDragWire*>(this));
}

void GUI_RoutingDragWire::startDrag(GUI_RoutingWireSrc& socket)
{
    // The fade that ended the last drag leaves the component at alpha 0.
    setAlpha(1.0f);
    // Polling notices the end however it comes: a drop, a release over nothing or a cancelled
    // drag.
    startTimer(20);
    setVisible(true);
    toFront(false);
    listen(true);
    source = &socket;
    for (auto* d : destinations)
        if (d->isAcceptingCurrentDrag()) d->setVisible(true);
}

void GUI_RoutingDragWire::mouseMove(const juce::MouseEvent&)
{
    if (isShowing()) repaint();
}

void GUI_RoutingDragWire::mouseDrag(const juce::MouseEvent&)
{
    if (isShowing()) repaint();
}

juce::Path GUI_RoutingDragWire::createWirePath() const
{
    juce::Path path;
    if (source == nullptr) return path;
    // The wire leaves the socket's bottom centre, runs level 16 px above the pointer and then
    // drops onto it. From (100, 50) to a pointer at (200, 150) it passes (100, 134) and (200,
    // 134).
    const auto b = getLocalArea(source->getParentComponent(), source->getBounds());
    const auto m = getMouseXYRelative().toFloat();
    const juce::Point<float> start(float(b.getX() + b.getWidth() / 2), float(b.getBottom()));
    path.startNewSubPath(start);
    path.lineTo(start.x, m.y - 16.0f);
    path.lineTo(m.x, m.y - 16.0f);
    path.lineTo(m);
    return path.createPathWithRoundedCorners(15.0f);
}

void GUI_RoutingDragWire::paint(juce::Graphics& g)
{
    if (source == nullptr) return;
    float towardsBlack = 0.3f;
    if (auto* under = dynamic_cast<GUI_RoutingWireDst*>(editor.getComponentUnderMouse());
        under != nullptr && under->isAcceptingCurrentDrag())
        towardsBlack = under->highlighted ? 0.0f : 0.3f;
    g.setColour(source->wireColour.withAlpha(0.5f).interpolatedWith(juce::Colours::black, towardsBlack));
    g.strokePath(createWirePath(), juce::PathStrokeType(3.5f));
}

void GUI_RoutingDragWire::finishIfDragEnded()
{
    auto* c = container();
    if (c != nullptr && c->isDragAndDropActive()) return;
    // The tile goes first: it is then not part of the fading picture, and its socket has left
    // `destinations` before the loop below.
    newGroupTarget.reset();
    // The fade takes its snapshot now, while `source` is still set; without a source paint draws
    // nothing.
    juce::Desktop::getInstance().getAnimator().fadeOut(this, 300);
    source = nullptr;
    stopTimer();
    setVisible(false);
    listen(false);
    for (auto* d : destinations)
        d->setVisible(false);
}

void GUI_RoutingDragWire::timerCallback()
{
    finishIfDragEnded();
}

// Walks the whole tree below root, hidden tiles and the provisional one included, so callers
// filter what they need.
std::vector<GUI_RoutingGroupItem*> GUI_RoutingDragWire::collectGroupTiles(juce::Component& root)
{
    std::vector<GUI_RoutingGroupItem*> tiles;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* tile = dynamic_cast<GUI_RoutingGroupItem*>(child)) tiles.push_back(tile);
            walk(*child);
        }
    };
    walk(root);
    return tiles;
}

void GUI_RoutingDragWire::createNewGroupTarget(GUI_RoutingLayerItem& layerTile, int group, const juce::String& layerName)
{
    const int layer = layerTile.getIndex();
    // The tile shows the group as the drop makes it, a fresh one, from a record of its own: the engine's record of
    // an unused group may hold what an earlier sound left there, or be rewritten by a host's load.
    newGroupTarget.reset();
    // Allocated once and reused by later drags. The old tile is deleted before its record is
    // filled anew, and the member order destroys the record after the tile.
    if (newGroupRecord == nullptr) newGroupRecord = std::make_unique<FX_GROUP_PRESET>();
    OSHelpers::FX::initFXGroup(*newGroupRecord, group);
    newGroupTarget = std::make_unique<GUI_RoutingGroupItem>(editor, *this, group, *newGroupRecord);
    // A layer still called by its default name, or by none, lends no title: layer index 2 named
    // "layer3" with group index 4 gives "fxgrp5", while "Pad" gives "Pad".
    newGroupTarget->pendingTitle =
        layerName == "layer" + juce::String(layer + 1) || layerName.isEmpty() ? "fxgrp" + juce::String(group + 1) : layerName;
    newGroupTarget->newGroup = true;

    // Place it below the layer, else beside an FX group tile nearest the layer, else beside Main FX.
    const auto lb = getLocalArea(layerTile.getParentComponent(), layerTile.getBounds());
    const int lc = lb.getX() + lb.getWidth() / 2;
    const int h = newGroupTarget->getPreferredHeight();
    std::vector<juce::Rectangle<int>> tiles;
    GUI_RoutingGroupItem* mainTile = nullptr;
    if (auto* parent = getParentComponent())
        for (auto* t : collectGroupTiles(*parent))
            if (t != newGroupTarget.get() && t->isVisible())
            {
                // Converted to this component's coordinates, so that tiles of the zoomed matrix
                // compare with the new tile's place.
                tiles.push_back(getLocalArea(t->getParentComponent(), t->getBounds()));
                if (t->getIndex() == OSHelpers::FX::kMainGroup) mainTile = t;
            }
    const auto free = [&tiles](juce::Rectangle<int> r)
    { return std::none_of(tiles.begin(), tiles.end(), [&r](const auto& t) { return t.intersects(r); }); };
    std::optional<juce::Point<int>> at;
    if (!tiles.empty())
    {
        // The topmost visible group tile marks the row; the first choice is that row, straight
        // below the layer.
        int top = tiles.front().getY();
        for (const auto& t : tiles)
            top = std::min(top, t.getY());
        if (free({lb.getX(), top, GUI_RoutingItem::kWidth, h})) at = juce::Point<int>(lb.getX(), top);
    }
    if (!at)
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            const auto& t = tiles[i];
            // Main FX is left for the last resort below. The list holds only rectangles, so it is
            // recognised by its bounds.
            if (mainTile != nullptr && t == getLocalArea(mainTile->getParentComponent(), mainTile->getBounds())) continue;
            // Each tile offers a place on its right and one on its left. Of the free ones, the
            // place whose centre (x + 69) is nearest the layer's wins: for a layer centred at 400,
            // x = 300 is 31 px away and beats x = -10 at 341. On a tie the earlier one stays.
            for (const juce::Point<int> c : {juce::Point<int>(t.getRight() + 16, t.getY()), juce::Point<int>(t.getX() - 155, t.getY())})
                if (free(t.withPosition(c)) &&
                    (!at || std::abs(lc - (c.x + 69)) < std::abs(lc - (at->x + 69))))
                    at = c;
        }
    if (!at && mainTile != nullptr)
    {
        const auto m = getLocalArea(mainTile->getParentComponent(), mainTile->getBounds());
        // On the side of Main FX where the layer stands, without the overlap test.
        at = juce::Point<int>(lb.getX() < m.getX() ? m.getX() - 155 : m.getRight() + 16, m.getY());
    }
    addAndMakeVisible(*newGroupTarget);
    newGroupTarget->update();
    newGroupTarget->setBounds(at.value_or(juce::Point<int>()).x, at.value_or(juce::Point<int>()).y, GUI_RoutingItem::kWidth, h);
    newGroupTarget->setAlpha(0.75f);
    // startDrag showed the accepting sockets before this tile existed, so its socket is shown
    // here.
    newGroupTarget->input.setVisible(true);
    newGroupTarget->input.wireColour = Tarq::findSkinColour(*this, "text").withAlpha(0.15f);
}
