/*
 * Produces a periodic or random control value per voice, one for each tick. noteOn places the
 * voice's phase, either at a set offset or in step with the song or the running sample position;
 * tick then advances it, evaluates the shape and applies the fade-in. Stepped shapes read a table
 * of 16 values that setWaveShape must fill beforehand, while the others are computed from the
 * phase or from random targets drawn when it wraps.
 */
#include "dsp/modules/CModSource_LFO.h"

#include "dsp/primitives/Limit.h"
#include "framework/Tolven.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sleef.h>

namespace Tarq
{
namespace
{
constexpr i8 kSineSteps[16] = {0, 48, 89, 117, 127, 117, 89, 48, 0, -48, -89, -117, -127, -117, -89, -48};
constexpr i8 kTriangleSteps[16] = {0, 31, 63, 95, 127, 95, 63, 31, 0, -31, -63, -95, -127, -95, -63, -31};
constexpr i8 kSawSteps[16] = {127, 110, 93, 76, 59, 42, 25, 8, -9, -26, -43, -60, -77, -94, -111, -127};

// Flooring keeps negative input in range too: -0.25 gives 0.75.
double fraction(double x) noexcept
{
    return x - std::floor(x);
}
} // namespace

// At least one voice exists, and the vector is sized before init, whose reset walks it.
CModSource_LFO::CModSource_LFO(int numVoices) : voices(size_t(std::max(numVoices, 1))), syncLengths(lfoSyncLengths())
{
    init();
}

bool CModSource_LFO::init()
{
    IDSPModule::init();
    reset();
    tempoSync = false;
    pulseWidth = 0.5f;
    fadeCurve = 0.5f;
    rate = 0.1f;
    phaseOffset = 0.0f;
    // These three go through setParameter because it also derives the values tick uses, such as
    // fadeIncrement.
    setParameter(4, 0.0f);
    setParameter(6, 0.0f);
    setParameter(8, 0.5f);
    smooth = 1.0f;
    retrigger = true;
    samplePosition = 0.0;
    shape = kRoundedTriangle;
    initialised = true;
    return true;
}

void CModSource_LFO::reset()
{
    for (auto& v : voices)
    {
        v = LfoVoice{};
        v.previousPhase = 1.0;
    }
}

void CModSource_LFO::setParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        rate = value;
        break;
    case 1:
        tempoSync = value >= 0.5f;
        break;
    case 2:
        retrigger = value >= 0.5f;
        break;
    case 3:
        phaseOffset = value;
        break;
    case 4:
        // Runs from 256 steps per cycle at 0, through 68.5 at 0.5, down to 6 at 1.
        granularity = (1.0f - value) * (1.0f - value) * 250.0f + 6.0f;
        break;
    case 5:
        smooth = value;
        break;
    case 6:
        fadeTime = value == 0.0f ? 0.0f : value * value * 3.99f + 0.01f;
        fadeIncrement = fadeTime == 0.0f ? 0.0f : 1.0f / (fadeTime * controlRate);
        break;
    case 7:
        fadeCurve = value;
        break;
    case 8:
        // Staying off 0 and 1 keeps both divisors of the skewed triangle above zero.
        pulseWidth = limit(value, 0.00001f, 0.99999f);
        pulseWidthComplement = 1.0f - pulseWidth;
        break;
    default:
        break;
    }
}

void CModSource_LFO::setWaveShape(int newShape, const i8* userSteps)
{
    // The user shape is always reloaded, as its steps may differ under the same number.
    if (newShape != kUser && newShape == shape) return;
    shape = newShape;
    if (newShape < 0 || newShape > kUser) return;
    switch (newShape)
    {
    case kSine:
        std::memcpy(shapeSteps, kSineSteps, 16);
        break;
    case kTriangle:
        std::memcpy(shapeSteps, kTriangleSteps, 16);
        break;
    case kSaw:
        std::memcpy(shapeSteps, kSawSteps, 16);
        break;
    case kRamp:
        for (int k = 0; k < 16; ++k)
            shapeSteps[k] = kSawSteps[15 - k];
        break;
    case kSquare:
        for (int k = 0; k < 16; ++k)
            shapeSteps[k] = i8(k < 8 ? -128 : 127);
        break;
    case kConstant:
        std::fill(std::begin(shapeSteps), std::end(shapeSteps), i8(127));
        break;
    case kUser:
        // Without new steps the table keeps its present contents.
        if (userSteps != nullptr) std::memcpy(shapeSteps, userSteps, 16);
        break;
    default:
        break;
    }
    for (int k = 0; k < 16; ++k)
        shapeValues[k] = float(shapeSteps[k]) * 0.007874016f;
}

double CModSource_LFO::songBars() const noexcept
{
    return timeInfo != nullptr ? timeInfo->wholeNotePosition : 0.0;
}

double CModSource_LFO::tempoBpm() const noexcept
{
    return timeInfo != nullptr ? timeInfo->tempo : 120.0;
}

void CModSource_LFO::noteOn(int voice) noexcept
{
    LfoVoice& v = voices[size_t(voice)];
    double start = 0.0;
    if (retrigger)
        start = (shape == kRandom || shape == kPositionRandom) ? 0.0 : double(phaseOffset);
    else if (tempoSync)
        start = fraction(songBars() / double(syncLengths[size_t(syncIndex<24>(rate))]));
    else if (sampleRate > 0.0f)
        start = fraction(samplePosition / double(sampleRate) * freeIncrementPerSecond());
    v.phase = start;
    storeShared(v.phaseCopy, float(start));
    // Lies above any phase the next tick can reach, so that tick counts as a wrap and the random
    // shapes draw a target at once.
    v.previousPhase = start + 1.0;
    v.fade = 0.0f;
}

float CModSource_LFO::tableValue(double phase) const noexcept
{
    double p = phase;
    // Exactly 256 means no stepping, so the phase stays continuous.
    if (granularity != 256.0f) p = std::floor(p * double(granularity)) / double(granularity);
    const float x = float(p) * 16.0f;
    // A phase just below 1 can round to 1.0f, making x 16; the limit keeps the index in the table.
    const int i = std::min(int(x), 15);
    const float t = x - float(i);
    const float ym = shapeValues[(i + 15) & 15];
    const float y0 = shapeValues[i];
    const float y1 = shapeValues[(i + 1) & 15];
    const float y2 = shapeValues[(i + 2) & 15];
    const float c1 = 0.5f * (y1 - ym);
    const float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym) + 1.5f * (y0 - y1);
    // A cubic through the neighbouring steps: smooth at 1 reaches y1 at t = 1, and at 0 it holds
    // y0.
    return y0 + smooth * t * (c1 + c2 * t + c3 * t * t);
}

float CModSource_LFO::glide(LfoVoice& v) const noexcept
{
    const float u = 1.0f - smooth;
    // The share of the gap closed per tick: 1 at smooth 0, an immediate jump, down to 0.001 at
    // smooth 1.
    const float k = 0.999f * u * u * u + 0.001f;
    v.held += k * (v.target - v.held);
    return v.held;
}

void CModSource_LFO::tick(int voice) noexcept
{
    LfoVoice& v = voices[size_t(voice)];
    const double increment =
        tempoSync ? tempoBpm() / (double(syncLengths[size_t(syncIndex<24>(rate))]) * 240.0 * double(controlRate))
                  : freeIncrementPerSecond() / double(controlRate);
    v.phase = fraction(v.phase + increment);
    storeShared(v.phaseCopy, float(v.phase));
    const bool wrapped = v.previousPhase > v.phase;

    float y = 0.0f;
    switch (shape)
    {
    case kRandom:
        if (wrapped) storeShared(v.target, noise->nextBipolar());
        y = glide(v);
        break;
    case kPositionRandom:
        if (wrapped)
        {
            // Seeding from the song position makes a wrap at the same place draw the same target,
            // from 0 to 1.
            const double f = fraction(songBars() / (1000.0 + 1000.0 * double(phaseOffset)));
            const auto s = u32(u64(f * 4294967296.0));
            v.randomState = s * 1664525u + 1013904223u;
            storeShared(v.target, float(v.randomState >> 16) / 65535.0f);
        }
        y = glide(v);
        break;
    case kPulse:
        y = v.phase <= double(pulseWidth) ? -1.0f : 1.0f;
        break;
    case kSkewedTriangle:
    case kRoundedTriangle:
    {
        const float ph = float(v.phase);
        const float m = std::min(ph / pulseWidth, (1.0f - ph) / pulseWidthComplement);
        const float z = 1.0f - 2.0f * m;
        // The rounding keeps 0 and both peaks but flattens the tips: 0.5 becomes 0.75.
        y = shape == kSkewedTriangle ? z : (2.0f - std::fabs(z)) * z;
        break;
    }
    default:
        if (shape >= 0 && shape <= kUser) y = tableValue(v.phase);
        break;
    }
    v.previousPhase = v.phase;

    if (fadeTime != 0.0f && v.fade < 1.0f)
    {
        v.fade = std::min(v.fade + fadeIncrement, 1.0f);
        float amplitude = v.fade;
        // Smaller curves stay linear, as k near 0 would bring the division below to 0 / 0.
        // Subtracting floorLevel makes the curve start at exactly 0; with k = 15, half the fade
        // gives about 0.0055.
        if (fadeCurve >= 0.1f)
        {
            const float k = 30.0f * fadeCurve;
            const float floorLevel = Sleef_exp2f_u10(-k);
            amplitude = (Sleef_exp2f_u10(k * (v.fade - 1.0f)) - floorLevel) / (1.0f - floorLevel);
        }
        y *= amplitude;
    }
    v.output = y;
}
} // namespace Tarq
