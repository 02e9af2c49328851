/*
 * Fills a buffer with the samples of one unison copy, either by reading the wavetable at a steady
 * phase (renderPlain) or by warping each phase first and picking a band-limited copy per sample
 * (renderWarp). Both cut a call into segments that stop at the end of the cycle. After each
 * segment finishSegment stores the phase and, at a cycle end, lets cycleRefresh take a new frame
 * position and restart the sync oscillator. What must survive between calls lives in
 * WavetableUnison; the context is only read, apart from its scratch buffer. The voices share the
 * note lookup, built once, and a CPU flag.
 */
#include "dsp/generators/WavetableRenderer.h"

#include "dsp/primitives/Float4.h"
#include "dsp/primitives/Float8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Tarq::WavetableRenderer
{
namespace
{
// Phases are 23-bit fixed point, so each one converts to float exactly. 2^23 divides 2^32, so
// unsigned overflow in a phase sum does no harm once the mask is applied.
constexpr float kPhaseOne = 8388608.0f; // 2^23
constexpr std::uint32_t kPhaseMask = (1u << 23) - 1u;

LevelEntry lookupTable[65536];
std::once_flag lookupOnce;

void buildLookup()
{
    // A step of zero has no logarithm, so it gets note 0's copy directly.
    lookupTable[0] = {WavetablePreset::levelOffset(0), 2048.0f};
    for (int i = 1; i < 65536; ++i)
    {
        // The step is taken as a frequency at 44100 Hz whatever the context's rate is. For i =
        // 654, f is 440.08 Hz and n is 70.
        const double f = i * 44100.0 / 65536.0;
        const int n = std::clamp(int(std::trunc(12.0 * std::log2(f / 440.0) + 70.0)), 0, 136);
        lookupTable[i] = {WavetablePreset::levelOffset(n), float(WavetablePreset::levelLength(n))};
    }
}

inline float frac(float v) noexcept
{
    // Truncation goes toward zero, so a negative input would keep its sign: -0.25 stays -0.25.
    // Callers must pass values of zero or more to get a phase.
    return v - std::trunc(v);
}

// The four-point read, on one sample or on four or eight lanes with the same operations in the same order. The
// values go by reference: an eight-lane value passed by value between a function built for AVX2 and one that
// is not changes the calling convention, which clang refuses.
template <typename T>
[[gnu::always_inline]] inline void interpolateInto(T& out, const T& y0, const T& y1, const T& y2, const T& y3,
                                                   const T& t) noexcept
{
    // A cubic around the midpoint of y1 and y2, built from sums (even terms) and differences (odd
    // terms). It smooths rather than passing through the samples: y1 = 1 with the others 0 gives
    // about 0.592 at t = 0.
    const T z = t - 0.5f;
    const T e1 = y2 + y1, o1 = y2 - y1, e2 = y3 + y0, o2 = y3 - y0;
    const T c0 = 0.45868972f * e1 + 0.04131402f * e2;
    const T c1 = 0.48068026f * o1 + 0.17577925f * o2;
    const T c2 = -0.246185f * e1 + 0.24614027f * e2;
    const T c3 = -0.36030924f * o1 + 0.10174986f * o2;
    out = ((c3 * z + c2) * z + c1) * z + c0;
}

template <typename T> inline T interpolate(T y0, T y1, T y2, T y3, T t) noexcept
{
    T out;
    interpolateInto(out, y0, y1, y2, y3, t);
    return out;
}

using Phase4 = std::uint32_t __attribute__((vector_size(16)));

// Four consecutive phases of a segment as readLevel takes them, from the fixed-point phase `p` on.
inline Float4 phases4(std::uint32_t p, Phase4 steps) noexcept
{
    const Phase4 q = (Phase4{p, p, p, p} + steps) & kPhaseMask;
    return __builtin_convertvector((Int4)q, Float4) / kPhaseOne;
}

// readLevel on four phases at once; the lanes' four samples are fetched one lane at a time.
inline Float4 readLevel4(const WavetableLevel& l, Float4 x) noexcept
{
    // storedLength - 3 is the cycle length L. With x below 1, j is at most L - 1, so the four
    // reads end at index L + 2, the last guard sample. A phase of 1.0 would read past the copy.
    const Float4 pos = x * float(l.storedLength - 3);
    const Int4 j = __builtin_convertvector(pos, Int4);
    const Float4 t = pos - __builtin_convertvector(j, Float4);
    const float* s0 = l.data + j[0];
    const float* s1 = l.data + j[1];
    const float* s2 = l.data + j[2];
    const float* s3 = l.data + j[3];
    return interpolate(Float4{s0[0], s1[0], s2[0], s3[0]}, Float4{s0[1], s1[1], s2[1], s3[1]},
                       Float4{s0[2], s1[2], s2[2], s3[2]}, Float4{s0[3], s1[3], s2[3], s3[3]}, t);
}

// Reads copy `level` of a frame at phase x with the guard samples doing the wrap.
inline float readLevel(const WavetableFrame& frame, std::int32_t level, float x) noexcept
{
    const auto& l = frame.levels[size_t(level)];
    const float pos = x * float(l.storedLength - 3);
    const int j = int(pos);
    const float* s = l.data + j;
    return interp4(s[0], s[1], s[2], s[3], pos - float(j));
}

// Same read as readLevel, but addressed from the frame's start: offset points at x[0], so the
// guard sample before the cycle is at offset - 1.
inline float readAt(const float* samples, std::uint32_t offset, float length, float x) noexcept
{
    const float pos = x * length;
    const int j = int(pos);
    const float* s = samples + offset - 1 + j;
    return interp4(s[0], s[1], s[2], s[3], pos - float(j));
}

// Segment of a call: up to the end of the cycle or of the call.
inline int segmentLength(const WavetableUnison& u, int left, bool& reachesEnd) noexcept
{
    // With phase 0.9 and increment 0.03, toEnd is 3, and the segment takes the four samples at
    // 0.90, 0.93, 0.96 and 0.99. The next step crosses the end, so reachesEnd is set if at least
    // four samples were left. The increment must be above zero, and the minimum of 1 keeps the
    // callers' loops moving.
    const int toEnd = int(std::max(0.0f, (1.0f - u.phase) / u.increment));
    reachesEnd = left > toEnd;
    return std::max(1, std::min(toEnd + 1, left));
}

inline void finishSegment(WavetableUnison& u, const WavetableRenderContext& c, std::uint32_t phi, std::uint32_t delta,
                          int seg, bool reachesEnd) noexcept
{
    // The phase is stored from the same integers the samples were read with, so the next segment
    // starts exactly one step after the last sample.
    u.phase = float((phi + std::uint32_t(seg) * delta) & kPhaseMask) / kPhaseOne;
    if (reachesEnd) cycleRefresh(u, c);
}

inline float targetPosition(const WavetableRenderContext& c) noexcept
{
    const float v = std::clamp(c.position, 0.0f, 1.0f);
    // With scanPhase 0 the halving and tri cancel and v comes back. With v = 0.4 and scanPhase 0.5
    // the argument is 0.7 and the result 0.6.
    return c.scanSpeed == 0.0f ? v : tri(std::fmod(v * 0.5f + c.scanPhase, 1.0f));
}
#if defined(__x86_64__)

// `eights` times eight samples of one level from the fixed-point phase `phi` on, as readLevel4 on phases4 gives
// them: the four samples of lanes l and l + 4 come in as one register, and a transpose inside each half puts
// sample m of the eight lanes in order.
[[gnu::target("avx2")]] void renderEights(const WavetableLevel& level, std::uint32_t phi, std::uint32_t delta,
                                          float* out, int eights) noexcept
{
    // Lane l is l steps ahead. The product keeps its low 32 bits, which is enough because the mask
    // uses only the lowest 23.
    const __m256i steps = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(int(delta)));
    const __m256i mask = _mm256_set1_epi32(int(kPhaseMask));
    const Float8 length = Float8{} + float(level.storedLength - 3);
    const Float8 one = Float8{} + kPhaseOne;
    for (int b = 0; b < eights; ++b, out += 8)
    {
        const std::uint32_t p = phi + std::uint32_t(8 * b) * delta;
        const __m256i q = _mm256_and_si256(_mm256_add_epi32(_mm256_set1_epi32(int(p)), steps), mask);
        const Float8 x = Float8(_mm256_cvtepi32_ps(q)) / one;
        const Float8 pos = x * length;
        const __m256i j = _mm256_cvttps_epi32(__m256(pos));
        const Float8 t = pos - Float8(_mm256_cvtepi32_ps(j));
        alignas(32) std::int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), j);
        Float8 rows[4];
        for (int l = 0; l < 4; ++l)
            rows[l] = Float8(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(level.data + at[l])),
                                                  _mm_loadu_ps(level.data + at[l + 4]), 1));
        Float8 y[4];
    transposeHalves(rows, y);
        Float8 v;
        interpolateInto(v, y[0], y[1], y[2], y[3], t);
        std::memcpy(out, &v, sizeof(v));
    }
}
#endif

template <bool Wide>
inline void renderPlainIn(WavetableUnison& u, const WavetableRenderContext& c, float* out, int n) noexcept
{
    const auto& frames = c.table->frames;
    const bool multi = c.frameCount >= 2;
    int done = 0;
    while (done < n)
    {
        bool reachesEnd = false;
        const int seg = segmentLength(u, n - done, reachesEnd);
        const std::uint32_t phi = std::uint32_t(u.phase * kPhaseOne), delta = std::uint32_t(u.increment * kPhaseOne);
        const Phase4 steps{0u, delta, 2u * delta, 3u * delta};
        if (!multi)
        {
            const WavetableLevel& level = frames[0].levels[size_t(u.level)];
            int k = 0;
#if defined(__x86_64__)
            // Eights go first, then fours, then single samples: a segment of 15 is split 8 + 4 +
            // 3. Each stage computes its phase from phi and k, so the split doesn't shift any
            // sample's phase.
            if constexpr (Wide)
            {
                const int eights = seg / 8;
                if (eights > 0) renderEights(level, phi, delta, out + done, eights);
                k = 8 * eights;
            }
#endif
            for (; k + 4 <= seg; k += 4)
            {
                const Float4 v = readLevel4(level, phases4(phi + std::uint32_t(k) * delta, steps));
                std::memcpy(out + done + k, &v, sizeof(v));
            }
            for (; k < seg; ++k)
                out[done + k] =
                    readLevel(frames[0], u.level, float((phi + std::uint32_t(k) * delta) & kPhaseMask) / kPhaseOne);
        }
        else
        {
            const float cPos = u.position * c.frameSpan;
            // The target is held within one frame of the current position, because a segment
            // blends only one pair of neighbouring frames.
            const float tc = std::clamp(c.frameSpan * targetPosition(c), cPos - 1.0f, cPos + 1.0f);
            int a = int(cPos);
            float f = cPos - float(a);
            // Standing on a frame with the target below it, the pair has to be the one underneath.
            // At cPos = 3.0 and tc = 2.4 this gives a = 2, f = 1; with a = 3 the clamp below would
            // make the step zero and the position would never move down.
            if (float(a) > tc && std::fabs(f) < 1e-5f)
            {
                a -= 1;
                f = 1.0f;
            }
            a = std::clamp(a, 0, int(c.frameCount) - 1);
            const int b = std::min(int(c.frameCount) - 1, a + 1);
            // Slope in frames per sample: the distance left inside the pair over the samples in
            // one millisecond. From 3.0 to 2.4 at 44100 Hz it is -0.6 / 44.1, about -0.0136.
            const float step = (std::clamp(tc, float(a), float(a + 1)) - (float(a) + f)) / (0.001f * c.rate);
            const WavetableLevel& levelA = frames[size_t(a)].levels[size_t(u.level)];
            const WavetableLevel& levelB = frames[size_t(b)].levels[size_t(u.level)];
            int k = 0;
            for (; k + 4 <= seg; k += 4)
            {
                const Float4 x = phases4(phi + std::uint32_t(k) * delta, steps);
                const Float4 wA = readLevel4(levelA, x), wB = readLevel4(levelB, x);
                const Float4 ks = Float4{float(k), float(k + 1), float(k + 2), float(k + 3)};
                const Float4 v = wA + (wB - wA) * (f + ks * step);
                std::memcpy(out + done + k, &v, sizeof(v));
            }
            for (; k < seg; ++k)
            {
                const float x = float((phi + std::uint32_t(k) * delta) & kPhaseMask) / kPhaseOne;
                const float wA = readLevel(frames[size_t(a)], u.level, x);
                const float wB = readLevel(frames[size_t(b)], u.level, x);
                out[done + k] = wA + (wB - wA) * (f + float(k) * step);
            }
            // Stored before finishSegment, since a cycle end replaces this ramp position with the
            // fresh target.
            u.position = (float(a) + f + float(seg) * step) / c.frameSpan;
        }
        done += seg;
        finishSegment(u, c, phi, delta, seg, reachesEnd);
    }
}

#if defined(__x86_64__)
// The same operations in AVX2 encoding: its three-operand forms spare the register copies, and without a fused
// multiply-add the samples are those of the SSE2 build.
[[gnu::target("avx2"), gnu::flatten]] void renderPlainWide(WavetableUnison& u, const WavetableRenderContext& c,
                                                            float* out, int n) noexcept
{
    // gnu::flatten inlines the template and its helpers here, which is what gets them compiled for
    // AVX2 although they don't carry the target attribute.
    renderPlainIn<true>(u, c, out, n);
}

// Set during static initialisation. A call that ran earlier would see false and take the narrow
// path.
const bool kWidePlain = __builtin_cpu_supports("avx2") != 0;
#endif

} // namespace

const LevelEntry* levelLookup() noexcept
{
    // The first caller pays for 65535 logarithms and concurrent callers wait for it, so an early
    // call keeps that cost out of renderWarp.
    std::call_once(lookupOnce, buildLookup);
    return lookupTable;
}

float interp4(float y0, float y1, float y2, float y3, float t) noexcept
{
    return interpolate(y0, y1, y2, y3, t);
}

// Rises from 0 to 1 at t = 0.5 and falls back to 0 at t = 1. Expects t in 0..1.
float tri(float t) noexcept
{
    return t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
}

// Runs from 0.99 at b = 0 to -0.99 at b = 1, and negative b is held at 0.99. Staying short of 1
// keeps the bent phase in renderWarp from collapsing fully.
float bendAmount(float b) noexcept
{
    return b < 0.0f ? 0.99f : 0.99f - 1.98f * b;
}

// The thresholds have to match the switches in renderWarp. Sync has none, since cycleRefresh
// treats values up to 0 as off.
bool anyWarpActive(const WavetableRenderContext& c) noexcept
{
    return c.sync > 0.0f || std::fabs(bendAmount(c.bend)) > 0.001f || std::fabs(c.formant) > 0.001f ||
           c.mirror > 0.001f || c.remix > 0.001f;
}

void cycleRefresh(WavetableUnison& u, const WavetableRenderContext& c) noexcept
{
    const float a = std::max(c.sync, 0.0f);
    // The note offset is cut to whole notes while the ratio keeps the fraction: a = 0.5 gives 31
    // notes but a ratio of 2^(31.75 / 12), about 6.26. Frame 0 can supply the level because all
    // frames share one layout.
    const int ns = std::clamp(u.noteIndex + int(63.5f * a), 0, 136);
    u.syncLevel = c.table != nullptr && !c.table->frames.empty() ? std::int32_t(c.table->frames[0].noteLevel[ns]) : 0;
    u.syncRatio = std::exp2(63.5f * a / 12.0f);
    // The sync signal fades out over the top twelve notes: 2 up to ns = 124, 1 at 130, 0 at 136.
    u.syncWindow = std::clamp(float(136 - ns) / 6.0f, 0.0f, 2.0f);
    u.syncPhase = 0.0f;
    u.position = u.cyclePosition = std::clamp(targetPosition(c), 0.0f, 1.0f);
    u.started = true;
}

void renderPlain(WavetableUnison& u, const WavetableRenderContext& c, float* out, int n) noexcept
{
#if defined(__x86_64__)
    if (kWidePlain)
    {
        renderPlainWide(u, c, out, n);
        return;
    }
#endif
    renderPlainIn<false>(u, c, out, n);
}

void renderWarp(WavetableUnison& u, const WavetableRenderContext& c, float* out, int n) noexcept
{
    const LevelEntry* lookup = levelLookup();
    const auto& frames = c.table->frames;
    const bool multi = c.frameCount >= 2;
    const float g = bendAmount(c.bend);
    // The two halves of g drive separate curves, and one of them is always zero.
    const float gPlus = std::clamp(g, 0.0f, 1.0f), gMinus = std::clamp(g, -1.0f, 0.0f);
    const bool bend = std::fabs(g) > 0.001f;
    const bool formant = std::fabs(c.formant) > 0.001f;
    const float k5 = formant ? std::pow(5.0f, c.formant) : 1.0f;
    // The fade ends at k5, the highest phase the formant stage reaches when it slows the read. At
    // formant -1 it runs from 0.18 to 0.2. Without formant, w0 = 1 lies above every phase and the
    // window stays 1.
    const float w0 = formant ? k5 * (c.formant > 0.0f ? 0.99f : 0.99f + 0.09f * c.formant) : 1.0f;
    const float w1 = formant ? k5 : 2.0f;
    const bool remix = c.remix > 0.001f;
    // The value is at most 127, so it lands in bits 16..22, the top seven of the phase. The XOR
    // swaps 128 slices of the cycle and can't leave the phase range: at remix 1 slice 0 trades
    // with slice 127.
    const std::uint32_t remixBits = std::uint32_t(int(c.remix * 127.0f)) << 16;
    const bool mirror = c.mirror > 0.001f;
    const float target = std::clamp(c.position, 0.0f, 1.0f);
    // Position change per sample that would cover the present distance in 4 ms; fixed for the
    // whole call.
    const float glide = std::fabs(target - u.position) / (0.004f * c.rate);
    float* xs = c.phaseScratch;

    int done = 0;
    while (done < n)
    {
        bool reachesEnd = false;
        const int seg = segmentLength(u, n - done, reachesEnd);
        const std::uint32_t phi = std::uint32_t(u.phase * kPhaseOne), delta = std::uint32_t(u.increment * kPhaseOne);
        for (int k = 0; k < seg; ++k)
        {
            float x = float((phi + std::uint32_t(k) * delta) & kPhaseMask) / kPhaseOne;
            if (bend)
            {
                const float x2 = x * x, x4 = x2 * x2, y = 1.0f - x, y2 = y * y, y4 = y2 * y2;
                x = frac(x + gMinus * (x - x4 * x4) + gPlus * (y - y4 * y4));
            }
            // The cap is 1 - 2^-23, the largest 23-bit phase, so the XOR and the table read below
            // stay in range.
            if (formant) x = std::min(x * k5, 0.99999988f);
            if (remix) x = float(std::uint32_t(x * kPhaseOne) ^ remixBits) / kPhaseOne;
            // Folds the phase back at 1 - mirror. The second term can drop to nearly -1, so 1 is
            // added before frac.
            if (mirror) x = frac(std::min(x, 2.0f - 2.0f * c.mirror - x) + 1.0f);
            xs[k] = x;
        }

        float previous = u.lastPhase;
        for (int k = 0; k < seg; ++k)
        {
            const float x = xs[k];
            // The distance between neighbouring warped phases chooses the copy, so stretches read
            // faster use a higher note's copy. From 0.98 to 0.01 the second term gives 0.03, entry
            // 1966, note 89. Folding below does the same for a wrap backwards.
            const float d = std::min(std::fabs(x - previous), std::fabs(x + 1.0f - previous));
            previous = x;
            const float folded = d < 0.5f ? d : 1.0f - d;
            const int i = std::clamp(int(folded * 65536.0f), 0, 65535);
            const LevelEntry& e = lookup[i];
            const float u3 = std::clamp((x - w0) / (w1 - w0), 0.0f, 1.0f);
            const float window = 2.0f * u3 * u3 * u3 - 3.0f * u3 * u3 + 1.0f;
            float v;
            if (!multi)
                v = readAt(frames[0].samples.get(), e.offset, e.length, x);
            else
            {
                // min and max stop the glide on the target, so it can't overshoot and swing around
                // it.
                if (u.position < target)
                    u.position = std::min(target, u.position + glide);
                else
                    u.position = std::max(target, u.position - glide);
                const float cPos = u.position * c.frameSpan;
                const int a = std::clamp(int(cPos), 0, int(c.frameCount) - 1);
                const int b = std::min(a + 1, int(c.frameCount) - 1);
                const float vA = readAt(frames[size_t(a)].samples.get(), e.offset, e.length, x);
                const float vB = readAt(frames[size_t(b)].samples.get(), e.offset, e.length, x);
                v = vA + (vB - vA) * (cPos - float(a));
            }
            out[done + k] = v * window;
        }
        u.lastPhase = previous;

        // The exact comparison works because exp2(0) is exactly 1. This pass mixes into the
        // samples written above, so it has to come second.
        if (u.syncRatio != 1.0f)
        {
            std::uint32_t slave = std::uint32_t(u.syncPhase * kPhaseOne);
            const std::uint32_t slaveStep = std::uint32_t(u.syncRatio * u.increment * kPhaseOne);
            const float cPos = c.frameSpan * u.cyclePosition;
            const int a = std::clamp(int(cPos), 0, int(c.frameCount) - 1);
            const int b = std::min(a + 1, int(c.frameCount) - 1);
            const float blend = cPos - float(a);
            for (int k = 0; k < seg; ++k)
            {
                const float s = float(slave & kPhaseMask) / kPhaseOne;
                float value = readLevel(frames[size_t(a)], u.syncLevel, s);
                if (multi) value += (readLevel(frames[size_t(b)], u.syncLevel, s) - value) * blend;
                const float x = xs[k];
                // x * (1 - x) is 0 at both ends of the cycle and 0.25 in the middle. With no warp
                // active, this silences the sync oscillator where its phase jumps back to 0.
                out[done + k] = 0.75f * out[done + k] + u.syncWindow * x * (1.0f - x) * value;
                slave += slaveStep;
            }
            // Carries the sync phase over when the call ends in mid-cycle; at a cycle end
            // finishSegment resets it afterwards.
            u.syncPhase = float(slave & kPhaseMask) / kPhaseOne;
        }
        done += seg;
        finishSegment(u, c, phi, delta, seg, reachesEnd);
    }
}
} // namespace Tarq::WavetableRenderer
