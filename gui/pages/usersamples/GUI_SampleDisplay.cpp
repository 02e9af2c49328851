#include "gui/pages/usersamples/GUI_SampleDisplay.h"

#include "content/samples/SampleEditorEngine.h"
#include "gui/editor/OrvelEditor.h"

namespace Tarq
{
namespace
{
constexpr int kGrab = 5; // pixels either side of a marker that pick it up

juce::Colour markerColour(GUI_SampleDisplay::Marker m)
{
    using M = GUI_SampleDisplay::Marker;
    return m == M::start ? juce::Colour(0xff56ecff) : m == M::loopStart ? juce::Colour(0xffecbf54) : juce::Colour(0xfffc5454);
}
} // namespace

GUI_SampleDisplay::GUI_SampleDisplay(OrvelEditor& e, SampleEditorEngine& model) : editor(e), engine(model)
{
    setName("display");
    addAndMakeVisible(renderer);
}

SAMPLE_PRESET* GUI_SampleDisplay::getZone() const
{
    auto& props = engine.getProps();
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    const int count = engine.getVariation(v).prop.zoneCount;
    if (count == 0 || props.currentZone >= count) return nullptr;
    return &engine.getZone(v, props.currentZone);
}

SAMPLE_PRESET* GUI_SampleDisplay::markedZone() const
{
    // A source file chosen on its own shows no zone's markers.
    return engine.getProps().selectedSource < 0 ? getZone() : nullptr;
}

void GUI_SampleDisplay::refresh()
{
    const auto& props = engine.getProps();
    const juce::AudioBuffer<float>* shown = nullptr;
    if (props.selectedSource >= 0)
    {
        const auto files = engine.getSourceFiles();
        if (props.selectedSource < files.size()) shown = engine.getSourceBuffer(files[props.selectedSource].getFileName());
    }
    else if (auto* zone = getZone())
        shown = engine.getSourceBuffer(zone->getSourceName());
    renderer.setBuffer(shown);
    if (shown != nullptr && props.viewEnd > props.viewStart)
        renderer.setRange(juce::int64(props.viewStart), juce::int64(std::ceil(props.viewEnd)));
    repaint();
}

void GUI_SampleDisplay::followPlayback()
{
    auto* zone = getZone();
    auto now = zone != nullptr ? engine.getPlayPositions(zone->getSourceName()) : std::vector<u32>{};
    if (now == positions) return;
    positions = std::move(now);
    repaint();
}

double GUI_SampleDisplay::markerFrame(Marker marker) const
{
    const auto* zone = markedZone();
    if (zone == nullptr || marker == Marker::none) return 0.0;
    return marker == Marker::start ? zone->start : marker == Marker::loopStart ? zone->loopStart : zone->end;
}

juce::Rectangle<int> GUI_SampleDisplay::getMarkerArea(Marker marker) const
{
    const auto* zone = markedZone();
    if (zone == nullptr || marker == Marker::none || (marker == Marker::loopStart && zone->loopOn == 0)) return {};
    const int x = renderer.getX() + juce::roundToInt(renderer.frameToX(markerFrame(marker)));
    return {x - kGrab, renderer.getY(), 2 * kGrab + 1, renderer.getHeight()};
}

GUI_SampleDisplay::Marker GUI_SampleDisplay::markerAt(juce::Point<int> p) const
{
    // The loop start lies on top: it sits between the other two and is moved most often.
    for (auto m : {Marker::loopStart, Marker::end, Marker::start})
        if (getMarkerArea(m).contains(p)) return m;
    return Marker::none;
}

void GUI_SampleDisplay::resized()
{
    renderer.setBounds(getLocalBounds());
}

void GUI_SampleDisplay::paint(juce::Graphics&) {}

void GUI_SampleDisplay::paintOverChildren(juce::Graphics& g)
{
    const auto* zone = markedZone();
    if (zone == nullptr && renderer.getBuffer() != nullptr) return;
    if (zone == nullptr)
    {
        g.setColour(juce::Colours::white.withAlpha(0.5f));
        g.drawText("No zone", getLocalBounds(), juce::Justification::centred);
        return;
    }
    // Outside the zone the audio is shaded.
    const float x0 = renderer.frameToX(zone->start), x1 = renderer.frameToX(zone->end);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRect(0.0f, 0.0f, juce::jmax(0.0f, x0), float(getHeight()));
    g.fillRect(x1, 0.0f, juce::jmax(0.0f, float(getWidth()) - x1), float(getHeight()));
    if (zone->loopOn != 0)
    {
        const float xl = renderer.frameToX(zone->loopStart);
        g.setColour(markerColour(Marker::loopStart).withAlpha(0.12f));
        g.fillRect(xl, 0.0f, juce::jmax(0.0f, x1 - xl), float(getHeight()));
    }
    for (auto m : {Marker::start, Marker::loopStart, Marker::end})
    {
        const auto area = getMarkerArea(m);
        if (area.isEmpty()) continue;
        g.setColour(markerColour(m));
        g.fillRect(float(area.getCentreX()), 0.0f, 1.5f, float(getHeight()));
    }
    g.setColour(juce::Colours::white);
    for (auto p : positions)
        g.fillRect(renderer.frameToX(p), 0.0f, 1.0f, float(getHeight()));
}

void GUI_SampleDisplay::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(markerAt(e.getPosition()) != Marker::none ? juce::MouseCursor::LeftRightResizeCursor
                                                             : juce::MouseCursor::NormalCursor);
}

void GUI_SampleDisplay::mouseDown(const juce::MouseEvent& e)
{
    dragging = markerAt(e.getPosition());
    if (dragging != Marker::none && onBeforeEdit) onBeforeEdit(*markedZone());
}

void GUI_SampleDisplay::mouseDrag(const juce::MouseEvent& e)
{
    auto* zone = markedZone();
    if (dragging == Marker::none || zone == nullptr || renderer.getBuffer() == nullptr) return;
    const auto frames = i32(renderer.getBuffer()->getNumSamples());
    const auto frame = i32(juce::jlimit(0.0, double(frames), renderer.xToFrame(float(e.x - renderer.getX()))));
    // Start <= loop start < end: a loop keeps at least one frame and the zone stays in its source.
    i32* field = nullptr;
    if (dragging == Marker::start)
    {
        zone->start = juce::jlimit(0, juce::jmax(0, zone->end - 1), frame);
        zone->loopStart = juce::jmax(zone->loopStart, zone->start);
        field = &zone->start;
    }
    else if (dragging == Marker::loopStart)
    {
        zone->loopStart = juce::jlimit(zone->start, juce::jmax(zone->start, zone->end - 1), frame);
        field = &zone->loopStart;
    }
    else
    {
        zone->end = juce::jlimit(zone->start + 1, frames, frame);
        zone->loopStart = juce::jmin(zone->loopStart, zone->end - 1);
        field = &zone->end;
    }
    editor.directMemory.fieldChanged(field);
    repaint();
}

void GUI_SampleDisplay::mouseUp(const juce::MouseEvent&)
{
    const bool moved = dragging != Marker::none;
    dragging = Marker::none;
    if (moved && onEdited) onEdited();
}
} // namespace Tarq
