/*
 * Draws an FM slot's waveform and lets the harmonics of one operator be drawn by hand. Edits to
 * the watched preset fields reach GUI_FMWaveform through direct-memory callbacks that end in
 * drop(), which marks the cached curve stale; the next paint() or getter renders it again with a
 * private generator and buildWaveformCurve(). updateDisplay() brings in the sounding voice by
 * storing its pitch, drive and operator elements for the next render. GUI_FMHarmonics edits the
 * same preset block, so a drawn bar also notifies the waveform views watching it. Callbacks are
 * tied to field addresses and have to be removed before the slot changes or the view goes.
 */
#include "gui/pages/oscillator/GUI_FMViews.h"

#include "dsp/generators/FMGenerator.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/PublishedOscillatorVoice.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/EditorLayerHost.h"
#include "gui/skin/SkinColourIds.h"

#include <algorithm>
#include <cmath>

using Dm = Tarq::TolvenDirectMemory;

namespace
{
constexpr int kKept = 2048, kLead = 1024, kBlock = 64;
} // namespace

// The fraction of a sample left over from one step is carried into the next, so the points stay
// spread over the whole buffer without drift. The step must be above zero, because the loop
// advances by it. Empty input or an area without width gives a flat line at centre height.
juce::Path buildWaveformCurve(const std::vector<float>& s, juce::Rectangle<float> area, float step)
{
    juce::Path p;
    const float mid = area.getCentreY(), half = area.getHeight() / 2.0f;
    // Both ends sit 2 pixels outside the area at centre height, so closing the path later adds a
    // line along the centre.
    p.startNewSubPath(area.getX() - 2.0f, mid);
    if (area.getWidth() > 0.0f && !s.empty())
    {
        const double perStep = double(s.size()) * step / area.getWidth();
        double carry = 0.0;
        size_t next = 0;
        for (float x = 0.0f; x < area.getWidth(); x += step)
        {
            // With 2048 samples on 200 pixels and step 1, perStep is 10.24: four steps take 10
            // samples while the carry grows to 0.96, the fifth takes 11 and keeps 0.20.
            const double want = carry + perStep;
            const auto count = size_t(want);
            carry = want - double(count);
            double sum = 0.0;
            size_t taken = 0;
            for (; taken < count && next < s.size(); ++taken)
                sum += s[next++];
            // A step that received no sample is drawn on the centre line, which also avoids a
            // division by zero.
            const float average = taken > 0 ? float(sum / double(taken)) : 0.0f;
            p.lineTo(area.getX() + x, mid - average * half);
        }
    }
    p.lineTo(area.getRight() + 2.0f, mid);
    return p;
}

// ---- waveform ----

GUI_FMWaveform::GUI_FMWaveform(OrvelEditor& e, int slot) : editor(e), osc(slot)
{
    setInterceptsMouseClicks(false, false);
    watchFields();
}

GUI_FMWaveform::~GUI_FMWaveform()
{
    unwatchFields();
}

void GUI_FMWaveform::watchFields()
{
    // The callbacks are registered on the addresses of the current slot's fields, with this view
    // as the owner they are removed by.
    auto& r = editor.engine->preset.osc[osc];
    for (void* field : {static_cast<void*>(&r.drive), static_cast<void*>(&r.asymmetry), static_cast<void*>(&r.fold)})
        editor.directMemory.addCallback([this] { drop(); }, this, field, Dm::typeInt8, false);
    auto& fm = editor.engine->preset.fm[osc];
    editor.directMemory.addCallbackObject([this] { drop(); }, this, &fm, int(sizeof(fm)), false);
}

void GUI_FMWaveform::unwatchFields()
{
    // The addresses are worked out from osc again, so this has to run while osc still names the
    // slot that was watched.
    auto& r = editor.engine->preset.osc[osc];
    for (void* field : {static_cast<void*>(&r.drive), static_cast<void*>(&r.asymmetry), static_cast<void*>(&r.fold)})
        editor.directMemory.removeCallbacks(this, field);
    editor.directMemory.removeCallbackObject(this, &editor.engine->preset.fm[osc]);
}

void GUI_FMWaveform::setOscIndex(int slot)
{
    if (slot == osc) return;
    // The old slot is unwatched before osc changes; the other way round, its callbacks would stay
    // registered and the new slot's would be looked for in vain.
    unwatchFields();
    osc = slot;
    watchFields();
    drop();
}

void GUI_FMWaveform::setOperator(int op)
{
    // Used as an index into the four operators without a check, so it must be 0 to 3. No call here
    // returns the view to the whole voice.
    operatorIndex = op;
    singleOperator = true;
    drop();
}

void GUI_FMWaveform::setText(const juce::String& text)
{
    if (text == boundText) return;
    boundText = text;
    drop();
}

void GUI_FMWaveform::updateDisplay()
{
    auto& engine = *editor.engine;
    if (!isShowing() || editor.orvelProcessor.getPresetIO().isBusy()) return;
    // The slot's generator is created and freed on this thread, under the engine lock.
    if (engine.oscillators[osc].fm == nullptr) return;
    // -1 stands for "no voice". When the voice ends, these values differ from the stored ones and
    // the curve is drawn once more from the preset.
    float drive = -1.0f, note = -1.0f;
    std::array<float, 36> elements{};
    // What the slot's generator took for the voice at the last control tick, as the engine published it.
    Tarq::PublishedOscillatorVoice::Values live;
    if (const int voice = EditorLayerHost::newestVoice(editor, layer);
        voice >= 0 && engine.readOscillatorVoice(osc, voice, live))
    {
        // Noise has no period to hold still: it is drawn afresh every tick.
        const auto& name = engine.preset.oscNames[osc].name;
        if (Tarq::EditorText::readField(name, sizeof(name)).contains("NOISE_"))
        {
            drop();
            return;
        }
        drive = live.drive;
        note = live.note;
        // Written as a negation so that a NaN note is turned away along with a negative one; the
        // last curve then stays.
        if (!(note >= 0.0f)) return;
        elements = live.fmElements;
    }
    // The voice's operator modulation is taken whenever the curve is drawn next; only its pitch and the drive
    // draw it again.
    liveElements = elements;
    if (std::abs(drive - liveDrive) < 0.0001f && std::abs(note - liveNote) < 0.0001f) return;
    liveDrive = drive;
    liveNote = note;
    drop();
}

float GUI_FMWaveform::renderNote() const
{
    // Note 36 gives 24, note 60 gives 28.8 and note 96 gives 36, so five semitones played move the
    // drawing by one.
    return liveNote == -1.0f ? 30.0f : 16.8f + 0.2f * std::clamp(liveNote, 36.0f, 96.0f);
}

void GUI_FMWaveform::drop()
{
    // Rendering waits for the next paint or getter, so several edits in a row cost a single
    // render.
    stale = true;
    repaint();
}

void GUI_FMWaveform::resized()
{
    drop();
}

void GUI_FMWaveform::render()
{
    stale = false;
    curve.clear();
    samples.clear();
    const auto& r = editor.engine->preset.osc[osc];
    // The samples and the curve were cleared above, so a slot of another kind shows just the
    // background.
    if (r.type != kOscFM) return;

    Tarq::FMGenerator generator;
    generator.init();
    generator.setSampleRate(44100.0f);
    std::vector<float> scratch(size_t(16 * kBlock + 64), 0.0f);
    generator.setBuffers(scratch.data(), kBlock);
    // A lone operator plays as a plain carrier: its wave, phase and harmonics on operator A's level and ratio.
    Tarq::FMPreset settings = editor.engine->preset.fm[osc];
    if (singleOperator)
    {
        // This refers to the preset and not to the local copy, so switching operators off in the
        // copy leaves the source intact, and the preset itself is not changed.
        const auto& source = editor.engine->preset.fm[osc].op[operatorIndex];
        settings.Algorithm = 0;
        for (int k = 1; k < 4; ++k)
            settings.op[k].Enabled = 0;
        auto& a = settings.op[0];
        a.Enabled = 1;
        // No attack time and full peak and sustain hold the level steady across the rendered
        // stretch, whatever the operator's own envelope is.
        a.Attack = 0;
        a.Decay = a.Release = a.Peak = a.Sustain = 127;
        a.End = 0;
        a.Waveform = source.Waveform;
        a.Phase = source.Phase;
        std::copy(std::begin(source.userHarmonicCodes), std::end(source.userHarmonicCodes), a.userHarmonicCodes);
        std::copy(std::begin(source.userHarmonicMagnitudes), std::end(source.userHarmonicMagnitudes),
                  a.userHarmonicMagnitudes);
        std::copy(std::begin(source.userHarmonics), std::end(source.userHarmonics), a.userHarmonics);
    }
    generator.setPreset(settings);
    // The live drive is passed on as published, while the stored one is scaled from 0..127 to
    // 0..1: 64 becomes about 0.504.
    generator.setParameter(2, liveDrive != -1.0f ? liveDrive : float(r.drive) / 127.0f);
    generator.setParameter(3, float(r.asymmetry) / 127.0f);
    generator.setParameter(4, float(r.fold) / 127.0f);
    generator.setParameter(5, float(r.amDepth) / 127.0f);
    generator.setParameter(6, float(r.amRate) / 2400.0f);
    const float note = renderNote();
    generator.noteOn(0);
    // The followed voice's operator modulation (level, feedback, ratio, offset, envelope and phase of each),
    // after the note-on that clears a voice's.
    generator.setVoiceParameters(0, 9, int(liveElements.size()), liveElements.data());
    generator.setNote(0, note);

    // The lead-in ends where a period starts, so the kept stretch begins on the same phase every time.
    const double period = 44100.0 / (220.0 * std::pow(2.0, (note - 69.0) / 12.0));
    const int lead = int(period * (1.0 - std::fmod(kLead / period, 1.0)));
    std::vector<float> left(static_cast<size_t>(kBlock)), right(static_cast<size_t>(kBlock));
    const auto run = [&](int count, bool keep)
    {
        for (int done = 0; done < count;)
        {
            const int n = std::min(kBlock, count - done);
            // Both buffers are zeroed before each block, so nothing of the block before can remain
            // in them. The kept 2048 samples take 32 blocks of 64, and the left channel alone is
            // collected.
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            float* out[2] = {left.data(), right.data()};
            generator.process(out, n, 0);
            if (keep) samples.insert(samples.end(), left.begin(), left.begin() + n);
            done += n;
        }
    };
    run(lead, false);
    run(kKept, true);
    // A single NaN or infinity would spoil the average of its step and put an invalid point into
    // the path.
    for (auto& v : samples)
        if (!std::isfinite(v)) v = 0.0f;
    curve = buildWaveformCurve(samples, getLocalBounds().toFloat(), 1.0f);
}

const std::vector<float>& GUI_FMWaveform::getSamples()
{
    // The returned reference stays valid, but the next render replaces its contents.
    if (stale) render();
    return samples;
}

const juce::Path& GUI_FMWaveform::getCurve()
{
    if (stale) render();
    return curve;
}

void GUI_FMWaveform::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(Tarq::findSkinColour(*this, "display", juce::Colours::black));
    g.fillRoundedRectangle(bounds, 3.0f);
    // getCurve() renders if needed, so the curve member can be used directly from here on.
    if (getCurve().isEmpty()) return;
    const auto colour = juce::Colour(waveColour);
    // The fill is strongest 10 pixels inside the top and bottom edges and fades to nothing
    // halfway: in a view 100 high, half opaque at 10 and 90, clear at 50.
    juce::ColourGradient fill(colour.withAlpha(0.5f), 0.0f, bounds.getY() + 10.0f, colour.withAlpha(0.5f), 0.0f,
                              bounds.getY() + std::max(bounds.getHeight() - 20.0f, 0.0f) + 10.0f, false);
    fill.addColour(0.5, colour.withAlpha(0.0f));
    g.setColour(colour);
    g.strokePath(curve, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Closing a copy keeps the centre line out of the cached curve, which the next paint strokes
    // again.
    auto closed = curve;
    closed.closeSubPath();
    g.setGradientFill(fill);
    g.fillPath(closed);
}

// ---- harmonics ----

GUI_FMHarmonics::GUI_FMHarmonics(OrvelEditor& e, int slot, int o) : editor(e), osc(slot), op(o)
{
    editor.directMemory.addCallbackObject([this] { reload(); }, this, &block(), int(sizeof(block())), false);
    reload();
}

GUI_FMHarmonics::~GUI_FMHarmonics()
{
    editor.directMemory.removeCallbackObject(this, &block());
}

Tarq::FMOperatorPreset& GUI_FMHarmonics::block()
{
    return editor.engine->preset.fm[osc].op[op];
}

void GUI_FMHarmonics::reload()
{
    repaint();
    // While the user draws, the bars show the drawing rather than its normalised form.
    if (drawing || isMouseButtonDown(true)) return;
    const auto& b = block();
    // Wave 7 is the user wave, whose amplitudes are in the preset. The other waves are read from
    // the slot's generator; while there is none, the bars keep their previous values.
    if (b.Waveform == 7)
        std::copy(std::begin(b.userHarmonics), std::end(b.userHarmonics), values.begin());
    else if (const auto* fm = editor.engine->oscillators[size_t(osc)].fm.get())
    {
        const int wave = std::clamp<int>(b.Waveform, 0, Tarq::FMGenerator::kNumWaveforms - 1);
        std::copy(std::begin(fm->amplitudes[wave]), std::end(fm->amplitudes[wave]), values.begin());
    }
}

juce::Rectangle<float> GUI_FMHarmonics::getInnerArea() const
{
    return {2.0f, 2.0f, std::max(float(getWidth()) - 4.0f, 0.0f), std::max(float(getHeight()) - 4.0f, 0.0f)};
}

juce::Range<float> GUI_FMHarmonics::getBarSpan(int harmonic) const
{
    const auto inner = getInnerArea();
    float x = inner.getX(), remaining = inner.getWidth();
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen bars and fifteen gaps of 2 fill the width exactly: 320 inside gives bars of
        // 18.125, and 16 * 18.125 + 30 = 320. An inside width of 30 or less leaves bars without
        // width.
        const float width = std::max(0.0f, std::min(remaining, inner.getWidth() / 16.0f - 1.875f));
        if (i == harmonic) return {x, x + width};
        const float gap = std::max(0.0f, std::min(remaining - width, 2.0f));
        x += width + gap;
        remaining -= width + gap;
    }
    return {};
}

void GUI_FMHarmonics::paint(juce::Graphics& g)
{
    g.setColour(Tarq::findSkinColour(*this, "display", juce::Colours::black));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    g.setColour(Tarq::findSkinColour(*this, "textMuted", juce::Colours::grey));
    const auto inner = getInnerArea();
    const float centre = inner.getCentreY();
    for (int i = 0; i < 16; ++i)
    {
        const auto span = getBarSpan(i);
        const float v = values[size_t(i)];
        // The root lifts small amplitudes: 0.25 reaches half of the way from the centre to the
        // edge. mouseDrag() applies the inverse.
        const float height = (v < 0.0f ? -1.0f : 1.0f) * std::sqrt(std::abs(v)) * inner.getHeight() / 2.0f;
        // A bar shorter than 2 pixels becomes a flat mark across the centre, so a harmonic at zero
        // can still be seen.
        if (std::abs(height) < 2.0f)
            g.fillRect(span.getStart(), centre - 1.0f, span.getLength(), 2.0f);
        else if (height > 0.0f)
            g.fillRect(span.getStart(), centre - height, span.getLength(), height);
        else
            g.fillRect(span.getStart(), centre, span.getLength(), -height);
    }
}

void GUI_FMHarmonics::mouseDrag(const juce::MouseEvent& e)
{
    int bar = -1;
    for (int i = 0; i < 16 && bar < 0; ++i)
        if (const auto span = getBarSpan(i); e.position.x >= span.getStart() && e.position.x <= span.getEnd()) bar = i;
    // A position in a gap or beside the bars changes nothing.
    if (bar < 0) return;
    const auto inner = getInnerArea();
    float value = 0.0f;
    if (!e.mods.isShiftDown() && inner.getHeight() > 0.0f)
    {
        const float v = juce::jlimit(-1.0f, 1.0f, (inner.getCentreY() - e.position.y) / (inner.getHeight() / 2.0f));
        // The bar's height is the root of the amplitude: it follows the mouse.
        value = v * std::abs(v);
    }
    values[size_t(bar)] = value;
    repaint();

    auto& b = block();
    const juce::ScopedValueSetter<bool> own(drawing, true);
    if (b.Waveform != 7)
    {
        b.Waveform = 7;
        editor.directMemory.fieldChanged(&b.Waveform);
    }
    // All 16 bars are copied, so the first stroke on a built-in wave keeps its other harmonics as
    // the start of the user wave. Normalising works on the preset's copy; the values on screen
    // stay as drawn.
    std::copy(values.begin(), values.end(), b.userHarmonics);
    Tarq::normalizeFMHarmonics(b.userHarmonics);
    for (int h = 0; h < 16; ++h)
    {
        const float a = b.userHarmonics[h];
        // The code is the signed root scaled to 16 bits: 0.25 gives 16384 and 1.0 gives 32768,
        // which is limited to 32767. The symmetric limit lets the magnitude below fit as well.
        const double code = (a < 0.0f ? -1.0 : 1.0) * std::sqrt(std::abs(double(a))) * 32768.0;
        b.userHarmonicCodes[h] = std::int16_t(juce::jlimit(-32767.0, 32767.0, std::trunc(code)));
        b.userHarmonicMagnitudes[h] = std::int16_t(std::abs(b.userHarmonicCodes[h]));
    }
    editor.engine->updateOscillatorSetup(osc);
    // Sent after the three tables are complete and the oscillator setup has been updated, so the
    // views it wakes read finished data.
    editor.directMemory.fieldChanged(&b.userHarmonicCodes[0]);
}
