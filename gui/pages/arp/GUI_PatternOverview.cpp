/*
 * Draws a whole pattern in miniature and lets the user move and zoom the editor by dragging a
 * frame around its visible part. The frame is not stored: it is computed from the watched
 * viewport's position whenever it is needed, while drags go to the group, whose layout moves that
 * viewport. The arpeggiator and sequencer versions paint their events as thin bars first and then
 * call the base paint, which shades what lies outside the frame. The time bar at the end writes a
 * dragged loop point back to the settings and reports the change.
 */
#include "gui/pages/arp/GUI_PatternOverview.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

namespace Tarq
{
// ---- overview base ----

GUI_PatternEditorOverviewBase::GUI_PatternEditorOverviewBase(GUI_PatternEditorGroup& g) : GUI_PatternEditorItem(g)
{
    setName("overview");
    setSize(652, 20);
}

// Until a viewport with content is set, the view rectangle is empty.
void GUI_PatternEditorOverviewBase::setViewport(juce::Viewport* port)
{
    viewport = port;
    repaint();
}

// Leaves a 2 px margin on each side and never yields a negative size.
juce::Rectangle<int> GUI_PatternEditorOverviewBase::getContentArea() const
{
    return {2, 2, juce::jmax(0, getWidth() - 4), juce::jmax(0, getHeight() - 4)};
}

// Scales the viewport's visible range to the content area. In a 652 px overview, 1280 px of
// content seen from 320 through a 640 px view gives a frame at x 2 + 648 * 320 / 1280 = 164 with
// width 324. Content without width gives an empty frame at the left.
juce::Rectangle<float> GUI_PatternEditorOverviewBase::getViewRectangle() const
{
    if (viewport == nullptr || viewport->getViewedComponent() == nullptr) return {};
    const auto a = getContentArea().toFloat();
    const float t = float(viewport->getViewedComponent()->getWidth());
    if (t <= 0.0f) return {a.getX(), a.getY(), 0.0f, a.getHeight()};
    const float vs = float(viewport->getViewPositionX());
    // Content narrower than the view must not push the frame past the right edge.
    const float ve = juce::jmin(t, vs + float(viewport->getViewWidth()));
    return {a.getX() + a.getWidth() * vs / t, a.getY(), a.getWidth() * juce::jmax(0.0f, ve - vs) / t, a.getHeight()};
}

// Each edge can be caught up to 20 px outside the frame and up to a quarter of its width, at most
// 20 px, inside. A frame from 164 to 488 has its left edge zone from 144 to 184, the move zone up
// to 468 and the right edge zone up to 508. The quarter keeps a move zone in narrow frames.
int GUI_PatternEditorOverviewBase::zoneAt(float x) const
{
    const auto r = getViewRectangle();
    const float e = juce::jmin(0.25f * r.getWidth(), 20.0f);
    if (x >= juce::jmax(0.0f, r.getX() - 20.0f) && x < r.getX() + e) return leftEdge;
    if (x >= r.getRight() - e && x < juce::jmin(r.getRight() + 20.0f, float(getWidth()))) return rightEdge;
    if (x >= r.getX() + e && x < r.getRight() - e) return move;
    return none;
}

juce::MouseCursor GUI_PatternEditorOverviewBase::getMouseCursor()
{
    // A drag mode in force decides the cursor by itself, even where the pointer has left the zone
    // it started in.
    if (dragMode == leftEdge || dragMode == rightEdge) return juce::MouseCursor::LeftRightResizeCursor;
    if (dragMode == move) return cursors->getGrabCursor();
    const auto p = getMouseXYRelative().toFloat();
    const auto r = getViewRectangle();
    if (p.y < r.getY() || p.y >= r.getBottom()) return juce::MouseCursor::NormalCursor;
    switch (zoneAt(p.x))
    {
    case leftEdge:
    case rightEdge: return juce::MouseCursor::LeftRightResizeCursor;
    case move: return cursors->getOpenHandCursor();
    default: return juce::MouseCursor::NormalCursor;
    }
}

void GUI_PatternEditorOverviewBase::mouseDown(const juce::MouseEvent& e)
{
    // The drag works from the scroll, zoom and frame width at the press, so these are captured
    // before anything moves.
    pressScroll = group.getScrollX();
    pressZoom = group.getZoom();
    pressView = getViewRectangle();
    const int zone = zoneAt(e.position.x);
    dragMode = zone == leftEdge || zone == rightEdge ? zone : int(move);
    if (zone == none)
    {
        // A press beside the frame centres it on the pointer.
        const float e0 = juce::jmin(0.25f * pressView.getWidth(), 20.0f);
        const float span = float(juce::jmax(1, getWidth() - 4));
        // Converts overview pixels to content pixels. With 128 steps at 10 px, a 324 px frame with
        // 20 px edges and a press at 300, the offset becomes (300 - 142) * 1280 / 648, about 312.
        group.setScrollX((e.position.x - (pressView.getWidth() - 2.0f * e0) * 0.5f) * float(group.getLength()) *
                         group.getZoom() / span);
        // Read back because the group may have clamped the offset; the drag continues from the
        // real one.
        pressScroll = group.getScrollX();
        group.stopFollowingPlayhead();
    }
    // Handling the press as a first drag brings a caught edge to the pointer at once.
    mouseDrag(e);
}

void GUI_PatternEditorOverviewBase::mouseDrag(const juce::MouseEvent& e)
{
    const float x = juce::jlimit(2.0f, 2.0f + float(juce::jmax(0, getWidth() - 4)), e.position.x);
    const auto r = getViewRectangle();
    const float W = pressView.getWidth(), Z = pressZoom;
    const float z0 = group.getZoom(), s0 = group.getScrollX();
    if (dragMode == leftEdge)
    {
        // Frame width and zoom are inversely proportional, so the width times the zoom at the
        // press gives the new zoom: 324 px at zoom 10, narrowed to 162 px, asks for 20.
        const float nw = r.getRight() - x;
        // An edge pulled onto or past the opposite one would give a zero or negative width, so
        // that movement is ignored.
        if (nw <= 0.0f || z0 <= 0.0f) return;
        // The right edge of the view stays where it is.
        const float visible = float(group.getVisibleWidth());
        group.setZoom(W * Z / nw);
        // Uses the zoom the group accepted, which may differ from the one asked for. From offset
        // 320 with 640 px visible, going from zoom 10 to 20 gives 960 * 2 - 640 = 1280, and the
        // right edge stays at step 96.
        group.setScrollX((s0 + visible) * group.getZoom() / z0 - visible);
    }
    else if (dragMode == rightEdge)
    {
        const float nw = x - r.getX();
        if (nw <= 0.0f || z0 <= 0.0f) return;
        group.setZoom(Z * W / nw);
        // Keeps the step at the left edge: offset 320 at zoom 10 becomes 640 at zoom 20.
        group.setScrollX(s0 * group.getZoom() / z0);
    }
    else
    {
        const float dx = e.position.x - float(e.getMouseDownX());
        // Measured from the press, not from the last event, so clamping at an end does not add up.
        // With 1280 px of content over 648 px, a move of 81 px scrolls by 160.
        group.setScrollX(pressScroll + dx * float(group.getLength()) * group.getZoom() / float(juce::jmax(1, getWidth() - 4)));
    }
    group.stopFollowingPlayhead();
    repaint();
}

void GUI_PatternEditorOverviewBase::paint(juce::Graphics& g)
{
    const auto a = getContentArea().toFloat();
    const auto r = getViewRectangle();
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    const float left = juce::jmin(a.getWidth(), r.getX() - a.getX());
    if (left > 0.0f) g.fillRect(a.withWidth(left));
    // What the left shade already covers is taken off, so the two never overlap and darken the
    // same area twice.
    const float right = juce::jmin(a.getWidth() - juce::jmax(0.0f, left), a.getRight() - r.getRight());
    if (right > 0.0f) g.fillRect(a.withLeft(a.getRight() - right));
    if (dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel()) == nullptr) return;
    const auto colour = findColour(findSkinColourId("text"), false).withAlpha(0.2f);
    g.setColour(colour);
    const auto frame = r.expanded(2.0f);
    g.drawRoundedRectangle(frame.withWidth(juce::jmax(0.0f, frame.getWidth())), 5.0f, 2.0f);
    const float cy = r.getCentreY() - 5.0f;
    // Two grip lines near each edge, dropped one pair at a time as the frame narrows: the inner
    // pair needs more than 13 px, the outer more than 9.
    for (float dx : {4.0f, 6.0f})
        if (r.getWidth() > 2.0f * dx + 1.0f)
        {
            g.fillRect(r.getX() + dx, cy, 1.0f, 10.0f);
            g.fillRect(r.getRight() - dx - 1.0f, cy, 1.0f, 10.0f);
        }
}

void GUI_PatternEditorOverviewBase::drawEvent(juce::Graphics& g, bool selected, bool playing, juce::Rectangle<float> area,
                                              float hue)
{
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    auto colour = findColour(findSkinColourId("tint"), true); // a layer target's own colour
    // A selected event is turned by a further half circle of hue, which sets it apart whatever its
    // own hue is.
    colour = colour.withRotatedHue(hue * lf->eventHueScale + (selected ? 0.5f : 0.0f));
    if (playing) colour = colour.brighter(2.0f);
    g.setColour(colour);
    g.fillRect(area);
}

// ---- arpeggiator overview ----

GUI_ArpPatternOverview::GUI_ArpPatternOverview(GUI_PatternEditorGroup& g, ARP_PRESET& s, ARP_PATTERN_PRESET& p,
                                               PatternSelection& sel)
    : GUI_PatternEditorOverviewBase(g), settings(s), pattern(p), selection(sel)
{
    auto& registry = group.getRegistry();
    // The records are watched over their full size, so a change to any of their fields repaints
    // the overview.
    registry.addCallbackObject([this] { repaint(); }, this, &settings, i32(sizeof(settings)), false);
    registry.addCallbackObject([this] { repaint(); }, this, &pattern, i32(sizeof(pattern)), false);
    // The destructor takes back only the registry callbacks, so this listener goes through a
    // SafePointer and does nothing once the overview is gone.
    selection.addListener([safe = juce::Component::SafePointer<GUI_ArpPatternOverview>(this)]
                          {
                              if (safe != nullptr) safe->repaint();
                          });
}

GUI_ArpPatternOverview::~GUI_ArpPatternOverview() { group.getRegistry().removeOwner(this); }

std::pair<int, int> GUI_ArpPatternOverview::pitchRange() const
{
    // The bounds start crossed, so that a first pitch between them sets both. With no step to
    // count, the widening below turns them into -2 to 10.
    int lo = 44, hi = -36;
    for (int i = 0; i < steps(); ++i)
    {
        const auto& s = pattern.steps[i];
        if (s.length == 0) continue;
        const int pitch = int(s.octave) * 12 + int(s.semitone);
        lo = juce::jmin(lo, pitch);
        hi = juce::jmax(hi, pitch);
    }
    if (hi - lo < 12)
    {
        // Spreads a narrow range evenly to about an octave so that small intervals do not fill the
        // height. Pitches 0 to 5 become -3 to 8, since the half is rounded down.
        const int half = (12 - (hi - lo)) / 2;
        hi += half;
        lo -= half;
    }
    return {lo, hi};
}

// Replaces the group's zoom with one that fits the whole pattern: 128 steps in 648 px are about
// 5.06 px each. The playhead marker is placed by this scale too.
float GUI_ArpPatternOverview::getZoomX() const
{
    return steps() > 0 ? float(getContentArea().getWidth()) / float(steps()) : 0.0f;
}

void GUI_ArpPatternOverview::setPlayPosition(float position)
{
    // The lit event depends on the position, so a change needs a full repaint; a repeated position
    // does not.
    if (std::abs(position - lastPosition) > 0.0001f)
    {
        lastPosition = position;
        repaint();
    }
    GUI_PatternEditorOverviewBase::setPlayPosition(position);
}

void GUI_ArpPatternOverview::paint(juce::Graphics& g)
{
    if (dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel()) == nullptr) return;
    const auto a = getContentArea().toFloat();
    const auto [lo, hi] = pitchRange();
    const float w = getZoomX();
    for (int i = 0; i < steps(); ++i)
    {
        const auto& s = pattern.steps[i];
        if (s.length == 0) continue;
        // Lengths are in 1/32 of a step, so 48 lasts one and a half steps.
        const float len = float(s.length) / 32.0f;
        const float x = a.getX() + w * float(i);
        const float width = juce::jmax(2.0f, a.getX() + w * (float(i) + len) - x);
        const int pitch = int(s.octave) * 12 + int(s.semitone);
        // The highest pitch is at the top. Taking 2 px off the height leaves room for the bar
        // itself: in a 20 px overview, bars start between y 2 and 16 and end by 18.
        const float y = a.getY() + (a.getHeight() - 2.0f) * float(hi - pitch) / float(juce::jmax(1, hi - lo));
        const bool playing = lastPosition >= float(i) && lastPosition < float(i) + len;
        drawEvent(g, selection.isSelected(i), playing, {x, y, width, 2.0f}, float(s.velocity) / 127.0f);
    }
    // Comes last so that the shading and the frame lie over the events.
    GUI_PatternEditorOverviewBase::paint(g);
}

// ---- sequencer overview ----

GUI_SeqPatternOverview::GUI_SeqPatternOverview(GUI_PatternEditorGroup& g, ARP_PRESET& s, NoteSequenceModel& m,
                                               PatternSelection& sel)
    : GUI_PatternEditorOverviewBase(g), settings(s), model(m), selection(sel)
{
    // Only selection changes are watched here; notes and length are read afresh when painting.
    selection.addListener([safe = juce::Component::SafePointer<GUI_SeqPatternOverview>(this)]
                          {
                              if (safe != nullptr) safe->repaint();
                          });
}

float GUI_SeqPatternOverview::getZoomX() const
{
    // The stored length is limited first, so zero or a negative value ends in a zoom of 0 instead
    // of a division.
    const int steps = juce::jlimit(0, kArpPatternSteps, int(settings.length));
    return steps > 0 ? float(getContentArea().getWidth()) / float(steps) : 0.0f;
}

void GUI_SeqPatternOverview::paint(juce::Graphics& g)
{
    if (dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel()) == nullptr) return;
    const auto a = getContentArea().toFloat();
    const auto& notes = model.getNotes();
    int lo = 127, hi = -128;
    for (const auto& n : notes) lo = juce::jmin(lo, n.key), hi = juce::jmax(hi, n.key);
    // Widened as for the arpeggiator. Without notes the crossed start values come out as -6 to 5,
    // and the loop below draws nothing.
    if (hi - lo < 12)
    {
        const int half = (12 - (hi - lo)) / 2;
        hi += half, lo -= half;
    }
    // Note starts and lengths are in 1/32 of a step, so the scale is divided and the play position
    // multiplied by 32. Position 2.5 becomes 80 and lights a note that starts at 64 and lasts 32.
    const float w = getZoomX() / 32.0f;
    const float position = getPlayPosition() * 32.0f;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        const float x = a.getX() + w * float(n.start);
        const float width = juce::jmax(2.0f, w * float(n.length));
        const float y = a.getY() + (a.getHeight() - 2.0f) * float(hi - n.key) / float(juce::jmax(1, hi - lo));
        const bool playing = position >= float(n.start) && position < float(n.start + n.length);
        // The selection is asked by index in the note list here, not by step.
        drawEvent(g, selection.isSelected(int(i)), playing, {x, y, width, 2.0f}, float(n.velocity) / 127.0f);
    }
    GUI_PatternEditorOverviewBase::paint(g);
}

// ---- time bar ----

GUI_ArpTimeBar::GUI_ArpTimeBar(GUI_PatternEditorGroup& g, ARP_PRESET& s) : GUI_TimeBar(g, false), settings(s)
{
    setName("timebar");
    setSize(100, 30);
    onLoopPointMoved = [this](int step)
    {
        // With 16 steps, a reported 20 becomes 15; an empty pattern gives 0.
        const int loopStep = juce::jlimit(0, juce::jmax(0, int(settings.length) - 1), step);
        // A drag reports on every mouse movement, so those that stay within one step end here
        // without a notification.
        if (loopStep == settings.loopStart) return;
        settings.loopStart = i16(loopStep);
        // The value is stored before it is reported, so that whoever reacts reads the new loop
        // point; the owner's hook runs last.
        group.getRegistry().fieldChanged(&settings.loopStart);
        if (onLoopPointStored) onLoopPointStored();
    };
}

GUI_ArpTimeBar::~GUI_ArpTimeBar() { group.getRegistry().removeAllCallbacks(this); }

} // namespace Tarq
