#pragma once

#include "gui/pages/usersamples/GUI_BufferRenderer.h"
#include "gui/pages/usersamples/GUI_CloseUpRenderers.h"
#include "gui/pages/usersamples/GUI_SampleHeader.h"
#include "state/records/UserSampleRecords.h"

#include <functional>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The strip over the overview that marks the main view: dims what lies outside it, marks zones whose roots
// clash, and moves (body), stretches (edges) or zooms (wheel) the main view.
class GUI_OverviewFrame : public juce::Component
{
  public:
    GUI_OverviewFrame(OrvelEditor& editor, SampleEditorEngine& engine, GUI_BufferRenderer& main, GUI_BufferRenderer& overview);
    ~GUI_OverviewFrame() override;

    juce::Rectangle<float> getFrameRectangle() const;
    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::MouseCursor getMouseCursor() override;

  private:
    juce::Rectangle<float> inner() const;
    double frameAt(float x) const;
    int gripAt(float x, float y) const; // 1 left, 2 body, 3 right, 0 none

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    GUI_BufferRenderer& main;
    GUI_BufferRenderer& overview;
    double anchor = 0.0, pressStart = 0.0, pressEnd = 0.0;
    int mode = 0;
};

// The current zone's source audio with its start, loop-start and end markers; dragging a marker moves that
// point of the zone record and reports the field, so the sound follows on the next note. The wheel zooms it;
// the whole audio lies below in an overview whose frame moves the view. The view is kept in the record, and a
// view mostly over one zone makes it the current zone.
class GUI_SampleDisplay : public juce::Component
{
  public:
    enum class Marker
    {
        none,
        start,
        loopStart,
        end,
        crossfade, // the loop's crossfade, before the loop start
        curve      // the bend of the crossfade's two shapes
    };

    GUI_SampleDisplay(OrvelEditor& editor, SampleEditorEngine& engine);

    // Shows the selected source file, else the current zone of the current variation, over the engine's view
    // range when one is set, else whole.
    void refresh();
    // Lets go of the model's audio at once (the model is about to free it): the waveform and the overview show
    // nothing until the next refresh.
    void dropAudio();
    // Repaints the play positions of the zone's source (the audition player's and the sounding voices').
    void followPlayback();

    SAMPLE_PRESET* getZone() const;
    juce::Rectangle<int> getMarkerArea(Marker marker) const;
    // The labelled handle of a point of the current zone ("S", "E", "L", "X"), which picks the point up as its
    // line does; empty where none is drawn.
    juce::Rectangle<int> getHandleArea(Marker marker) const;
    // The waveform shows handles only from this height on.
    static constexpr int kHandlesMinHeight = 51;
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
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // The renderer's view went into the record (and picked the zone it shows) this long after it changed.
    static constexpr int kViewWriteBackMs = 100;

    GUI_BufferRenderer renderer;
    GUI_BufferRenderer overview;
    GUI_OverviewFrame frame;
    // The zones' bars above the waveform.
    GUI_SampleHeader header;
    // Close-ups beside it: the zone's first samples and its loop seam.
    GUI_InRenderer in;
    GUI_LoopRenderer loops;
    static constexpr int kHeaderHeight = 20;

  private:
    SAMPLE_PRESET* markedZone() const;
    void paintZoneMarkers(juce::Graphics&) const;
    Marker markerAt(juce::Point<int> p) const;
    double markerFrame(Marker marker) const;
    void viewChanged();
    void writeBackView();
    // The two crossfade areas of the zone in the display's coordinates: before the loop start (fading in)
    // and before the end (fading out); empty without a crossfade.
    std::pair<juce::Rectangle<float>, juce::Rectangle<float>> crossfadeAreas(const SAMPLE_PRESET& zone) const;
    bool hitsCurve(const SAMPLE_PRESET& zone, juce::Point<float> p) const;
    // The first zone of the shown file around x (renderer coordinates), -1 when none.
    int zoneAt(float x) const;
    void dragCrossfade(const juce::MouseEvent& e, SAMPLE_PRESET& zone);

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    Marker dragging = Marker::none;
    // What the press found: the frame under it, the zone as it was, the pointer's height (a curve drag) and
    // whether it drags the view.
    double pressFrame = 0.0;
    SAMPLE_PRESET pressedZone{};
    float pressY = 0.0f;
    bool panning = false;
    std::vector<u32> positions;
    juce::String shownName; // the source file the renderers show
    bool viewPending = false;
};
} // namespace Tarq
