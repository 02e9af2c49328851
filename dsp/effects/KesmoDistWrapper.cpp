/*
 * Pushes stereo audio through a nonlinear curve at twice the host rate, then removes the constant
 * offset this can leave. process() cuts a block into short pieces; each is upsampled, shaped by
 * render(), brought down again and run through the DC blocker. Level and drive changes are stored
 * as targets that render() glides toward. setUp() keeps rate, filters and oversampler in step and
 * runs from the constructor, reset() and setSampleRate(). The curve tables are shared by the
 * instances.
 */
#include "dsp/effects/KesmoDistWrapper.h"

#include "dsp/effects/QuarterWave.h"
#include "dsp/primitives/FastMath.h"
#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tarq::fx
{
namespace
{
using Table = std::array<float, KesmoDistWrapper::kTableSize>;

// Knots of the positive half of each curve; the negative half mirrors it.
constexpr int kKnots = 15;
// The positions must rise strictly, since interpolate() divides by the distance between
// neighbours. The ends 0 and 0.5 match the range that tables() asks for.
constexpr float kKnotU[kKnots] = {0.0f,  0.0237f, 0.0471f, 0.0628f, 0.094f,  0.1409f, 0.1878f, 0.2347f,
                                  0.25f, 0.2816f, 0.3285f, 0.3754f, 0.4223f, 0.4692f, 0.5f};
constexpr float kKnotValue[KesmoDistWrapper::kCharacters][kKnots] = {
    {0.0f, -0.5957f, 0.9569f, -0.3827f, 0.5556f, -0.6344f, -0.9239f, 0.098f, -1.0f, 0.9808f, 0.4714f, -0.7071f,
     -0.8819f, 0.1951f, -0.0521f},
    {0.0f, 0.4277f, 0.7633f, 0.8956f, 0.8917f, 0.7085f, 0.8327f, 0.9237f, 0.9415f, 0.9658f, 0.9849f, 0.9935f, 0.9973f,
     0.999f, 0.9996f},
    {0.0f, 0.1375f, 0.275f, 0.3667f, 0.5501f, 0.8251f, 0.9425f, 0.9778f, 0.984f, 0.9919f, 0.9975f, 0.9997f, 1.0f, 1.0f,
     1.0f},
    {0.0f, 0.2189f, 0.3697f, 0.4304f, 0.4981f, 0.5671f, 0.6621f, 0.7888f, 0.832f, 0.907f, 0.9739f, 0.9955f, 0.9995f,
     1.0f, 1.0f},
    {0.0f, 0.5091f, 0.8066f, 0.9012f, 0.9715f, 0.9677f, 0.0945f, 0.87f, 0.5503f, 0.8542f, 0.6407f, 0.7827f, 0.6813f,
     0.7187f, 0.7195f}};
// The two curves whose negative end is not the mirror of the positive one.
constexpr float kNegativeEnd[KesmoDistWrapper::kCharacters] = {0.0f, -0.9996f, -1.0f, -1.0f, -0.7283f};

// Monotone cubic (Fritsch-Carlson) through the knots, so the curves never overshoot them.
float interpolate(const float* y, float u) noexcept
{
    int k = 0;
    // Stops at the last segment, so k + 1 is a valid knot even for u = 0.5.
    while (k < kKnots - 2 && u > kKnotU[k + 1])
        ++k;
    auto slope = [&](int i) { return (y[i + 1] - y[i]) / (kKnotU[i + 1] - kKnotU[i]); };
    auto tangent = [&](int i)
    {
        if (i == 0) return slope(0);
        if (i == kKnots - 1) return slope(kKnots - 2);
        const float a = slope(i - 1), b = slope(i);
        // The harmonic mean leans toward the flatter side: slopes 2 and 4 give 2.67. At a peak, a
        // dip or a flat stretch the tangent is 0, which prevents overshoot and also avoids
        // dividing by a zero slope.
        return a * b <= 0.0f ? 0.0f : 2.0f / (1.0f / a + 1.0f / b);
    };
    const float h = kKnotU[k + 1] - kKnotU[k];
    const float t = (u - kKnotU[k]) / h;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y[k] + (t3 - 2 * t2 + t) * h * tangent(k) + (-2 * t3 + 3 * t2) * y[k + 1] +
           (t3 - t2) * h * tangent(k + 1);
}

const std::array<Table, KesmoDistWrapper::kCharacters>& tables()
{
    // Built once, on the first call; the constructor makes that call so that the audio thread
    // finds the tables ready.
    static const auto built = []
    {
        std::array<Table, KesmoDistWrapper::kCharacters> t{};
        for (int c = 0; c < KesmoDistWrapper::kCharacters; ++c)
            for (int j = 0; j < KesmoDistWrapper::kTableSize; ++j)
            {
                // Entry 0 lies at -0.5 and entry 2047 at 0.5. No entry lies at 0 itself: 1023 and
                // 1024 sit on either side of it.
                const float u = float(j) / 2047.0f - 0.5f;
                float v = u >= 0.0f ? interpolate(kKnotValue[c], u) : -interpolate(kKnotValue[c], -u);
                if (j == 0) v = kNegativeEnd[c];
                t[size_t(c)][size_t(j)] = v;
            }
        return t;
    }();
    return built;
}

// Together with negative() this splits the gain between the half waves. At a = 0.5 both are 1; at
// a = 1 the positive half gets 3.5 and the negative 0, and at a = 0 it is the other way round.
float positive(float a) noexcept
{
    return a < 0.5f ? 2.0f * a : 5.0f * a - 1.5f;
}
float negative(float a) noexcept
{
    return a < 0.5f ? 3.5f - 5.0f * a : 2.0f - 2.0f * a;
}
float asymmetric(float w, float a) noexcept
{
    return w * (w > 0.0f ? positive(a) : negative(a));
}
} // namespace

float KesmoDistWrapper::shape(int table, float u) noexcept
{
    const float p = u + 0.5f;
    // The upper limit stays below 2047 so that entry i + 1 exists. u = 0 gives q = 1023.5, the
    // mean of the two middle entries, which cancel because the curve is mirrored.
    const float q = p < 0.0f ? 0.0f : p > 0.99999f ? 2046.9795f : p * 2047.0f;
    const int i = int(q);
    const auto& t = tables()[size_t(table)];
    return t[size_t(i)] + (t[size_t(i + 1)] - t[size_t(i)]) * (q - float(i));
}

void KesmoDistWrapper::Filter::setRate(float engineRate) noexcept
{
    rate = 8.0f * engineRate;
    ratio = rate / 44100.0f;
}

void KesmoDistWrapper::Filter::set(float cutoffControl, float resonanceControl) noexcept
{
    cutoff = cutoffControl;
    resonance = resonanceControl;
    // render() calls this for each host sample, so the power and tangent are recomputed only after
    // a noticeable move or when dirty forces it.
    if (!dirty && std::fabs(cutoff - appliedCutoff) <= 0.0001f && std::fabs(resonance - appliedResonance) <= 0.001f)
        return;
    dirty = false;
    appliedCutoff = cutoff;
    appliedResonance = resonance;
    // Control 0 gives c = 0.000499 and control 1 gives 0.499, just short of 0.5, where the tangent
    // has its pole.
    const float c = 0.000499f * powFloat(1000.0f, cutoff);
    const float r3 = resonance * resonance * resonance;
    const float G = tanFloat(float(M_PI) * c) * ratio;
    // Damping falls as resonance rises: 3.33 at 0 and about 0.19 at 1.
    const float k = 1.0f / (5.0f * r3 + 0.3f);
    const float a1 = 1.0f / (1.0f + G * (G + k));
    const float a2 = G * a1;
    const float a3 = G * a2;
    // These weights mix input, band-pass and low-pass in run(). Mode 1 takes the low-pass alone;
    // the other row subtracts k times the band-pass and the low-pass from the input, leaving the
    // high-pass.
    const float lp[3] = {0.0f, 0.0f, 1.0f}, hp[3] = {1.0f, -k, -1.0f};
    const float* m = mode == 1 ? lp : hp;
    const float values[6] = {a1, a2, a3, m[0], m[1], m[2]};
    std::copy(values, values + 6, target);
}

void KesmoDistWrapper::Filter::glide() noexcept
{
    // Each call closes 0.6% of the remaining distance, so a jump in the targets reaches the sound
    // gradually.
    for (int i = 0; i < 6; ++i)
        a[i] += (target[i] - a[i]) * 0.006f;
}

float KesmoDistWrapper::Filter::run(int ch, float in) noexcept
{
    // The tiny constant keeps decaying states out of the denormal range, where arithmetic can
    // become very slow.
    const float e = in - s2[ch] + 1e-19f;
    const float bp = a[0] * s1[ch] + a[1] * e;
    const float lp = s2[ch] + a[1] * s1[ch] + a[2] * e;
    s1[ch] = 2.0f * bp - s1[ch];
    s2[ch] = 2.0f * lp - s2[ch];
    return a[3] * in + a[4] * bp + a[5] * lp + 1e-19f;
}

void KesmoDistWrapper::Filter::clear() noexcept
{
    s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;
}

KesmoDistWrapper::KesmoDistWrapper()
{
    tables();
    allocated = true;
    setUp(blockLength);
    // The coefficients start on their targets; otherwise the filters would fade in from all zeros.
    std::copy(f1.target, f1.target + 6, f1.a);
    std::copy(f2.target, f2.target + 6, f2.a);
}

KesmoDistWrapper::~KesmoDistWrapper() = default;

void KesmoDistWrapper::setUp(int length) noexcept
{
    blockLength = std::max(1, length);
    dcIn[0] = dcIn[1] = dcOut[0] = dcOut[1] = 0.0f;
    for (auto* f : {&f1, &f2})
    {
        // Rate and mode have to be in place before set(), which reads both. The dirty flag makes
        // it compute even when the controls have not moved.
        f->setRate(sampleRate);
        f->clear();
        f->dirty = true;
    }
    f1.mode = 1;
    f2.mode = 2;
    f1.set(1.0f, 0.33f);
    f2.set(0.0f, 0.5f);
    f1.dirty = f2.dirty = true;
    if (oversampler == nullptr || preparedLength != blockLength)
    {
        // Allocates: only from the rate change or the first set-up, never per block.
        if (oversampler == nullptr)
            oversampler = std::make_unique<juce::dsp::Oversampling<float>>(
                2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        oversampler->initProcessing(size_t(blockLength));
        preparedLength = blockLength;
    }
    oversampler->reset();
}

void KesmoDistWrapper::reset() noexcept
{
    // The length is unchanged, so the oversampler is only cleared and nothing is allocated here.
    setUp(blockLength);
}

void KesmoDistWrapper::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    rateRatio = 44100.0f / rate;
    // One millisecond rounded up: 44100 gives 45 samples.
    setUp(int(std::ceil(rate * 0.001f)));
}

void KesmoDistWrapper::setParameter(int index, float v) noexcept
{
    switch (index)
    {
    case kDry:
        if (dry.target == v) return;
        storeShared(dry.target, v);
        break;
    case kWet:
        if (wet.target == v) return;
        storeShared(wet.target, v);
        break;
    case kMix:
        if (mix == v) return;
        storeShared(mix, v);
        // Mix overwrites the dry and wet targets, and a later kDry or kWet replaces its own half
        // while mix keeps its value. Sending the same mix again returns early and leaves those two
        // alone.
        storeShared(dry.target, quarterCos(v));
        storeShared(wet.target, quarterSin(v));
        break;
    case kInGain:
        if (inGain.target == v) return;
        storeShared(inGain.target, v);
        break;
    case kOutGain:
        if (outGain.target == v) return;
        storeShared(outGain.target, v);
        break;
    case kType:
    {
        // v carries the type number divided by 127: 3/127 selects character 3, and 1 is limited to
        // 4.
        if (127.0f * v == float(character)) return;
        // Nearest integer, halves toward 0; only the five characters exist.
        storeShared(character, std::clamp(int(std::ceil(127.0f * v - 0.5f)), 0, kCharacters - 1));
        break;
    }
    case kDrive:
        if (drive.target == v) return;
        storeShared(drive.target, v);
        break;
    case kModulation:
        if (modulation.target == v) return;
        storeShared(modulation.target, v);
        break;
    default:
        return;
    }
    parametersChanged = true;
}

// Levels are reported as targets, so a caller reads back what it set even while the sound is still
// gliding.
float KesmoDistWrapper::getParameter(int index) noexcept
{
    switch (index)
    {
    case kDry:
        return loadShared(dry.target);
    case kWet:
        return loadShared(wet.target);
    case kMix:
        return loadShared(mix);
    case kInGain:
        return loadShared(inGain.target);
    case kOutGain:
        return loadShared(outGain.target);
    case kType:
        return float(loadShared(character)) * 0.25f;
    case kDrive:
        return loadShared(drive.target);
    case kModulation:
        return loadShared(modulation.target);
    default:
        return 0.0f;
    }
}

void KesmoDistWrapper::process(float** channels, int numSamples) noexcept
{
    if (numSamples <= 0 || oversampler == nullptr) return;
    // The oversampler is prepared for one control tick; longer blocks run in pieces.
    for (int pos = 0; pos < numSamples; pos += blockLength)
    {
        const int n = std::min(blockLength, numSamples - pos);
        float* piece[2] = {channels[0] + pos, channels[1] + pos};
        // The block refers to the caller's samples without copying them, so the downsampled result
        // lands directly in channels. up lies in the oversampler's own buffer, which is why
        // render() has to run between the two conversions.
        juce::dsp::AudioBlock<float> block(piece, 2, size_t(n));
        auto up = oversampler->processSamplesUp(block);
        render(up);
        oversampler->processSamplesDown(block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float in = piece[ch][i];
                // A constant input fades away: a step to 1 comes out as 1, 0.996, 0.992 and so on.
                // The last input and output are kept per channel, so pieces and blocks join
                // without a break.
                dcOut[ch] = in - dcIn[ch] + 0.996f * dcOut[ch];
                dcIn[ch] = in;
                piece[ch][i] = dcOut[ch];
            }
    }
}

void KesmoDistWrapper::render(juce::dsp::AudioBlock<float>& block) noexcept
{
    float* x[2] = {block.getChannelPointer(0), block.getChannelPointer(1)};
    const int n = int(block.getNumSamples());
    for (int i = 0; i < n; ++i)
    {
        // Every second oversampled sample is one host sample, often enough for the controls. They
        // use the targets because the coefficients do their own gliding.
        if ((i & 1) == 0)
        {
            const float D = drive.target, M = modulation.target;
            if (character == 3)
            {
                f1.set(1.0f - 0.1f * D, 0.33f * D + 0.33f);
                // Modulation moves this resonance only as far as drive allows: at D = 0 it stays
                // 0.7, at D = 1 it runs from 0.315 to 1.085.
                f2.set(0.03f * D, (0.77f * M - 0.385f) * D + 0.7f);
            }
            else if (character == 4)
            {
                f1.set(0.2f, 0.25f * M + 0.5f);
                f2.set(0.1f, 0.25f * M + 0.5f);
            }
        }
        // Advanced once per sample, ahead of the channel loop, so both channels get the same gains
        // and the glide time does not depend on the channel count.
        const float g = inGain.next(), o = outGain.next(), d = drive.next(), m = modulation.next();
        const float dr = dry.next(), we = wet.next();
        if (character >= 3)
        {
            f1.glide();
            f2.glide();
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            const float s = x[ch][i];
            float out;
            switch (character)
            {
            case 0:
            {
                const float K = (5.0f * d + 1.0f) * 2.0f * g;
                const float bias = (0.7f - 3.5f * d) * (m - 0.5f);
                const float u = K * s + bias;
                // Subtracting the clipped bias makes silence come out as silence: with d = 0 and m
                // = 1 the bias is 0.35, and both terms are 0.3 when s is 0.
                out = we * 2.0f * o * (limit(u, -0.3f, 0.3f) - limit(bias, -0.3f, 0.3f)) + dr * s;
                break;
            }
            case 1:
            {
                const float u = asymmetric((3.0f * d + 0.5f) * 2.0f * g * s, m);
                // Each half wave has its own curve, so the result is uneven even at m = 0.5, where
                // the gains match.
                out = we * 0.5f * o * shape(u > 0.0f ? 4 : 3, u) + dr * s;
                break;
            }
            case 2:
            {
                const float u = asymmetric((2.0f * d + 0.25f) * 2.0f * g * s, m);
                // The quarter scale lets the positive side reach u = 2 before its table ends; the
                // negative side ends at -0.5.
                out = we * 0.5f * o * (u > 0.0f ? shape(0, u * 0.25f) : shape(1, u)) + dr * s;
                break;
            }
            case 3:
            {
                // Low-pass before high-pass, both ahead of the curve, so the filters decide what
                // gets distorted. The states are per channel, and run() must be called once per
                // sample.
                const float w = asymmetric(f2.run(ch, f1.run(ch, (25.0f * d + 1.5f) * 2.0f * g * s)), m);
                out = we * 0.5f * o * shape(2, w) + dr * s;
                break;
            }
            default:
            {
                // The negative argument goes beyond the usual range: at d = 1 the positive half is
                // scaled by -0.25 and the negative by 4.125, so both land on the negative side of
                // the curve.
                const float w = asymmetric(f2.run(ch, f1.run(ch, (25.0f * d + 1.5f) * 2.0f * g * s)), -0.125f * d);
                const float Dr = dry.target, We = wet.target;
                // Wet gain stays level up to d = 0.5 and then doubles by d = 1, while the dry part
                // is pushed down: with We = 1 its factor is 0.5 at d = 0.5 and 0 at d = 1.
                const float wetGain = std::max(2.0f * We * d, We) * 0.25f;
                const float dryGain = Dr * (1.0f - d * limit(2.0f * We * d, 0.0f, 1.0f));
                out = (shape(2, w) * wetGain + s * dryGain) * 2.0f * o;
                break;
            }
            }
            x[ch][i] = out;
        }
    }
}
} // namespace Tarq::fx
