/*
 * Paints a blurred dark rectangle behind a target component and keeps it aligned through listener
 * callbacks. The constructor joins the target's parent, or the desktop if there is none, then
 * registers, takes its bounds and moves behind the target.
 */
#include "gui/toolkit/drawing/DesktopDropshadow.h"

#include "gui/toolkit/drawing/StackBlur.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
DesktopDropshadow::DesktopDropshadow(juce::Component& t) : target(t)
{
    setLookAndFeel(&target.getLookAndFeel());
    setInterceptsMouseClicks(false, false);
    if (auto* parent = target.getParentComponent())
        parent->addAndMakeVisible(this, -1);
    else
    {
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                     juce::ComponentPeer::windowIgnoresKeyPresses);
        setAlwaysOnTop(true);
        setTransform(juce::AffineTransform::scale(target.getDesktopScaleFactor()));
    }
    target.addComponentListener(this);
    place();
    toBehind(&target);
    setVisible(true);
}

void DesktopDropshadow::place()
{
    const auto b = target.getBounds();
    // The margin of 11 leaves 10 for the blur and 1 of overlap: a target 100 by 50 gives 122 by
    // 72, in which paint fills 102 by 52.
    setBounds(b.getX() - 11, b.getY() - 11, juce::jmax(b.getWidth() + 22, 0), juce::jmax(b.getHeight() + 22, 0));
}

void DesktopDropshadow::componentBeingDeleted(juce::Component&)
{
    target.removeComponentListener(this);
    setLookAndFeel(nullptr);
    // Must stay last, since no member may be touched after it.
    delete this;
}

void DesktopDropshadow::paint(juce::Graphics& g)
{
    if (dynamic_cast<LookAndFeel*>(&getLookAndFeel()) == nullptr || getWidth() <= 0 || getHeight() <= 0) return;
    juce::Image shadow(juce::Image::ARGB, getWidth(), getHeight(), true);
    {
        juce::Graphics sg(shadow);
        sg.setColour(juce::Colours::black.withAlpha(0.5f));
        sg.fillRoundedRectangle(10.0f, 10.0f, float(juce::jmax(getWidth() - 20, 0)), float(juce::jmax(getHeight() - 20, 0)),
                                4.0f);
    }
    applyStackBlur(shadow, 10);
    g.drawImageAt(shadow, 0, 0);
}
} // namespace Tarq
