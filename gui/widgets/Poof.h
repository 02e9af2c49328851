#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A short-lived outline over the place where an item was removed: it fades and grows for half a second over
// the editor's front panel, then deletes itself. Create it with new (or showPoof) and keep no pointer.
class Poof : public juce::Component, private juce::Timer, private juce::AsyncUpdater
{
  public:
    // The area is in the target's coordinates; the target lends its colour (none once it is gone).
    Poof(juce::Component* target, juce::Rectangle<int> area, bool fade, bool grow);
    ~Poof() override;
    void paint(juce::Graphics&) override;
    float getProgress() const;

    juce::Component::SafePointer<juce::Component> target;
    double startTime;
    double duration = 0.5;
    juce::Rectangle<int> area;
    bool fade, grow;
    int growMargin;

  private:
    void timerCallback() override;
    void handleAsyncUpdate() override { delete this; }
};

// The removal animation of the pattern editors (both flags set by them).
void showPoof(juce::Component& parent, juce::Rectangle<int> area, bool fade, bool grow);
