/*
 * Turns a stereo input into a burst of delayed, panned echoes. configure loads the taps of one
 * mode, recompute derives ring positions and gains from them, and process diffuses the input in
 * three stages, adds each tap into the ring ahead of the read position, then reads and clears one
 * frame per sample. Derived values are cached between calls, so tap gains (1) and pans (2) have to
 * be refreshed before the products built from them (3).
 */
#include "dsp/reverb/CPattern_32.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
struct TapRow
{
    float lt, la, lp, rt, ra, rp;
};
// Times are in milliseconds before timeScale is applied. A row whose lt or rt is zero ends a mode
// early; the last mode fills all seven rows and is ended by the loop bound in configure instead.
constexpr TapRow kTaps[3][7] = {
    {{4, 0.65f, 0.0f, 16, 0.91f, 1.0f},
     {30, 0.78f, 0.1f, 52, 0.65f, 0.9f},
     {68, 1.04f, 0.2f, 88, 0.78f, 0.8f},
     {152, 0.78f, 0.9f, 160, 0.78f, 0.2f},
     {178, 0.52f, 1.0f, 196, 0.65f, 0.0f},
     {230, 0.60f, 0.4f, 265, 0.40f, 0.6f},
     {0, 0, 0, 0, 0, 0}},
    {{35, 0.80f, 0.3f, 85, 0.80f, 1.5f},
     {150, 1.10f, 0.2f, 100, 0.90f, 0.5f},
     {200, 0.90f, 0.4f, 230, 1.00f, 0.6f},
     {230, 1.00f, 0.1f, 290, 1.00f, 0.7f},
     {400, 1.00f, 0.0f, 420, 1.10f, 0.9f},
     {460, 0.80f, 0.2f, 500, 0.70f, 0.8f},
     {0, 0, 0, 0, 0, 0}},
    {{85, 0.64f, 0.0f, 80.7f, 0.72f, 1.0f},
     {128.1f, 0.72f, 0.2f, 121.7f, 0.64f, 0.8f},
     {183, 0.26f, 0.6f, 198, 0.28f, 0.3f},
     {247.6f, 0.34f, 0.8f, 256.3f, 0.36f, 0.2f},
     {366.1f, 0.56f, 1.0f, 387.5f, 0.70f, 0.0f},
     {536.1f, 0.80f, 0.6f, 483.3f, 0.80f, 0.0f},
     {687.9f, 0.88f, 0.0f, 613.6f, 0.80f, 1.0f}},
};
constexpr float kDiffuserTimes[6] = {0.010884354f, 0.009070295f, 0.007256236f,
                                     0.005442177f, 0.003628118f, 0.001814059f};
} // namespace

CPattern_32::CPattern_32() : ring(kRing, 0.0f)
{
    for (auto& d : diffuser)
        d = std::make_unique<CAllpass_32>();
    configure(0);
    for (int k = 0; k < 5; ++k)
        recompute(k);
    clear();
}

void CPattern_32::placeTaps() noexcept
{
    // Ring frames per table millisecond. With 44100 Hz and a timeScale of 0.5 this is 22.05, so a
    // longest tap of 265 ms lands 5843 frames ahead and ringLen becomes 2 * 5843 + 2 = 11688
    // floats.
    const float s = sampleRate * 0.001f * timeScale;
    // One frame beyond the longest tap, so that it lands its full time later rather than on the frame read now.
    ringLen = std::min(2 * int(maxTime * s) + 2, kRingLimit & ~1);
    if (ringLen < 2)
        ringLen = 2;
    // A shorter ring can leave the old read position past its end, so it restarts at zero. Tap
    // positions are computed after this because they are relative to readPos.
    if (readPos >= ringLen)
        readPos = 0;
    for (int k = 0; k < tapCount; ++k)
    {
        // The offset is doubled after truncation, so it is even and a position points at a left
        // sample with its right sample next to it. The cap at ringLen means one subtraction is
        // enough to wrap.
        int l = readPos + std::min(2 * int(tapLeft[k].time * s), ringLen);
        int r = readPos + std::min(2 * int(tapRight[k].time * s), ringLen);
        tapWriteLeft[k] = l >= ringLen ? l - ringLen : l;
        tapWriteRight[k] = r >= ringLen ? r - ringLen : r;
    }
    // Integer division leaves any remainder in the last group: 7 taps split into 2, 2 and 3.
    firstGroup = tapCount / 3;
    secondGroup = 2 * (tapCount / 3);
    // process does not visit the part beyond ringLen, so it is zeroed here to keep old echoes from
    // sounding when the ring grows again.
    std::fill(ring.begin() + ringLen, ring.end(), 0.0f);
}

// Out-of-range modes are clamped to the nearest valid one. The minimum and maximum times are
// gathered over both sides, and placeTaps and recompute(1) depend on them, so they are complete
// before either runs.
void CPattern_32::configure(int mode) noexcept
{
    const int m = std::clamp(mode, 0, 2);
    tapCount = 0;
    minTime = 10000.0f;
    maxTime = 0.0f;
    for (int k = 0; k < 7 && kTaps[m][k].lt != 0.0f && kTaps[m][k].rt != 0.0f; ++k)
    {
        const TapRow& t = kTaps[m][k];
        tapLeft[k] = {t.lt, t.la, t.lp};
        tapRight[k] = {t.rt, t.ra, t.rp};
        minTime = std::min({minTime, t.lt, t.rt});
        maxTime = std::max({maxTime, t.lt, t.rt});
        ++tapCount;
    }
    for (int k = tapCount; k < kMaxTaps; ++k)
        tapLeft[k] = tapRight[k] = Tap{};
    readPos = 0;
    placeTaps();
    recompute(1);
    recompute(2);
    recompute(3);
}

void CPattern_32::recompute(int which) noexcept
{
    switch (which)
    {
    case 0:
        // The taps move relative to the read position; what the ring holds no longer lines up with them.
        placeTaps();
        std::fill(ring.begin(), ring.end(), 0.0f);
        break;
    case 1:
    {
        // Later taps fade along exp(k2 * time^e + k1), where k2 is negative because b stays below
        // 1 for levels up to 1. At a decay of 1 the exponent e is 1 and both terms cancel at
        // minTime, so the earliest tap keeps an envelope of exactly 1. A smaller decay raises e
        // and fades the late taps faster.
        const double e = 1.2 - 0.2 * decay;
        const double b = 0.2 * level - 0.002;
        const double g = 1.8 - 0.8 * std::sqrt(double(level));
        // The floor keeps the logarithm finite when level is so low that b reaches zero or less.
        const double lb = std::log(std::max(b, 1e-6));
        const double k1 = lb / (-1.0 - maxTime / minTime);
        const double k2 = lb / (maxTime + minTime);
        for (int k = 0; k < tapCount; ++k)
        {
            // Neighbouring taps alternate in polarity.
            const double sign = (k % 2) == 0 ? 1.0 : -1.0;
            tapGainLeft[k] = float(tapLeft[k].amp * g * sign * std::exp(k2 * std::pow(tapLeft[k].time, e) + k1));
            tapGainRight[k] = float(tapRight[k].amp * g * sign * std::exp(k2 * std::pow(tapRight[k].time, e) + k1));
        }
        break;
    }
    case 2:
    {
        // Below a spread of 1 pans shrink towards the centre: 0.9 at w = 0.25 becomes 0.7. Above 1
        // they move to the nearer edge: 0.2 at w = 1.5 becomes 0.1 and 0.9 becomes 0.95. Both
        // branches return p unchanged at w = 1, so there is no jump.
        auto pan = [this](float p) {
            const float w = spread;
            if (w < 1.0f)
                return std::sqrt(w) * (p - 0.5f) + 0.5f;
            return p < 0.5f ? (2.0f - w) * p : (2.0f - w) * (p - 1.0f) + 1.0f;
        };
        for (int k = 0; k < tapCount; ++k)
        {
            panLeft[k] = pan(tapLeft[k].pan);
            panRight[k] = pan(tapRight[k].pan);
        }
        break;
    }
    case 3:
        // Linear panning: the two shares of a tap add up to its tap gain.
        for (int k = 0; k < tapCount; ++k)
        {
            toLeftFromLeft[k] = (1.0f - panLeft[k]) * tapGainLeft[k];
            toRightFromLeft[k] = panLeft[k] * tapGainLeft[k];
            toLeftFromRight[k] = (1.0f - panRight[k]) * tapGainRight[k];
            toRightFromRight[k] = panRight[k] * tapGainRight[k];
        }
        break;
    case 4:
        for (int k = 0; k < 6; ++k)
        {
            diffuser[k]->gain = -0.6f;
            // At 44100 Hz the six lengths are 480, 400, 320, 240, 160 and 80 samples, the first
            // two belonging to the first stage.
            diffuser[k]->setLength(std::clamp(int(sampleRate * kDiffuserTimes[k]), 10, 1000));
        }
        break;
    default:
        break;
    }
}

void CPattern_32::setTimeScale(float x) noexcept
{
    // Maps 0..1 to 0.05..1, so the taps never collapse onto a single frame; 0.5 gives 0.525.
    timeScale = x > 1.0f ? 1.0f : 0.95f * std::max(0.0f, x) + 0.05f;
    recompute(0);
    recompute(1);
    recompute(3);
}

void CPattern_32::setSpread(float x) noexcept
{
    spread = 2.0f * x;
    recompute(2);
    recompute(3);
}

bool CPattern_32::allocateBlockBuffers(int n)
{
    if (n < 0)
        return false;
    // assign may throw when memory runs out; CReverb_32::setBlockSize catches that.
    for (auto& b : blockBuffer)
        b.assign(size_t(n), 0.0f);
    return true;
}

void CPattern_32::process(const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    // Returns with the outputs untouched when the block exceeds the allocated buffers.
    if (n <= 0 || int(blockBuffer[0].size()) < n)
        return;
    const float* src[2] = {inL, inR};
    const float thresholds[3] = {0.2f, 0.4f, 0.6f};
    // Each stage reads the result of the one before, or a plain copy of it when density is at or
    // below the stage's threshold. Later tap groups therefore draw on a more diffused signal.
    for (int stage = 0; stage < 3; ++stage)
        for (int c = 0; c < 2; ++c)
        {
            float* dst = blockBuffer[stage * 2 + c].data();
            const float* from = stage == 0 ? src[c] : blockBuffer[(stage - 1) * 2 + c].data();
            if (density > thresholds[stage])
                diffuser[stage * 2 + c]->process(from, dst, n);
            else
                std::copy(from, from + n, dst);
        }
    for (int i = 0; i < n; ++i)
    {
        for (int k = 0; k < tapCount; ++k)
        {
            const int stage = k < firstGroup ? 0 : k < secondGroup ? 1 : 2;
            const float l = blockBuffer[stage * 2][size_t(i)];
            const float r = blockBuffer[stage * 2 + 1][size_t(i)];
            // Taps add rather than overwrite, since several may land on the same frame. The + 1
            // stays inside the ring because positions and ringLen are even.
            ring[size_t(tapWriteLeft[k])] += toLeftFromLeft[k] * l;
            ring[size_t(tapWriteLeft[k] + 1)] += toRightFromLeft[k] * l;
            ring[size_t(tapWriteRight[k])] += toLeftFromRight[k] * r;
            ring[size_t(tapWriteRight[k] + 1)] += toRightFromRight[k] * r;
            if ((tapWriteLeft[k] += 2) >= ringLen)
                tapWriteLeft[k] = 0;
            if ((tapWriteRight[k] += 2) >= ringLen)
                tapWriteRight[k] = 0;
        }
        const float l = inL[i], r = inR[i];
        outL[i] = l * directGain + ring[size_t(readPos)];
        outR[i] = r * directGain + ring[size_t(readPos + 1)];
        // The frame just read becomes the farthest one ahead, so it must be empty before taps add
        // to it again.
        ring[size_t(readPos)] = ring[size_t(readPos + 1)] = 0.0f;
        if ((readPos += 2) >= ringLen)
            readPos = 0;
    }
}

void CPattern_32::clear() noexcept
{
    std::fill(ring.begin(), ring.end(), 0.0f);
    for (auto& d : diffuser)
        d->clear();
    for (auto& b : blockBuffer)
        std::fill(b.begin(), b.end(), 0.0f);
}
} // namespace Tarq
