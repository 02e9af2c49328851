/*
 * Shows a zone's start point and the join of its loop close up, and moves those points when the
 * waveform is dragged. Changes to the watched fields queue an update, in which each view copies
 * gain-scaled samples into the buffers of its panes for GUI_BufferRenderer to draw. mouseDown
 * keeps a copy of the zone; mouseDrag works out the new edge from that copy, writes it to the live
 * zone and reports the field. Wheel changes to length and gain are reported in the same way.
 */
#include "gui/pages/usersamples/GUI_CloseUpRenderers.h"

#include "content/samples/SampleEditorEngine.h"
#include "gui/editor/OrvelEditor.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
// The shortest distance a drag leaves between loop start and end, or between start and end when
// the loop is off.
constexpr int kMinLoopFrames = 1024;

PROP_PRESET& propsOf(SampleEditorEngine& engine) { return engine.getProps(); }
} // namespace

// Length and gain come in by reference from the subclass, which picks its own two slots of
// editorState100, so each view keeps its own zoom and gain.
GUI_CloseUpView::GUI_CloseUpView(OrvelEditor& e, SampleEditorEngine& model, const juce::String& name, int count,
                                 f32& length, f32& gain)
    : SkinnedComponent(name, {0x200000F, 0x2000004}, 0), editor(e), engine(model), viewLength(length), viewGain(gain),
      paneCount(count)
{
    setName(name);
    UserSampleRecords::setEmptyZone(pressedZone);
    for (int i = 0; i < paneCount; ++i)
    {
        auto& r = panes[size_t(i)].renderer;
        r.setOpaque(false);
        // Panes lie on top of each other in both views, so an opaque or filled one would hide the
        // channel beneath it.
        r.backgroundColour = juce::Colours::transparentBlack;
        r.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(r);
    }
    auto& props = propsOf(engine);
    auto& memory = editor.directMemory;
    // Changes only queue an async update, so several in a row lead to one refill of the panes.
    const auto later = [this] { triggerAsyncUpdate(); };
    memory.addCallback(later, this, &props.currentZone, TolvenDirectMemory::typeInt16, false);
    memory.addCallback(later, this, &props.selectedSource, TolvenDirectMemory::typeInt16, false);
    memory.addCallback(later, this, &props.currentVariation, TolvenDirectMemory::typeInt8, false);
    memory.addCallback(later, this, &viewLength, TolvenDirectMemory::typeFloat, false);
    memory.addCallback(later, this, &viewGain, TolvenDirectMemory::typeFloat, false);
    // One registration spans the records of all variations, so an edit to a zone inside them also
    // refreshes the view.
    memory.addCallbackObject(later, this, &engine.getVariation(0),
                             i32(sizeof(UserSampleRecords::Variation) * UserSampleRecords::kMaxVariations), false);
    // Queued instead of run here, because the subclass that fills the panes is not constructed
    // yet.
    triggerAsyncUpdate();
}

GUI_CloseUpView::~GUI_CloseUpView()
{
    cancelPendingUpdate();
    // The registered callbacks capture this, so they must be gone before the object is.
    editor.directMemory.removeOwner(this);
    for (auto& p : panes)
        p.renderer.setBuffer(nullptr);
}

// The variation number wraps at kMaxVariations, while a zone number at or past the zone count
// gives null. Callers have to check for null.
SAMPLE_PRESET* GUI_CloseUpView::currentZone()
{
    auto& props = propsOf(engine);
    const int v = props.currentVariation % UserSampleRecords::kMaxVariations;
    if (props.currentZone >= engine.getVariation(v).prop.zoneCount) return nullptr;
    return &engine.getZone(v, props.currentZone % UserSampleRecords::kMaxZones);
}

// A zone comes back only together with a non-null source. On an early return *source is left
// untouched, so callers start it at nullptr.
SAMPLE_PRESET* GUI_CloseUpView::shownZone(const juce::AudioBuffer<float>** source)
{
    if (propsOf(engine).selectedSource != -1) return nullptr;
    auto* zone = currentZone();
    if (zone == nullptr) return nullptr;
    *source = engine.getSourceBuffer(zone->getSourceName());
    return *source != nullptr ? zone : nullptr;
}

// Copies n frames of one channel, times the gain, into the pane's own buffer. Positions outside
// the source stay silent, so from may be negative: with from = -400 the first 400 frames are zero.
// The pane holds a snapshot and needs another fill after the source or zone changes.
void GUI_CloseUpView::fill(int pane, const juce::AudioBuffer<float>& source, int channel, i64 from, int n)
{
    auto& p = panes[size_t(pane)];
    n = std::max(1, n);
    p.audio.setSize(1, n, false, false, true);
    p.audio.clear();
    if (!source.hasBeenCleared() && channel < source.getNumChannels())
        for (int i = 0; i < n; ++i)
            if (const i64 at = from + i; at >= 0 && at < source.getNumSamples())
                p.audio.setSample(0, i, source.getSample(channel, int(at)) * viewGain);
    p.renderer.setBuffer(&p.audio);
    p.renderer.setRange(0, n);
    // With the same n the renderer's range does not change and setRange skips its repaint,
    // although the samples are new.
    p.renderer.repaint();
}

void GUI_CloseUpView::clearPane(int pane)
{
    auto& p = panes[size_t(pane)];
    p.renderer.setBuffer(nullptr);
    p.renderer.repaint();
}

// The result counts from the pane's first frame, not the source's. Drags use only the difference
// between two results, so the pane's offset cancels out.
double GUI_CloseUpView::pointerFrame(const juce::MouseEvent& e, int pane) const
{
    // Not clamped to the pane: a press in one half is measured with the other half's scale.
    const auto& r = panes[size_t(pane)].renderer;
    const float x = e.position.x - float(r.getX());
    const auto range = r.getRange();
    return r.getWidth() > 0 ? double(x) * double(range.getLength()) / double(r.getWidth()) + double(range.getStart())
                            : 0.0;
}

void GUI_CloseUpView::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    float delta = wheel.deltaY;
    // Some systems turn a wheel step with shift held into a horizontal one.
    if (e.mods.isShiftDown() && delta == 0.0f && wheel.deltaX != 0.0f) delta = wheel.deltaX;
    if (delta == 0.0f) return;
    if (e.mods.isCommandDown())
    {
        // Flips the sign so that a positive step raises the gain: 0.5 gives a factor of 1.35 here,
        // but 0.65 for the length below.
        if (!wheel.isReversed) delta = -delta;
        const float k = juce::jlimit(0.2f, 1.9f, 1.0f - 0.7f * delta);
        viewGain = juce::jlimit(1.0f, 50.0f, viewGain * k);
        editor.directMemory.fieldChanged(&viewGain);
    }
    else
    {
        const float k = juce::jlimit(0.2f, 1.9f, 1.0f - 0.7f * delta);
        viewLength = juce::jlimit(10.0f, 1000.0f, viewLength * k);
        editor.directMemory.fieldChanged(&viewLength);
    }
}

juce::MouseCursor GUI_CloseUpView::getMouseCursor()
{
    return pressed ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor;
}

void GUI_CloseUpView::skinChanged()
{
    // Translucent, so both channels stay visible where their panes overlap.
    const auto colour = findSkinColour(1).withAlpha(0.7f);
    for (int i = 0; i < paneCount; ++i)
        panes[size_t(i)].renderer.waveColour = colour;
    repaint();
}

// ---- the start view ----

GUI_InRenderer::GUI_InRenderer(OrvelEditor& e, SampleEditorEngine& model)
    : GUI_CloseUpView(e, model, "in", 2, model.getProps().editorState100[0], model.getProps().editorState100[1])
{
}

// Both channels start at zone->start and are laid over each other. A source that does not have
// exactly two channels shows its first one only.
void GUI_InRenderer::update()
{
    const juce::AudioBuffer<float>* source = nullptr;
    const auto* zone = shownZone(&source);
    if (zone == nullptr)
    {
        clearPane(0);
        clearPane(1);
        return;
    }
    const int n = int(viewLength);
    fill(0, *source, 0, zone->start, n);
    if (source->getNumChannels() == 2)
        fill(1, *source, 1, zone->start, n);
    else
        clearPane(1);
}

void GUI_InRenderer::mouseDown(const juce::MouseEvent& e)
{
    const auto* zone = currentZone();
    pressed = zone != nullptr;
    if (!pressed) return;
    pressPosition = pointerFrame(e, 0);
    // Drags are measured from this copy, so rounding does not add up over many events and a drag
    // past a limit can come back.
    pressedZone = *zone;
}

void GUI_InRenderer::mouseDrag(const juce::MouseEvent& e)
{
    auto* zone = currentZone();
    if (!pressed || zone == nullptr || engine.getSourceBuffer(zone->getSourceName()) == nullptr) return;
    // The waveform is held under the pointer: dragging right shows earlier samples.
    const double d = pressPosition - pointerFrame(e, 0);
    // With 1000 frames over 500 pixels, dragging 50 pixels to the right gives d = -100, and a
    // start of 5000 becomes 4900.
    const i64 v = i64(double(pressedZone.start) + d);
    const i32 limit = zone->loopOn != 0 ? zone->loopStart : zone->end - kMinLoopFrames;
    // The outer max covers a zone shorter than kMinLoopFrames, whose limit is negative.
    zone->start = v < 0 ? 0 : std::max<i32>(0, i32(std::min<i64>(v, limit)));
    editor.directMemory.fieldChanged(&zone->start);
}

void GUI_InRenderer::paint(juce::Graphics& g)
{
    g.fillAll(findSkinColour(0));
}

// Drawn after the panes in the colour paint() fills with, so going from transparent to solid looks
// like a fade. A view narrower than 50 pixels fades over its whole width.
void GUI_InRenderer::paintOverChildren(juce::Graphics& g)
{
    // The waveform fades out at the right edge.
    const float w = float(getWidth()), fade = std::min(50.0f, w);
    const auto c = findSkinColour(0);
    g.setGradientFill(juce::ColourGradient(c.withAlpha(0.0f), w - fade, 0.0f, c, w, 0.0f, false));
    g.fillRect(juce::Rectangle<float>(w - fade, 0.0f, fade, float(getHeight())));
}

void GUI_InRenderer::resized()
{
    for (int i = 0; i < 2; ++i)
        getPane(i).setBounds(getLocalBounds());
}

// ---- the loop view ----

GUI_LoopRenderer::GUI_LoopRenderer(OrvelEditor& e, SampleEditorEngine& model)
    : GUI_CloseUpView(e, model, "loops", 4, model.getProps().editorState100[2], model.getProps().editorState100[3])
{
}

// The left panes end at the zone's end and the right ones begin at the loop start, so the middle
// of the view is the loop's join. With end 5000, loop start 1000 and 400 frames, the left half
// shows 4600..4999 and the right 1000..1399.
void GUI_LoopRenderer::update()
{
    const juce::AudioBuffer<float>* source = nullptr;
    const auto* zone = shownZone(&source);
    if (zone == nullptr || zone->loopOn == 0)
    {
        for (int i = 0; i < 4; ++i)
            clearPane(i);
        repaint();
        return;
    }
    const int n = int(viewLength);
    const bool stereo = source->getNumChannels() == 2;
    fill(right1, *source, 0, zone->loopStart, n);
    fill(left1, *source, 0, i64(zone->end) - n, n);
    if (stereo)
    {
        fill(right2, *source, 1, zone->loopStart, n);
        fill(left2, *source, 1, i64(zone->end) - n, n);
    }
    else
    {
        clearPane(right2);
        clearPane(left2);
    }
    // The centre line from paintOverChildren depends on loopOn, so the view itself has to repaint
    // as well as its panes.
    repaint();
}

void GUI_LoopRenderer::mouseDown(const juce::MouseEvent& e)
{
    const auto* zone = currentZone();
    pressed = zone != nullptr && zone->loopOn != 0;
    if (!pressed) return;
    // The left half shows the end of the loop and the right half its start, so the side pressed
    // decides which edge the drag moves.
    pressedLeft = e.x < getWidth() / 2;
    pressPosition = pointerFrame(e, pressedLeft ? right1 : left1);
    pressedZone = *zone;
}

void GUI_LoopRenderer::mouseDrag(const juce::MouseEvent& e)
{
    auto* zone = currentZone();
    if (!pressed || zone == nullptr) return;
    const auto* source = engine.getSourceBuffer(zone->getSourceName());
    if (source == nullptr) return;
    const double d = pressPosition - pointerFrame(e, pressedLeft ? right1 : left1);
    const auto& p = pressedZone;
    void* moved = nullptr;
    if (pressedLeft)
    {
        const i64 v = i64(double(p.end) + d);
        // The end stays at least kMinLoopFrames after the loop start and within the source: with a
        // loop start of 1000 it stops at 2024.
        zone->end = v < p.loopStart + kMinLoopFrames ? p.loopStart + kMinLoopFrames
                                                      : i32(std::min<i64>(v, source->getNumSamples()));
        moved = &zone->end;
    }
    else
    {
        const i64 v = i64(double(p.loopStart) + d);
        // The loop start stays between the zone's start and kMinLoopFrames before the end.
        zone->loopStart = v < p.start ? p.start : i32(std::min<i64>(v, p.end - kMinLoopFrames));
        moved = &zone->loopStart;
    }
    // Runs after the edge has moved, since the maximum is asked for the changed zone. Taking the
    // smaller of it and the length at the press lets a shortened crossfade grow back during the
    // same drag, but not beyond where it began.
    zone->crossfadeLength = std::min(engine.getMaxLoopCrossfade(*zone), p.crossfadeLength);
    editor.directMemory.fieldChanged(moved);
}

void GUI_LoopRenderer::paint(juce::Graphics& g)
{
    g.fillAll(findSkinColour(1).withMultipliedAlpha(0.05f));
}

void GUI_LoopRenderer::paintOverChildren(juce::Graphics& g)
{
    const auto* zone = currentZone();
    if (zone == nullptr || zone->loopOn == 0 || zone->getSourceName().isEmpty()) return;
    g.setColour(juce::Colours::white.withAlpha(0.2f));
    g.fillRect(juce::Rectangle<float>(float(getWidth()) * 0.5f - 0.5f, 0.0f, 1.0f, float(getHeight())));
}

void GUI_LoopRenderer::resized()
{
    const int w = getWidth(), h = getHeight(), half = w / 2;
    for (auto pane : {left1, left2})
        getPane(pane).setBounds(0, 0, half, h);
    // The right half takes the odd pixel: a width of 401 splits into 200 and 201 with no gap.
    for (auto pane : {right1, right2})
        getPane(pane).setBounds(half, 0, w - half, h);
}
} // namespace Tarq
