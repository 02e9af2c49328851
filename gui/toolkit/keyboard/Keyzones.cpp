/*
 * Paints a strip of key-wide segments coloured by zone and turns mouse drags near zone ends into
 * edge-move callbacks. Each paint recomputes the segments from the keyboard's layout, sorts them
 * into one area per palette index and draws held keys on top. Note events only raise a flag; a 20
 * Hz timer reads the keyboard state and repaints on a change. Dragging reports new keys and leaves
 * the zone tables alone, so the callback's owner has to call setZoneRange for the strip to follow.
 */
#include "gui/toolkit/keyboard/Keyzones.h"

#include "gui/toolkit/keyboard/LayerPalette.h"

namespace Tarq
{
namespace
{
bool isBlack(int key) { return juce::MidiMessage::isMidiNoteBlack(key); }
// White keys with a black key just below them (D, E, G, A, B) or just above (C, D, F, G, A).
bool blackBelow(int key) { return key > 0 && isBlack(key - 1); }
bool blackAbove(int key) { return key < 127 && isBlack(key + 1); }
} // namespace

Keyzones::Keyzones(juce::MidiKeyboardComponent& kb, juce::MidiKeyboardState& s) : keyboard(kb), state(s)
{
    setName("keyzones");
    for (auto& area : zoneAreas)
        area.ensureStorageAllocated(128);
    zoneRanges[0] = {0, 127};
    state.addListener(this);
    repaint();
    startTimerHz(20);
}

Keyzones::~Keyzones()
{
    stopTimer();
    state.removeListener(this);
}

// The value picks the palette entry painted on the keys, while the zone number files the range
// whose ends can be dragged. A range of 100 to 140 is cut to 100 to 127; a reversed one colours no
// key but is still filed.
void Keyzones::setZoneRange(int zone, int low, int high, int value)
{
    // Ranges come from presets: keep every write inside the key table and the palette.
    if (!juce::isPositiveAndBelow(zone, numZones) || !juce::isPositiveAndBelow(value, numZones)) return;
    low = juce::jlimit(0, 127, low);
    high = juce::jlimit(0, 127, high);
    if (low <= high)
        for (int k = low; k <= high; ++k)
            zoneOfKey[size_t(k)] = static_cast<signed char>(value);
    zoneRanges[static_cast<signed char>(zone)] = {low, high};
    repaint();
}

void Keyzones::clearZones()
{
    zoneOfKey.fill(noZone);
    zoneRanges.clear();
}

void Keyzones::setRounding(int mask, float radius)
{
    cornerMask = mask;
    cornerRadius = radius;
    repaint();
}

// White keys are cut back to the space between their black neighbours so that segments don't
// overlap. With D at 20 to 40, C sharp at 14 to 24 and D sharp at 36 to 46, the black segments
// shrink to 15 to 23 and 37 to 45, and D becomes 23 to 37.
void Keyzones::computeSegments()
{
    const int start = juce::jlimit(0, 127, keyboard.getRangeStart()), end = juce::jlimit(0, 127, keyboard.getRangeEnd());
    const float S = float(juce::jmax(getHeight(), 0));
    for (int k = start; k <= end; ++k)
    {
        const auto R = keyboard.getRectangleForKey(k);
        segments[size_t(k)] = isBlack(k) ? juce::Rectangle<float>(R.getX() + 1, R.getY(), juce::jmax(R.getWidth() - 2, 0.0f), S)
                                         : juce::Rectangle<float>(R.getX(), R.getY(), R.getWidth(), S);
    }
    // A second pass, because a white key needs the finished segment of the black key above it.
    // Neighbours outside the visible range are left out, as their segments weren't computed here.
    for (int k = start; k <= end; ++k)
    {
        if (isBlack(k)) continue;
        auto& seg = segments[size_t(k)];
        if (blackBelow(k) && k > start) seg.setLeft(juce::jmin(segments[size_t(k - 1)].getRight(), seg.getRight()));
        if (blackAbove(k) && k < end)
        {
            const float nx = segments[size_t(k + 1)].getX();
            const float x = juce::jmin(nx, seg.getX());
            seg = {x, seg.getY(), juce::jmax(nx - seg.getX(), 0.0f), seg.getHeight()};
        }
    }
}

void Keyzones::fillZoneAreas()
{
    for (auto& area : zoneAreas)
        area.clear();
    const int start = juce::jlimit(0, 127, keyboard.getRangeStart()), end = juce::jlimit(0, 127, keyboard.getRangeEnd());
    for (int k = start; k <= end; ++k)
        zoneAreas[size_t(juce::jlimit(0, numZones - 1, int(zoneOfKey[size_t(k)])))].addWithoutMerging(segments[size_t(k)]);
}

void Keyzones::paint(juce::Graphics& g)
{
    computeSegments();
    if (cornerRadius > 0.0f) drawRoundedZones(g);
    else drawZones(g);
}

void Keyzones::drawZones(juce::Graphics& g)
{
    fillZoneAreas();
    for (int z = 0; z < numZones; ++z)
    {
        auto& area = zoneAreas[size_t(z)];
        if (area.isEmpty()) continue;
        area.consolidate();
        g.setColour(layerPalette()[size_t(z)].overlaidWith(juce::Colours::black.withAlpha(0.2f)));
        g.fillRectList(area);
    }
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    for (int k = 0; k < 128; ++k)
        if (heldKeys[k]) g.fillRect(segments[size_t(k)]);
}

void Keyzones::drawRoundedZones(juce::Graphics& g)
{
    fillZoneAreas();
    for (int z = 0; z < numZones; ++z)
    {
        const auto& area = zoneAreas[size_t(z)];
        if (area.isEmpty()) continue;
        // One shape from the zone's first to its last key, rounded at the top corners only.
        const auto b = area.getBounds();
        juce::Path p;
        p.addRoundedRectangle(b.getX() + 1, b.getY(), juce::jmax(b.getWidth() - 2, 0.0f), b.getHeight(), cornerRadius,
                              cornerRadius, true, true, false, false);
        g.setColour(layerPalette()[size_t(z)]);
        g.fillPath(p);
    }
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    for (int k = 0; k < 128; ++k)
        if (heldKeys[k])
        {
            const auto s = segments[size_t(k)];
            // Half of this height is the corner size, which rounds the ends fully: a segment 12
            // high gives h = 10 and corners of 5.
            const float h = juce::jmax(s.getHeight() - 2, 0.0f);
            g.fillRoundedRectangle(s.getX() + 1, s.getY() + 1, juce::jmax(s.getWidth() - 2, 0.0f), h, h / 2.0f);
        }
}

void Keyzones::timerCallback()
{
    // Cleared before the keys are read, so a note that arrives during the scan raises it again for
    // the next tick.
    if (!dirty.exchange(false)) return;
    bool changed = false;
    const int mask = keyboard.getMidiChannelsToDisplay();
    for (int k = juce::jlimit(0, 127, keyboard.getRangeStart()); k <= juce::jlimit(0, 127, keyboard.getRangeEnd()); ++k)
    {
        const bool on = state.isNoteOnForChannels(mask, k);
        if (heldKeys[k] != on)
        {
            heldKeys.setBit(k, on);
            changed = true;
        }
    }
    if (changed) repaint();
}

// An end counts when its key is visible and it lies less than 5 pixels from x. The low end is
// tried first and a zone gives at most one edge; ends of several zones near x are all returned and
// drag together.
std::vector<Keyzones::Edge> Keyzones::findEdges(float x) const
{
    std::vector<Edge> edges;
    const int start = keyboard.getRangeStart(), end = keyboard.getRangeEnd();
    for (const auto& [zone, range] : zoneRanges)
    {
        const auto [low, high] = range;
        if (low >= start && low <= end && std::abs(x - keyboard.getRectangleForKey(low).getX()) < 5.0f)
            edges.push_back({zone, static_cast<signed char>(low), true});
        else if (high >= start && high <= end && std::abs(x - keyboard.getRectangleForKey(high).getRight()) < 5.0f)
            edges.push_back({zone, static_cast<signed char>(high), false});
    }
    return edges;
}

// Takes the first key in ascending order whose span, ends included, holds x. Beside the keyboard
// it returns one key past the visible range, so with keys 0 to 127 the result can be -1 or 128 and
// callers have to clamp.
int Keyzones::keyUnder(float x) const
{
    const int start = keyboard.getRangeStart(), end = keyboard.getRangeEnd();
    for (int k = start; k <= end; ++k)
    {
        const auto r = keyboard.getRectangleForKey(k);
        if (r.getX() <= x && x <= r.getRight()) return k;
    }
    return x < keyboard.getRectangleForKey(start).getX() ? start - 1 : end + 1;
}

void Keyzones::mouseMove(const juce::MouseEvent& e)
{
    if (!onEdgeMoved) return;
    setMouseCursor(findEdges(e.position.x).empty() ? juce::MouseCursor::NormalCursor
                                                   : juce::MouseCursor::LeftRightResizeCursor);
}

void Keyzones::mouseDown(const juce::MouseEvent& e)
{
    if (!onEdgeMoved) return;
    grabbed = findEdges(e.position.x);
    dragStartKey = juce::jlimit(0, 127, keyUnder(e.position.x));
    dragging = true;
}

void Keyzones::mouseDrag(const juce::MouseEvent& e)
{
    if (!onEdgeMoved || !dragging) return;
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    // Measured from the press, not the last event, so steps don't add up: an edge at 60, pressed
    // at key 61 and dragged to 65, moves by 4 to 64.
    const int delta = keyUnder(e.position.x) - dragStartKey;
    const auto edges = grabbed; // the callback may change the zones
    for (const auto& edge : edges)
        onEdgeMoved(edge.zone, static_cast<signed char>(juce::jlimit(0, 127, edge.key + delta)), edge.lowEdge);
}

void Keyzones::mouseUp(const juce::MouseEvent&)
{
    if (!onEdgeMoved) return;
    grabbed.clear();
    dragStartKey = 0;
    dragging = false;
}
} // namespace Tarq
