/*
 * Stacks the strips of a pattern editor in viewports of their own and keeps them on one zoom and
 * scroll offset, both measured in pixels. The zoom and scroll setters clamp their input, store it
 * and call updateLayout, which by default ends in updateViewports, where item widths, view
 * positions and scroll bars are set from the stored values. Drags travel the other way: an item
 * lets its viewport scroll at the edge, then hands the new position to the group. A fitted variant
 * re-reads length and loop point from a record before each such pass and derives the zoom from its
 * width.
 */
#include "gui/pages/arp/GUI_PatternEditorGroup.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <cmath>

namespace Tarq
{
// ---- item ----

GUI_PatternEditorItem::GUI_PatternEditorItem(GUI_PatternEditorGroup& g) : group(g)
{
    marker.setSize(20, 1);
    addChildComponent(marker);
}

// The position is stored even when negative, so a later resize knows whether there is a playhead
// to place. At 10 px per step, position 2.5 puts the marker at 25.
void GUI_PatternEditorItem::setPlayPosition(float position)
{
    playPosition = position;
    marker.setVisible(position >= 0.0f);
    if (position >= 0.0f) marker.setPosition(int(getZoomX() * position));
}

// Off the message thread the repaint is skipped, since JUCE components may only be repainted from
// that thread.
void GUI_PatternEditorItem::update()
{
    if (juce::MessageManager::existsAndIsCurrentThread()) repaint();
}

float GUI_PatternEditorItem::getZoomX() const { return group.getZoom(); }

// A zoom change alters the item's width in updateViewports and so ends up here, which is how a
// resting playhead moves to its place at the new zoom.
void GUI_PatternEditorItem::resized()
{
    marker.setSize(20, getHeight());
    if (playPosition >= 0.0f) marker.setPosition(int(getZoomX() * playPosition));
}

void GUI_PatternEditorItem::mouseDrag(const juce::MouseEvent& e)
{
    auto* port = findParentComponentOfClass<juce::Viewport>();
    if (port == nullptr) return;
    const auto p = e.getEventRelativeTo(port).position;
    const auto bounds = port->getLocalBounds();
    // An axis the item does not scroll gets the centre of the view, which keeps the pointer's
    // place on that axis from starting a scroll.
    const int x = scrollsHorizontally() ? int(p.x) : bounds.getCentreX();
    const int y = scrollsVertically() ? int(p.y) : bounds.getCentreY();
    // Here the viewport has already moved by itself. The group then takes over its position,
    // clamps it and brings the other strips to the same offset.
    if (!port->autoScroll(x, y, 20, 50)) return;
    group.setScrollX(float(port->getViewPositionX()));
    if (scrollsVertically()) group.setScrollY(float(port->getViewPositionY()));
}

// ---- hosted item ----

GUI_HostedPatternItem::GUI_HostedPatternItem(GUI_PatternEditorGroup& g, juce::Component& c, bool v)
    : GUI_PatternEditorItem(g), content(c), vertical(v)
{
    setName(c.getName() + "Item");
    setSize(c.getWidth(), c.getHeight());
    addAndMakeVisible(content);
    // Listening with nested children included is what brings drags and presses inside the content
    // to this item's handlers. The content is only referenced, so it must outlive the item, whose
    // destructor unregisters from it.
    content.addMouseListener(this, true);
}

GUI_HostedPatternItem::~GUI_HostedPatternItem() { content.removeMouseListener(this); }

void GUI_HostedPatternItem::setPlayPosition(float position)
{
    // The content draws its own playhead.
    if (onPlayPosition) onPlayPosition(position);
}

// The hook runs before the repaint so that the content draws with the zoom it has just been given.
void GUI_HostedPatternItem::update()
{
    if (onUpdate) onUpdate();
    content.repaint();
}

// The marker of the base class is left alone, because this class never makes it visible.
void GUI_HostedPatternItem::resized() { content.setBounds(getLocalBounds()); }

void GUI_HostedPatternItem::mouseDown(const juce::MouseEvent&)
{
    if (content.getWantsKeyboardFocus() && content.isShowing() && !content.hasKeyboardFocus(false))
        content.grabKeyboardFocus();
}

void GUI_HostedPatternItem::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    // As the content's listener this sees its wheel a second time; only the event passed up counts.
    if (e.eventComponent == this) juce::Component::mouseWheelMove(e, w);
}

// ---- group ----

GUI_PatternEditorGroup::ItemViewport::ItemViewport(GUI_PatternEditorItem& i, int h, bool fh, bool fv)
    : item(i), height(h), followsHorizontally(fh), followsVertically(fv)
{
    // The last two arguments also refuse wheel scrolling while the bars are hidden; offsets come
    // from the group.
    setScrollBarsShown(false, false, false, false);
    setWantsKeyboardFocus(false);
    // False keeps ownership of the item outside the viewport.
    setViewedComponent(&item, false);
}

// An axis that follows the group keeps the item's own size, the other takes the viewport's. A 640
// px wide item that follows only horizontally, in a 400 x 300 viewport, becomes 640 x 300.
void GUI_PatternEditorGroup::ItemViewport::resized()
{
    juce::Viewport::resized();
    item.setSize(followsHorizontally ? item.getWidth() : getWidth(), followsVertically ? item.getHeight() : getHeight());
}

GUI_PatternEditorGroup::GUI_PatternEditorGroup(TolvenDirectMemory& r, u8* flag) : registry(r), followFlag(flag)
{
    hscroll.setName("hscroll");
    vscroll.setName("vscroll");
    for (auto* bar : {&hscroll, &vscroll})
    {
        bar->setAutoHide(false);
        bar->addListener(this);
        addChildComponent(bar);
    }
}

GUI_PatternEditorGroup::~GUI_PatternEditorGroup()
{
    hscroll.removeListener(this);
    vscroll.removeListener(this);
    // The items belong to the subclass; the viewports only show them.
    for (auto* port : viewports) port->setViewedComponent(nullptr, false);
}

// The viewport is owned by the group, the item is not. Adding does not place the strip: its bounds
// are set by the next resized.
void GUI_PatternEditorGroup::addItem(const juce::String& name, GUI_PatternEditorItem& item, int height, bool fh, bool fv)
{
    auto* port = viewports.add(new ItemViewport(item, height, fh, fv));
    port->setName(name);
    addAndMakeVisible(port);
}

// Matches by address and returns null for an item that was not added.
GUI_PatternEditorGroup::ItemViewport* GUI_PatternEditorGroup::findViewport(const GUI_PatternEditorItem& item) const
{
    for (auto* port : viewports)
        if (&port->item == &item) return port;
    return nullptr;
}

// The first strip that follows horizontally sets the width for the whole group. Without one, the
// group's own width less 4 px stands in.
int GUI_PatternEditorGroup::getVisibleWidth() const
{
    for (auto* port : viewports)
        if (port->followsHorizontally) return port->getWidth();
    return getWidth() - 4;
}

// 64 steps at 10 px make 640 px, so a 400 px view allows offsets from 0 to 240. Content narrower
// than the view allows only 0.
float GUI_PatternEditorGroup::clampScroll(float x) const
{
    const float total = float(length) * zoom;
    return x < 0.0f ? 0.0f : juce::jmin(x, juce::jmax(0.0f, total - float(getVisibleWidth())));
}

// A view without width leaves the zoom as it was, since the limits are derived from that width.
// With 640 px and limits of 8 and 64 steps, the zoom is held between 10 and 80 px.
void GUI_PatternEditorGroup::setZoom(float z)
{
    const int w = getVisibleWidth();
    if (w <= 0) return;
    const float lo = float(w) / float(maxVisibleSteps), hi = float(w) / float(minVisibleSteps);
    zoom = z < lo ? lo : juce::jmin(hi, z);
    // The offset in pixels stays; it only has to stay inside the new content.
    scrollX = clampScroll(scrollX);
    // Runs even if the zoom came out unchanged, unlike setScrollX, which returns early on an equal
    // value.
    updateLayout();
}

// The step limits still apply: 128 steps in 640 px ask for 5 px each, but a maximum of 64 visible
// steps holds the zoom at 10.
void GUI_PatternEditorGroup::zoomToFit()
{
    if (length > 0 && getVisibleWidth() > 0) setZoom(float(getVisibleWidth()) / float(length));
}

void GUI_PatternEditorGroup::setScrollX(float x)
{
    const float clamped = clampScroll(x);
    // The stored value is itself a clamped one, so an exact comparison is enough to stop a layout
    // from being repeated for the same offset.
    if (clamped == scrollX) return;
    scrollX = clamped;
    updateLayout();
}

int GUI_PatternEditorGroup::getVisibleHeight() const
{
    for (auto* port : viewports)
        if (port->followsVertically) return port->getHeight();
    return getHeight() - 4;
}

// With the default content height of 0 the result is 0 for whatever is asked.
float GUI_PatternEditorGroup::clampScrollY(float y) const
{
    return y < 0.0f ? 0.0f : juce::jmin(y, juce::jmax(0.0f, float(getContentHeight() - getVisibleHeight())));
}

void GUI_PatternEditorGroup::setZoomY(float h)
{
    // A row height of 20 enlarged by 1.5 would be 30 and is cut to 25.
    const float clamped = juce::jlimit(4.1f, 25.0f, h);
    if (clamped != zoomY)
    {
        zoomY = clamped;
        updateLayout();
    }
    scrollY = clampScrollY(scrollY);
}

void GUI_PatternEditorGroup::setScrollY(float y)
{
    const float clamped = clampScrollY(y);
    if (clamped == scrollY) return;
    scrollY = clamped;
    updateLayout();
}

void GUI_PatternEditorGroup::setPlayPosition(float position)
{
    playPosition = position;
    for (auto* port : viewports) port->item.setPlayPosition(position);
}

void GUI_PatternEditorGroup::stopFollowingPlayhead()
{
    // Nothing is written or reported unless a playhead is shown and the flag is set, so repeated
    // calls during one drag report a single change.
    if (playPosition < 0.0f || followFlag == nullptr || *followFlag == 0) return;
    *followFlag = 0;
    registry.fieldChanged(followFlag);
}

// The strips' area depends on whether the bar is visible, so they have to be placed again.
void GUI_PatternEditorGroup::setHorizontalScrollBarVisible(bool shown)
{
    hscroll.setVisible(shown);
    resized();
}

void GUI_PatternEditorGroup::setVerticalScrollBarVisible(bool shown)
{
    vscroll.setVisible(shown);
    resized();
}

void GUI_PatternEditorGroup::updateViewports()
{
    for (auto* port : viewports)
    {
        auto& item = port->item;
        if (port->followsHorizontally)
        {
            // The width has to be set before the view position below, because a viewport limits
            // its position to the size of its content.
            item.setSize(int(float(length) * zoom), item.getHeight());
            item.update();
        }
        port->setViewPosition(port->followsHorizontally ? juce::roundToInt(scrollX) : 0,
                              port->followsVertically ? juce::roundToInt(scrollY) : 0);
    }
    // The bars work in content pixels. Limits come before the current range, which is constrained
    // to them, and notifications are off so that the layout does not call back into
    // scrollBarMoved.
    hscroll.setRangeLimits(0.0, double(length) * zoom, juce::dontSendNotification);
    hscroll.setCurrentRange(scrollX, double(getVisibleWidth()), juce::dontSendNotification);
    vscroll.setRangeLimits(0.0, double(getContentHeight()), juce::dontSendNotification);
    vscroll.setCurrentRange(scrollY, double(getVisibleHeight()), juce::dontSendNotification);
    repaint();
}

void GUI_PatternEditorGroup::scrollBarMoved(juce::ScrollBar* bar, double newStart)
{
    if (bar == &vscroll) setScrollY(float(newStart));
    if (bar != &hscroll) return;
    setScrollX(float(newStart));
    // Only a bar held by mouse or touch counts as a move by hand; other horizontal moves leave the
    // follow flag alone.
    if (bar->isMouseButtonDown(true)) stopFollowingPlayhead();
}

void GUI_PatternEditorGroup::resized()
{
    auto area = getLocalBounds();
    // Taken first, the horizontal bar spans the full width and the vertical one ends above it.
    if (hscroll.isVisible()) hscroll.setBounds(area.removeFromBottom(8));
    if (vscroll.isVisible()) vscroll.setBounds(area.removeFromRight(8));
    // The fixed heights are summed in a pass of their own because strips below the grid count too.
    // In 400 px with strips of 30 and 70, the grid gets 300; if nothing is left, it gets 0.
    int gridHeight = area.getHeight();
    for (auto* port : viewports)
        if (port->getName() != "grid") gridHeight -= port->height;
    for (auto* port : viewports)
    {
        const int h = port->getName() == "grid" ? juce::jmax(0, gridHeight) : port->height;
        port->setBounds(area.removeFromTop(h));
    }
    updateViewports();
}

// ---- time bar ----

GUI_TimeBar::GUI_TimeBar(GUI_PatternEditorGroup& g, bool c) : GUI_PatternEditorItem(g), compact(c)
{
    setSize(100, 5);
    loop.setName("loop");
    addAndMakeVisible(loop);
    // The handle is a child component, so its drags arrive in mouseDrag only through this
    // listener.
    loop.addMouseListener(this, false);
}

GUI_TimeBar::~GUI_TimeBar() { loop.removeMouseListener(this); }

void GUI_TimeBar::update()
{
    const float w = getZoomX();
    const int h = getHeight();
    // The handle is one step wide. At 10 px per step, loop point 4 and height 30, it sits at x 40,
    // y 16 and measures 10 x 15; in compact form it fills the height.
    loop.setBounds(int(w * float(group.getLoopPoint())), compact ? 0 : h / 2 + 1, int(w), compact ? h : h / 2);
    repaint();
    GUI_PatternEditorItem::update();
}

void GUI_TimeBar::resized()
{
    GUI_PatternEditorItem::resized();
    update();
}

// Drags outside the handle are ignored, and the base class is not called, so the bar does not
// scroll the group. The pointer is converted from handle to bar coordinates first: x 57 at 10 px
// is step 5.
void GUI_TimeBar::mouseDrag(const juce::MouseEvent& e)
{
    if (e.eventComponent != &loop || !onLoopPointMoved) return;
    const float w = getZoomX();
    if (w <= 0.0f) return;
    onLoopPointMoved(int(e.getEventRelativeTo(this).position.x / w));
}

void GUI_TimeBar::paint(juce::Graphics& g)
{
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    const float w = getZoomX(), right = float(getWidth());
    const int h = getHeight(), top = compact ? 0 : h / 2;
    const float loopX = w * float(group.getLoopPoint());
    g.setColour(juce::Colour(0xFF4B3A2A));
    g.fillRect(loopX, float(top), juce::jmax(0.0f, right - loopX), float(h - top));
    // With no zoom the tick loop below would never reach the right edge.
    if (w <= 0.0f) return;
    const auto yellow = findColour(findSkinColourId("yellow"), true);
    g.setColour(yellow);
    for (int i = 0; float(i) * w < right; ++i)
    {
        const float x = float(i) * w;
        if (i % 4 == 0)
            g.fillRect(x - 0.5f, 0.0f, 2.0f, float(h));
        else
            g.fillRect(x - 0.1f, float(h) * 2.0f / 3.0f, 1.2f, float(h) / 3.0f);
    }
    if (compact) return;
    g.setFont(juce::Font(float(h) * 0.5f));
    // Labels count steps from 1 and stand at every fourth tick: 1, 5, 9 and so on.
    for (int k = 0; float(k) * 4.0f * w < right; ++k)
        g.drawText(juce::String(4 * k + 1), juce::Rectangle<float>(float(k) * 4.0f * w + 4.0f, 0.0f, 4.0f * w, float(h / 2)),
                   juce::Justification::centredLeft, true);
}

void GUI_TimeBar::LoopPoint::paint(juce::Graphics& g)
{
    auto colour = juce::Colour(0xFFA0682F);
    if (isMouseOverOrDragging()) colour = colour.interpolatedWith(juce::Colours::white, 0.9f);
    const float h = float(getHeight()), c = h * 0.5f;
    const float end = juce::jmin(float(getWidth()), 2.0f * h);
    if (end <= 0.0f) return;
    juce::Path arrow;
    // On a narrow handle the head is kept to 80 percent of the arrow: at 10 px wide and 15 high
    // the arrow is 10 long with a head of 8.
    arrow.addArrow({0.0f, c, end, c}, h, h, juce::jmin(h, 0.8f * end));
    g.setColour(colour);
    g.fillPath(arrow);
}

// ---- compact time bar and fitted group ----

GUI_CompactTimeBar::GUI_CompactTimeBar(GUI_PatternEditorGroup& g, i8& loopByte, std::function<int()> len)
    : GUI_TimeBar(g, true), loopPoint(loopByte), length(std::move(len))
{
    setName("timebar");
    setOpaque(true);
    setSize(100, 8);
    onLoopPointMoved = [this](int step)
    {
        // The length is asked for at each drag step. With 16 steps, a reported 20 is stored as 15;
        // with none, the result is 0.
        loopPoint = i8(juce::jlimit(0, juce::jmax(0, length() - 1), step));
        group.getRegistry().fieldChanged(&loopPoint);
    };
}

// The callbacks capture this, so they must be gone before the object is.
GUI_FittedPatternEditorGroup::~GUI_FittedPatternEditorGroup() { getRegistry().removeAllCallbacks(this); }

void GUI_FittedPatternEditorGroup::addTimeBarAndGrid(GUI_PatternEditorItem& timeBar, GUI_PatternEditorItem& grid,
                                                     void* lengthField, void* loopField)
{
    setName("group");
    addItem("timebar", timeBar, 8, true, false);
    // The 300 is not used for layout, because resized gives the strip named "grid" the remaining
    // height.
    addItem("grid", grid, 300, true, false);
    // Whoever changes the length or the loop point, the bar, the fit and the layout follow.
    for (void* field : {lengthField, loopField})
        getRegistry().addCallback([this] { presetChanged(); }, this, field, TolvenDirectMemory::typeInt8, false);
    // Calls readLength and readLoopPoint, so the subclass must be able to answer them by now.
    updateViewports();
}

void GUI_FittedPatternEditorGroup::fitToWidth()
{
    if (getWidth() > 0 && length > 0) setZoom(float(getWidth()) / float(length));
}

void GUI_FittedPatternEditorGroup::resized()
{
    // The strips need their bounds first, as setZoom takes its limits from a strip's width.
    GUI_PatternEditorGroup::resized();
    presetChanged();
}

void GUI_FittedPatternEditorGroup::presetChanged()
{
    // Brings in the current length, which the fit divides by. The updateLayout at the end also
    // covers the case where the fit did nothing for lack of width or steps.
    updateViewports();
    repaint();
    fitToWidth();
    updateLayout();
}

void GUI_FittedPatternEditorGroup::updateViewports()
{
    // Both values are refreshed before the base pass, which sizes the strips from the length and
    // has the time bar place its handle at the loop point.
    length = readLength();
    loopPoint = readLoopPoint();
    GUI_PatternEditorGroup::updateViewports();
}
} // namespace Tarq
