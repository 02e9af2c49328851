/*
 * Turns a filter record into a drawn curve. update compares the record with the cached settings
 * and, on a difference, runs measure, buildPath and repaint in that order, since each needs the
 * result of the one before. measure fills response, buildPath scales it to the component's size
 * and paint draws the finished path. spectrumDb serves both the bare impulse and the filter's
 * output, and uses the shared work buffer as scratch space.
 */
#include "gui/pages/layer/GUI_LayerFilterVisualizer.h"

#include "dsp/modules/LayerDSP.h"
#include "dsp/modules/LayerFilterFactory.h"
#include "foundation/platform/RealFFT.h"
#include "gui/skin/SkinColourIds.h"

#include <cmath>

namespace
{
// The rate is fixed, so the picture does not depend on the playback rate. Half of it, 22050 Hz,
// lies beyond the 20 kHz edge of the drawing.
constexpr float kRate = 44100.0f;
}

GUI_LayerFilterVisualizer::GUI_LayerFilterVisualizer(const FILTER_PRESET& r)
    : record(r), fft(std::make_unique<Tarq::RealFFT>(kSize)), window(size_t(kSize)), reference(size_t(kBins)),
      response(size_t(kBins)), work(size_t(kSize))
{
    setName("vis");
    setInterceptsMouseClicks(false, false);
    // Flat over the first half, a falling half-Hann over the second: the tail fades without touching the start.
    for (int n = 0; n < kSize; ++n)
        window[size_t(n)] = n < kBins ? 1.0f : 0.5f - 0.5f * std::cos(juce::MathConstants<float>::twoPi * float(n) / float(kSize - 1));
    std::vector<float> impulse(size_t(kSize), 0.0f);
    impulse[0] = 1.0f;
    // This needs the finished window. Because the reference passes through the same window and
    // scaling as the filter's output, both cancel in the later subtraction.
    spectrumDb(impulse, reference);
}

GUI_LayerFilterVisualizer::~GUI_LayerFilterVisualizer() = default;

float GUI_LayerFilterVisualizer::inset() const
{
    return float(getProperties().getWithDefault("inset", 5.0));
}

void GUI_LayerFilterVisualizer::spectrumDb(std::vector<float>& samples, std::vector<float>& db)
{
    for (int n = 0; n < kSize; ++n)
        work[size_t(n)] = samples[size_t(n)] * window[size_t(n)];
    fft->forward(work.data(), work.data());
    for (int k = 0; k < kBins; ++k)
    {
        // Bin k sits in slots 2k and 2k + 1, so bin 3 is read from 6 and 7. Bin 0 is purely real
        // and slot 1 is not its imaginary part.
        const float re = k == 0 ? work[0] : work[size_t(2 * k)];
        const float im = k == 0 ? 0.0f : work[size_t(2 * k + 1)];
        const float m = std::sqrt(re * re + im * im) / float(kSize);
        // A magnitude of 0 gives minus infinity here, which buildPath later draws as -60 dB.
        db[size_t(k)] = 20.0f * std::log10(m);
    }
}

bool GUI_LayerFilterVisualizer::update()
{
    const int type = record.type;
    const float cutoff = float(record.cutoff) / 127.0f, resonance = float(record.resonance) / 127.0f,
                drive = float(record.drive) / 127.0f;
    // Comparing floats exactly works because an unchanged byte divided by 127 gives the same float
    // again.
    if (type == cachedType && cutoff == cachedCutoff && resonance == cachedResonance && drive == cachedDrive) return false;
    cachedType = type;
    cachedCutoff = cutoff;
    cachedResonance = resonance;
    cachedDrive = drive;
    measure();
    buildPath();
    repaint();
    return true;
}

void GUI_LayerFilterVisualizer::measure()
{
    const auto [kind, mode] = Tarq::LayerDSP::filterType(cachedType);
    // A fresh filter for each measurement keeps the ringing of an earlier one out of the impulse
    // response.
    auto filter = Tarq::makeLayerFilter(Tarq::LayerFilterKind(kind));
    filter->setSampleRate(kRate);
    filter->allocate();
    filter->init();
    filter->setMode(mode);
    filter->noteOn(0);
    const float values[3] = {juce::jlimit(0.0f, 1.0f, cachedCutoff), juce::jlimit(0.0f, 1.0f, cachedResonance),
                             juce::jlimit(0.0f, 1.0f, cachedDrive)};
    // The vowel filter gets cutoff and resonance but no drive.
    const int count = Tarq::LayerFilterKind(kind) == Tarq::LayerFilterKind::Vowel ? 2 : 3;
    for (int k = 0; k < count; ++k)
        filter->setParameter(k, values[k]);
    filter->postReset();
    std::vector<float> left(size_t(kSize), 0.0f), right(size_t(kSize), 0.0f);
    left[0] = right[0] = 1.0f;
    float* channels[2] = {left.data(), right.data()};
    filter->tick(0);
    filter->process(channels, kSize, 0);
    filter->deallocate();
    // A filter that blows up shows as nothing rather than as a wild curve.
    for (auto& v : left)
        if (!std::isfinite(v)) v = 0.0f;
    std::vector<float> db(static_cast<size_t>(kBins));
    spectrumDb(left, db);
    // Subtracting decibels divides magnitudes: half the reference's magnitude comes out as about
    // -6 dB.
    for (int k = 0; k < kBins; ++k)
        response[size_t(k)] = db[size_t(k)] - reference[size_t(k)];
}

void GUI_LayerFilterVisualizer::buildPath()
{
    curve.clear();
    const float I = inset(), W = float(getWidth()), H = float(getHeight());
    const float w = W - 2 * I, h = H - 2 * I;
    if (w <= 0.0f || h <= 0.0f) return;
    const float lo = std::log10(20.0f), span = std::log10(20000.0f) - lo;
    // 20 Hz falls on 0 and 20 kHz on w. Bin 1, near 10.8 Hz, lands left of 0, so the line enters
    // from outside. Bin 0 is never passed, as it has no logarithm.
    const auto xOf = [&](int k) { return (std::log10(float(k) * kRate / 2.0f / float(kBins)) - lo) * w / span; };
    const auto yOf = [&](int k) {
        const float d = response[size_t(k)];
        const float c = std::isfinite(d) ? juce::jlimit(-60.0f, 60.0f, d) : -60.0f;
        // 0 dB lies at h / 2, +30 dB at 0 and -30 dB at h. The clamp at 60 dB lets steep curves
        // run out of view instead of flattening at the edge.
        return juce::jmin(5000.0f, h / 2.0f - c * h / 60.0f);
    };
    juce::Path line;
    line.startNewSubPath(I, yOf(1) + I + 1.5f);
    float last = xOf(1);
    for (int k = 2; k < kBins; ++k)
    {
        const float x = xOf(k);
        // High bins crowd together on the logarithmic axis, so points less than 3 pixels apart are
        // skipped. The last bin is kept so that the curve reaches the right end.
        if (x < last + 3.0f && k != kBins - 1) continue;
        line.lineTo(x + I, yOf(k) + I + 1.5f);
        last = x;
    }
    curve = line.createPathWithRoundedCorners(3.0f);
    // The shape is closed outside the component, where the clip in paint hides the stroke along
    // the bottom.
    curve.lineTo(W + 2.0f, H + 2.0f);
    curve.lineTo(-2.0f, H + 2.0f);
    curve.closeSubPath();
}

void GUI_LayerFilterVisualizer::resized()
{
    // The path depends on the size, so the cache is made stale to get past the early return in
    // update.
    cachedType = -1;
    update();
}

void GUI_LayerFilterVisualizer::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(findColour(Tarq::findSkinColourId("display"), true));
    g.fillRoundedRectangle(b, 3.0f);
    const int i = int(inset());
    // Limiting the inset to half the size keeps the clip from turning inside out on a tiny
    // component.
    const auto clip = getLocalBounds().reduced(juce::jmin(i, getWidth() / 2), juce::jmin(i, getHeight() / 2));
    g.reduceClipRegion(clip);
    const auto text = findColour(Tarq::findSkinColourId("text"), true);
    g.setGradientFill(juce::ColourGradient(text.withAlpha(0.37f), 0.0f, float(clip.getY()), text.withAlpha(0.0f), 0.0f,
                                           float(clip.getBottom()), false));
    g.fillPath(curve);
    g.setColour(text);
    g.strokePath(curve, juce::PathStrokeType(2.0f));
}
