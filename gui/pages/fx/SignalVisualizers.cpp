/*
 * Draws the pictures of effects that bend, widen or squash a signal. Most paints follow one path:
 * read the parameters, build a shape, read the output meter for the fill's strength and sometimes
 * the speed, draw, then let the meter fall. Two pictures get their curve by running a sine through
 * a private copy of the effect; others compute it from parameters or stored waveforms. The
 * three-band picture reads live gains instead of the meter and writes to its record when clicked.
 */
#include "gui/pages/fx/SignalVisualizers.h"

#include "dsp/effects/Fuzzer.h"
#include "dsp/effects/OttCompressor.h"
#include "dsp/effects/Tube.h"
#include "dsp/primitives/VisualizerFifo.h"
#include "foundation/Assets.h"
#include "state/records/EffectRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;

// +1 below half a period, 0 at half, -1 above.
float square(float q)
{
    return q < 0.5f ? 1.0f : q == 0.5f ? 0.0f : -1.0f;
}

float roundHalfAway(float v)
{
    return std::round(v);
}
} // namespace

// ---- tube and fuzz: the test sine through an own copy ----

GUI_SineThroughVisualizer::GUI_SineThroughVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks,
                                                     std::unique_ptr<Tarq::IEffect> copy, std::vector<int> copiedIndices)
    : GUI_LevelPairVisualizer(fx, peaks), own(std::move(copy)), copied(std::move(copiedIndices))
{
    sine.clear();
    scratch.clear();
}

GUI_SineThroughVisualizer::~GUI_SineThroughVisualizer() = default;

// Returns a block of 4.5 sine periods after it has passed through the copy. The reference is to a
// member that the next call overwrites; wavePath reads the same member, so this must run first.
const juce::AudioBuffer<float>& GUI_SineThroughVisualizer::runSine()
{
    // The copy ignores values it already holds, so only a changed setting reaches its state.
    for (const auto& [index, value] : {std::pair{0, 0.0f}, {1, 1.0f}, {3, 0.0f}, {4, 1.0f}})
        own->setParameter(index, value);
    // The live values of 1, 3 and 4 steer intensity and range in paint, so the copy gets fixed
    // ones above and the curve follows just these.
    for (const int index : copied)
        own->setParameter(index, parameter(index));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            sine.setSample(c, i, std::sin(kTwoPi * (float(i) * 0.017578125f + phase)));
    // These passes only let the copy's internal state follow the settings; their output is
    // discarded. Each needs a fresh copy of the sine because process works in place.
    for (int pass = 0; pass < 3; ++pass)
    {
        scratch.makeCopyOf(sine, true);
        own->process(const_cast<float**>(scratch.getArrayOfWritePointers()), 256);
    }
    own->process(const_cast<float**>(sine.getArrayOfWritePointers()), 256);
    return sine;
}

// Starts and ends on the zero line so that the fill closes there. Only channel 0 is drawn; from
// and to may lie outside 0..1 to lengthen the ends.
juce::Path GUI_SineThroughVisualizer::wavePath(float from, float to) const
{
    juce::Path wave;
    wave.startNewSubPath(from, 0.0f);
    for (int i = 0; i < 256; ++i)
        wave.lineTo(float(i) / 256.0f, sine.getSample(0, i));
    wave.lineTo(to, 0.0f);
    return wave;
}

GUI_TubeVisualizer::GUI_TubeVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks)
    : GUI_SineThroughVisualizer(fx, peaks, std::make_unique<Tarq::fx::Tube>(), {5})
{
}

void GUI_TubeVisualizer::paint(juce::Graphics& g)
{
    setIntensity(parameter(1));
    setSaturation(0.5f * parameter(5) + 1.0f);
    phase = wrap(phase + 0.003f);
    setRange(parameter(3), parameter(4));
    runSine();
    auto wave = wavePath(0.0f, 1.0f);
    // Stretches the curve to the full plot height without keeping proportions, so it shows the
    // shape and not the loudness. The 4 pixels on each side carry the curve's ends past the plot.
    wave.scaleToFit(plotArea.getX() - 4.0f, plotArea.getY(), plotArea.getWidth() + 8.0f, plotArea.getHeight(), false);
    const float m = readMeter();
    fillCurveGradient(g, wave, {}, m);
    strokeCurve(g, wave, {}, 1.0f, 1.0f);
    letFall();
}

GUI_FuzzerVisualizer::GUI_FuzzerVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks)
    : GUI_SineThroughVisualizer(fx, peaks, std::make_unique<Tarq::fx::Fuzzer>(), {5, 6})
{
}

void GUI_FuzzerVisualizer::paint(juce::Graphics& g)
{
    setIntensity(parameter(1));
    setSaturation((parameter(5) + parameter(6)) * 0.5f + 1.0f);
    setRange(parameter(3), parameter(4));
    runSine();
    const float m = readMeter();
    // Moves on after the sine was computed, so the step shows in the next paint. It grows with the
    // level, from 0.001 at m = 0 to 0.02 at m = 1.
    phase = wrap(phase + 0.019f * m + 0.001f);
    auto wave = wavePath(-0.1f, 1.1f);
    // The path and the target are both 1.2 units wide, which puts 0..1 exactly on the plot: with X
    // = 0 and W = 200 the curve spans -20 to 220.
    wave.scaleToFit(plotArea.getX() - 0.1f * plotArea.getWidth(), plotArea.getY(), 1.2f * plotArea.getWidth(),
                    plotArea.getHeight(), false);
    fillCurveGradient(g, wave, {}, m);
    strokeCurve(g, wave, {}, 1.0f, 1.0f);
    letFall();
}

// ---- stereo enhancer ----

float GUI_StereoEnhancerVisualizer::updateWidth()
{
    float target = 0.5f;
    if (midSide != nullptr)
    {
        const auto [mid, side] = midSide->readMidSide();
        const float mx = std::max(mid, side);
        // Mid alone gives 0, side alone 1, equal parts 0.5; mid 0.4 with side 0.1 gives 0.125.
        // Near silence the quotient would be unstable, so the target stays at 0.5.
        if (std::abs(mx) > 0.001f) target = 0.5f * (side - mid) / mx + 0.5f;
    }
    // Covers a tenth of the remaining distance per call, so a second call in one paint would
    // double the pace: from 0.5 towards 0 the first step gives 0.45.
    width += 0.1f * (target - width);
    return width;
}

void GUI_StereoEnhancerVisualizer::paint(juce::Graphics& g)
{
    setRange(parameter(5), parameter(6));
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    const float r = (0.15f * parameter(4) + 0.35f) * H, p3 = parameter(3);
    juce::Path circle;
    circle.addEllipse(-r, -r, 2.0f * r, 2.0f * r);
    const float s = updateWidth();
    const float m = readMeter();
    // This offset and the echo step e both scale with parameter 3, so at 0 the circles and their
    // echoes coincide.
    const float q = 0.8f * p3 * r, spread = (0.8f + 0.3f * s) * q;
    const juce::Point<float> left(X + W / 2.0f - spread, Y + H / 2.0f), right(X + W / 2.0f + spread, Y + H / 2.0f);
    setSaturation(0.5f * std::abs(p3 - 0.5f) + 1.0f);
    const float e = 0.5f * p3 * r;
    struct Echo
    {
        int k;
        float f;
        int n;
    };
    // Farthest first, so nearer echoes cover it. The power fades far echoes faster as the width
    // drops: at s = 0.5 the factors of m are 0.0625, 0.175 and 0.45.
    for (const Echo echo : {Echo{3, 0.5f, 3}, Echo{2, 0.7f, 2}, Echo{1, 0.9f, 1}})
    {
        const float alpha = m * echo.f * std::pow(s, float(echo.n));
        for (const auto at : {left.translated(-float(echo.k) * e, 0.0f), right.translated(float(echo.k) * e, 0.0f)})
        {
            const auto t = juce::AffineTransform::translation(at);
            fillCurveGradient(g, circle, t, alpha);
            strokeCurve(g, circle, t, alpha, 1.0f);
        }
    }
    for (const auto at : {left, right})
    {
        const auto t = juce::AffineTransform::translation(at);
        fillCurveGradient(g, circle, t, m);
        strokeCurve(g, circle, t, 1.0f, 1.0f);
    }
    letFall();
}

// ---- wide/mono ----

GUI_WideMonoVisualizer::GUI_WideMonoVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks)
    : GUI_LevelPairVisualizer(fx, peaks)
{
    juce::Path p;
    p.addPolygon({}, 3, 1.0f, 0.0f);
    triangle = p.createPathWithRoundedCorners(0.2f);
}

void GUI_WideMonoVisualizer::paint(juce::Graphics& g)
{
    // a slides the bar sideways; b, from 0.1 to 1 for parameter 3 in -1..1, sets the height and
    // reach of the large triangles.
    const float p3 = parameter(3), a = 0.43f * parameter(4), b = 0.9f * std::abs(p3) + 0.1f;
    const float u = p3 >= 0.0f ? 1.0f : -1.0f;
    setSaturation(0.5f * b + 0.75f);
    const float m = readMeter();
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    const juce::Rectangle<float> bar(X + (a + 0.45f) * W, Y, 0.1f * W, H);
    g.setColour(getFillColour(m));
    g.fillRoundedRectangle(bar, 3.0f);
    g.setColour(getCurveColour(1.0f));
    g.drawRoundedRectangle(bar, 3.0f, intensity * 0.3f + 0.8f);
    const juce::Rectangle<float> unit(-1.0f, -1.0f, 2.0f, 2.0f);
    // v comes by reference and flips after each triangle, so neighbours point opposite ways.
    auto draw = [&](float x, bool inner, float& v)
    {
        const auto box = inner ? juce::Rectangle<float>((x - 0.025f) * W + X, (0.5f - 0.3f * b) * H + Y, 0.05f * W, 0.6f * b * H)
                               : juce::Rectangle<float>((x - 0.025f) * W + X, 0.485f * H + Y, 0.05f * W, 0.03f * H);
        // Mirrors first, while the triangle is still centred on the origin, then fits it into the
        // box with its proportions kept.
        const auto t = juce::AffineTransform::scale(1.0f, v).followedBy(
            juce::RectanglePlacement(juce::RectanglePlacement::centred).getTransformToFit(unit, box));
        fillCurve(g, triangle, t, m);
        strokeCurve(g, triangle, t, 1.0f, 1.0f);
        v = -v;
    };
    // Walks left from the bar in steps of 0.1; x carries over into the second loop, so the small
    // triangles continue where the large ones stop. With a = 0 and b = 0.28 the large ones stand
    // at 0.375, 0.275 and 0.175.
    float v = u, x = a + 0.375f;
    for (; x >= a + 0.45f - b; x -= 0.1f)
        draw(x, true, v);
    for (; x >= -1.0f; x -= 0.1f)
        draw(x, false, v);
    // Back to the starting direction, so the right side mirrors the left.
    v = u;
    for (x = a + 0.625f; x <= a + 0.55f + b; x += 0.1f)
        draw(x, true, v);
    for (; x <= 1.0f; x += 0.1f)
        draw(x, false, v);
    letFall();
}

// ---- degrader and distortion ----

juce::Path GUI_DegraderVisualizer::buildWave() const
{
    juce::Path wave;
    wave.startNewSubPath(0.0f, 0.0f);
    if (!distortion)
    {
        const float p3 = parameter(3), p4 = parameter(4);
        const float a = juce::jlimit(2.0f, 100.0f, p4 * p4 * 98.0f + 2.0f); // amplitude steps
        const float b = juce::jlimit(4.0f, 100.0f, p3 * p3 * 96.0f + 4.0f); // time steps
        const float blend = 0.6f * parameter(5);
        for (int k = 0; k < 32; ++k)
        {
            const float t = float(k) / 32.0f;
            // Snaps time to the nearest of b steps: with b = 4, t = 3/32 becomes 0 and t = 4/32
            // becomes 0.25.
            const float q = roundHalfAway(std::fmod(t + 1.0f, 1.0f) * b) / b;
            const float s = std::sin(kTwoPi * q);
            // Snaps the blended value to multiples of 1/a, then scales the peak to 0.6: with a = 2
            // a value of 0.3 becomes 0.5 and is drawn at 0.3.
            wave.lineTo(t, roundHalfAway(((square(q) - s) * blend + s) * a) * 0.6f / a);
        }
    }
    else
    {
        const float blend = 0.8f * parameter(4) + 0.1f, gain = 0.2f * parameter(5) + 0.8f;
        for (int k = 0; k < 64; ++k)
        {
            const float t = float(k) / 64.0f, s = std::sin(kTwoPi * t);
            wave.lineTo(t, ((square(std::fmod(t, 1.0f)) - s) * blend + s) * gain);
        }
    }
    wave.lineTo(1.0f, 0.0f);
    return wave;
}

void GUI_DegraderVisualizer::paint(juce::Graphics& g)
{
    setIntensity(parameter(1));
    const auto wave = buildWave();
    setSaturation(1.0f + 0.5f * parameter(distortion ? 4 : 5));
    const float m = readMeter();
    phase = wrap(phase + 0.019f * m + 0.001f);
    const float w = float(getWidth());
    // The distortion repeats its period as often as its frequency says; the degrader shows five.
    const float n = distortion ? 4.0f * parameter(3) + 1.2f : 3.2f;
    // Copy k starts k - phase periods from the left, so at least n + 1 copies are needed to fill
    // the width as the phase nears 1. The loop includes the last index: n = 1.2 draws four.
    const int copies = distortion ? int(std::ceil(n)) + 1 : 4;
    for (int k = 0; k <= copies; ++k)
    {
        const auto t = unitTransform.translated((float(k) - phase) * w, 0.0f).scaled(1.0f / n, 1.0f);
        fillCurveGradient(g, wave, t, m);
        strokeCurve(g, wave, t, 1.0f, 1.0f);
    }
    letFall();
}

// ---- overdrive ----

GUI_KesmoDistVisualizer::Waves GUI_KesmoDistVisualizer::waves(int model)
{
    constexpr int kModels = 5;
    // Read once: the asset store keeps the bytes until shutdown. Embedded data carries no alignment, so the
    // floats are copied out.
    static const auto all = []
    {
        // A missing or short asset leaves its vector empty, and callers then get a null pointer
        // for it. Nothing changes the vectors afterwards, so the returned pointers stay valid.
        std::array<std::array<std::vector<float>, 2>, kModels> w;
        const char* names[kModels] = {"Asymmetric", "Tortoise", "Neptune", "Orange", "Metal"};
        for (int m = 0; m < kModels; ++m)
            for (int k = 0; k < 2; ++k)
            {
                const auto [data, size] =
                    Tarq::getAssetData(juce::String("Overdrive/overdrive") + names[m] + (k == 0 ? "Low.f32" : "High.f32"));
                if (data == nullptr || size < kWaveLength * int(sizeof(float))) continue;
                auto& v = w[size_t(m)][size_t(k)];
                v.resize(size_t(kWaveLength));
                std::memcpy(v.data(), data, v.size() * sizeof(float));
            }
        return w;
    }();
    if (model < 0 || model >= kModels) return {};
    const auto& w = all[size_t(model)];
    return {w[0].empty() ? nullptr : w[0].data(), w[1].empty() ? nullptr : w[1].data()};
}

juce::Path GUI_KesmoDistVisualizer::buildWave() const
{
    const float gain = 0.8f * parameter(4) + 0.2f, warp = 1.0f - 2.0f * parameter(7);
    // The root brings the high wave in early: 0.25 already mixes both waves equally. The max keeps
    // a negative value from giving NaN.
    const float blend = std::sqrt(std::max(0.0f, parameter(6)));
    const int model = int(std::trunc(4.0f * parameter(5)));
    const auto w = model < 5 ? waves(model) : Waves{};
    juce::Path wave;
    wave.startNewSubPath(0.0f, 0.0f);
    for (int k = 0; k < 64; ++k)
    {
        const float x = float(k) / 64.0f;
        // warp bends the reading position between fixed ends: at u = 0.5, warp 1 reads at 0.75 and
        // warp -1 at 0.25.
        const float u = std::fmod(x, 1.0f), u2 = std::fmod(u + u * warp * (1.0f - u), 1.0f);
        const int i = int(std::trunc(float(kWaveLength) * u2)) % kWaveLength;
        // Upward on screen is negative y.
        const float y = w.low != nullptr && w.high != nullptr ? (w.low[i] - w.high[i]) * blend - w.low[i] : 0.0f;
        wave.lineTo(x, gain * y);
    }
    wave.lineTo(1.0f, 0.0f);
    return wave;
}

void GUI_KesmoDistVisualizer::paint(juce::Graphics& g)
{
    setIntensity(parameter(1));
    setSaturation(0.5f * parameter(6) + juce::jlimit(0.0f, 1.0f, 2.0f * parameter(3)));
    const auto wave = buildWave();
    const float m = readMeter();
    phase = wrap(phase + 0.019f * m + 0.001f);
    for (int k = 0; k < 5; ++k)
    {
        // 0.3125 is 1 / 3.2, so 3.2 periods fill the width and five copies suffice for a phase in
        // 0..1.
        const auto t = unitTransform.translated((float(k) - phase) * plotArea.getWidth(), 0.0f).scaled(0.3125f, 1.0f);
        fillCurveGradient(g, wave, t, m);
        strokeCurve(g, wave, t, 1.0f, 1.0f);
    }
    letFall();
}

// ---- three-band compressor ----

namespace
{
// The band switches: bytes 15, 16 and 17 of the record.
Tarq::u8& bandSwitch(OTTER_PRESET& r, int band)
{
    // Depends on the record's byte layout, so moving its fields breaks this; band must be 0..2.
    return reinterpret_cast<Tarq::u8*>(&r)[15 + band];
}

juce::Colour greyed(juce::Colour c)
{
    return juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha());
}
} // namespace

int GUI_OttVisualizer::bandAt(float px) const
{
    // The 1 % gaps between the bands belong to none: with W = 300, a px of 100 gives -1.
    const float W = plotArea.getWidth();
    if (px >= 0.0f && px < 0.33f * W) return 0;
    if (px >= 0.34f * W && px < 0.66f * W) return 1;
    if (px >= 0.67f * W && px < W) return 2;
    return -1;
}

bool GUI_OttVisualizer::isBandOn(int band) const
{
    return bandSwitch(record, band) != 0;
}

void GUI_OttVisualizer::mouseDown(const juce::MouseEvent& e)
{
    if (e.position.y < plotArea.getY() || e.position.y >= plotArea.getBottom()) return;
    const int band = bandAt(e.position.x);
    if (band < 0) return;
    bandSwitch(record, band) ^= 1;
    repaint();
}

std::array<float, 3> GUI_OttVisualizer::readLevels()
{
    auto* ott = dynamic_cast<Tarq::fx::OttCompressor*>(dataSource);
    if (ott == nullptr) return levels;
    float db[Tarq::fx::OttCompressor::kNumGains] = {};
    // Full scale is a difference of 25 dB: gains of -10 and 5 differ by 15 and give 0.6.
    ott->getBandGainsDb(db);
    // The net change of a band: its downward gain less the upward one it divides by.
    for (int b = 0; b < 3; ++b)
        levels[size_t(b)] = std::min(0.04f * std::abs(db[b] - db[3 + b]), 1.0f);
    return levels;
}

void GUI_OttVisualizer::paint(juce::Graphics& g)
{
    auto parameter = [this](int i) { return dataSource != nullptr ? dataSource->getParameter(i) : 0.0f; };
    setIntensity(parameter(1));
    const float X = plotArea.getX(), Y = plotArea.getY(), W = plotArea.getWidth(), H = plotArea.getHeight();
    const float Wi = std::max(W - 4.0f, 0.0f), Hi = std::max(H, 0.0f);
    g.setColour(findColour(colourId, true));
    for (const float f : {1.0f / 3.0f, 2.0f / 3.0f})
        g.drawVerticalLine(int(std::trunc(float(getWidth()) * f)), 3.0f, float(getHeight()) - 3.0f);
    auto c = findColour(0x2000004, false).interpolatedWith(findColour(0x2000004, true), std::min(1.0f, 4.0f * intensity));
    if (!isEnabled()) c = greyed(c);
    const auto l = readLevels();
    constexpr float kStarts[3] = {0.0f, 0.334f, 0.667f};
    for (int k = 0; k < 3; ++k)
    {
        const float x = X + 5.0f + Wi * kStarts[k], y = Y + 1.0f, w = std::max(0.333f * Wi - 6.0f, 0.0f);
        const float h = std::max(Hi - 2.0f, 0.0f);
        const float a = parameter(6 + k), b = parameter(3 + k), level = l[size_t(k)];
        const auto ck = isBandOn(k) ? c : greyed(c);
        // The rungs grow from a tenth of the band's width to all of it as the level rises; s keeps
        // half the strength at level 0.
        const float cx = x + w / 2.0f, hl = (0.9f * level + 0.1f) * w / 2.0f, s = 0.5f * level + 0.5f;
        // A third of the way from the edge to the thick bar drawn below, so the rungs split that
        // gap evenly: h = 120 and b = 0.5 give d = 10 and a bar 30 from the edge.
        const float d = (1.0f / 6.0f - b / 6.0f) * h;
        auto rung = [&](float at, float alpha)
        {
            g.setColour(ck.withMultipliedAlpha(alpha));
            g.drawLine(cx - hl, at, cx + hl, at, 1.0f);
        };
        // Raising a moves the emphasis inwards: the outer pair fades from 0.6 to 0.2 and the inner
        // pair climbs from 0.6 to 1.0, while the middle pair stays at 0.6.
        rung(y, (0.6f - 0.4f * a) * s);
        rung(y + h, (0.6f - 0.4f * a) * s);
        rung(y + d, 0.6f * s);
        rung(y + h - d, 0.6f * s);
        rung(y + 2.0f * d, (0.6f + 0.4f * a) * s);
        rung(y + h - 2.0f * d, (0.6f + 0.4f * a) * s);
        g.setColour(ck.withMultipliedAlpha(s));
        for (const float sign : {-1.0f, 1.0f})
        {
            const float at = y + h / 2.0f + sign * b * h / 2.0f;
            g.drawLine(x, at, x + w, at, 2.0f);
        }
    }
}
