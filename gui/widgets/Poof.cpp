/*
 * Flashes an outline over a target for a limited time. The constructor places it on the host's
 * overlay layer and starts a timer, which repaints until the progress reaches 1 and then triggers
 * an async update.
 */
#include "gui/widgets/Poof.h"

#include "gui/widgets/WidgetHost.h"

Poof::Poof(juce::Component* t, juce::Rectangle<int> a, bool f, bool g)
    : target(t), startTime(juce::Time::getMillisecondCounterHiRes() * 0.001), fade(f), grow(g), growMargin(g ? 5 : 0)
{
    // Clicks pass through to the controls underneath.
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
    auto* host = WidgetHost::find(target);
    auto* layer = host != nullptr ? host->getOverlayLayer() : nullptr;
    // Only over the front panel the target sits in; elsewhere it is never shown but still goes.
    if (layer != nullptr && target != nullptr && target->getParentComponent() != nullptr
        && (layer == target->getParentComponent() || layer->isParentOf(target->getParentComponent())))
    {
        layer->addAndMakeVisible(this);
        // Room for the growth plus the part of the 2.5 pixel stroke that falls outside the
        // rectangle: 7 pixels a side when growing, otherwise 2.
        const auto grown = a.expanded(growMargin + 2);
        setBounds(layer->getLocalArea(target, grown.withSize(juce::jmax(0, grown.getWidth()), juce::jmax(0, grown.getHeight()))));
        toFront(false);
    }
    area = a.withPosition(0, 0).withCentre(getLocalBounds().getCentre());
    startTimer(16);
}

Poof::~Poof()
{
    stopTimer();
    // An update still pending must not reach a destroyed object.
    cancelPendingUpdate();
    if (auto* parent = getParentComponent()) parent->removeChildComponent(this);
}

float Poof::getProgress() const
{
    // Progress comes from the clock, not from counted ticks, so late timer calls drop frames
    // without prolonging the effect.
    return float(juce::jmin((juce::Time::getMillisecondCounterHiRes() * 0.001 - startTime) / duration, 1.0));
}

void Poof::timerCallback()
{
    repaint();
    if (getProgress() >= 1.0f)
    {
        stopTimer();
        triggerAsyncUpdate();
    }
}

void Poof::paint(juce::Graphics& g)
{
    const float t = getProgress();
    if (target == nullptr) return;
    auto colour = target->findColour(0x2000068, false);
    // The fade is squared: halfway through, a quarter of the strength is left.
    if (fade) colour = colour.withMultipliedAlpha((1 - t) * (1 - t));
    auto r = area.toFloat();
    if (grow) r = r.expanded(float(growMargin) * t);
    g.setColour(colour);
    g.drawRoundedRectangle(r, 2.0f, 2.5f);
}

void showPoof(juce::Component& parent, juce::Rectangle<int> area, bool fade, bool grow) { new Poof(&parent, area, fade, grow); }
