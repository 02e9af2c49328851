#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Freezes the picture of the pages while a preset loads: paints a snapshot of the covered component over it.
// Clicks always pass through.
class LoadingOverlay : public juce::Component
{
  public:
    explicit LoadingOverlay(juce::Component& covered);

    void show();
    // Asks for no repaint: the editor repaints after the load anyway.
    void hide();
    bool isShowingSnapshot() const { return snapshot.isValid(); }

    void paint(juce::Graphics&) override;

    // The background behind the snapshot; black until the owner provides the skin's "frame" colour.
    std::function<juce::Colour()> frameColour;

  private:
    juce::Component& covered;
    juce::Image snapshot;
};
