#include "dsp/generators/CGenerator_SamplePlayer.h"
#include "dsp/generators/ZoneHelpers.h"

#include "framework/primitives/MixWithGainRamp.h"

#include "dsp/primitives/Float4.h"
#include "dsp/primitives/Float8.h"
#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Tarq
{
namespace
{
// 32 bits of fraction leave 31 for the frame: twice the longest zone, a step and the reflections at a region's
// ends stay far inside the 64-bit range.
constexpr int kFractionBits = 32;
constexpr i64 kOne = i64(1) << kFractionBits;
constexpr i64 kFractionMask = kOne - 1;
constexpr float kFractionScale = 1.0f / 8388608.0f; // top 23 bits of the fraction
constexpr float kSampleScale = 1.0f / 32768.0f;
// Far above any musical pitch; keeps the fixed-point step and the boundary arithmetic in range.
constexpr double kMaxIncrement = 65536.0;
static_assert(2.0 * (double(SampleZone::kMaxLength) + 8.0 * kMaxIncrement) * double(kOne) < 0x1p62,
              "the positions of the longest zone fit the fixed point");
// Where a head lands after it reflects at a region's end (just inside it) and at its start (2^-23 frames in).
constexpr i64 kEndReflection = 1;
constexpr i64 kStartReflection = kOne >> 23;
// Reflections in a row before a head that overshoots a tiny loop is put back inside.
constexpr int kMaxBoundarySteps = 64;
// A step and a call length up to these keep their product far inside the 64-bit range.
constexpr i64 kNoDivisionStep = kOne << 4;
constexpr i64 kNoDivisionFrames = i64(1) << 22;

// One frame, or four or eight in lanes with the same operations in the same order. The taps and the result go
// by reference: an eight-lane value passed by value between a function built for AVX2 and one that is not
// changes the calling convention, which clang refuses.
template <typename T>
[[gnu::always_inline]] inline void cubicInto(T& out, const T& x0, const T& x1, const T& x2, const T& x3,
                                             const T& f) noexcept
{
    const T c1 = 0.5f * (x2 - x0);
    const T a = 0.5f * (x3 - x0) + 1.5f * (x1 - x2);
    const T b = x0 - 2.5f * x1 + 2.0f * x2 - 0.5f * x3;
    out = (x1 + f * (c1 + f * (b + f * a))) * kSampleScale;
}

template <typename T> [[gnu::always_inline]] inline T cubic(T x0, T x1, T x2, T x3, T f) noexcept
{
    T out;
    cubicInto(out, x0, x1, x2, x3, f);
    return out;
}

float cubic(float x0, float x1, float x2, float x3, float f) noexcept
{
    return cubic<float>(x0, x1, x2, x3, f);
}

#if !defined(__SSE2__)
using Short4 = i16 __attribute__((vector_size(8)));
#endif

// Four frames of a forward or backward run: the taps of frame k are d[i[k] - 1 .. i[k] + 2], read as one row
// each and turned into the four tap lanes. Wide: in a function built for AVX2, where one instruction widens a row.
template <bool Wide>
inline __attribute__((always_inline)) Float4 cubic4(const i16* d, const i64 (&i)[4], Float4 f) noexcept
{
    Float4 rows[4];
    for (int k = 0; k < 4; ++k)
    {
#if defined(__SSE2__)
        // The compiler turns the plain conversion into sixteen scalar ones.
        const __m128i taps = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i[k] - 1));
        rows[k] = Float4(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(taps, taps), 16)));
#else
        Short4 taps;
        std::memcpy(&taps, d + i[k] - 1, sizeof(taps));
        rows[k] = __builtin_convertvector(taps, Float4);
#endif
    }
    const Float4 t0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
    const Float4 t2 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
    const Float4 t3 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
    return cubic<Float4>(__builtin_shufflevector(t0, t1, 0, 1, 4, 5), __builtin_shufflevector(t0, t1, 2, 3, 6, 7),
                         __builtin_shufflevector(t2, t3, 0, 1, 4, 5), __builtin_shufflevector(t2, t3, 2, 3, 6, 7), f);
}

// `blocks` times four frames of a run from `position` on, `delta` apart, into out0 (and out1 for a second
// channel); position ends after the last. The frame indices come from the 64-bit position one by one, the
// fractions from its copies in two 64-bit lane pairs.
template <bool Wide>
inline __attribute__((always_inline)) void renderFours(const i16* d0, const i16* d1, i64& position, i64 delta,
                                                       i64 blocks, float* out0, float* out1) noexcept
{
    i64 pos = position;
#if defined(__SSE2__)
    __m128i low = _mm_set_epi64x(pos + delta, pos), high = _mm_set_epi64x(pos + 3 * delta, pos + 2 * delta);
    const __m128i advance = _mm_set1_epi64x(4 * delta), fractionBits = _mm_set1_epi32((1 << 23) - 1);
#endif
    for (i64 b = 0; b < blocks; ++b, out0 += 4, out1 += 4)
    {
        const i64 i[4] = {pos >> kFractionBits, (pos + delta) >> kFractionBits, (pos + 2 * delta) >> kFractionBits,
                          (pos + 3 * delta) >> kFractionBits};
#if defined(__SSE2__)
        // Bits 13..35 of each position: the top 23 bits of its fraction.
        const __m128 shiftedLow = _mm_castsi128_ps(_mm_srli_epi64(low, kFractionBits - 23));
        const __m128 shiftedHigh = _mm_castsi128_ps(_mm_srli_epi64(high, kFractionBits - 23));
        const __m128i fraction =
            _mm_and_si128(_mm_castps_si128(_mm_shuffle_ps(shiftedLow, shiftedHigh, _MM_SHUFFLE(2, 0, 2, 0))),
                          fractionBits);
        const Float4 f = Float4(_mm_cvtepi32_ps(fraction)) * kFractionScale;
        low = _mm_add_epi64(low, advance);
        high = _mm_add_epi64(high, advance);
#else
        Int4 fraction;
        for (int k = 0; k < 4; ++k)
            fraction[k] = i32(((pos + k * delta) & kFractionMask) >> (kFractionBits - 23));
        const Float4 f = __builtin_convertvector(fraction, Float4) * kFractionScale;
#endif
        pos += 4 * delta;
        const Float4 left = cubic4<Wide>(d0, i, f);
        std::memcpy(out0, &left, sizeof(left));
        if (d1 != nullptr)
        {
            const Float4 right = cubic4<Wide>(d1, i, f);
            std::memcpy(out1, &right, sizeof(right));
        }
    }
    position = pos;
}

void renderFoursNarrow(const i16* d0, const i16* d1, i64& position, i64 delta, i64 blocks, float* out0,
                       float* out1) noexcept
{
    renderFours<false>(d0, d1, position, delta, blocks, out0, out1);
}

#if defined(__x86_64__)

// Eight frames whose first taps are at d + i[k] - 1: the taps of frames k and k + 4 share a register (one load
// and one widening), and a transpose inside each half puts tap t of the eight frames in order. Every lane does
// the operations of cubic4, so the samples are the same.
[[gnu::target("avx2"), gnu::always_inline]] inline Float8 cubic8(const i16* d, const i32 (&i)[8], Float8 f) noexcept
{
    Float8 rows[4];
    for (int k = 0; k < 4; ++k)
    {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i[k] - 1));
        const __m128i taps = _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(d + i[k + 4] - 1)));
        rows[k] = Float8(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(taps)));
    }
    Float8 x[4];
    transposeHalves(rows, x);
    Float8 y;
    cubicInto(y, x[0], x[1], x[2], x[3], f);
    return y;
}

// Eight positions `delta` apart from `pos` on, in two registers of 64-bit lanes: frames 0, 1, 4, 5 in one and
// 2, 3, 6, 7 in the other, so that the even (or odd) 32-bit halves of both, taken lane by lane, are the eight in
// order. The low half of each gives the fraction's top 23 bits, the high half the frame index.
struct EightPositions
{
    [[gnu::target("avx2"), gnu::always_inline]] EightPositions(i64 pos, i64 delta) noexcept
        : low(_mm256_set_epi64x(pos + 5 * delta, pos + 4 * delta, pos + delta, pos)),
          high(_mm256_set_epi64x(pos + 7 * delta, pos + 6 * delta, pos + 3 * delta, pos + 2 * delta)),
          advance(_mm256_set1_epi64x(8 * delta))
    {
    }

    // The fractions and frame indices of these eight; then on to the next eight.
    [[gnu::target("avx2"), gnu::always_inline]] void next(Float8& f, __m256i& whole) noexcept
    {
        const __m256 shiftedLow = _mm256_castsi256_ps(_mm256_srli_epi64(low, kFractionBits - 23));
        const __m256 shiftedHigh = _mm256_castsi256_ps(_mm256_srli_epi64(high, kFractionBits - 23));
        const __m256i fraction =
            _mm256_and_si256(_mm256_castps_si256(_mm256_shuffle_ps(shiftedLow, shiftedHigh, _MM_SHUFFLE(2, 0, 2, 0))),
                             _mm256_set1_epi32((1 << 23) - 1));
        // The bits as the mantissa of 1 + f, then 1 taken away: both steps are exact, so f is the value converting
        // and scaling gives, in fewer cycles.
        f = Float8(_mm256_sub_ps(_mm256_castsi256_ps(_mm256_or_si256(fraction, _mm256_set1_epi32(0x3f800000))),
                                 _mm256_set1_ps(1.0f)));
        const __m256 odd =
            _mm256_shuffle_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high), _MM_SHUFFLE(3, 1, 3, 1));
        static_assert(kFractionBits == 32, "the high half of a position is its frame");
        whole = _mm256_castps_si256(odd);
        low = _mm256_add_epi64(low, advance);
        high = _mm256_add_epi64(high, advance);
    }

    __m256i low, high;
    const __m256i advance;
};

// `pairs` times eight frames from `position` on, as renderFours gives them.
template <bool Stereo>
[[gnu::target("avx2"), gnu::always_inline]] inline void renderEights(const i16* d0, const i16* d1, i64& position,
                                                                     i64 delta, i64 pairs, float* out0,
                                                                     float* out1) noexcept
{
    EightPositions positions(position, delta);
    for (i64 b = 0; b < pairs; ++b, out0 += 8, out1 += 8)
    {
        Float8 f;
        __m256i whole;
        positions.next(f, whole);
        alignas(32) i32 i[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(i), whole);
        const Float8 left = cubic8(d0, i, f);
        std::memcpy(out0, &left, sizeof(left));
        if constexpr (Stereo)
        {
            const Float8 right = cubic8(d1, i, f);
            std::memcpy(out1, &right, sizeof(right));
        }
    }
    position += 8 * pairs * delta;
}

// Tap t of eight frames whose taps all lie in a run of 8 * Runs source frames from d + base - 1: the run is
// widened once and each tap picked from it by lane (`at` counts from the run's start), in place of eight loads and
// a transpose.
template <int Runs>
[[gnu::target("avx2"), gnu::always_inline]] inline void tapsFromRun(const i16* d, i64 base, const __m256i& at,
                                                                    Float8 (&x)[4]) noexcept
{
    const __m256 low =
        _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + base - 1))));
    __m256 high = low;
    if constexpr (Runs == 2)
        high =
            _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + base + 7))));
    for (int t = 0; t < 4; ++t)
    {
        const __m256i lane = _mm256_add_epi32(at, _mm256_set1_epi32(t));
        __m256 tap = _mm256_permutevar8x32_ps(low, lane);
        // Lanes 8..15 come from the second half of the run: bit 3 of the lane number, moved to the sign bit.
        if constexpr (Runs == 2)
            tap = _mm256_blendv_ps(tap, _mm256_permutevar8x32_ps(high, lane),
                                   _mm256_castsi256_ps(_mm256_slli_epi32(lane, 28)));
        x[t] = Float8(tap);
    }
}

[[gnu::target("avx2"), gnu::always_inline]] inline void storeEight(float* out, const Float8& y, bool lowHalf) noexcept
{
    if (lowHalf)
        std::memcpy(out, &y, sizeof(y) / 2);
    else
        std::memcpy(out, &y, sizeof(y));
}

// `blocks` times four frames from `position` on, as renderFours gives them, for a step small enough that the
// taps of eight frames lie in one run (7 steps under 4 frames for a run of 8, under 12 for a run of 16), read in
// eights. A block left over takes the low half of an eight. The lowest frame of an eight is its first going
// forwards and its last going backwards.
template <bool Stereo, int Runs>
[[gnu::target("avx2"), gnu::always_inline]] inline void renderEightsFromRuns(const i16* d0, const i16* d1,
                                                                             i64& position, i64 delta, i64 blocks,
                                                                             float* out0, float* out1) noexcept
{
    EightPositions positions(position, delta);
    const __m256i lowestLane = _mm256_set1_epi32(delta >= 0 ? 0 : 7);
    i64 lowest = delta >= 0 ? position : position + 7 * delta;
    for (i64 b = 0; b < blocks; b += 2, out0 += 8, out1 += 8, lowest += 8 * delta)
    {
        Float8 f;
        __m256i whole;
        positions.next(f, whole);
        const __m256i at = _mm256_sub_epi32(whole, _mm256_permutevar8x32_epi32(whole, lowestLane));
        const i64 base = lowest >> kFractionBits;
        const bool half = b + 1 == blocks;
        Float8 x[4], y;
        tapsFromRun<Runs>(d0, base, at, x);
        cubicInto(y, x[0], x[1], x[2], x[3], f);
        storeEight(out0, y, half);
        if constexpr (Stereo)
        {
            tapsFromRun<Runs>(d1, base, at, x);
            cubicInto(y, x[0], x[1], x[2], x[3], f);
            storeEight(out1, y, half);
        }
    }
    position += 4 * blocks * delta;
}

// AVX2 brings no fused multiply-add, so the samples are those of the narrow build. Pairs of blocks go through
// eight lanes at once, a block left over through four. `length` is the zone's: its data can be read from frame
// -2 to frame length + 1.
[[gnu::target("avx2")]] void renderFoursWide(const i16* d0, const i16* d1, i64& position, i64 delta, i64 blocks,
                                             float* out0, float* out1, i64 length) noexcept
{
    // Slow speeds (a sample played below its root key) read their taps from one run, as long as every run read,
    // lanes left unused included, lies inside the data.
    const i64 step = delta < 0 ? -delta : delta;
    if (7 * step < 12 * kOne && blocks <= kNoDivisionFrames / 4)
    {
        const int runs = 7 * step < 4 * kOne ? 1 : 2;
        const i64 first = position >> kFractionBits;
        const i64 last = (position + (8 * ((blocks + 1) / 2) - 1) * delta) >> kFractionBits;
        if (std::min(first, last) >= -1 && std::max(first, last) + 8 * runs - 2 <= length + 1)
        {
            if (d1 != nullptr)
                runs == 1 ? renderEightsFromRuns<true, 1>(d0, d1, position, delta, blocks, out0, out1)
                          : renderEightsFromRuns<true, 2>(d0, d1, position, delta, blocks, out0, out1);
            else
                runs == 1 ? renderEightsFromRuns<false, 1>(d0, d1, position, delta, blocks, out0, out1)
                          : renderEightsFromRuns<false, 2>(d0, d1, position, delta, blocks, out0, out1);
            return;
        }
    }
    const i64 pairs = blocks / 2;
    if (pairs > 0)
    {
        if (d1 != nullptr)
            renderEights<true>(d0, d1, position, delta, pairs, out0, out1);
        else
            renderEights<false>(d0, d1, position, delta, pairs, out0, out1);
    }
    if ((blocks & 1) != 0) renderFours<true>(d0, d1, position, delta, 1, out0 + 8 * pairs, out1 + 8 * pairs);
}

const bool kWideFours = __builtin_cpu_supports("avx2") != 0;
#endif

// One frame of a zone whose loop crossfades: each tap blended with its twin one loop earlier. Kept out of
// renderHead so that a head without a crossfade does not set up its constants each call.
[[gnu::noinline]] void crossfadeFrame(const SampleZone& z, const i16* d0, const i16* d1, i64 i, float f, float& out0,
                                      float& out1) noexcept
{
    const float X = float(z.crossfadeLength);
    const i64 xfEnd = z.loopEnd;
    const i64 xfStartPoint = xfEnd - z.crossfadeLength;
    const i64 loopSpan = i64(z.loopEnd) - z.loopStart;
    const float shape = float(z.crossfadeShape) / 127.0f;
    const float w = limit(float(xfStartPoint - i) / X + 1.0f, 0.0f, 1.0f);
    float gA, gB;
    ZoneHelpers::crossfadeGains(w, shape, gA, gB);
    float taps[2][4];
    for (int c = 0; c < 2; ++c)
    {
        const i16* d = (c == 1 && d1 != nullptr) ? d1 : d0;
        for (int t = 0; t < 4; ++t)
        {
            const i64 a = i + t - 1;
            const i64 twin = std::clamp(a - loopSpan, i64(0), xfEnd);
            taps[c][t] = gA * float(d[a]) + gB * float(d[twin]);
        }
    }
    out0 = cubic(taps[0][0], taps[0][1], taps[0][2], taps[0][3], f);
    out1 = cubic(taps[1][0], taps[1][1], taps[1][2], taps[1][3], f);
}

// Wraps a start frame into 0..length-1, stepping back by wrap as a looping zone does.
i64 wrapStart(i64 p, i64 length, i64 wrap) noexcept
{
    if (p >= length) p -= wrap * ((p - length) / wrap + 1);
    if (p < 0) p = ((p % length) + length) % length;
    return p;
}
} // namespace

CGenerator_SamplePlayer::CGenerator_SamplePlayer()
{
    fixedZones = true;
    init();
}

bool CGenerator_SamplePlayer::init()
{
    IDSPModule::init();
    pan = 0.5f;
    playMode = kForward;
    unison = false;
    randomStart = false;
    headCount = 2;
    drive = 0.0f;
    detune = 0.2f;
    width = 0.2f;
    volume = 1.0f;
    reset();
    postReset();
    initialised = true;
    return true;
}

void CGenerator_SamplePlayer::reset()
{
    for (auto& v : voices)
    {
        v = SampleVoice{};
        v.increment = 0.0;
        v.cachedPitch = 0.0;
    }
    postFilter.reset();
}

void CGenerator_SamplePlayer::setParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        volume = value;
        break;
    case 1:
        pan = value;
        break;
    case 2:
        unison = value >= 0.5f;
        break;
    case 3:
        randomStart = value >= 0.5f;
        break;
    case 4:
        headCount = std::clamp(int(value * 3.99f) + 2, 2, kNumHeads);
        break;
    case 5:
        detune = value;
        break;
    case 6:
        width = value;
        break;
    case 7:
        drive = value;
        break;
    case 8:
        postFilter.setParameter(0, value);
        break;
    case 9:
        postFilter.setParameter(1, value);
        break;
    case 10:
        postFilter.setParameter(3, value);
        break;
    case 11:
        postFilter.setParameter(4, value);
        break;
    default:
        break;
    }
}

void CGenerator_SamplePlayer::setSampleRate(float rate)
{
    IDSPModule::setSampleRate(rate);
    postFilter.sampleRate = sampleRate;
    postFilter.rateRatio = rateRatio;
}

void CGenerator_SamplePlayer::setTuning(double hz)
{
    IDSPModule::setTuning(hz);
    for (auto& v : voices)
        v.cachedPitch = -50000.0;
}

void CGenerator_SamplePlayer::snapDrive(SampleVoice& v) noexcept
{
    const float d = limit(drive, 0.0f, 1.0f);
    const float d4 = d * d * d * d;
    v.driveGain.current = v.driveGain.target = 4.0f * d * d + 1.0f;
    v.driveKnee.current = v.driveKnee.target = 40.0f * d4;
    v.driveMakeup.current = v.driveMakeup.target = (1.0f - 0.8f * d) * (40.0f * d4 + 1.0f);
}

void CGenerator_SamplePlayer::noteOn(int voice) noexcept
{
    SampleVoice& v = voices[voice];
    v.increment = 1.0;
    v.cachedPitch = -50000.0;
    v.inputs[0] = 1.0f;
    v.inputs[1] = v.inputs[2] = v.inputs[3] = 0.0f;
    snapDrive(v);
    postFilter.noteOn(voice);
}

void CGenerator_SamplePlayer::setNote(int voice, float note) noexcept
{
    SampleVoice& v = voices[voice];
    if (v.zone == nullptr) return;
    const double cents =
        (double(note) + double(v.inputs[3]) - double(v.zone->rootKey)) * 100.0 + double(v.zone->fineTune);
    if (cents == v.cachedPitch) return;
    v.cachedPitch = cents;
    const double rate = sampleRate > 0.0f ? double(sampleRate) : 44100.0;
    v.increment = double(v.zone->sampleRate) / rate * std::exp(cents * 0.00057762265) * tuningRatio;
    postFilter.setNote(voice, note - 12.0f);
}

void CGenerator_SamplePlayer::setPlaybackRatio(int voice, double ratio) noexcept
{
    SampleVoice& v = voices[voice];
    if (v.zone == nullptr) return;
    // A tempo of 0 on either side would give an infinite or frozen speed: play at the sample's own speed.
    if (!std::isfinite(ratio) || ratio <= 0.0) ratio = 1.0;
    const double rate = sampleRate > 0.0f ? double(sampleRate) : 44100.0;
    v.increment = double(v.zone->sampleRate) / rate * ratio;
    // A later setNote sets the speed from the note again, even the note it had before.
    v.cachedPitch = -50000.0;
    postFilter.setNote(voice, 60.0f);
}

void CGenerator_SamplePlayer::setParameters(int first, int count, const float* values) noexcept
{
    for (int i = 0; i < count; ++i)
        CGenerator_SamplePlayer::setParameter(first + i, values[i]);
}

void CGenerator_SamplePlayer::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (index >= 7 && index <= 10)
        postFilter.setVoiceParameter(index - 7, voice, value);
    else if (index >= 0 && index < 7)
        voices[voice].inputs[index] = value;
}

void CGenerator_SamplePlayer::startVoice(const SampleZone* zone, int voice, float start, float randomRange) noexcept
{
    SampleVoice& v = voices[voice];
    // An empty zone or one without data would read nothing but guard frames: keep it silent.
    const bool playable = zone != nullptr && zone->length > 0 && zone->data[0] != nullptr;
    v.zone = playable ? zone : nullptr;
    v.active = playable ? 1 : 0;
    if (!playable) return;
    postFilter.setParameter(2, zone->isStereo() ? 1.0f : 0.0f);

    const i64 length = zone->length;
    const i64 loopLength = zone->hasValidLoop() ? i64(zone->loopEnd) - zone->loopStart : 0;
    const i64 wrap = loopLength > 0 ? loopLength : length;
    const double t3 = 0.003 * double(zone->sampleRate);
    const double s = double(start);
    const double range = double(randomRange);

    double r[kNumHeads] = {};
    if (randomStart)
        for (double& x : r)
            x = randomSource().nextUnit();

    // Offsets come from presets and can be negative or beyond the sample: every start lands inside.
    auto toFrame = [](double x) { return std::isfinite(x) ? i64(std::clamp(x, -4.0e18, 4.0e18)) : i64(0); };
    for (int k = 0; k < kNumHeads; ++k)
    {
        Head& h = v.heads[k];
        i64 p = 0;
        switch (playMode)
        {
        case kForward:
        case kPingPong:
            p = randomStart ? toFrame((r[k] * range + s) * double(length)) : toFrame(double(length) * s + k * t3);
            p = wrapStart(p, length, wrap);
            h.direction = 0;
            break;
        case kReverseLoop:
        {
            const double span = double(zone->hasValidLoop() ? loopLength : length);
            if (randomStart)
                p = length - 1 - wrapStart(toFrame(span * (r[k] * range + s)), length, wrap);
            else
                p = wrapStart(toFrame(double(length - 1) - k * t3 - span * s), length, wrap);
            h.direction = 1;
            break;
        }
        case kReverseOnce:
        {
            const i64 q =
                randomStart ? toFrame((r[k] * range + s) * double(length)) : toFrame(double(length) * s + k * t3);
            p = length - 1 - wrapStart(q, length, wrap);
            h.direction = 1;
            break;
        }
        default:
            continue;
        }
        h.position = i32(p);
        h.fraction = 0.0;
        h.primed = false;
    }
}

void CGenerator_SamplePlayer::renderHead(SampleVoice& v, Head& head, double increment, int n,
                                         float* const* scratch) noexcept
{
    const SampleZone& z = *v.zone;
    const bool stereoZone = z.isStereo();
    const bool looping = z.loops() && playMode != kReverseOnce;
    const bool crossfade = !fixedZones && z.crossfadeLength > 0 && z.hasValidLoop();
    const i64 regionStart = looping ? z.loopStart : 0;
    const i64 regionEnd = looping ? z.loopEnd : z.length;
    const i64 S = regionStart << kFractionBits;
    const i64 E = regionEnd << kFractionBits;
    const i64 B = S - kOne;
    const i64 L = E - S;
    const double inc = std::isfinite(increment) ? std::clamp(increment, 0.0, kMaxIncrement) : 0.0;
    const i64 step = i64(inc * double(kOne));

    i64 pos = (i64(head.position) << kFractionBits) + i64(head.fraction * double(kOne));
    bool backward = head.direction != 0;
    int produced = 0;
    int boundarySteps = 0;

    const i16* d0 = z.data[0];
    const i16* d1 = stereoZone ? z.data[1] : nullptr;
    float* out0 = scratch[0];
    float* out1 = scratch[1];

    while (produced < n && v.active)
    {
        if (!backward && pos >= E)
        {
            if (!looping)
            {
                v.active = 0;
                break;
            }
            if (playMode == kForward)
                pos = S + (pos - E) % L;
            else
            {
                backward = true;
                pos = 2 * E - pos - kEndReflection;
            }
        }
        else if (backward && pos <= B)
        {
            if (!looping)
            {
                v.active = 0;
                break;
            }
            if (playMode == kReverseLoop)
                pos += ((B - pos) / L + 1) * L;
            else
            {
                backward = false;
                pos = 2 * B - pos + kStartReflection;
            }
        }
        else
        {
            boundarySteps = 0;
            i64 frames = n - produced;
            // Most calls end far from the region's end: the comparison spares them the division.
            const i64 room = backward ? pos - B : E - pos;
            const bool farFromEnd = step <= kNoDivisionStep && frames <= kNoDivisionFrames && room > frames * step;
            if (step > 0 && !farFromEnd) frames = std::min(frames, (room + step - 1) / step);
            const i64 delta = backward ? -step : step;
            if (!crossfade && frames >= 4)
            {
                const i64 blocks = frames / 4;
#if defined(__x86_64__)
                if (kWideFours)
                    renderFoursWide(d0, d1, pos, delta, blocks, out0 + produced, out1 + produced, z.length);
                else
#endif
                    renderFoursNarrow(d0, d1, pos, delta, blocks, out0 + produced, out1 + produced);
                frames -= 4 * blocks;
                produced += int(4 * blocks);
            }
            for (i64 k = 0; k < frames; ++k, ++produced, pos += delta)
            {
                const i64 i = pos >> kFractionBits;
                const float f = float((pos & kFractionMask) >> (kFractionBits - 23)) * kFractionScale;
                if (crossfade)
                {
                    crossfadeFrame(z, d0, d1, i, f, out0[produced], out1[produced]);
                    continue;
                }
                out0[produced] = cubic(d0[i - 1], d0[i], d0[i + 1], d0[i + 2], f);
                if (d1 != nullptr) out1[produced] = cubic(d1[i - 1], d1[i], d1[i + 1], d1[i + 2], f);
            }
            continue;
        }
        // A head far outside a tiny region would reflect many times: put it back inside.
        if (++boundarySteps > kMaxBoundarySteps)
        {
            pos = std::clamp(pos, S, E - 1);
            boundarySteps = 0;
        }
    }

    if (produced < n)
    {
        std::fill(out0 + produced, out0 + n, 0.0f);
        if (d1 != nullptr || crossfade) std::fill(out1 + produced, out1 + n, 0.0f);
    }
    head.position = i32(pos >> kFractionBits);
    head.fraction = double(pos & kFractionMask) / double(kOne);
    head.direction = backward ? 1 : 0;
}

void CGenerator_SamplePlayer::applyDrive(SampleVoice& v, int n, float* const* scratch, bool bothChannels) noexcept
{
    const float d = limit(drive + v.inputs[6], 0.0f, 1.0f);
    if (d == 0.0f && v.driveKnee.current == 0.0f) return;
    const float d4 = d * d * d * d;
    v.driveGain.target = 4.0f * d * d + 1.0f;
    v.driveKnee.target = 40.0f * d4;
    v.driveMakeup.target = (1.0f - 0.8f * d) * (40.0f * d4 + 1.0f);
    float* a = scratch[0];
    float* b = scratch[1];
    for (int i = 0; i < n; ++i)
    {
        for (Smoother* s : {&v.driveGain, &v.driveKnee, &v.driveMakeup})
            s->current += (s->target - s->current) * s->coefficient;
        const float gain = v.driveGain.current * v.driveMakeup.current;
        const float knee = v.driveKnee.current;
        a[i] = gain * a[i] / (1.0f + knee * std::fabs(a[i]));
        if (bothChannels) b[i] = gain * b[i] / (1.0f + knee * std::fabs(b[i]));
    }
}

void CGenerator_SamplePlayer::mixHead(Head& head, float gain, float headPan, int n, float* const* scratch,
                                      float** outputs, bool stereoZone) noexcept
{
    if (headPan != head.panKey)
    {
        const float theta = headPan * 1.5707964f;
        head.panKey = headPan;
        head.panCos = std::cos(theta);
        head.panSin = std::sin(theta);
    }
    const float left = gain * head.panCos;
    const float right = gain * head.panSin;
    if (!head.primed)
    {
        head.mixLeft = left;
        head.mixRight = right;
        head.primed = true;
    }
    // Both sides in one call, each exactly as mixWithGainRamp adds it (a settled pair in one pass).
    const float coefficient = 0.0075f * rateRatio;
    const float* sources[2] = {scratch[0], stereoZone ? scratch[1] : scratch[0]};
    float gains[2] = {head.mixLeft, head.mixRight};
    const float coefficients[2] = {coefficient, coefficient};
    const float targets[2] = {left, right};
    mixPairWithGainRamps(outputs, sources, n, gains, coefficients, targets);
    head.mixLeft = gains[0];
    head.mixRight = gains[1];
}

void CGenerator_SamplePlayer::process(float** outputs, int numSamples, int voice) noexcept
{
    SampleVoice& v = voices[voice];
    if (v.zone == nullptr || v.active == 0 || numSamples <= 0 || buffers[0] == nullptr || buffers[1] == nullptr) return;
    const SampleZone& z = *v.zone;
    const bool stereoZone = z.isStereo();
    const bool bothChannels = stereoZone || (!fixedZones && z.crossfadeLength > 0 && z.hasValidLoop());
    const float vol = limit(volume + v.inputs[1] + float(z.volume) / 127.0f, 0.0f, 1.0f);
    const float basePan = limit(pan + v.inputs[2] + float(z.pan) / 64.0f, 0.0f, 1.0f);
    const float gain = 2.0f * v.inputs[0] * vol * vol;
    float* scratch[2] = {buffers[0], buffers[1]};

    auto renderAndMix = [&](Head& head, double increment, float headPan)
    {
        renderHead(v, head, increment, numSamples, scratch);
        applyDrive(v, numSamples, scratch, bothChannels);
        postFilter.process(scratch, numSamples, voice);
        mixHead(head, gain, headPan, numSamples, scratch, outputs, stereoZone);
    };

    if (!unison)
    {
        renderAndMix(v.heads[0], v.increment, basePan);
        return;
    }
    const int count = std::clamp(headCount, 2, kNumHeads);
    const float spread = limit(detune + v.inputs[4], -1.0f, 1.0f);
    const float panSpread = limit(width + v.inputs[5], -1.0f, 1.0f);
    constexpr float kMultipliers[4] = {-1.0f, 1.0f, -2.0f, 2.0f};
    for (int h = count - 1, j = 0; h >= 0; --h, ++j)
    {
        const float m = (h == 0 && (count & 1)) ? 0.0f : kMultipliers[j];
        const double increment = v.increment * (1.0 + 0.05 * double(m) * double(spread));
        renderAndMix(v.heads[h], increment, limit(basePan + m * panSpread, 0.0f, 1.0f));
    }
}

int CGenerator_SamplePlayer::copyPlayPositions(int voice, i32* out, int max) const noexcept
{
    const SampleVoice& v = voices[voice];
    const int count = std::min(unison ? std::clamp(headCount, 2, kNumHeads) : 1, max);
    for (int h = 0; h < count; ++h)
        out[h] = v.heads[h].position;
    return count;
}

void CGenerator_SamplePlayer::clampHeads(SampleVoice& v) noexcept
{
    const SampleZone& z = *v.zone;
    const bool looping = z.loops();
    const i32 low = looping ? z.loopStart : 0;
    const i32 high = std::max((looping ? z.loopEnd : z.length) - 1, low);
    const int count = std::clamp(headCount, 2, kNumHeads);
    for (int h = 0; h < count; ++h)
        v.heads[h].position = std::clamp(v.heads[h].position, low, high);
}

void CGenerator_SamplePlayer::updateZones(bool reassign, const SampleZone* zones, int count)
{
    for (auto& v : voices)
    {
        if (v.active == 0 || v.zone == nullptr) continue;
        if (reassign)
        {
            if (zones == nullptr || count <= 0)
            {
                v.zone = nullptr;
                v.active = 0;
                continue;
            }
            const SampleZone* old = v.zone;
            auto distance = [old](const SampleZone& z)
            {
                return 0.1f * float(std::abs(int(z.range[0]) - int(old->range[0])) +
                                    std::abs(int(z.range[1]) - int(old->range[1]))) +
                       float(std::abs(int(z.rootKey) - int(old->rootKey)));
            };
            const SampleZone* best = &zones[0];
            float bestDistance = distance(zones[0]);
            for (int k = 1; k < count; ++k)
            {
                const float d = distance(zones[k]);
                if (d < bestDistance)
                {
                    best = &zones[k];
                    bestDistance = d;
                }
            }
            v.zone = best;
            v.cachedPitch = -50000.0;
        }
        if (v.zone->length <= 0 || v.zone->data[0] == nullptr)
        {
            v.zone = nullptr;
            v.active = 0;
            continue;
        }
        clampHeads(v);
    }
}
} // namespace Tarq
