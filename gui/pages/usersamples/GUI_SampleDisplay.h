#pragma once

#include "gui/pages/usersamples/GUI_BufferRenderer.h"
#include "state/records/UserSampleRecords.h"

#include <functional>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The current zone's source audio with its start, loop-start and end markers; dragging a marker moves that
// point of the zone record and reports the field, so the sound follows on the next note.
class GUI_SampleDisplay : public juce::Component
{
  public:
    enum class Marker
    {
        none,
        start,
        loopStart,
        end
    };

    GUI_SampleDisplay(OrvelEditor& editor, SampleEditorEngine& engine);

    // Shows the selected source file, else the current zone of the current variation, over the engine's view
    // range when one is set, else whole.
    void refresh();
    // Repaints the play positions of the zone's source (the audition player's and the sounding voices').
    void followPlayback();

    SAMPLE_PRESET* getZone() const;
    juce::Rectangle<int> getMarkerArea(Marker marker) const;
    // Before a marker is moved: the page keeps an undo step of the zone.
    std::function<void(const SAMPLE_PRESET&)> onBeforeEdit;
    // After a marker was let go.
    std::function<void()> onEdited;

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    GUI_BufferRenderer renderer;

  private:
    SAMPLE_PRESET* markedZone() const;
    Marker markerAt(juce::Point<int> p) const;
    double markerFrame(Marker marker) const;

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    Marker dragging = Marker::none;
    std::vector<u32> positions;
};
} // namespace Tarq
