#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Freezes the picture of the pages while the preset thread writes the sound (a preset load, or an undo or redo
// that puts back a whole sound): paints a snapshot of the covered component over it. Clicks always pass through;
// what they apply meanwhile the engine makes after the load (OS::applyEdit).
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
