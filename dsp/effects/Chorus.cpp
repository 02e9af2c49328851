/*
 * Runs a stereo input through a bank of modulated delay lines and mixes the result back in place.
 * setParameter() stores values and raises recomputeNeeded where voices are affected; the next
 * process() call then lets recompute() derive the voice settings before step() runs the voices
 * sample by sample. allocate() has to succeed first, since process() returns at once without the
 * buffers. Phases survive recompute(), so changing Speed or Depth does not restart the sweep.
 */
#include "dsp/effects/Chorus.h"

#include "dsp/primitives/DspMath.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Tarq::fx
{
namespace
{
struct ModeSpec
{
    int voices;
    float rateScale, depthScale, timeScale, timeOffset, feedbackScale;
    int perSide;
    float phaseStep;
};
constexpr ModeSpec kModes[3] = {{4, 3.0f, 0.5f, 0.49f, 0.01f, 1.0f, 2, 1.0f / 6.0f},
                                {6, 3.0f, 0.5f, 0.49f, 0.01f, 1.0f, 3, 0.1f},
                                {2, 1.0f, 0.05f, 0.045f, 0.05f, -0.9f, 1, 0.5f}};

inline float frac(float x) noexcept
{
    return x - std::floor(x);
}
} // namespace

float Chorus::Voice::read(float delay) const noexcept
{
    const int slots = length - 1;
    // s(k) is the sample written k samples ago; both neighbours must lie inside the ring.
    delay = std::max(1.0f, std::min(delay, float(slots - 1)));
    const int i = int(delay);
    const float f = delay - float(i);
    // Adding 2 * slots keeps the left operand of % non-negative: with 5 slots, write = 0 and k = 0
    // it is 9, which gives slot 4.
    auto s = [&](int k) { return buffer[size_t((write - 1 - k + 2 * slots) % slots)]; };
    return f * s(i) + (1.0f - f) * s(i - 1);
}

void Chorus::Voice::push(float x) noexcept
{
    buffer[size_t(write)] = x;
    if (++write >= length - 1) write = 0;
}

Chorus::Chorus()
{
    dry.baseCoefficient = dry.coefficient = 0.0075f;
    wet.baseCoefficient = wet.coefficient = 0.0075f;
    dry.current = dry.target = 0.3f;
    wet.current = wet.target = 0.7f;
    std::vector<EffectSmoother*> list{&dry, &wet};
    for (Voice& v : voices)
    {
        v.modulation.baseCoefficient = v.modulation.coefficient = 0.001f;
        v.feedback.baseCoefficient = v.feedback.coefficient = 0.0075f;
        list.push_back(&v.modulation);
        list.push_back(&v.feedback);
    }
    setSmoothers(list);
}

int Chorus::mode() const noexcept
{
    return std::max(0, std::min(2, int(params[pMode])));
}

// Either all voices get a buffer or none does, so allocated alone tells whether they may be used.
// The minimum of 4 leaves read() at least the whole delays 1 and 2.
void Chorus::allocate()
{
    const int M = int(0.03f * sampleRate);
    bool complete = M >= 4;
    for (Voice& v : voices)
    {
        v.buffer.reset();
        if (complete) v.buffer.reset(new (std::nothrow) float[size_t(M)]());
        complete = complete && v.buffer != nullptr;
        v.length = M;
        v.write = 0;
        v.modulation.current = v.modulation.target;
        v.feedback.current = v.feedback.target;
    }
    if (!complete)
        for (Voice& v : voices)
            v.buffer.reset();
    allocated = complete;
    recomputeNeeded = snapNeeded = true;
}

void Chorus::release()
{
    allocated = false;
    for (Voice& v : voices)
        v.buffer.reset();
}

void Chorus::reset() noexcept
{
    IEffect::reset();
    if (!allocated) return;
    for (Voice& v : voices)
    {
        std::fill_n(v.buffer.get(), v.length, 0.0f);
        v.write = 0;
        v.phase = 0;
    }
    layoutPhases(true);
    recomputeNeeded = true;
}

// With voice 0 at phase 0 and Width at 1, mode 0 puts the left voices at 0 and 1/3 and the right
// ones at 1/6 and 1/2. A Width change moves only the right voices; mode 2 runs both sides in
// phase.
void Chorus::layoutPhases(bool leftToo) noexcept
{
    const int m = mode();
    const float f = kModes[m].phaseStep;
    if (m == 2)
    {
        voices[1].phase = voices[0].phase;
        return;
    }
    if (leftToo)
    {
        voices[2].phase = 2.0f * f;
        voices[4].phase = 4.0f * f;
    }
    const float spread = params[pWidth] * f;
    voices[1].phase = frac(voices[0].phase + spread);
    voices[3].phase = frac(voices[2].phase + spread);
    if (m == 1) voices[5].phase = frac(voices[4].phase + spread);
}

void Chorus::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kNumParameters || params[index] == value) return;
    storeShared(params[index], value);
    switch (index)
    {
    case pDry:
        dry.target = value;
        break;
    case pWet:
        wet.target = value;
        break;
    case pMix:
    {
        const float x = value * kHalfPi;
        dry.target = quarterWaveCos(x);
        storeShared(params[pDry], dry.target);
        wet.target = quarterWaveSin(x);
        storeShared(params[pWet], wet.target);
        break;
    }
    case pMode:
        layoutPhases(true);
        break;
    case pWidth:
        layoutPhases(false);
        break;
    default:
        break;
    }
    // Dry, Wet and Mix act through smoother targets alone; the later indices shape the voices, so
    // this test relies on the enum order.
    if (index > pMix) recomputeNeeded = true;
    parametersChanged = true;
}

float Chorus::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Chorus::recompute() noexcept
{
    recomputeNeeded = false;
    const ModeSpec& spec = kModes[mode()];
    const float speed = params[pSpeed];
    for (int i = 0; i < spec.voices; ++i)
    {
        Voice& v = voices[i];
        const float M = float(v.length);
        // Cycles per sample: the default Speed of 0.1 in mode 0 gives (0.01 + 0.01) * 3 = 0.06 Hz,
        // and the added 0.01 keeps the sweep moving at Speed 0.
        v.increment = (speed * speed + 0.01f) * spec.rateScale / sampleRate;
        v.depth = spec.depthScale * params[pDepth] * M;
        v.centre = (spec.timeScale * params[pTime] + spec.timeOffset) * M;
        v.feedback.target = spec.feedbackScale * params[pFeedback];
        const float x = std::fabs(2.0f * v.phase - 1.0f);
        v.modulation.target = x * (2.0f - x) * v.depth + v.centre;
        if (snapNeeded)
        {
            v.feedback.current = v.feedback.target;
            v.modulation.current = v.modulation.target;
        }
    }
    if (snapNeeded)
    {
        dry.current = dry.target;
        wet.current = wet.target;
        snapNeeded = false;
    }
}

float Chorus::step(Voice& v, float x) noexcept
{
    // The triangle p is bent into a parabola: phase 0 gives 1, 0.25 gives 0.75 and 0.5 gives 0, so
    // the delay target moves between centre and centre + depth.
    const float p = std::fabs(2.0f * v.phase - 1.0f);
    v.modulation.target = p * (2.0f - p) * v.depth + v.centre;
    v.modulation.current += (v.modulation.target - v.modulation.current) * v.modulation.coefficient;
    const float y = v.read(v.modulation.current);
    v.feedback.current += (v.feedback.target - v.feedback.current) * v.feedback.coefficient;
    v.push(v.feedback.current * y + x);
    v.phase = frac(v.phase + v.increment);
    return y;
}

void Chorus::process(float** channels, int numSamples) noexcept
{
    if (!allocated || numSamples <= 0) return;
    if (recomputeNeeded) recompute();
    const int m = mode();
    if (m == 1)
    {
        // Later pairs sweep slower: at Width 1, s = 0.5, so voices 2 and 3 run at half and voices
        // 4 and 5 at a quarter of the first pair's rate. The factors start from voices 0 and 1,
        // which stay untouched here, so repeating this each block does not compound.
        const float s = 1.0f - 0.5f * params[pWidth];
        for (int i = 2; i < 6; ++i)
            voices[i].increment = (i < 4 ? s : s * s) * voices[i - (i < 4 ? 2 : 4)].increment;
    }
    float* L = channels[0];
    float* R = channels[1];
    for (int n = 0; n < numSamples; ++n)
    {
        dry.current += (dry.target - dry.current) * dry.coefficient;
        wet.current += (wet.target - wet.current) * wet.coefficient;
        const float l = L[n], r = R[n];
        float left = 0, right = 0;
        if (m == 0)
        {
            left = step(voices[0], l) + step(voices[2], l);
            right = step(voices[1], r) + step(voices[3], r);
        }
        else if (m == 1)
        {
            const float mono = 0.5f * (l + r);
            left = step(voices[0], mono) + step(voices[2], mono) + step(voices[4], mono);
            right = step(voices[1], mono) + step(voices[3], mono) + step(voices[5], mono);
        }
        else
        {
            left = step(voices[0], l);
            right = step(voices[1], r);
        }
        L[n] = l * dry.current + left * wet.current;
        R[n] = r * dry.current + right * wet.current;
    }
}
} // namespace Tarq::fx
