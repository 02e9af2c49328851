#include "gui/toolkit/drawing/ViewportEx.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
namespace
{
double nowSeconds() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

template <typename T> void collect(juce::Component& c, juce::Array<juce::Component::SafePointer<T>>& out)
{
    for (auto* child : c.getChildren())
    {
        if (auto* t = dynamic_cast<T*>(child)) out.add(t);
        collect(*child, out);
    }
}
} // namespace

ViewportEx::ViewportEx(const juce::String& name)
{
    setName(name);
    setWantsKeyboardFocus(false);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

ViewportEx::~ViewportEx()
{
    destroying = true;
    stopTimer();
    wheelRestore.stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    // The base class deletes the scroll bars after the listener list is gone: they stop listening here.
    for (auto* bar : {&getVerticalScrollBar(), &getHorizontalScrollBar()})
        if (auto* fading = dynamic_cast<AutoFadeScrollBar*>(bar)) fading->forgetOwner();
}

double ViewportEx::easeInOutCubic(double p)
{
    if (p < 0.5) return 4.0 * p * p * p;
    const double q = 2.0 * p - 2.0;
    return q * q * q / 2.0 + 1.0;
}

void ViewportEx::scrollTo(juce::Point<int> target, double seconds)
{
    scrollStart = getViewPosition();
    scrollTarget = target;
    scrollDuration = juce::jmax(0.0, seconds);
    scrollStartTime = nowSeconds();
    startTimerHz(60);
}

void ViewportEx::timerCallback()
{
    const double elapsed = nowSeconds() - scrollStartTime;
    if (!(scrollDuration > 0.0) || elapsed > scrollDuration)
    {
        stopTimer();
        setViewPosition(scrollTarget);
        return;
    }
    const double e = easeInOutCubic(elapsed / scrollDuration);
    setViewPosition(juce::roundToInt(scrollStart.x + (scrollTarget.x - scrollStart.x) * e),
                    juce::roundToInt(scrollStart.y + (scrollTarget.y - scrollStart.y) * e));
}

void ViewportEx::scrolledByUser()
{
    listeners.call([this](Listener& l) { l.viewportScrolledByUser(*this); });
}

void ViewportEx::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto copy = wheel;
    if (ignoreHorizontalWheel) copy.deltaX = 0.0f;
    if (ignoreVerticalWheel) copy.deltaY = 0.0f;
    if (protectControlsFromWheel && !wheelRestore.isTimerRunning())
    {
        for (auto* c = e.originalComponent; c != nullptr && c != this; c = c->getParentComponent())
            if (dynamic_cast<juce::Slider*>(c) != nullptr || dynamic_cast<juce::ComboBox*>(c) != nullptr) return;
        juce::Array<juce::Component::SafePointer<juce::Slider>> sliders;
        juce::Array<juce::Component::SafePointer<juce::ComboBox>> boxes;
        collect(*this, sliders);
        collect(*this, boxes);
        for (auto& s : sliders)
            if (s != nullptr && s->isScrollWheelEnabled())
            {
                s->setScrollWheelEnabled(false);
                wheelDisabledSliders.add(s);
            }
        for (auto& b : boxes)
            if (b != nullptr)
            {
                b->setScrollWheelEnabled(false);
                wheelDisabledComboBoxes.add(b);
            }
    }
    if (protectControlsFromWheel) wheelRestore.startTimer(1000);
    juce::Viewport::mouseWheelMove(e.getEventRelativeTo(this), copy);
    scrolledByUser();
}

void ViewportEx::WheelRestore::timerCallback()
{
    stopTimer();
    for (auto& s : owner.wheelDisabledSliders)
        if (s != nullptr) s->setScrollWheelEnabled(true);
    for (auto& b : owner.wheelDisabledComboBoxes)
        if (b != nullptr) b->setScrollWheelEnabled(true);
    owner.wheelDisabledSliders.clear();
    owner.wheelDisabledComboBoxes.clear();
}

void ViewportEx::visibleAreaChanged(const juce::Rectangle<int>& area)
{
    listeners.call([&](Listener& l) { l.viewportAreaChanged(*this, area); });
    if (isMouseOverOrDragging(true)) scrolledByUser();
}

juce::ScrollBar* ViewportEx::createScrollBarComponent(bool isVertical)
{
    if (!destroying && autoFadeScrollBars) return new AutoFadeScrollBar(*this, isVertical);
    return juce::Viewport::createScrollBarComponent(isVertical);
}

void ViewportEx::globalFocusChanged(juce::Component* c)
{
    if (c == nullptr || !isParentOf(c)) return;
    const auto b = getLocalArea(c, c->getLocalBounds());
    if (getLocalBounds().contains(b)) return;
    const auto view = getViewPosition();
    if (b.getY() >= 0 && b.getBottom() > getHeight())
        setViewPosition(view.x, b.getBottom() + view.y - getHeight() + 10);
    else if (b.getY() < 0)
        setViewPosition(view.x, b.getY() + view.y - 10);
}

AutoFadeScrollBar::AutoFadeScrollBar(ViewportEx& o, bool isVertical) : juce::ScrollBar(isVertical), owner(o)
{
    setAlpha(0.0f);
    owner.addListener(this);
}

AutoFadeScrollBar::~AutoFadeScrollBar()
{
    fadeTimer.stopTimer();
    forgetOwner();
}

void AutoFadeScrollBar::forgetOwner()
{
    if (!listening) return;
    owner.removeListener(this);
    listening = false;
}

bool AutoFadeScrollBar::hitTest(int x, int y) { return currentAlpha > 0.0f && juce::ScrollBar::hitTest(x, y); }

void AutoFadeScrollBar::viewportScrolledByUser(ViewportEx&)
{
    if (!(shownAlpha > currentAlpha)) return;
    currentAlpha = shownAlpha;
    setAlpha(currentAlpha);
    state = 1;
    fadeTimer.startTimerHz(2);
}

void AutoFadeScrollBar::fadeTick()
{
    const bool pointed = isMouseOverOrDragging(true);
    if (state == 1)
    {
        if (!pointed)
        {
            state = 2;
            fadeTimer.startTimerHz(30);
        }
        return;
    }
    if (pointed)
    {
        currentAlpha = shownAlpha;
        setAlpha(currentAlpha);
        state = 1;
        fadeTimer.startTimerHz(2);
        return;
    }
    currentAlpha = juce::jmax(0.0f, currentAlpha - 1.0f / 15.0f);
    setAlpha(currentAlpha);
    if (currentAlpha <= 0.0f)
    {
        state = 0;
        fadeTimer.stopTimer();
    }
}

FocusHighlighter::FocusHighlighter()
{
    setInterceptsMouseClicks(false, false);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FocusHighlighter::~FocusHighlighter()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    stopWatching();
}

void FocusHighlighter::stopWatching()
{
    for (auto& w : watched)
        if (auto* c = w.get()) c->removeComponentListener(this);
    watched.clear();
}

void FocusHighlighter::enablementChanged()
{
    if (isEnabled()) follow(juce::Component::getCurrentlyFocusedComponent());
}

void FocusHighlighter::follow(juce::Component* c)
{
    if (!isEnabled()) return;
    // The frame is for keyboard navigation: with it switched off a mouse user sees none.
    auto* lf = root != nullptr ? dynamic_cast<LookAndFeel*>(&root->getLookAndFeel()) : nullptr;
    if (c == nullptr || (lf != nullptr && !lf->isKeyboardFocusEnabled()))
    {
        setVisible(false);
        return;
    }
    if (root == nullptr || (c != root && !root->isParentOf(c)))
    {
        if (auto* p = getParentComponent()) p->removeChildComponent(this);
        return;
    }
    juce::Component* container = nullptr;
    for (auto* p = c->getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (p == root || dynamic_cast<juce::Viewport*>(p) != nullptr)
        {
            container = p;
            break;
        }
    if (container == nullptr)
    {
        if (auto* p = getParentComponent()) p->removeChildComponent(this);
        return;
    }
    if (getParentComponent() != container) container->addChildComponent(this);
    toFront(false);
    const auto& props = c->getProperties();
    const int f = 8 + int(props.getWithDefault("focus", 3));
    auto b = container->getLocalArea(c, c->getLocalBounds()).expanded(f);
    b = juce::Rectangle<int>(b.getX() - int(props.getWithDefault("focusLeft", 0)), b.getY() - int(props.getWithDefault("focusTop", 0)),
                             juce::jmax(0, b.getWidth() + int(props.getWithDefault("focusLeft", 0)) + int(props.getWithDefault("focusRight", 0))),
                             juce::jmax(0, b.getHeight() + int(props.getWithDefault("focusTop", 0)) + int(props.getWithDefault("focusBottom", 0))));
    setBounds(b);
    auto* dnd = juce::DragAndDropContainer::findParentDragContainerFor(c);
    const bool show = (dnd == nullptr || !dnd->isDragAndDropActive()) && c->isVisible() && c->isEnabled() &&
                      !c->isOnDesktop() && c->getTopLevelComponent() == getTopLevelComponent() &&
                      c->getName() != "Options" && bool(props.getWithDefault("enableFocusHighlighter", true)) &&
                      dynamic_cast<juce::TextEditor*>(c) == nullptr;
    setVisible(show);
    if (target.get() == c) return;
    stopWatching();
    target = c;
    for (auto* p = c; p != nullptr; p = p->getParentComponent())
    {
        p->addComponentListener(this);
        watched.add(p);
    }
}

void FocusHighlighter::paint(juce::Graphics& g)
{
    if (dynamic_cast<LookAndFeel*>(&getLookAndFeel()) == nullptr || !isEnabled()) return;
    bool specified = getLookAndFeel().isColourSpecified(0x2130002);
    for (auto* p = static_cast<juce::Component*>(this); p != nullptr && !specified; p = p->getParentComponent())
        specified = p->isColourSpecified(0x2130002);
    if (!specified) return;
    const auto b = getLocalBounds().toFloat();
    auto inset = [&](float d) {
        return juce::Rectangle<float>(b.getX() + d, b.getY() + d, juce::jmax(0.0f, b.getWidth() - 2 * d), juce::jmax(0.0f, b.getHeight() - 2 * d));
    };
    auto* t = target.get();
    if (t != nullptr && juce::String(typeid(*t).name()).contains("GUI_Dial"))
    {
        const std::tuple<float, float, int> rings[] = {{6, 4, 0x2130002}, {11, 2, 0x2130001}, {9, 2, 0x2130000}};
        for (auto [d, line, id] : rings)
        {
            g.setColour(findColour(id, true));
            g.drawEllipse(inset(d), line);
        }
        return;
    }
    const std::tuple<float, float, float, int> frames[] = {{4, 8.5f, 4, 0x2130002}, {10, 3, 2, 0x2130001}, {8, 5, 2, 0x2130000}};
    for (auto [d, radius, line, id] : frames)
        drawRoundedRectangle(g, findColour(id, true), 15, inset(d), radius, line);
}
} // namespace Tarq
