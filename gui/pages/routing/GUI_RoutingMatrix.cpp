/*
 * Lays out the routing page as rows of oscillator, layer and FX group tiles above the main chain's
 * tile, and draws the wires between them from the preset's records. updateLayout() places the
 * tiles, has rebuildWiresAndPush() measure the room the wires need, shifts the rows down and
 * builds the wires again. Pointer handling looks a wire up by position and cuts it, and the new
 * layout follows asynchronously. The frame around the matrix gives it space to scroll, paints the
 * dotted ground, and turns wheel, pinch and file drops into zooming and importing. Zoom and scroll
 * position live in the page's view record.
 */
#include "gui/pages/routing/GUI_RoutingMatrix.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/pages/usersamples/InstrumentImportDialogs.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace Tarq;

// Whole-number half, 139 / 2 = 69: subtracted from a centre it gives the left edge of a tile
// centred there.
constexpr int kHalf = GUI_RoutingItem::kWidth / 2;

// Relies on the engine having a current preset, since the pointer is dereferenced without a test.
OS_PRESET& presetOf(OrvelEditor& editor)
{
    return *editor.engine->currentPreset;
}

// In the parent's coordinates, so results compare only between siblings such as the tiles. A tile
// at x 20, 139 wide, gives 20 + 69 = 89.
int centreX(const juce::Component& c)
{
    return c.getX() + c.getWidth() / 2;
}

// One connection while the wires are rebuilt.
struct Connection
{
    // Both ends are non-null, because connect() drops a pair with a missing tile before it gets
    // here.
    GUI_RoutingItem* source = nullptr;
    GUI_RoutingItem* destination = nullptr;
    // The bottom of the lowest tile above the gap the wire crosses; its horizontal run starts its
    // search for a lane 16 below this.
    int laneBase = 0;
    // Set by route(), so that the pass over the destinations skips wires the fan-out pass has
    // already drawn.
    bool routed = false;
    // The wire's rank and the number of wires at each end, which spread() turns into an offset
    // from the tile's centre.
    int inIndex = 0, inCount = 1, outIndex = 0, outCount = 1;
    int depth = 0; // 0 into a layer, 1 into an FX group, 2 into Main FX
};

// Horizontal offset of wire i of n sharing a tile edge, symmetric about the centre. Three wires
// sit 10 apart, at -10, 0 and 10. From 14 wires on the spacing shrinks to keep them on the tile:
// 20 wires get 134 / 20 = 6.7 each, so the outermost lie 63.65 from the centre, within the half
// width.
float spread(int i, int n)
{
    if (n <= 1) return 0.0f;
    const float spacing = std::min(float(GUI_RoutingItem::kWidth - 5) / float(n), 10.0f);
    return (float(i) - float(n - 1) / 2.0f) * spacing;
}
} // namespace

GUI_RoutingMatrix::GUI_RoutingMatrix(OrvelEditor& e, GUI_RoutingDragWire& d) : editor(e), dragWire(d)
{
    // Made ahead of the rest, because getGroup() and the wire rebuild dereference or hand out this
    // tile without testing for null.
    mainTile = std::make_unique<GUI_RoutingGroupItem>(editor, dragWire, OSHelpers::FX::kMainGroup,
                                                      presetOf(editor).mainFxGroup());
    setName("maxtrix");
    // Added before any tile: later children lie in front, so the tiles cover the wires.
    addAndMakeVisible(wires);
    auto& p = presetOf(editor);
    for (int i = 0; i < kNumOscillators; ++i)
    {
        // A changed oscillator type redraws the wires where the tiles stand. The pushes are thrown
        // away, so nothing moves until the next updateLayout().
        const auto rebuild = [this]
        {
            if (!isShowing()) return;
            int pushes[3] = {};
            rebuildWiresAndPush(pushes);
        };
        editor.directMemory.addCallback(rebuild, this, &p.osc[i].type, TolvenDirectMemory::byteField, false);
    }
    addTile(*mainTile);
    mainTile->setVisible(true);
}

GUI_RoutingMatrix::~GUI_RoutingMatrix()
{
    // A pending layout or a memory callback would otherwise reach a matrix that is being
    // destroyed.
    cancelPendingUpdate();
    editor.directMemory.removeOwner(this);
}

// The tile starts hidden; updateLayout() shows those the preset uses. Its callback repaints the
// wires leaving it, for instance when its bypass changes how they are drawn.
void GUI_RoutingMatrix::addTile(GUI_RoutingItem& tile)
{
    tile.onWiresChanged = [this, t = &tile] { wires.repaintWiresFrom(t); };
    addChildComponent(tile);
}

// Creates the tile on first request and keeps it for later layouts, which hide and show it. The
// find methods below create nothing and return null for a tile not made yet.
GUI_RoutingOSCItem& GUI_RoutingMatrix::getOSC(int i)
{
    auto& slot = oscTiles[size_t(juce::jlimit(0, 63, i))];
    if (slot == nullptr)
    {
        slot = std::make_unique<GUI_RoutingOSCItem>(editor, dragWire, i);
        addTile(*slot);
        slot->repaint();
    }
    return *slot;
}

GUI_RoutingLayerItem& GUI_RoutingMatrix::getLayer(int l)
{
    auto& slot = layerTiles[size_t(juce::jlimit(0, 15, l))];
    if (slot == nullptr)
    {
        slot = std::make_unique<GUI_RoutingLayerItem>(editor, dragWire, l);
        addTile(*slot);
    }
    return *slot;
}

// A number outside the groups, the main chain's own included, yields the main tile. findGroup() is
// stricter: it answers the main tile for kMainGroup alone and null for other numbers out of range.
GUI_RoutingGroupItem& GUI_RoutingMatrix::getGroup(int g)
{
    if (g < 0 || g >= OSHelpers::FX::kMainGroup) return *mainTile;
    auto& slot = groupTiles[size_t(g)];
    if (slot == nullptr)
    {
        slot = std::make_unique<GUI_RoutingGroupItem>(editor, dragWire, g, presetOf(editor).fxGroups[g]);
        addTile(*slot);
        slot->refresh();
    }
    return *slot;
}

GUI_RoutingGroupItem* GUI_RoutingMatrix::findGroup(int g) const
{
    if (g == OSHelpers::FX::kMainGroup) return mainTile.get();
    return g >= 0 && g < 16 ? groupTiles[size_t(g)].get() : nullptr;
}

GUI_RoutingLayerItem* GUI_RoutingMatrix::findLayer(int l) const
{
    return l >= 0 && l < 16 ? layerTiles[size_t(l)].get() : nullptr;
}

GUI_RoutingOSCItem* GUI_RoutingMatrix::findOSC(int i) const
{
    return i >= 0 && i < 64 ? oscTiles[size_t(i)].get() : nullptr;
}

juce::Viewport* GUI_RoutingMatrix::viewport() const
{
    return findParentComponentOfClass<juce::Viewport>();
}

// Places the rows from top to bottom, since each row starts below the lowest visible tile above it
// and may centre itself on that row. Tiles are hidden first and shown again as they are placed, so
// visibility also tells which tiles belong to the current layout.
void GUI_RoutingMatrix::updateLayout()
{
    // Cleared before the early return: without a viewport the size stays 0, which makes fitScale()
    // answer 1 and zoomToFit() do nothing.
    contentWidth = contentHeight = 0;
    if (viewport() == nullptr) return;
    const auto& p = presetOf(editor);
    shownLayers = OSHelpers::layerPropertiesOf(p);
    const auto layers = LayerHelpers::getLayersByKeyOrder(p);
    const auto used = getUsedOscillators(p);
    int right = 0;
    // Besides placing and showing the tile, it widens the right edge from which the content width
    // is taken at the end.
    const auto place = [&right](GUI_RoutingItem& tile, int x, int y)
    {
        tile.setBounds(x, y, GUI_RoutingItem::kWidth, tile.getPreferredHeight());
        tile.setVisible(true);
        right = std::max(right, tile.getRight());
    };
    const auto lowestBottom = [](auto& tiles)
    {
        int b = 0;
        for (auto& t : tiles)
            if (t != nullptr && t->isVisible()) b = std::max(b, t->getBottom());
        return b;
    };

    // Oscillators, in the order of the layers that use them.
    for (auto& t : oscTiles)
        if (t != nullptr) t->setVisible(false);
    // Keeps the left-to-right order, with a shared oscillator listed once, for the second
    // placement further down.
    std::vector<int> oscOrder;
    int x = kMargin;
    for (const int l : layers)
        for (const int o : getLayerOscillators(p, l))
            if (std::find(oscOrder.begin(), oscOrder.end(), o) == oscOrder.end())
            {
                oscOrder.push_back(o);
                auto& tile = getOSC(o);
                place(tile, x, kMargin);
                tile.build();
                x += kStep;
            }

    // The middle of the span the tiles cover: tiles at 20 to 159 and 180 to 319 give (20 + 319) /
    // 2 = 169. An empty list leaves lo above hi and yields INT_MIN, which callers test for to keep
    // their running x.
    const auto centreOver = [](auto tiles)
    {
        int lo = INT_MAX, hi = INT_MIN;
        for (auto* t : tiles)
        {
            lo = std::min(lo, t->getX());
            hi = std::max(hi, t->getRight());
        }
        return lo <= hi ? (lo + hi) / 2 : INT_MIN;
    };

    for (auto& t : layerTiles)
        if (t != nullptr) t->setVisible(false);
    const int layerY = lowestBottom(oscTiles) + kRowGap;
    x = kMargin;
    // The row with fewer tiles is centred on its partners in the other row. With equal counts
    // neither is shifted and both stay packed from the left margin.
    const bool fewerLayers = layers.size() < used.size();
    for (const int l : layers)
    {
        if (fewerLayers)
        {
            std::vector<GUI_RoutingItem*> sources;
            for (const int o : getLayerOscillators(p, l))
                if (auto* t = findOSC(o)) sources.push_back(t);
            // x is the next free place, so taking the larger value keeps tiles from overlapping.
            // With a centre of 169 the layer wants 169 - 69 = 100 and gets it if x is not already
            // past that.
            if (const int c = centreOver(sources); c != INT_MIN) x = std::max(x, c - kHalf);
        }
        auto& tile = getLayer(l);
        place(tile, x, layerY);
        tile.build();
        x += kStep;
    }
    // More layers than oscillators: the oscillators are moved over the layers they feed, which is
    // possible only now that those have their places.
    if (layers.size() > used.size())
    {
        x = kMargin;
        for (const int o : oscOrder)
        {
            std::vector<GUI_RoutingItem*> fed;
            for (const int l : getLayersUsingOscillator(p, o))
                if (auto* t = findLayer(l); t != nullptr && t->isVisible()) fed.push_back(t);
            if (const int c = centreOver(fed); c != INT_MIN) x = std::max(x, c - kHalf);
            auto& tile = getOSC(o);
            tile.setTopLeftPosition(x, tile.getY());
            // This move bypasses place(), so the right edge has to be widened by hand.
            right = std::max(right, tile.getRight());
            x += kStep;
        }
    }

    for (auto& t : groupTiles)
        if (t != nullptr) t->setVisible(false);
    const int groupY = std::max(lowestBottom(oscTiles), lowestBottom(layerTiles)) + kRowGap;
    x = kMargin;
    for (const int l : layers)
    {
        const int g = p.layers[l].properties.fxGroup;
        if (g < 0 || g >= OSHelpers::FX::kMainGroup) continue;
        auto& tile = getGroup(g);
        // Already visible means that an earlier layer sends to the same group and placed it; this
        // depends on the groups having been hidden above.
        if (tile.isVisible()) continue;
        std::vector<GUI_RoutingItem*> senders;
        for (const int other : layers)
            if (p.layers[other].properties.fxGroup == g)
                if (auto* t = findLayer(other)) senders.push_back(t);
        if (const int c = centreOver(senders); c != INT_MIN) x = std::max(x, c - kHalf);
        // Brought up to date before place(), which asks the tile for its preferred height.
        tile.refresh();
        tile.update();
        place(tile, x, groupY);
        x += kStep;
    }

    // Takes in all three rows, so without groups the main tile moves up to just below the layers.
    const int mainY = std::max({lowestBottom(oscTiles), lowestBottom(layerTiles), lowestBottom(groupTiles)}) + kRowGap;
    std::vector<GUI_RoutingItem*> above;
    for (auto& t : layerTiles)
        if (t != nullptr && t->isVisible()) above.push_back(t.get());
    for (auto& t : groupTiles)
        if (t != nullptr && t->isVisible()) above.push_back(t.get());
    const int c = centreOver(above);
    mainTile->refresh();
    mainTile->update();
    place(*mainTile, c == INT_MIN ? kMargin : std::max(0, c - kHalf), mainY);

    // The first pass only measures: it builds the wires at the provisional places and reports how
    // far each row must go down to make room for stacked lanes. The array has to start at zero,
    // because the pass raises its entries with max.
    int pushes[3] = {};
    rebuildWiresAndPush(pushes);
    for (auto& t : layerTiles)
        if (t != nullptr && t->isVisible()) t->setTopLeftPosition(t->getX(), t->getY() + pushes[0]);
    for (auto& t : groupTiles)
        if (t != nullptr && t->isVisible()) t->setTopLeftPosition(t->getX(), t->getY() + pushes[1]);
    mainTile->setTopLeftPosition(mainTile->getX(), mainTile->getY() + pushes[2]);

    contentWidth = right + kMargin;
    contentHeight = mainTile->getBottom() + kMargin;
    // The rows have moved, so the wires are built once more to meet the tiles at their final
    // places. The pushes of this pass are dropped, as the room has already been made.
    int ignored[3] = {};
    rebuildWiresAndPush(ignored);
    setSize(contentWidth, contentHeight);
    repaint();
}

// Rebuilds the wire list from the records and the tiles' current places. Each wire goes down,
// across on a horizontal lane and down again; wires whose runs would coincide take deeper lanes,
// and pushes returns the extra depth per row. It moves no tile itself.
void GUI_RoutingMatrix::rebuildWiresAndPush(int pushes[3])
{
    // The hovered wire points into the list cleared next, so it is let go first.
    wires.setHoverWire(nullptr);
    wires.wires.clear();
    const auto& p = presetOf(editor);
    const auto layers = LayerHelpers::getLayersByKeyOrder(p);
    const auto bottomOf = [](auto& tiles)
    {
        int b = 0;
        for (auto& t : tiles)
            if (t != nullptr && t->isVisible()) b = std::max(b, t->getBottom());
        return b;
    };
    // Lanes are counted from where the tiles stand now, which is why updateLayout() must call this
    // again after shifting the rows.
    const int oscBase = bottomOf(oscTiles), layerBase = bottomOf(layerTiles);
    const int mainBase = std::max(layerBase, bottomOf(groupTiles));
    const juce::Colour colour = Tarq::findSkinColour(*this, "text").withAlpha(0.15f);

    std::vector<Connection> connections;
    const auto connect = [&](GUI_RoutingItem* s, GUI_RoutingItem* d, int base, int depth)
    {
        if (s == nullptr || d == nullptr) return;
        s->output.wireColour = colour;
        d->input.wireColour = colour;
        connections.push_back({s, d, base, false, 0, 1, 0, 1, depth});
    };
    for (const int l : layers)
        if (auto* tile = findLayer(l))
            for (const int o : getLayerOscillators(p, l))
                connect(findOSC(o), tile, oscBase, 0);
    // Several layers can share a group; the list ensures the group's own wire to the main tile is
    // added once.
    std::vector<int> groupsWired;
    for (const int l : layers)
    {
        auto* tile = findLayer(l);
        if (tile == nullptr) continue;
        const int g = p.layers[l].properties.fxGroup;
        if (g == OSHelpers::FX::kMainGroup)
            connect(tile, mainTile.get(), mainBase, 2);
        else if (g >= 0 && g < OSHelpers::FX::kMainGroup)
        {
            connect(tile, findGroup(g), layerBase, 1);
            if (std::find(groupsWired.begin(), groupsWired.end(), g) == groupsWired.end())
            {
                groupsWired.push_back(g);
                connect(findGroup(g), mainTile.get(), mainBase, 2);
            }
        }
    }
    // An end's index is the number of earlier connections at the same tile. The third of three
    // wires into a layer gets inIndex 2 and inCount 3, so it lands 10 right of the centre. The
    // vector must not grow after this, as the passes below keep pointers into it.
    for (auto& c : connections)
    {
        int in = 0, out = 0;
        for (auto& other : connections)
        {
            if (&other == &c) break;
            in += other.destination == c.destination ? 1 : 0;
            out += other.source == c.source ? 1 : 0;
        }
        c.inIndex = in;
        c.outIndex = out;
        c.inCount = int(std::count_if(connections.begin(), connections.end(), [&c](auto& o) { return o.destination == c.destination; }));
        c.outCount = int(std::count_if(connections.begin(), connections.end(), [&c](auto& o) { return o.source == c.source; }));
    }

    // The horizontal runs drawn so far, each as left edge, lane and width.
    std::vector<juce::Rectangle<float>> occupied;
    const auto route = [&](Connection& c)
    {
        c.routed = true;
        if (!c.source->isVisible() || !c.destination->isVisible()) return;
        const int sc = centreX(*c.source), dc = centreX(*c.destination);
        const float x0 = float(sc) + spread(c.outIndex, c.outCount);
        const float x1 = float(dc) + spread(c.inIndex, c.inCount);
        // With a base of 200 the first run lies at 216. A second one overlapping it sideways goes
        // to 226 and reports a push of 10, so the row below keeps its distance.
        int lane = c.laneBase + 16;
        const float left = float(std::min(sc, dc)), dx = float(std::abs(dc - sc));
        int push = 0;
        // A wire between tiles with the same centre has no run to collide, so it skips the search.
        // Otherwise the scan repeats until a full round finds no clash, since a lowered lane may
        // hit a run checked earlier in the round. It ends because the lane only grows and the runs
        // are finite.
        if (dx > 0.0f)
            for (bool moved = true; moved;)
            {
                moved = false;
                for (const auto& r : occupied)
                    if (r.getWidth() > 0.0f && r.getX() < left + dx && left < r.getRight() && int(r.getY()) == lane)
                    {
                        lane += 10;
                        push += 10;
                        moved = true;
                    }
            }
        juce::Path path;
        path.startNewSubPath(x0, float(c.source->getBottom()));
        path.lineTo(x0, float(lane));
        path.lineTo(x1, float(lane));
        path.lineTo(x1, float(c.destination->getY()));
        occupied.emplace_back(left, float(lane), dx, 1.0f);
        wires.wires.push_back({c.source, c.destination, Tarq::findSkinColour(*this, "text").withAlpha(0.15f),
                               path.createPathWithRoundedCorners(15.0f)});
        // The maximum, not the sum: lanes of one gap are stacked in the same space, so the deepest
        // decides how much room is needed.
        pushes[c.depth] = std::max(pushes[c.depth], push);
    };
    const auto distance = [](const Connection& c) { return std::abs(centreX(*c.destination) - centreX(*c.source)); };
    // Oscillators feeding several layers go first, longest run first, so their wide runs get the
    // upper lanes. Ties keep the order in which the connections were made.
    for (auto& t : oscTiles)
    {
        if (t == nullptr) continue;
        std::vector<Connection*> out;
        for (auto& c : connections)
            if (c.source == t.get()) out.push_back(&c);
        if (out.size() < 2) continue;
        std::stable_sort(out.begin(), out.end(), [&](auto* a, auto* b) { return distance(*a) > distance(*b); });
        for (auto* c : out)
            route(*c);
    }
    std::vector<GUI_RoutingItem*> destinations;
    for (auto& t : layerTiles)
        if (t != nullptr) destinations.push_back(t.get());
    for (auto& t : groupTiles)
        if (t != nullptr) destinations.push_back(t.get());
    destinations.push_back(mainTile.get());
    // The remaining wires, destination by destination from the layers down to the main tile, with
    // the shortest run first.
    for (auto* d : destinations)
    {
        std::vector<Connection*> in;
        for (auto& c : connections)
            if (c.destination == d && !c.routed) in.push_back(&c);
        std::stable_sort(in.begin(), in.end(), [&](auto* a, auto* b) { return distance(*a) < distance(*b); });
        for (auto* c : in)
            route(*c);
    }
    // A row that moves takes those below it along, so the pushes add up downwards: 10, 0 and 20
    // become 10, 10 and 30.
    pushes[1] += pushes[0];
    pushes[2] += pushes[1];
    wires.repaint();
}

// Tests a small cross around the point: the horizontal stroke catches a wire's vertical legs, the
// vertical one its lane, within about 3 units. Where wires overlap, the first in the list wins.
// The result points into the wire list and is valid only until the next rebuild.
const GUI_RoutingWire* GUI_RoutingMatrix::findWireAt(juce::Point<float> p) const
{
    const juce::Line<float> across(p.x - 3.0f, p.y, p.x + 3.0f, p.y), down(p.x, p.y - 3.0f, p.x, p.y + 3.0f);
    for (const auto& wire : wires.wires)
        if (wire.path.intersectsLine(across, 1.0f) || wire.path.intersectsLine(down, 1.0f)) return &wire;
    return nullptr;
}

bool GUI_RoutingMatrix::canDeleteWire(const GUI_RoutingWire& wire) const
{
    // Asked as the pointer moves: while a host's load rewrites the records no wire is offered, the sound it belongs
    // to is going.
    const auto loads = editor.engine->tryLockStateLoads();
    if (!loads.ownsLock()) return false;
    const auto& p = presetOf(editor);
    // Refuses the one source of the one remaining layer, since cutting it would leave the sound
    // without a layer.
    if (auto* layer = dynamic_cast<GUI_RoutingLayerItem*>(wire.destination))
        return getLayerOscillators(p, layer->getIndex()).size() > 1 || LayerHelpers::getLayersInOrder(p).size() != 1;
    // A layer's wire to the main tile stays, because cutting a layer from its group is what sends
    // it there. A group's wire to the main tile passes this test and can be cut.
    if (dynamic_cast<GUI_RoutingLayerItem*>(wire.source) != nullptr)
        return wire.destination != mainTile.get();
    return true;
}

// The wire's ends decide what is cut: into a layer, one of its sources; from a layer to a group,
// that assignment; otherwise the source is a group and is emptied. The tiles are not moved here;
// the layout runs later from the message loop.
void GUI_RoutingMatrix::deleteWire(const GUI_RoutingWire& wire)
{
    auto& p = presetOf(editor);
    // Taken out of the wire first, because the wire belongs to a list that a rebuild clears.
    auto* source = wire.source;
    auto* destination = wire.destination;
    wires.setHoverWire(nullptr);
    if (auto* layer = dynamic_cast<GUI_RoutingLayerItem*>(destination))
    {
        const int l = layer->getIndex();
        const int slot = source->getIndex();
        // A layer left without a source goes off with it.
        LayerHelpers::cutLayerSource(*editor.engine, l, slot);
        editor.directMemory.fieldChanged(&p.layers[l].sourceOsc.oscillators[slot]);
        RoutingActions::edited(editor);
        // The enable field is reported only if the cut took the layer's last source. The records
        // are read under the lock, and if a load holds it this notice is skipped.
        if (const auto loads = editor.engine->tryLockStateLoads(); loads.ownsLock() && getLayerOscillators(p, l).empty())
            editor.directMemory.fieldChanged(&p.layers[l].properties.enable);
    }
    else if (auto* fromLayer = dynamic_cast<GUI_RoutingLayerItem*>(source))
        RoutingActions::sendLayerToGroup(editor, fromLayer->getIndex(), OSHelpers::FX::kMainGroup);
    else
    {
        // A group's wire to Main FX sends all its layers there directly.
        OSHelpers::Layer::sendGroupToMain(*editor.engine, source->getIndex());
        for (auto& l : p.layers)
            editor.directMemory.fieldChanged(&l.properties.fxGroup);
        RoutingActions::edited(editor);
    }
    if (onRoutingDeleted) onRoutingDeleted();
    triggerAsyncUpdate();
}

// Null takes the focus frame away.
void GUI_RoutingMatrix::setSelectedTile(GUI_RoutingGroupItem* tile)
{
    selected = tile;
    repaint();
}

void GUI_RoutingMatrix::handleAsyncUpdate()
{
    // The layout follows the records; while a host's load rewrites them the page is laid out again after it.
    editor.readRecords(
        [this]
        {
            updateLayout();
            wires.repaint();
            editor.getFront().markPageStale(PluginEditor_Front::layersPage);
        });
}

// Wires store the text colour when they are built, so they need the rebuild inside updateLayout(),
// not just a repaint, to take on the new skin.
void GUI_RoutingMatrix::skinChanged()
{
    for (auto& t : oscTiles)
        if (t != nullptr) t->repaint();
    for (auto& t : layerTiles)
        if (t != nullptr) t->build();
    for (auto& t : groupTiles)
        if (t != nullptr) t->refresh();
    mainTile->refresh();
    updateLayout();
}

void GUI_RoutingMatrix::resized()
{
    // The wires fill the matrix from its origin, so their paths share its coordinates and pointer
    // positions can be tested against them directly.
    wires.setBounds(getLocalBounds());
}

void GUI_RoutingMatrix::mouseMove(const juce::MouseEvent& e)
{
    // Kept for getMouseCursor(), which is given no position.
    lastPointer = e.position;
    const auto* wire = findWireAt(e.position);
    wires.setHoverWire(wire != nullptr && canDeleteWire(*wire) ? wire : nullptr);
}

void GUI_RoutingMatrix::mouseDown(const juce::MouseEvent& e)
{
    const auto* wire = findWireAt(e.position);
    // Checked anew at the press, since the records may have changed or a load may have begun after
    // the last move.
    if (wire != nullptr && canDeleteWire(*wire)) deleteWire(*wire);
}

juce::MouseCursor GUI_RoutingMatrix::getMouseCursor()
{
    // Asked right after the move that brought the pointer here.
    const auto* wire = findWireAt(lastPointer);
    return wire != nullptr && canDeleteWire(*wire) ? cursors->getScissorsCursor() : juce::Component::getMouseCursor();
}

void GUI_RoutingMatrix::paintOverChildren(juce::Graphics& g)
{
    // The focus frame round the group whose chain the inspector shows, in the skin's three focus colours.
    auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr || selected == nullptr || !selected->isVisible()) return;
    enum : int { focusFrame = 0x2130000, focusFrameInner, focusFrameOuter };
    // Looks through the component and its parents, then the look and feel. If the inner colour is
    // defined nowhere, no frame is drawn.
    const auto defined = [this](int id)
    {
        for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
            if (c->isColourSpecified(id)) return true;
        return getLookAndFeel().isColourSpecified(id);
    };
    if (!defined(focusFrameInner)) return;
    const float r = lf->cornerSizes[0];
    const auto b = selected->getBounds().toFloat();
    // Strokes are centred on their outlines, so measured outwards from the tile the inner ring
    // covers 2 to 4, the middle one 4 to 6 and the outer one 7 to 11. The radii grow with the
    // distance to keep the corners parallel.
    const struct
    {
        int colour;
        float grow, radius, thickness;
    } rings[] = {{focusFrameOuter, 9.0f, r + 7.5f, 4.0f}, {focusFrameInner, 3.0f, r + 2.0f, 2.0f},
                 {focusFrame, 5.0f, r + 4.0f, 2.0f}};
    for (const auto& ring : rings)
    {
        g.setColour(findColour(ring.colour, true));
        g.drawRoundedRectangle(b.expanded(ring.grow), ring.radius, ring.thickness);
    }
}

// ---- zoom ----

float GUI_RoutingMatrix::getZoom() const
{
    const float z = GUI_Routing::viewOf(editor).zoom();
    return z == 0.0f ? 1.0f : z;
}

// The zoom at which the whole content fits with 50 pixels to spare, at most 1 so that small
// content is not enlarged. A viewport 1010 wide with a 10 pixel scroll bar and content 1900 wide
// gives 950 / 1900 = 0.5, unless the height asks for less.
float GUI_RoutingMatrix::fitScale() const
{
    auto* v = viewport();
    if (v == nullptr || contentWidth < 1 || contentHeight < 1) return 1.0f;
    const float sb = float(v->getScrollBarThickness());
    return std::min({(float(v->getWidth()) - sb - 50.0f) / float(contentWidth),
                     (float(v->getHeight()) - sb - 50.0f) / float(contentHeight), 1.0f});
}

void GUI_RoutingMatrix::zoomToFit()
{
    auto* v = viewport();
    if (v == nullptr || contentWidth < 1 || contentHeight < 1) return;
    const auto view = GUI_Routing::viewOf(editor);
    view.setPosition({});
    const float fit = fitScale();
    view.zoom() = fit;
    setTransform(juce::AffineTransform::scale(fit));
    // Has the frame resize itself and centre the matrix for the new scale; the view position below
    // is worked out from that new size, so it must come after this.
    if (onTransformChanged) onTransformChanged();
    const auto* frame = getParentComponent();
    const int sb = v->getScrollBarThickness();
    const int vw = v->getWidth() - sb, vh = v->getHeight() - sb;
    // Puts the frame's middle, where the matrix lies, in the viewport's middle: a frame 3000 wide
    // in a visible width of 1000 scrolls to 1500 - 500 = 1000.
    const juce::Point<int> centre(frame->getWidth() / 2 - vw / 2, frame->getHeight() / 2 - vh / 2);
    view.setPosition(centre);
    v->setViewPosition(centre);
    view.fitted() = 1;
}

// Zooms about the middle of the viewport. A step in and a step out do not cancel exactly: 1.175 *
// 0.825 is about 0.97.
void GUI_RoutingMatrix::zoomStep(bool zoomIn)
{
    auto* v = viewport();
    if (v == nullptr) return;
    const juce::Point<int> centre(v->getWidth() / 2, v->getHeight() / 2);
    zoomAround(getZoom() * (zoomIn ? 1.175f : 0.825f), getLocalPoint(v, centre).toFloat(), centre);
}

// Zooms so that p0, a point in the matrix's units, stays at held, a position in the viewport. The
// scale is kept between the fitting one and 2, and the view no longer counts as fitted.
void GUI_RoutingMatrix::zoomAround(float z, juce::Point<float> p0, juce::Point<int> held)
{
    auto* v = viewport();
    if (v == nullptr) return;
    const auto view = GUI_Routing::viewOf(editor);
    const float fit = fitScale();
    z = z < fit ? fit : std::min(z, 2.0f);
    view.zoom() = z;
    setTransform(juce::AffineTransform::scale(z));
    if (onTransformChanged) onTransformChanged();
    // Measured after the transform and the frame's resize, both of which move the matrix. If 120
    // now lies at the held place instead of 100, at zoom 1.5, the view scrolls back by 20 * 1.5 =
    // 30 pixels.
    const auto p1 = getLocalPoint(v, held.toFloat());
    if (p1 != p0)
    {
        const auto pos = v->getViewPosition();
        v->setViewPosition(pos.x - int((p1.x - p0.x) * z), pos.y - int((p1.y - p0.y) * z));
    }
    view.fitted() = 0;
    editor.directMemory.fieldChanged(&view.record);
}

// ---- frame ----

GUI_RoutingMatrixFrame::GUI_RoutingMatrixFrame(OrvelEditor& e) : dragWire(e), matrix(e, dragWire), editor(e)
{
    setName("matrixFrame");
    // Nothing behind an opaque component is drawn, so paint() has to cover the whole area.
    setOpaque(true);
    addAndMakeVisible(matrix);
    addChildComponent(dragWire);
    matrix.onTransformChanged = [this] { updateSize(); };
}

void GUI_RoutingMatrixFrame::updateSize()
{
    auto* v = findParentComponentOfClass<juce::Viewport>();
    if (v == nullptr) return;
    const int sb = v->getScrollBarThickness();
    const int vw = v->getWidth() - sb, vh = v->getHeight() - sb;
    const auto scaled = matrix.getBounds().toFloat().transformedBy(matrix.getTransform());
    const int mw = int(std::ceil(scaled.getWidth())), mh = int(std::ceil(scaled.getHeight()));
    // Leaves nearly a viewport of empty space on each side. With 1000 visible and a matrix 600
    // wide the frame is 2550, a margin of 975, so scrolled fully to one end 25 pixels of the
    // matrix remain in view.
    setSize(std::max(1, mw + 2 * vw - 50), std::max(1, mh + 2 * vh - 50));
    // The matrix's middle at the frame's middle, in the matrix's own (unzoomed) units.
    const float z = matrix.getTransform().mat00;
    // The transform scales the position too, hence the division. At zoom 0.5 a margin of 975 frame
    // pixels needs x = 1950.
    matrix.setTopLeftPosition(int((float(getWidth() / 2) - scaled.getWidth() * 0.5f) / z),
                              int((float(getHeight() / 2) - scaled.getHeight() * 0.5f) / z));
    // setSize() calls resized() only if the size changes, but the transform may have changed
    // without that.
    placeDragWire();
}

void GUI_RoutingMatrixFrame::placeDragWire()
{
    // It shares the matrix's coordinates and reaches over the whole frame, so a provisional tile beside the
    // matrix still takes drops.
    const auto t = matrix.getTransform();
    dragWire.setTransform(t);
    // The frame's area in the matrix's units, rounded outwards: at zoom 0.5 a frame 2550 wide
    // becomes 5100.
    const auto area = getLocalBounds().toFloat().transformedBy(t.inverted()).getSmallestIntegerContainer();
    dragWire.setBounds(area);
}

void GUI_RoutingMatrixFrame::resized()
{
    placeDragWire();
}

void GUI_RoutingMatrixFrame::paint(juce::Graphics& g)
{
    auto* v = findParentComponentOfClass<juce::Viewport>();
    if (v == nullptr) return;
    // A 2 px dot every 10 frame pixels, drawn at the display's own resolution whatever the zoom.
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int tile = std::max(1, int(10.0f * s));
    // The tile image is kept between paints and redrawn only when the display scale alters its
    // pixel size.
    if (!dotTile.isValid() || dotTile.getWidth() != tile)
    {
        dotTile = juce::Image(juce::Image::ARGB, tile, tile, false);
        juce::Graphics t(dotTile);
        t.fillAll(Tarq::findSkinColour(*this, "containerBG"));
        t.setColour(juce::Colour(0xFF25282B));
        t.fillEllipse(float(tile) / 2.0f, float(tile) / 2.0f, 2.0f * s, 2.0f * s);
    }
    const auto view = v->getViewPosition();
    // Starts the tiling on a multiple of 10, for example 230 for a view at 237, so the dots scroll
    // with the frame instead of sticking to the viewport.
    const int qx = view.x / 10 * 10, qy = view.y / 10 * 10;
    {
        const juce::Graphics::ScopedSaveState state(g);
        // Cancels the display scale so that one image pixel meets one device pixel. The saved
        // state ends with this block, and the drop overlay below is drawn in normal units.
        g.addTransform(juce::AffineTransform::scale(1.0f / s));
        g.setTiledImageFill(dotTile, int(float(qx) * s), int(float(qy) * s), 1.0f);
        g.fillAll();
    }
    if (!fileDragHover) return;
    const auto r = getLocalBounds().toFloat();
    const auto lime = juce::Colours::lime;
    g.setColour(lime.interpolatedWith(juce::Colours::black, 0.8f).withMultipliedAlpha(0.9f));
    g.fillRoundedRectangle(r, 4.0f);
    g.setColour(lime);
    g.drawRoundedRectangle(r.getX() + 0.5f, r.getY() + 0.5f, std::max(0.0f, r.getWidth() - 1.0f),
                           std::max(0.0f, r.getHeight() - 1.0f), 3.5f, 1.0f);
    g.drawText("Import SFZ", getLocalBounds(), juce::Justification::centred, true);
}

juce::PopupMenu GUI_RoutingMatrixFrame::buildMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    const bool free = LayerHelpers::canAddLayer(presetOf(editor));
    // The menu runs asynchronously, and the editor may be closed before an item is chosen.
    juce::Component::SafePointer<OrvelEditor> safe(&editor);
    menu.addItem("Add Layer", free, false,
                 [safe]
                 {
                     if (safe == nullptr) return;
                     // The layer is picked as the edit runs, in the sound a load may have left meanwhile.
                     LayerHelpers::createLayer(*safe->engine);
                     safe->getFront().updateAll();
                 });
    return menu;
}

void GUI_RoutingMatrixFrame::mouseUp(const juce::MouseEvent& e)
{
    // Opens on a right click or a Ctrl click, and not at the end of a drag.
    if (!e.mouseWasClicked() || !(e.mods.isRightButtonDown() || e.mods.isCtrlDown())) return;
    buildMenu().showMenuAsync(juce::PopupMenu::Options()
                                  .withParentComponent(findParentComponentOfClass<juce::Viewport>())
                                  .withTargetComponent(this)
                                  .withTargetScreenArea({e.getScreenX(), e.getScreenY(), 1, 1}));
}

void GUI_RoutingMatrixFrame::zoomAtPointer(const juce::MouseEvent& e, float zoom)
{
    auto* v = findParentComponentOfClass<juce::Viewport>();
    if (v == nullptr) return;
    // The screen position, not the event's own, since the event may come from a tile that moves with the zoom.
    const auto screen = e.getScreenPosition();
    // The anchor is taken anew only when the pointer has moved. Repeated wheel steps at one spot
    // thus hold the same matrix point, and the rounding of the scroll position does not add up to
    // a drift. Scrolling with Ctrl or Command resets the stored position, since it moves the
    // content under a resting pointer.
    if (screen != lastScreenPos)
    {
        lastScreenPos = screen;
        anchor = matrix.getLocalPoint(nullptr, screen.toFloat());
    }
    matrix.zoomAround(zoom, anchor, v->getLocalPoint(nullptr, screen));
}

void GUI_RoutingMatrixFrame::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isCtrlDown() || e.mods.isCommandDown())
    {
        // The viewport scrolls. It passes over wheel events with Ctrl held, so it gets the event without it.
        lastScreenPos = {-1, -1};
        if (auto* v = findParentComponentOfClass<juce::Viewport>())
        {
            const auto r = e.getEventRelativeTo(v);
            const juce::MouseEvent plain(r.source, r.position,
                                         r.mods.withoutFlags(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::commandModifier),
                                         r.pressure, r.orientation, r.rotation, r.tiltX, r.tiltY, v, v, r.eventTime,
                                         r.mouseDownPosition, r.mouseDownTime, r.getNumberOfClicks(),
                                         r.mouseWasDraggedSinceMouseDown());
            v->mouseWheelMove(plain, wheel);
        }
        return;
    }
    // Undoes the system's reversed scrolling, so the same wheel direction zooms the same way. A
    // delta of 0.2 multiplies the zoom by 1.14.
    const float dy = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    zoomAtPointer(e, (1.0f + 0.7f * dy) * matrix.getZoom());
}

void GUI_RoutingMatrixFrame::mouseMagnify(const juce::MouseEvent& e, float scaleFactor)
{
    zoomAtPointer(e, scaleFactor * matrix.getZoom());
}

// Takes exactly one file, with the extension compared regardless of case. filesDropped() asks
// again before importing.
bool GUI_RoutingMatrixFrame::isInterestedInFileDrag(const juce::StringArray& files)
{
    return files.size() == 1 && juce::File(files[0]).hasFileExtension(".sfz;.sf2");
}

void GUI_RoutingMatrixFrame::fileDragEnter(const juce::StringArray&, int, int)
{
    fileDragHover = true;
    repaint();
}

void GUI_RoutingMatrixFrame::fileDragExit(const juce::StringArray&)
{
    fileDragHover = false;
    repaint();
}

void GUI_RoutingMatrixFrame::filesDropped(const juce::StringArray& files, int, int)
{
    // The drop ends the drag, so the overlay is taken down here, before the import starts.
    fileDragHover = false;
    repaint();
    if (isInterestedInFileDrag(files)) InstrumentImportDialogs::importFile(editor, juce::File(files[0]));
}
