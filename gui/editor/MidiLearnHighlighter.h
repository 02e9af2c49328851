#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Tarq
{
// A pulsing ring over the widget that is learning a MIDI controller. It follows the widget and all its
// parents, so scrolling, hiding or moving the page re-places or hides it.
class MidiLearnHighlighter : public juce::Component, private juce::ComponentListener, private juce::Timer
{
public:
    enum Mode
    {
        off = 0,
        learning = 1,
        clickedAway = 2,
        learned = 3
    };

    MidiLearnHighlighter();
    ~MidiLearnHighlighter() override;

    void setRoot(juce::Component* root);
    void highlight(juce::Component* target, int mode);

    int getMode() const { return mode; }
    juce::Component* getTarget() const { return target.get(); }
    bool isPulsing() const { return isTimerRunning(); }
    static juce::Colour colourOfMode(int mode);

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    void componentVisibilityChanged(juce::Component&) override { highlight(target.get(), mode); }
    void componentMovedOrResized(juce::Component&, bool, bool) override { highlight(target.get(), mode); }
    void componentEnablementChanged(juce::Component&) override { highlight(target.get(), mode); }
    void stop(juce::Component* newTarget);
    void track(juce::Component* newTarget);
    void untrackAll();

    int mode = off;
    juce::WeakReference<juce::Component> target;
    std::vector<juce::WeakReference<juce::Component>> tracked;
    juce::Component* root = nullptr;
    float phase = 1.0f;
    bool listeningGlobally = false;
};
} // namespace Tarq
