#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Paints a part of the editor whose widgets read the engine's records as they paint (the pages) through an image, as
// the framework's image cache does, while no load on another thread holds the records. While one does (a host loads
// a state on a thread of its own), the picture last painted stays on screen and what was asked for is painted once
// the load has let go.
class RecordsPaintGate : public juce::CachedComponentImage, private juce::Timer
{
  public:
    // Runs the paint and returns true, or returns false at once while the records are held.
    using ReadRecords = std::function<bool(const std::function<void()>& paint)>;

    RecordsPaintGate(juce::Component& owner, ReadRecords readRecords);
    ~RecordsPaintGate() override;

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override;

  private:
    void timerCallback() override;

    juce::Component& owner;
    ReadRecords readRecords;
    juce::Image image;
    juce::RectangleList<int> validArea;
    float scale = 1.0f;
    juce::Point<float> imageOffset;
};
