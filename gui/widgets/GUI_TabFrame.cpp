/*
 * Repaints whenever a registered tab changes state, bounds or visibility. Nothing about the active
 * tab is cached: each paint looks it up again and builds the outline around its current position.
 */
#include "gui/widgets/GUI_TabFrame.h"

GUI_TabFrame::GUI_TabFrame(const juce::String& name) : juce::Component(name) {}

GUI_TabFrame::~GUI_TabFrame()
{
    // A deleted tab leaves a null reference and is skipped. Surviving tabs must drop both
    // listeners, or they would call a frame that is gone.
    for (auto& ref : tabs)
        if (auto* tab = dynamic_cast<juce::Button*>(ref.get()))
        {
            tab->removeListener(this);
            tab->removeComponentListener(this);
        }
}

void GUI_TabFrame::addTab(juce::Button& tab)
{
    tab.addListener(this);
    tab.addComponentListener(this);
    tabs.add(&tab);
    repaint();
}

juce::Button* GUI_TabFrame::getActiveTab() const
{
    for (auto& ref : tabs)
        if (auto* tab = dynamic_cast<juce::Button*>(ref.get()))
            if (tab->isVisible() && tab->getToggleState()) return tab;
    return nullptr;
}

namespace
{
// Walks a closed outline whose corners are rounded with cubic curves (0.55 of the radius), each radius
// limited by the incoming edge and half the outgoing one.
struct RoundedOutline
{
    juce::Path path;
    // The end of the last corner, where the incoming edge of the next one begins.
    juce::Point<float> from;

    explicit RoundedOutline(juce::Point<float> start) : from(start) { path.startNewSubPath(start); }

    void corner(juce::Point<float> c, juce::Point<float> next, float r)
    {
        if (r <= 0.0f)
        {
            path.lineTo(c);
            from = c;
            return;
        }
        // Half the outgoing edge is left for the next corner. On an edge of 4 with radius 3, this
        // corner takes 2 and the next finds 2 remaining.
        const float in = juce::jmin(r, from.getDistanceFrom(c)), out = juce::jmin(r, c.getDistanceFrom(next) / 2);
        const auto towards = [](juce::Point<float> a, juce::Point<float> b, float d)
        {
            const float len = a.getDistanceFrom(b);
            // Coinciding points would divide by zero, so the start point is returned.
            return len > 0.0f ? a + (b - a) * (d / len) : a;
        };
        const auto a = towards(c, from, in), b = towards(c, next, out);
        path.lineTo(a);
        path.cubicTo(towards(a, c, 0.55f * in), towards(b, c, 0.55f * out), b);
        from = b;
    }
};
} // namespace

juce::Path GUI_TabFrame::getOutline() const
{
    const float W = float(getWidth()), H = float(getHeight());
    auto* tab = getActiveTab();
    if (tab == nullptr)
    {
        juce::Path body;
        body.addRoundedRectangle(0.0f, 0.0f, W, H, frameCornerSize);
        return body;
    }
    // The tab may have another parent, so its bounds are converted into the frame's coordinates.
    const auto t = getLocalArea(tab, tab->getLocalBounds()).toFloat();
    const float bottom = t.getBottom() + float(tabExtension), rT = tabCornerSize, rF = frameCornerSize;
    // Clockwise from the left end of the body's top edge, up and around the tab, then around the
    // body. For a tab flush with the left edge the first two points coincide, and that side stays
    // straight.
    const juce::Point<float> points[] = {{0, bottom},      {t.getX(), bottom}, {t.getX(), t.getY()},
                                         {t.getRight(), t.getY()}, {t.getRight(), bottom}, {W, bottom},
                                         {W, H},           {0, H}};
    const float radii[] = {rF, rT, rT, rT, rT, rF, rF, rF};
    // Starting halfway down the left side keeps the start away from the corners, so the first and
    // the last can be rounded like the others.
    const juce::Point<float> start(0, H / 2);
    RoundedOutline outline(start);
    for (int i = 0; i < 8; ++i) outline.corner(points[i], i + 1 < 8 ? points[i + 1] : start, radii[i]);
    outline.path.lineTo(start);
    outline.path.closeSubPath();
    return outline.path;
}

void GUI_TabFrame::paint(juce::Graphics& g)
{
    g.setColour(findColour(colourId, true));
    g.fillPath(getOutline());
}
