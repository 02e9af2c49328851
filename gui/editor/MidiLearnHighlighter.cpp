/*
 * Draws an animated ring around a target component, in a colour that depends on the mode.
 * highlight() is the entry point for every change: it attaches the overlay near the target,
 * decides whether it can be seen, and starts or stops the timer and the global mouse listener.
 * While learning, the pulse repeats until a mouse press turns it into the clicked-away mode; that
 * mode and the learned one play once and then switch the overlay off. A root must be set first,
 * since without one the overlay gets no parent and stays hidden.
 */
#include "gui/editor/MidiLearnHighlighter.h"

namespace Tarq
{
MidiLearnHighlighter::MidiLearnHighlighter()
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
    setVisible(false);
}

MidiLearnHighlighter::~MidiLearnHighlighter()
{
    // The tracked components and the desktop hold plain pointers to this listener, so it must
    // leave both before it is destroyed.
    untrackAll();
    if (listeningGlobally) juce::Desktop::getInstance().removeGlobalMouseListener(this);
    stopTimer();
}

void MidiLearnHighlighter::setRoot(juce::Component* r)
{
    root = r;
}

juce::Colour MidiLearnHighlighter::colourOfMode(int m)
{
    switch (m)
    {
        case learning: return juce::Colour(0xFFFFD700);
        case clickedAway: return juce::Colour(0xFFFF0000);
        case learned: return juce::Colour(0xFF00FF00);
        default: return juce::Colour(0x00000000);
    }
}

void MidiLearnHighlighter::highlight(juce::Component* newTarget, int newMode)
{
    if (newTarget == nullptr)
    {
        mode = off;
        setVisible(false);
        stop(nullptr);
        return;
    }
    mode = newMode;
    if (root != nullptr && (newTarget == root || root->isParentOf(newTarget)))
    {
        juce::Component* parent = root;
        // The nearest viewport between target and root becomes the parent, so the ring is cut off
        // at the viewport's edge instead of being drawn over its surroundings.
        for (auto* c = newTarget->getParentComponent(); c != nullptr && c != root; c = c->getParentComponent())
            if (dynamic_cast<juce::Viewport*>(c) != nullptr)
            {
                parent = c;
                break;
            }
        if (getParentComponent() != parent) parent->addChildComponent(this);
        toFront(false);
        // The margin leaves room for the ring outside the target: a 40 by 40 control gets an 82 by
        // 82 overlay.
        setBounds(parent->getLocalArea(newTarget, newTarget->getLocalBounds()).expanded(21));
    }
    else if (auto* p = getParentComponent())
    {
        p->removeChildComponent(this);
    }

    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(newTarget);
        container != nullptr && container->isDragAndDropActive())
    {
        setVisible(false);
        stop(newTarget);
        return;
    }
    const bool shown = newTarget->isShowing() && !newTarget->isOnDesktop() && getParentComponent() != nullptr
                       && newTarget->getTopLevelComponent() == getTopLevelComponent() && mode != off;
    setVisible(shown);
    if (!shown)
    {
        stop(newTarget);
        return;
    }
    if (!listeningGlobally)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        listeningGlobally = true;
    }
    phase = 0.0f;
    startTimerHz(60);
    track(newTarget);
}

void MidiLearnHighlighter::stop(juce::Component* newTarget)
{
    if (listeningGlobally)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        listeningGlobally = false;
    }
    stopTimer();
    phase = 0.0f;
    // The target is followed even while the ring is hidden; a null target just drops the old
    // listeners.
    if (target.get() != newTarget) track(newTarget);
}

void MidiLearnHighlighter::untrackAll()
{
    for (auto& c : tracked)
        if (auto* comp = c.get()) comp->removeComponentListener(this);
    tracked.clear();
}

void MidiLearnHighlighter::track(juce::Component* newTarget)
{
    // Without this, each repeated highlight of one target would remove and add all its listeners
    // again.
    if (target.get() == newTarget && !tracked.empty()) return;
    untrackAll();
    target = newTarget;
    // Listens to the target and every parent above it, up to the top-level component.
    for (auto* c = newTarget; c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener(this);
        tracked.emplace_back(c);
    }
}

void MidiLearnHighlighter::mouseDown(const juce::MouseEvent&)
{
    // Any press anywhere ends the waiting pulse; the engine keeps its learning slot.
    if (mode == learning) highlight(target.get(), clickedAway);
}

void MidiLearnHighlighter::timerCallback()
{
    // At 60 ticks a second one cycle takes 78 ticks, or 1.3 seconds.
    phase += 1.0f / 78.0f;
    repaint();
    // Tested before the wrap below, which would take the phase back under 1 and hide the end of a
    // single run.
    if ((mode == clickedAway || mode == learned) && phase >= 1.0f)
    {
        highlight(nullptr, off);
        return;
    }
    phase -= std::floor(phase);
}

void MidiLearnHighlighter::paint(juce::Graphics& g)
{
    auto* t = target.get();
    if (t == nullptr) return;
    // The ring finishes growing after 60 of the 78 ticks, which leaves a pause of about 0.3
    // seconds before the next pulse. The fade is squared: halfway, at p = 0.5, the alpha is 0.25.
    const float p = juce::jlimit(0.0f, 1.0f, phase * 1.3f);
    const float a = (1.0f - p) * (1.0f - p);
    if (a < 0.01f) return;
    const auto c = colourOfMode(mode);
    if (c.getAlpha() == 0) return;
    const auto background = getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    // The shadow helps the ring stand out on light skins. A background brightness of 0.25 or less
    // gives none, 0.75 gives half the ring's alpha.
    const float shadowAlpha = a * juce::jlimit(0.0f, 1.0f, background.getPerceivedBrightness() - 0.25f);
    const float w1 = 9.0f * p, w2 = 4.5f * p, w3 = 2.25f * p;

    juce::Path ring;
    const auto bounds = getLocalBounds().toFloat();
    auto* slider = dynamic_cast<juce::Slider*>(t);
    if (slider != nullptr && slider->getSliderStyle() == juce::Slider::RotaryVerticalDrag)
    {
        // The overlay reaches 21 beyond the target, so the circle grows from 4 to 8.5 outside it.
        const float inset = 17.0f - 4.5f * p;
        ring.addEllipse(bounds.reduced(juce::jmin(inset, bounds.getWidth() / 2), juce::jmin(inset, bounds.getHeight() / 2)));
    }
    else
    {
        auto r = bounds.reduced(juce::jmin(7.0f - 4.5f * p, bounds.getWidth() / 2),
                                juce::jmin(14.0f - 4.5f * p, bounds.getHeight() / 2));
        ring.addRoundedRectangle(r, juce::jmin(r.getWidth(), r.getHeight()) / 2);
    }
    if (shadowAlpha > 0.0f)
    {
        g.setColour(juce::Colours::black.withAlpha(shadowAlpha));
        g.strokePath(ring, juce::PathStrokeType(w1));
    }
    // Three strokes from wide to narrow, each whiter, make a glow with a bright core. The order
    // matters, as the wide stroke would cover the others.
    g.setColour(c.withMultipliedAlpha(a));
    g.strokePath(ring, juce::PathStrokeType(w1));
    g.setColour(c.interpolatedWith(juce::Colours::white, 0.5f).withMultipliedAlpha(a));
    g.strokePath(ring, juce::PathStrokeType(w2));
    g.setColour(c.interpolatedWith(juce::Colours::white, 0.75f).withMultipliedAlpha(a));
    g.strokePath(ring, juce::PathStrokeType(w3));
}
} // namespace Tarq
