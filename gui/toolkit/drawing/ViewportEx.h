#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The pages' scrolling container: scrolls a focused child into view, keeps knobs and drop-downs from
// taking a wheel gesture that scrolls the page, can ignore a wheel axis and animates programmatic scrolls.
class ViewportEx : public juce::Viewport, private juce::FocusChangeListener, private juce::Timer
{
  public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void viewportAreaChanged(ViewportEx&, const juce::Rectangle<int>&) {}
        virtual void viewportScrolledByUser(ViewportEx&) {}
    };

    explicit ViewportEx(const juce::String& name);
    ~ViewportEx() override;

    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }
    // Eases to the position over the given seconds (0: at the next tick).
    void scrollTo(juce::Point<int> target, double seconds);
    static double easeInOutCubic(double p);
    bool isProtectingControls() const { return wheelRestore.isTimerRunning(); }
    void endWheelGesture() { wheelRestore.timerCallback(); }

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibleAreaChanged(const juce::Rectangle<int>&) override;
    juce::ScrollBar* createScrollBarComponent(bool isVertical) override;
    void globalFocusChanged(juce::Component*) override;

    bool autoFadeScrollBars = false;
    bool ignoreHorizontalWheel = false, ignoreVerticalWheel = false;
    bool protectControlsFromWheel = false;

  private:
    struct WheelRestore : juce::Timer
    {
        explicit WheelRestore(ViewportEx& v) : owner(v) {}
        void timerCallback() override;
        ViewportEx& owner;
    };

    void timerCallback() override;
    void scrolledByUser();

    juce::ListenerList<Listener> listeners;
    juce::Point<int> scrollStart, scrollTarget;
    double scrollDuration = 0.0, scrollStartTime = 0.0;
    bool destroying = false;
    juce::Array<juce::Component::SafePointer<juce::Slider>> wheelDisabledSliders;
    juce::Array<juce::Component::SafePointer<juce::ComboBox>> wheelDisabledComboBoxes;
    WheelRestore wheelRestore{*this};
};

// A scroll bar that shows itself while the user scrolls or points at it, then fades out.
class AutoFadeScrollBar : public juce::ScrollBar, public ViewportEx::Listener
{
  public:
    AutoFadeScrollBar(ViewportEx& owner, bool isVertical);
    ~AutoFadeScrollBar() override;
    bool hitTest(int x, int y) override;
    void viewportScrolledByUser(ViewportEx&) override;
    void fadeTick();
    float getCurrentAlpha() const { return currentAlpha; }
    bool isFading() const { return fadeTimer.isTimerRunning(); }
    // The viewport is going: it is not told again.
    void forgetOwner();

  private:
    struct FadeTimer : juce::Timer
    {
        explicit FadeTimer(AutoFadeScrollBar& b) : bar(b) {}
        void timerCallback() override { bar.fadeTick(); }
        AutoFadeScrollBar& bar;
    };

    ViewportEx& owner;
    FadeTimer fadeTimer{*this};
    int state = 0;
    float currentAlpha = 0.0f, shownAlpha = 0.7f;
    bool listening = true;
};

// One overlay per window that frames the component with keyboard focus.
class FocusHighlighter : public juce::Component, private juce::FocusChangeListener, private juce::ComponentListener
{
  public:
    FocusHighlighter();
    ~FocusHighlighter() override;
    void setRoot(juce::Component* r) { root = r; }
    void follow(juce::Component* focused);

    void paint(juce::Graphics&) override;
    void enablementChanged() override;

  private:
    void globalFocusChanged(juce::Component* c) override { follow(c); }
    void componentMovedOrResized(juce::Component&, bool, bool) override { follow(target.get()); }
    void componentVisibilityChanged(juce::Component&) override { follow(target.get()); }
    void componentEnablementChanged(juce::Component&) override { follow(target.get()); }
    void stopWatching();

    juce::WeakReference<juce::Component> target;
    juce::Array<juce::WeakReference<juce::Component>> watched;
    juce::Component* root = nullptr;
};
} // namespace Tarq
