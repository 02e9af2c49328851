/*
 * Draws a sample with its zones, loops and crossfades and lets the mouse move their points, pan,
 * zoom and add zones. refresh() picks the audio from the chosen source file or the current zone
 * and keeps its name in shownName, which the other methods use to find the zones that belong to
 * the picture. The main renderer holds the visible range; changes to it are written back to the
 * properties after a short delay, and that may also change the current zone. A marker drag copies
 * the zone at the press and works out every step from that copy, and mouseUp() reports the
 * finished edit. The strip at the bottom shows the whole sample, and its frame moves and resizes
 * the main renderer's range.
 */
#include "gui/pages/usersamples/GUI_SampleDisplay.h"

#include "content/samples/SampleEditorEngine.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_UserSamplesTree.h"
#include "gui/pages/usersamples/SampleEditorFields.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>
#include <map>
#include <utility>

namespace Tarq
{
namespace
{
constexpr int kGrab = 5; // pixels either side of a marker that pick it up
constexpr i32 kMinZoneFrames = 1024;

juce::Colour markerColour(GUI_SampleDisplay::Marker m)
{
    using M = GUI_SampleDisplay::Marker;
    if (m == M::crossfade || m == M::curve) return juce::Colours::white.withAlpha(0.6f);
    return m == M::start ? juce::Colour(0xff56ecff) : m == M::loopStart ? juce::Colour(0xffecbf54) : juce::Colour(0xfffc5454);
}

// The crossfade's fade-in over t in 0..1 with the zone's curve byte: a diagonal at 0, bent up to +-30.
double fadeIn(double t, i8 curve)
{
    // Scales the byte so that 127 becomes 30. Both formulas give 0 at t = 0 and 1 at t = 1, so
    // bending never moves the ends. Halfway, a curve of 127 gives 0.5 / 16 = 0.031 and -127 gives
    // 15.5 / 16 = 0.969, mirror images of each other.
    const double b = double(curve) * (30.0 / 127.0);
    return b >= 0.0 ? t / (1.0 + b * (1.0 - t)) : t * (1.0 - b) / (1.0 - b * t);
}

// The zero crossing nearest to frame within 128 frames in any channel (of a pair of frames whose signs differ,
// the one nearer to 0), else frame itself.
i32 nearestZeroCrossing(const juce::AudioBuffer<float>& audio, i32 frame)
{
    // The window is cut at both ends of the audio: frame 1000 searches 872 to 1128, frame 50
    // starts at 0. The loop begins one later because it compares a frame with the one before it.
    const i32 lo = juce::jmax(frame, 128) - 128, hi = juce::jmin(frame + 128, audio.getNumSamples());
    i32 best = -1;
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        const float* x = audio.getReadPointer(c);
        // The sign bit decides, so 0.0 counts as positive: a stretch of plain zeros has no
        // crossing and the frame is returned unchanged.
        for (i32 i = lo + 1; i < hi; ++i)
            if (std::signbit(x[i - 1]) != std::signbit(x[i]))
            {
                const i32 candidate = std::abs(x[i]) < std::abs(x[i - 1]) ? i : i - 1;
                // Only a strictly closer candidate replaces the best, so on a tie the earlier
                // frame or channel stays.
                if (best < 0 || std::abs(candidate - frame) < std::abs(best - frame)) best = candidate;
            }
    }
    return best < 0 ? frame : best;
}

// The crossfade flag alone is not enough: it means nothing without a loop.
bool hasCrossfade(const SAMPLE_PRESET& zone) { return zone.loopOn != 0 && zone.crossfadeOn != 0; }

// The shape of a crossfade area as a closed path: the fade-in rises from the bottom left, the fade-out falls
// from the top left.
juce::Path crossfadeShape(juce::Rectangle<float> r, i8 curve, bool in)
{
    juce::Path path;
    // y() divides by the width, so an area without width gives an empty path.
    if (r.getWidth() <= 0.0f) return path;
    const auto y = [&](float x)
    {
        const double t = double(x - r.getX()) / double(r.getWidth());
        // The fade-out is the fade-in read backwards, so one curve byte bends both symmetrically.
        return r.getBottom() - r.getHeight() * float(fadeIn(in ? t : 1.0 - t, curve));
    };
    path.startNewSubPath(r.getX(), in ? r.getBottom() : r.getY());
    for (float x = r.getX(); x <= r.getRight(); x += 1.0f)
        path.lineTo(x, y(x));
    // The loop advances by whole pixels and can stop short of a fractional right edge; this point
    // reaches it exactly.
    path.lineTo(r.getRight(), y(r.getRight()));
    path.lineTo(r.getRight(), r.getBottom());
    // The fade-out began at the top left and needs this corner to enclose its area. The fade-in
    // began at the bottom left, so closing the path is enough.
    if (!in) path.lineTo(r.getX(), r.getBottom());
    path.closeSubPath();
    return path;
}
} // namespace

GUI_SampleDisplay::GUI_SampleDisplay(OrvelEditor& e, SampleEditorEngine& model)
    : frame(e, model, renderer, overview), header(e, model, renderer), in(e, model), loops(e, model), editor(e), engine(model)
{
    setName("display");
    addAndMakeVisible(header);
    addAndMakeVisible(in);
    addAndMakeVisible(loops);
    addAndMakeVisible(renderer);
    addAndMakeVisible(overview);
    // Added after the overview so that it lies on top of it, where it draws and takes the mouse.
    addAndMakeVisible(frame);
    overview.setName("overview");
    overview.peaksOnly = true;
    // The audio of a disabled zone is drawn greyed, like the zone.
    renderer.inactiveRanges = [this]
    {
        // Built anew at every call from the zone records, so there is no second list to keep in
        // step. It is empty while a source file is chosen on its own.
        std::vector<juce::Range<double>> ranges;
        if (markedZone() == nullptr || shownName.isEmpty()) return ranges;
        const int v = juce::jlimit(0, 15, int(engine.getProps().currentVariation));
        for (int z = 0; z < engine.getVariation(v).prop.zoneCount; ++z)
            if (const auto& zone = engine.getZone(v, z); zone.enabled == 0 && zone.getSourceName() == shownName)
                ranges.push_back({double(zone.start), double(juce::jmax(zone.start, zone.end))});
        return ranges;
    };
    renderer.onViewChanged = [this] { viewChanged(); };
}

void GUI_SampleDisplay::viewChanged()
{
    header.layoutHeaders();
    header.repaint();
    frame.repaint();
    repaint();
    // A drag or a run of wheel steps is written back once.
    if (viewPending) return;
    // Stays set until writeBackView() clears it. Changes during the wait only repaint, and since
    // the range is read when the timer fires, the last view is the one stored.
    viewPending = true;
    juce::Component::SafePointer<GUI_SampleDisplay> safe(this);
    juce::Timer::callAfterDelay(kViewWriteBackMs, [safe]
    {
        if (safe != nullptr) safe->writeBackView();
    });
}

// Stores the visible range, then decides from it which zone should be current. The selection only
// changes when the view points clearly at one zone.
void GUI_SampleDisplay::writeBackView()
{
    viewPending = false;
    auto& props = engine.getProps();
    const auto view = renderer.getRange();
    // Passing through float limits the precision of long samples: above 16777216 frames not every
    // whole number exists, so 16777217 is stored as 16777216.
    props.viewStart = double(float(view.getStart()));
    props.viewEnd = double(float(view.getStart() + view.getLength()));
    editor.directMemory.fieldChanged(&props.viewStart);
    editor.directMemory.fieldChanged(&props.viewEnd);
    if (shownName.isEmpty()) return;
    // A zone over more than half the view is the one looked at; else the only zone in view, if one is.
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    const double from = props.viewStart, to = props.viewEnd, width = to - from;
    int only = -1, inView = 0;
    const auto choose = [&](int z)
    {
        // Nothing is announced when the zone is already current and no source file is chosen, so
        // plain scrolling within a zone causes no selection change.
        if (props.currentZone == z && props.selectedSource < 0) return;
        props.currentZone = u16(z);
        props.selectedSource = -1;
        editor.directMemory.fieldChanged(&props.currentZone);
    };
    for (int z = 0; z < engine.getVariation(v).prop.zoneCount; ++z)
    {
        const auto& zone = engine.getZone(v, z);
        if (zone.getSourceName() != shownName) continue;
        // Negative when zone and view don't meet. A view of 10000 to 30000 and a zone of 18000 to
        // 40000 overlap by 12000, more than half of 20000, so that zone is chosen at once.
        const double overlap = juce::jmin(to, double(juce::jmax(zone.start, zone.end))) - juce::jmax(from, double(zone.start));
        if (overlap > width / 2.0)
        {
            choose(z);
            return;
        }
        if (overlap > 0.0)
        {
            ++inView;
            only = z;
        }
    }
    // With several small zones in view, or none, the current zone stays as it is.
    if (inView == 1) choose(only);
}

void GUI_SampleDisplay::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The zone bars above the waveform share its scale: the wheel zooms over them too.
    if (!renderer.getBounds().contains(e.getPosition()) && !header.getBounds().contains(e.getPosition())) return;
    // Some systems report the wheel as horizontal while Shift is held, so deltaX stands in when
    // there is no vertical movement.
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : (e.mods.isShiftDown() ? wheel.deltaX : 0.0f);
    renderer.zoomAround(float(e.x - renderer.getX()), delta);
}

// Null when the variation is empty or currentZone is past its last zone. It ignores a chosen
// source file, which markedZone() takes into account.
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

// Takes the buffer away from both renderers. The emptied name also stops zone lookups, since they
// compare against shownName; refresh() brings the audio back.
void GUI_SampleDisplay::dropAudio()
{
    shownName.clear();
    renderer.setBuffer(nullptr);
    overview.setBuffer(nullptr);
    positions.clear();
    repaint();
}

void GUI_SampleDisplay::refresh()
{
    const auto& props = engine.getProps();
    const juce::AudioBuffer<float>* shown = nullptr;
    shownName.clear();
    // A source file chosen on its own goes before the current zone. An index past the file list
    // leaves the name empty and shows nothing.
    if (props.selectedSource >= 0)
    {
        const auto files = engine.getSourceFiles();
        if (props.selectedSource < files.size()) shownName = files[props.selectedSource].getFileName();
    }
    else if (auto* zone = getZone())
        shownName = zone->getSourceName();
    if (shownName.isNotEmpty()) shown = engine.getSourceBuffer(shownName);
    // A name without audio is dropped, so that a non-empty shownName means there is a buffer to
    // draw.
    if (shown == nullptr) shownName.clear();
    renderer.setBuffer(shown);
    if (overview.getBuffer() != shown) overview.setBuffer(shown);
    // An end not above the start, such as the -1 and -1 set in followPlayback(), means that no
    // view is stored. The fractions are rounded outwards: 100.4 to 200.2 becomes 100 to 201.
    if (shown != nullptr && props.viewEnd > props.viewStart)
        renderer.setRange(juce::int64(props.viewStart), juce::int64(std::ceil(props.viewEnd)));
    header.layoutHeaders();
    header.repaint();
    frame.repaint();
    repaint();
}

// Does two jobs at each call: moves the selection to the sounding zone if the follow flag allows
// it, then updates the play position lines.
void GUI_SampleDisplay::followPlayback()
{
    auto& props = engine.getProps();
    const auto [playingVariation, playingZone] = engine.getPlayingZone();
    // The view follows the zone that sounds, unless the user is busy with the mouse.
    if (playingVariation >= 0 && followPlayheadFlag(props) != 0 && !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
        && (playingVariation != props.currentVariation || playingZone != props.currentZone || props.selectedSource >= 0))
    {
        // Has to be worked out before the variation and zone are changed below, because getZone()
        // reads both. It is true when a source file was chosen or when the sounding zone uses the
        // same file as the current one.
        const bool reset = props.selectedSource >= 0
                           || engine.getZone(playingVariation, playingZone).getSourceName() == (getZone() != nullptr ? getZone()->getSourceName() : juce::String());
        if (playingVariation != props.currentVariation)
        {
            props.currentVariation = u8(playingVariation);
            editor.directMemory.fieldChanged(&props.currentVariation);
        }
        props.currentZone = u16(playingZone);
        props.selectedSource = -1;
        editor.directMemory.fieldChanged(&props.currentZone);
        if (reset)
        {
            // Equal bounds mark the stored view as empty, so the old range isn't taken up again by
            // refresh().
            props.viewStart = props.viewEnd = -1.0;
            editor.directMemory.fieldChanged(&props.viewStart);
        }
        zoomToZone(editor, engine, engine.getZone(playingVariation, playingZone));
        refresh();
    }
    auto* zone = getZone();
    auto now = zone != nullptr ? engine.getPlayPositions(zone->getSourceName()) : std::vector<u32>{};
    // Repaints only when a position changed; while nothing plays, two empty lists compare equal
    // and the display stays idle.
    if (now == positions) return;
    positions = std::move(now);
    repaint();
}

double GUI_SampleDisplay::markerFrame(Marker marker) const
{
    const auto* zone = markedZone();
    if (zone == nullptr || marker == Marker::none || marker == Marker::curve) return 0.0;
    // The crossfade ends at the loop start, so its marker sits one crossfade length earlier: loop
    // start 20000 and length 5000 give 15000.
    if (marker == Marker::crossfade) return double(zone->loopStart) - double(zone->crossfadeLength);
    return marker == Marker::start ? zone->start : marker == Marker::loopStart ? zone->loopStart : zone->end;
}

juce::Rectangle<int> GUI_SampleDisplay::getMarkerArea(Marker marker) const
{
    const auto* zone = markedZone();
    if (zone == nullptr || marker == Marker::none || marker == Marker::curve) return {};
    if ((marker == Marker::loopStart && zone->loopOn == 0) || (marker == Marker::crossfade && !hasCrossfade(*zone)))
        return {};
    const int x = renderer.getX() + juce::roundToInt(renderer.frameToX(markerFrame(marker)));
    // 11 pixels wide with the marker's own column in the middle. paintOverChildren() draws its
    // line at this area's centre, so what is seen and what can be grabbed agree.
    return {x - kGrab, renderer.getY(), 2 * kGrab + 1, renderer.getHeight()};
}

GUI_SampleDisplay::Marker GUI_SampleDisplay::markerAt(juce::Point<int> p) const
{
    // The handles first, then the lines; the loop start lies on top: it sits between the other two and is
    // moved most often.
    for (auto m : {Marker::start, Marker::end, Marker::loopStart, Marker::crossfade})
        if (getHandleArea(m).contains(p)) return m;
    for (auto m : {Marker::loopStart, Marker::crossfade, Marker::end, Marker::start})
        if (getMarkerArea(m).contains(p)) return m;
    // Tried last because the curve runs across its whole area, and would otherwise take presses
    // meant for the lines it meets.
    if (const auto* zone = markedZone(); zone != nullptr && hitsCurve(*zone, p.toFloat())) return Marker::curve;
    return Marker::none;
}

// The two stretches that are blended, equally long: one ends at the loop start, the other at the
// zone's end. With loop start 20000, end 50000 and length 4000 they are 16000 to 20000 and 46000
// to 50000.
std::pair<juce::Rectangle<float>, juce::Rectangle<float>> GUI_SampleDisplay::crossfadeAreas(const SAMPLE_PRESET& zone) const
{
    if (!hasCrossfade(zone) || zone.crossfadeLength <= 0) return {};
    const auto r = renderer.getBounds().toFloat();
    const auto span = [&](double from, double to)
    {
        const float x0 = r.getX() + renderer.frameToX(from), x1 = r.getX() + renderer.frameToX(to);
        return juce::Rectangle<float>(x0, r.getY(), juce::jmax(0.0f, x1 - x0), r.getHeight());
    };
    const double length = zone.crossfadeLength;
    return {span(zone.loopStart - length, zone.loopStart), span(zone.end - length, zone.end)};
}

bool GUI_SampleDisplay::hitsCurve(const SAMPLE_PRESET& zone, juce::Point<float> p) const
{
    const auto [inArea, out] = crossfadeAreas(zone);
    for (const auto& [area, fadingIn] : {std::pair{inArea, true}, std::pair{out, false}})
    {
        // Skipping areas without width also keeps the division below from being one by zero.
        if (area.getWidth() <= 0.0f || p.x < area.getX() || p.x >= area.getRight()) continue;
        const double t = double(p.x - area.getX()) / double(area.getWidth());
        // The curve's height at the pointer's x. With curve 0, in an area 100 wide and 200 high, x
        // = 25 lies 50 pixels above the bottom, and presses within 3 pixels of that count as hits.
        const float y = area.getBottom() - area.getHeight() * float(fadeIn(fadingIn ? t : 1.0 - t, zone.crossfadeCurve));
        if (std::abs(p.y - y) <= 3.0f) return true;
    }
    return false;
}

// x is relative to the renderer, not to the display. Zones reach 10 pixels further to each side so
// that very narrow ones can be hit; where two overlap, the lower index wins.
int GUI_SampleDisplay::zoneAt(float x) const
{
    const auto& props = engine.getProps();
    if (props.selectedSource >= 0 || shownName.isEmpty()) return -1;
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    for (int z = 0; z < engine.getVariation(v).prop.zoneCount; ++z)
    {
        const auto& zone = engine.getZone(v, z);
        if (zone.getSourceName() != shownName) continue;
        if (renderer.frameToX(zone.start) - 10.0f <= x && x <= renderer.frameToX(zone.end) + 10.0f) return z;
    }
    return -1;
}

void GUI_SampleDisplay::resized()
{
    auto area = getLocalBounds();
    // A sixth of the height up to 40 pixels: a height of 120 gives 20, and 300 is held at 40.
    const int strip = juce::jlimit(0, 40, area.getHeight() / 6);
    overview.setBounds(area.removeFromBottom(strip));
    frame.setBounds(overview.getBounds());
    header.setBounds(area.removeFromTop(juce::jmin(kHeaderHeight, area.getHeight() / 4)));
    // Taken after the strip and the header, so the two close-ups stand beside the waveform only
    // and the strip keeps its full width.
    auto closeUps = area.removeFromRight(juce::jmin(160, area.getWidth() / 5));
    in.setBounds(closeUps.removeFromTop(closeUps.getHeight() / 2).reduced(2, 0).withTrimmedBottom(2));
    loops.setBounds(closeUps.reduced(2, 0).withTrimmedTop(2));
    // The header got its bounds before the close-ups were cut off. It is narrowed to the
    // waveform's width because its zone bars use the same horizontal scale.
    header.setSize(area.getWidth(), header.getHeight());
    renderer.setBounds(area.withTrimmedBottom(strip > 0 ? 4 : 0));
    // Comes last, as the zone bars are placed with the renderer's scale and that depends on its
    // new width.
    header.layoutHeaders();
}

// Nothing is drawn here, since the child components would cover it; the markings are painted over
// them instead.
void GUI_SampleDisplay::paint(juce::Graphics&) {}

void GUI_SampleDisplay::paintOverChildren(juce::Graphics& g)
{
    const auto* zone = markedZone();
    // Audio without a marked zone, such as a source file chosen on its own, is left without tints
    // or markers. Only when there is no audio either does the text below appear.
    if (zone == nullptr && renderer.getBuffer() != nullptr) return;
    if (zone == nullptr)
    {
        g.setColour(juce::Colours::white.withAlpha(0.5f));
        g.drawText("No zone", getLocalBounds(), juce::Justification::centred);
        return;
    }
    // Every zone of the shown file is tinted in its colour; outside the current one the audio is shaded.
    const juce::Graphics::ScopedSaveState clip(g);
    // Tints and markers can reach far outside the view when zoomed in; the clip keeps them off the
    // header, the strip and the close-ups.
    g.reduceClipRegion(renderer.getBounds());
    const float top = float(renderer.getY()), h = float(renderer.getHeight()), w = float(renderer.getWidth());
    const int v = juce::jlimit(0, 15, int(engine.getProps().currentVariation));
    for (int z = 0; z < engine.getVariation(v).prop.zoneCount; ++z)
    {
        const auto& other = engine.getZone(v, z);
        if (other.getSourceName() != shownName) continue;
        const float xs = renderer.frameToX(other.start), xe = renderer.frameToX(other.end);
        // Both ends are relative to the renderer, so zones wholly left or right of the view are
        // skipped here.
        if (xe < 0.0f || xs > w) continue;
        g.setColour(zoneColour(z, other.enabled != 0).withAlpha(0.12f));
        g.fillRect(float(renderer.getX()) + xs, top, juce::jmax(0.0f, xe - xs), h);
    }
    // These are used below as display positions without adding the renderer's x. That holds
    // because resized() puts the renderer at the left edge; moving it would shift the shading and
    // the loop tint.
    const float x0 = renderer.frameToX(zone->start), x1 = renderer.frameToX(zone->end);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRect(0.0f, top, juce::jmax(0.0f, x0), h);
    g.fillRect(x1, top, juce::jmax(0.0f, w - x1), h);
    if (zone->loopOn != 0)
    {
        const float xl = renderer.frameToX(zone->loopStart);
        g.setColour(markerColour(Marker::loopStart).withAlpha(0.12f));
        g.fillRect(xl, top, juce::jmax(0.0f, x1 - xl), h);
    }
    paintZoneMarkers(g);
    // The current zone's points stand out in their own colours over the handles.
    for (auto m : {Marker::start, Marker::loopStart, Marker::end, Marker::crossfade})
    {
        const auto area = getMarkerArea(m);
        if (area.isEmpty()) continue;
        g.setColour(markerColour(m));
        g.fillRect(float(area.getCentreX()), top, 1.5f, h);
    }
    // The play positions are drawn last so that no marker hides them.
    g.setColour(juce::Colours::white);
    for (auto p : positions)
        g.fillRect(float(renderer.getX()) + renderer.frameToX(p), top, 1.0f, h);
}

void GUI_SampleDisplay::paintZoneMarkers(juce::Graphics& g) const
{
    // Every zone of the shown file gets its handles, in its colour (greyed while disabled): start and end at
    // the bottom, the loop start and the crossfade at the top, with the crossfade's two shapes.
    const int h = renderer.getHeight(), w = renderer.getWidth();
    const auto* source = renderer.getBuffer();
    // getHandleArea() tests the same height and buffer, so a handle that isn't drawn can't be
    // grabbed. A change here has to be made there too.
    if (h < kHandlesMinHeight || source == nullptr) return;
    const juce::Graphics::ScopedSaveState saved(g);
    // From here on coordinates are relative to the renderer, so the results of frameToX() are used
    // as they are.
    g.setOrigin(renderer.getPosition());
    const auto background = renderer.backgroundColour;
    const float markerHeight = float(h - 2);
    auto* look = dynamic_cast<LookAndFeel*>(&getLookAndFeel());
    const auto letter = [&](const juce::String& text, juce::Rectangle<float> area)
    {
        g.setColour(background);
        g.setFont(look != nullptr ? look->getFont(500, 10.0f) : juce::Font(10.0f));
        g.drawText(text, area, juce::Justification::centred, true);
    };
    // x is the middle of a line two pixels wide. The label chooses the handle: "L" hangs to the
    // right of the line, "X" to the left, and an empty label draws the line alone.
    const auto marker = [&](float x, juce::Colour colour, const juce::String& label)
    {
        g.setColour(colour);
        g.fillRect(x - 1.0f, 2.0f, 2.0f, markerHeight);
        if (label == "L")
        {
            const juce::Rectangle<float> handle(x, 2.0f, 16.0f, 16.0f);
            fillRoundedRectangle(g, background.overlaidWith(colour), 6, juce::Colours::transparentBlack, handle, 3.0f, 1.0f);
            letter(label, handle);
        }
        else if (label == "X")
        {
            fillRoundedRectangle(g, colour, 9, juce::Colours::transparentBlack, {x - 17.0f, 2.0f, 16.0f, 16.0f}, 3.0f, 1.0f);
            g.setColour(background);
            g.fillPath(getIconImage(crossfadeIcon, int(juce::RectanglePlacement::centred), {x - 14.0f, 4.5f, 11.0f, 11.0f}, 0.0f));
        }
    };
    // A stereo source shows each crossfade shape over both lanes.
    std::vector<std::pair<float, float>> lanes{{2.0f, markerHeight}};
    // The lanes meet near the middle: at a height of 200 the first runs from 2 to about 100 and
    // the second from about 100 to 200.
    if (source->getNumChannels() == 2)
        lanes = {{2.0f, juce::jmax(0.0f, 0.495f * markerHeight)},
                 {0.505f * markerHeight, juce::jmax(0.0f, float(h) - 0.505f * markerHeight)}};
    const int v = juce::jlimit(0, 15, int(engine.getProps().currentVariation));
    for (int z = 0; z < engine.getVariation(v).prop.zoneCount; ++z)
    {
        const auto& zone = engine.getZone(v, z);
        if (zone.getSourceName() != shownName) continue;
        const float xs = renderer.frameToX(zone.start), xe = renderer.frameToX(zone.end);
        if (xe < 0.0f || xs > float(w)) continue;
        const auto colour = zoneColour(z, zone.enabled != 0);
        if (zone.loopOn != 0)
        {
            // One pixel left of the loop start, the same offset getHandleArea() uses for this
            // handle.
            marker(renderer.frameToX(zone.loopStart) - 1.0f, background.overlaidWith(colour.withAlpha(0.7f)), "L");
            if (zone.crossfadeOn != 0)
            {
                const auto faint = juce::Colours::white.withAlpha(0.1f);
                const double length = zone.crossfadeLength;
                const float xf = renderer.frameToX(zone.loopStart - length), xl = renderer.frameToX(zone.loopStart);
                const float xo = renderer.frameToX(zone.end - length);
                // Only the crossfade before the loop start gets a handle. The matching stretch
                // before the zone's end has the same length and shows just a line.
                marker(xf, faint, "X");
                marker(xo, faint, {});
                g.setColour(faint);
                for (const auto& [top, height] : lanes)
                {
                    g.fillPath(crossfadeShape({xf, top, juce::jmax(0.0f, xl - xf), height}, zone.crossfadeCurve, true));
                    g.fillPath(crossfadeShape({xo, top, juce::jmax(0.0f, xe - xo), height}, zone.crossfadeCurve, false));
                }
            }
        }
        const auto bars = background.overlaidWith(colour.withAlpha(0.3f));
        g.setColour(bars);
        // The start bar lies right of the start and the end bar left of the end, as do their
        // handles. Both stay inside the zone, so two zones that touch don't cover each other's
        // bars.
        g.fillRect(xs, 2.0f, 2.0f, markerHeight);
        g.fillRect(xe - 2.0f, 2.0f, 2.0f, markerHeight);
        const juce::Rectangle<float> start(xs, float(h) - 16.0f, 16.0f, 16.0f), end(xe - 16.0f, float(h) - 16.0f, 16.0f, 16.0f);
        fillRoundedRectangle(g, bars, 6, juce::Colours::transparentBlack, start, 3.0f, 1.0f);
        fillRoundedRectangle(g, bars, 9, juce::Colours::transparentBlack, end, 3.0f, 1.0f);
        letter("S", start);
        letter("E", end);
    }
}

// Repeats the sizes and offsets of paintZoneMarkers(), shifted by the renderer's position and
// rounded to pixels. The two have to change together, or a press would miss the handle that is
// seen.
juce::Rectangle<int> GUI_SampleDisplay::getHandleArea(Marker marker) const
{
    // The handles of the current zone, in the display's coordinates; empty where none is drawn.
    const auto* zone = markedZone();
    const int h = renderer.getHeight();
    if (zone == nullptr || h < kHandlesMinHeight || renderer.getBuffer() == nullptr) return {};
    const auto x = [this](double at) { return renderer.getX() + juce::roundToInt(renderer.frameToX(at)); };
    const int top = renderer.getY() + 2, bottom = renderer.getBottom() - 16;
    switch (marker)
    {
    case Marker::start: return {x(zone->start), bottom, 16, 16};
    case Marker::end: return {x(zone->end) - 16, bottom, 16, 16};
    case Marker::loopStart: return zone->loopOn != 0 ? juce::Rectangle<int>(x(zone->loopStart) - 1, top, 16, 16) : juce::Rectangle<int>();
    case Marker::crossfade:
        return hasCrossfade(*zone) ? juce::Rectangle<int>(x(double(zone->loopStart) - zone->crossfadeLength) - 17, top, 16, 16)
                                   : juce::Rectangle<int>();
    case Marker::none:
    case Marker::curve: break;
    }
    return {};
}

void GUI_SampleDisplay::mouseMove(const juce::MouseEvent& e)
{
    const auto m = markerAt(e.getPosition());
    setMouseCursor(m == Marker::curve  ? juce::MouseCursor::UpDownResizeCursor
                   : m != Marker::none ? juce::MouseCursor::LeftRightResizeCursor
                                       : juce::MouseCursor::NormalCursor);
}

// Decides what the gesture will be: a marker edit, a pan, or nothing when the press is outside the
// waveform. The press position and the copied zone stay fixed until the next press, and
// mouseDrag() measures from them.
void GUI_SampleDisplay::mouseDown(const juce::MouseEvent& e)
{
    dragging = markerAt(e.getPosition());
    pressFrame = renderer.xToFrame(float(e.x - renderer.getX()));
    pressY = e.position.y;
    panning = false;
    if (dragging != Marker::none)
    {
        // markerAt() finds a marker only when there is a marked zone, so the pointer isn't null
        // here. The copy is made before the callback runs and holds the values as they were before
        // the edit.
        pressedZone = *markedZone();
        // The page finds the zone's undo step by its record.
        if (onBeforeEdit) onBeforeEdit(*markedZone());
        return;
    }
    if (renderer.getBuffer() == nullptr || !renderer.getBounds().contains(e.getPosition())) return;
    // Off the markers a press drags the view; over another zone of the file it makes that zone current.
    panning = true;
    auto& props = engine.getProps();
    const int z = zoneAt(float(e.x - renderer.getX()));
    // Without zones of this file near the pointer the selection stays and the press only pans.
    if (z >= 0 && z != props.currentZone)
    {
        props.currentZone = u16(z);
        editor.directMemory.fieldChanged(&props.currentZone);
    }
}

void GUI_SampleDisplay::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (dragging != Marker::none || renderer.getBuffer() == nullptr || !renderer.getBounds().contains(e.getPosition()))
        return;
    auto& props = engine.getProps();
    juce::String source = shownName;
    if (source.isEmpty()) return;
    // A new zone from the press to 70 % of the way to the view's end, or to the next zone of the file.
    const double q = renderer.xToFrame(float(e.x - renderer.getX()));
    // A press at 10000 with the view ending at 110000 proposes an end of 80000.
    double end = q + 0.7 * (double(renderer.getRange().getEnd()) - q);
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    for (int z = 0; z < engine.getVariation(v).prop.zoneCount; ++z)
    {
        const auto& zone = engine.getZone(v, z);
        if (zone.getSourceName() != source) continue;
        // A double-click inside an existing zone of this file adds nothing.
        if (zone.start <= q && q <= zone.end) return;
        // The end only ever shrinks, so whatever the zones' order it stays before every later
        // zone: one starting at 50000 turns the 80000 above into 38000.
        if (q < zone.start && zone.start < end) end = q + 0.7 * (zone.start - q);
    }
    // The zones are kept in root order: the new one is wherever its root puts it.
    const int made = engine.addZone(source, i32(q), i32(end));
    // A negative index means that no zone was added; selection and records are then left alone.
    if (made < 0) return;
    props.currentZone = u16(made);
    props.selectedSource = -1;
    editor.directMemory.fieldChanged(&props.selectedSource);
    editor.directMemory.fieldChanged(&props.currentZone);
    engine.save();
    editor.directMemory.updateAll();
    if (onEdited) onEdited();
}

// Handles the two crossfade gestures, sideways for the length and up or down for the curve. With
// the lock flag set, the change also goes to the other zones.
void GUI_SampleDisplay::dragCrossfade(const juce::MouseEvent& e, SAMPLE_PRESET& zone)
{
    const bool locked = lockCrossfadeFlag(engine.getProps()) != 0;
    if (dragging == Marker::crossfade)
    {
        // Right shortens the crossfade, never below 10 frames.
        const double d = std::trunc(renderer.xToFrame(float(e.x - renderer.getX()))) - std::trunc(pressFrame);
        // Counted from the length at the press: 4000 frames dragged right by 1000 gives 3000, and
        // dragging back returns to 4000.
        const auto wanted = i32(double(pressedZone.crossfadeLength) - d);
        zone.crossfadeLength = wanted < 10 ? 10 : juce::jmin(wanted, engine.getMaxLoopCrossfade(pressedZone));
        editor.directMemory.fieldChanged(&zone.crossfadeLength);
        if (locked)
            forEveryOtherZone(engine, zone, [&](SAMPLE_PRESET& other)
            {
                // Starts from the wanted length and not from the edited zone's limited one, so
                // every zone takes as much of it as its own loop allows.
                other.crossfadeLength = wanted < 10 ? 10 : juce::jmin(wanted, engine.getMaxLoopCrossfade(other));
                editor.directMemory.fieldChanged(&other.crossfadeLength);
            });
        return;
    }
    // Up and down bend both shapes, faster the more they are bent already.
    const double b = double(pressedZone.crossfadeCurve) * (30.0 / 127.0), a = std::abs(b);
    // The step per pixel grows with the bend: 0.01 when straight, 0.0775 at 15 and 0.1 at 30. From
    // a straight curve, 100 pixels down give 1.0, which is stored as 4.
    const double n = b + double(e.position.y - pressY) * (0.003 * a * (-a / 30.0 + 2.0) + 0.01);
    // Values beyond 30 are replaced before the cast, so the result can't overflow the byte.
    zone.crossfadeCurve = n < -30.0 ? i8(-127) : n > 30.0 ? i8(127) : i8(n * (127.0 / 30.0));
    editor.directMemory.fieldChanged(&zone.crossfadeCurve);
    if (locked)
        forEveryOtherZone(engine, zone, [&](SAMPLE_PRESET& other)
        {
            // The curve is copied unchanged, since unlike the length it doesn't depend on the size
            // of a loop.
            other.crossfadeCurve = zone.crossfadeCurve;
            editor.directMemory.fieldChanged(&other.crossfadeCurve);
        });
}

void GUI_SampleDisplay::mouseDrag(const juce::MouseEvent& e)
{
    if (panning)
    {
        // The pressed frame stays under the pointer.
        const double length = double(renderer.getRange().getLength());
        // Solves for the view start that puts pressFrame at the pointer. In a view 20000 frames
        // long and 1000 pixels wide, frame 16000 pressed and moved to x = 400 gives a start of
        // 16000 - 8000 = 8000.
        const double start = pressFrame - double(e.x - renderer.getX()) * length / double(juce::jmax(1, renderer.getWidth()));
        renderer.setView(start, start + length);
        return;
    }
    auto* zone = markedZone();
    if (dragging == Marker::none || zone == nullptr || renderer.getBuffer() == nullptr) return;
    if (dragging == Marker::crossfade || dragging == Marker::curve)
    {
        dragCrossfade(e, *zone);
        repaint();
        return;
    }
    const auto frames = i32(renderer.getBuffer()->getNumSamples());
    // The point moves as far as the pointer did since the press, so a handle grabbed beside its line does
    // not jump to the pointer.
    const double moved = std::trunc(renderer.xToFrame(float(e.x - renderer.getX()))) - std::trunc(pressFrame);
    const i32 pressedAt = dragging == Marker::start ? pressedZone.start
                          : dragging == Marker::loopStart ? pressedZone.loopStart
                                                          : pressedZone.end;
    // Limited while still a double, so the cast gets a value that fits. The buffer's length itself
    // is allowed because a zone's end lies one past its last frame.
    const auto under = i32(juce::jlimit(0.0, double(frames), double(pressedAt) + moved));
    // Points on a zero crossing start and loop without a click; Shift places them exactly.
    const auto target = e.mods.isShiftDown() ? under : nearestZeroCrossing(*renderer.getBuffer(), under);
    // Start <= loop start < end: a loop keeps at least one frame and the zone stays in its source.
    i32* field = nullptr;
    // Every step counts from the zone as it was pressed, so a marker dragged back gives back what it pushed.
    // A zone keeps at least kMinZoneFrames, its loop as many again.
    const auto& pressed = pressedZone;
    if (dragging == Marker::start)
    {
        // With the end at 50000 the start stops at 48976. The inner jmax keeps the upper limit at
        // 0 or more when the zone ends before frame 1024.
        zone->start = juce::jlimit(0, juce::jmax(0, pressed.end - kMinZoneFrames), target);
        // The start pushes the loop start only once it passes it: with the loop at 30000, a start
        // of 35000 moves it along, and going back to 20000 returns it to 30000.
        zone->loopStart = juce::jmax(zone->start, pressed.loopStart);
        field = &zone->start;
    }
    else if (dragging == Marker::loopStart)
    {
        // The loop start moves alone: neither the zone's start nor its end gives way to it.
        zone->loopStart = juce::jlimit(pressed.start, juce::jmax(pressed.start, pressed.end - kMinZoneFrames), target);
        field = &zone->loopStart;
    }
    else
    {
        // The earliest end: from start 10000 it is 11024, or 12048 with a loop.
        const i32 lowest = pressed.start + kMinZoneFrames * (zone->loopOn != 0 ? 2 : 1);
        // In a source shorter than that minimum, the lower limit drops to the source's length,
        // which keeps the range valid and pins the end there.
        zone->end = juce::jlimit(juce::jmin(lowest, frames), frames, target);
        // The end pulls the loop start along once it comes within the minimum, though not ahead of
        // the zone's start.
        zone->loopStart = juce::jmax(zone->start, juce::jmin(pressed.loopStart, zone->end - kMinZoneFrames));
        field = &zone->end;
    }
    // A moved loop may hold less crossfade than it had.
    if (hasCrossfade(*zone))
        zone->crossfadeLength = juce::jmin(pressedZone.crossfadeLength, juce::jmax(0, engine.getMaxLoopCrossfade(*zone)));
    editor.directMemory.fieldChanged(field);
    repaint();
}

void GUI_SampleDisplay::mouseUp(const juce::MouseEvent&)
{
    const bool moved = dragging != Marker::none;
    dragging = Marker::none;
    panning = false;
    // Runs once per press on a marker, even if the pointer didn't move, and not after a pan. The
    // drag state is cleared first, so the callback finds the gesture finished.
    if (moved && onEdited) onEdited();
}
// ---- overview frame ----

GUI_OverviewFrame::GUI_OverviewFrame(OrvelEditor& e, SampleEditorEngine& model, GUI_BufferRenderer& mainView,
                                     GUI_BufferRenderer& overviewView)
    : editor(e), engine(model), main(mainView), overview(overviewView)
{
    setName("frame");
    const auto repaintFrame = [this] { repaint(); };
    auto& memory = editor.directMemory;
    // The frame repaints for the values that decide its duplicate-root warnings: the variation
    // count, the zone counts, and every zone's root and enabled flag.
    memory.addCallback(repaintFrame, this, &engine.getProps().variationCount, 0x20000, false);
    for (int v = 0; v < UserSampleRecords::kMaxVariations; ++v)
    {
        memory.addCallback(repaintFrame, this, &engine.getVariation(v).prop.zoneCount, 0x40000, false);
        // All zone slots are registered, not just those in use, so zones can be added or removed
        // later without registering again.
        for (int z = 0; z < UserSampleRecords::kMaxZones; ++z)
        {
            memory.addCallback(repaintFrame, this, &engine.getZone(v, z).rootKey, 0x50000, false);
            memory.addCallback(repaintFrame, this, &engine.getZone(v, z).enabled, 0x60000, false);
        }
    }
}

GUI_OverviewFrame::~GUI_OverviewFrame()
{
    // The callbacks capture this and must not outlive it; one call with the owner covers the many
    // added above.
    editor.directMemory.removeOwner(this);
}

// getFrameRectangle() and frameAt() both measure from this area, so converting a frame to x and
// back gives the same place.
juce::Rectangle<float> GUI_OverviewFrame::inner() const
{
    return getLocalBounds().toFloat().reduced(2.0f).withWidth(juce::jmax(0.0f, float(getWidth()) - 4.0f));
}

juce::Rectangle<float> GUI_OverviewFrame::getFrameRectangle() const
{
    const auto area = inner();
    const auto total = double(main.getTotalLength());
    // An empty rectangle without audio, which also avoids dividing by a length of 0.
    if (total <= 0.0) return {};
    const auto view = main.getRange();
    // The visible range as a share of the whole: 20000 to 40000 of 100000 frames in an area 500
    // wide runs from 100 to 200, counted from the area's left edge.
    const float x1 = float(area.getWidth() * double(view.getStart()) / total);
    const float x2 = float(area.getWidth() * double(view.getEnd()) / total);
    return {area.getX() + x1, area.getY(), x2 - x1, area.getHeight()};
}

// The inverse of getFrameRectangle(). The result isn't limited, so a pointer dragged past the
// strip gives frames below 0 or beyond the end.
double GUI_OverviewFrame::frameAt(float x) const
{
    const auto area = inner();
    return area.getWidth() > 0.0f ? double(main.getTotalLength()) * double(x - area.getX()) / double(area.getWidth()) : 0.0;
}

// Answers 1 for the left edge, 3 for the right edge, 2 for the middle and 0 for anywhere else;
// mouseDown() keeps the answer as the drag mode.
int GUI_OverviewFrame::gripAt(float x, float y) const
{
    const auto r = getFrameRectangle();
    if (r.isEmpty() && r.getWidth() <= 0.0f) return 0;
    if (y < r.getY() || y > r.getBottom()) return 0;
    // Inside the frame an edge takes up to 20 pixels but at most a quarter of the width, so the
    // middle keeps at least half: a frame 40 wide has edges of 10 and a middle of 20. Outside,
    // each edge reaches 20 pixels further.
    const float e = juce::jmin(r.getWidth() / 4.0f, 20.0f);
    if (x >= juce::jmax(0.0f, r.getX() - 20.0f) && x <= r.getX() + e) return 1;
    if (x >= r.getRight() - e && x <= juce::jmin(r.getRight() + 20.0f, float(getWidth()))) return 3;
    if (x > r.getX() + e && x < r.getRight() - e) return 2;
    return 0;
}

void GUI_OverviewFrame::paint(juce::Graphics& g)
{
    const auto r = getFrameRectangle();
    if (main.getTotalLength() <= 0) return;
    const auto area = inner();
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillRect(area.withRight(r.getX()));
    g.fillRect(area.withLeft(r.getRight()));

    // Zones of the shown file whose root another enabled zone shares.
    const auto& props = engine.getProps();
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    const int count = engine.getVariation(v).prop.zoneCount;
    std::map<int, int> roots;
    // Counts the enabled zones of the whole variation, whatever their file. Only those of the
    // current file are marked below, so a marked zone's partner may belong to another file.
    for (int z = 0; z < count; ++z)
        if (engine.getZone(v, z).enabled != 0) ++roots[engine.getZone(v, z).rootKey];
    const auto currentFile = props.currentZone < count ? engine.getZone(v, props.currentZone).getSourceName() : juce::String();
    for (int z = 0; z < count; ++z)
    {
        const auto& zone = engine.getZone(v, z);
        if (zone.enabled == 0 || roots[zone.rootKey] < 2 || zone.getSourceName() != currentFile) continue;
        // The warning sits over the middle of the zone: one from 20000 to 40000 is marked at frame
        // 30000.
        const float c = area.getX() + overview.frameToX(0.5 * (double(zone.start) + double(zone.end)));
        if (c <= 0.0f || c >= float(getWidth())) continue;
        const float mid = float(getHeight()) / 2.0f;
        g.setColour(juce::Colours::white.withAlpha(0.8f));
        g.fillPath(getIconImage("solid_triangle.svg", 0, {c - 8.0f, mid - 8.0f, 16.0f, 16.0f}, 0.0f));
        g.setColour(juce::Colour(0xffff0000).withAlpha(0.6f));
        g.fillPath(getIconImage("solid_triangle-exclamation.svg", 0, {c - 9.0f, mid - 9.0f, 18.0f, 18.0f}, 0.0f));
    }
    g.setColour(Tarq::findSkinColour(*this, "text", juce::Colours::white));
    g.drawRoundedRectangle(r, 2.0f, 1.0f);
}

void GUI_OverviewFrame::mouseDown(const juce::MouseEvent& e)
{
    // The grabbed frame and the range at the press are what mouseDrag() measures from.
    anchor = frameAt(e.position.x);
    pressStart = double(main.getRange().getStart());
    pressEnd = double(main.getRange().getEnd());
    mode = gripAt(e.position.x, e.position.y);
    if (mode == 0)
    {
        // A press beside the frame centres the view there first.
        mode = 2;
        const double half = (pressEnd - pressStart) / 2.0;
        main.setView(anchor - half, anchor + half);
        // Read back instead of assumed, so that the drag goes on from the range the main view
        // really took.
        pressStart = double(main.getRange().getStart());
        pressEnd = double(main.getRange().getEnd());
    }
    // The pointer is still at the anchor, so the distance is 0; this just runs the drag path once
    // and repaints.
    mouseDrag(e);
}

void GUI_OverviewFrame::mouseDrag(const juce::MouseEvent& e)
{
    // Measured from the press and added to the range of that time, so steps don't add up and
    // dragging back restores the view. The modes move the start, both ends or the end.
    const double d = frameAt(e.position.x) - anchor;
    if (mode == 1) main.setView(pressStart + d, pressEnd);
    else if (mode == 2) main.setView(pressStart + d, pressEnd + d);
    else if (mode == 3) main.setView(pressStart, pressEnd + d);
    repaint();
}

void GUI_OverviewFrame::mouseUp(const juce::MouseEvent&)
{
    mode = 0;
}

void GUI_OverviewFrame::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Outside the frame the pointer stands for audio the main view doesn't show, so there would be
    // no visible point to zoom around.
    if (!getFrameRectangle().contains(e.position)) return;
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : (e.mods.isShiftDown() ? wheel.deltaX : 0.0f);
    // The frame under the mouse stays where it is: the main view's x for that frame.
    main.zoomAround(main.frameToX(frameAt(e.position.x)), delta);
    repaint();
}

juce::MouseCursor GUI_OverviewFrame::getMouseCursor()
{
    // During a drag the mode set at the press decides, so the cursor stays the same when the
    // pointer runs ahead of the edge it holds.
    const int m = mode != 0 ? mode : gripAt(getMouseXYRelative().toFloat().x, getMouseXYRelative().toFloat().y);
    if (m == 1 || m == 3) return juce::MouseCursor::LeftRightResizeCursor;
    if (m == 2) return juce::MouseCursor::DraggingHandCursor;
    return juce::MouseCursor::NormalCursor;
}
} // namespace Tarq
