/*
 * Cuts the host's buffers into chunks of at most 512 samples and replaces them with a mix of dry
 * and reverberated sound. For each chunk, processChunk takes over changed parameters, then resizes
 * if needed, then sets the modulated delays, an order that matters because the later steps read
 * what the earlier ones set. render feeds the pre-delayed input to the early taps and to the
 * diffusers, whose output drives the sixteen-line network; the shimmer's output returns to the
 * input on a later call. Audio passes untouched until allocateBuffers has built the bank, and the
 * first chunk after that chooses the size.
 */
#include "dsp/reverb/CFdnReverb_32.h"

#include "dsp/primitives/ApplyGainRamp.h"
#include "dsp/primitives/Float4.h"
#include "dsp/primitives/Float8.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>

namespace Tarq
{
namespace
{
constexpr float kTapGains[6] = {0.6f, 0.6f, 0.55f, 0.5f, 0.4f, 0.4f};
constexpr float kTapBase[4][6] = {
    {351.6f, 578.75f, 965.89996f, 1661.85f, 2445.8f, 3629.35f},
    {478.75f, 739.69995f, 1270.35f, 2031.4f, 2881.1501f, 3985.5f},
    {1006.80005f, 2338.75f, 4319.9f, 5239.35f, 7620.1997f, 10380.551f},
    {1651.25f, 2986.0999f, 3684.1501f, 6609.4f, 8950.851f, 7558.5f},
};
constexpr float kModBase[16] = {1543, 9187, 2179, 4211, 3203, 8999, 6047, 7001,
                                2741, 6073, 9643, 7591, 3319, 6163, 7151, 3329};

// How one line's new input is formed: one of the two diffused signals plus the eight outputs of
// one group, signed by one row. dampIndex counts only where damped is true.
struct FeedbackRoute
{
    int input; // 0 a, 1 b
    int group; // 0 d0..d7, 1 d8..d15
    int row;
    bool damped;
    int dampIndex;
};
// Across the table each group meets each of the rows 0 to 7 exactly once, which makes the feedback
// matrix orthogonal apart from its scale. Repeating or dropping a row would lose that, and some
// signal patterns would then gain more per trip than others. The eight damped lines likewise have
// a damping state each.
constexpr FeedbackRoute kRoutes[16] = {
    {0, 0, 0, true, 0},  {1, 1, 1, true, 1},  {0, 0, 2, true, 2},  {1, 1, 3, true, 3},
    {0, 0, 4, false, 0}, {1, 1, 5, false, 0}, {1, 0, 6, false, 0}, {0, 1, 7, false, 0},
    {1, 1, 0, true, 4},  {0, 0, 1, true, 5},  {0, 1, 2, true, 6},  {1, 0, 3, true, 7},
    {1, 1, 4, false, 0}, {0, 0, 5, false, 0}, {1, 1, 6, false, 0}, {0, 0, 7, false, 0},
};

// Sign of a Hadamard matrix entry, from the parity of the shared bits: r = 3 and j = 5 share one
// bit and give minus, r = 3 and j = 3 share two and give plus.
constexpr bool hadamardNegative(int r, int j) { return (__builtin_popcount(unsigned(r & j)) & 1) != 0; }

// Line L's term jj is (g or h) * d[8 * group + jj]: lane termLane of {g d[jj], h d[jj], g d[8 + jj], h d[8 + jj]}.
constexpr int termLane(int line, int jj)
{
    return 2 * kRoutes[line].group + (hadamardNegative(kRoutes[line].row, jj) ? 1 : 0);
}

using Int8 = std::int32_t __attribute__((vector_size(32)));
template <int W> struct LaneTypes;
template <> struct LaneTypes<4>
{
    using F = Float4;
    using I = Int4;
};
template <> struct LaneTypes<8>
{
    using F = Float8;
    using I = Int8;
};
template <int W> using Lanes = typename LaneTypes<W>::F;
template <int W> using IntLanes = typename LaneTypes<W>::I;

// z = in + the eight terms in jj order, for the lines of vector V. With four lanes terms[jj] holds the four values
// of term jj; with eight, terms[jj % 4] holds those of jj in its low half and of jj + 4 in its high half.
template <int W, int V>
[[gnu::always_inline]] inline void feedbackSum(Lanes<W>& z, const Lanes<W> (&terms)[8], const Lanes<W>& ab) noexcept
{
    constexpr int L = W * V;
    if constexpr (W == 4)
    {
        z = __builtin_shufflevector(ab, ab, kRoutes[L].input, kRoutes[L + 1].input, kRoutes[L + 2].input,
                                    kRoutes[L + 3].input);
        [&]<int... J>(std::integer_sequence<int, J...>) {
            ((z += __builtin_shufflevector(terms[J], terms[J], termLane(L, J), termLane(L + 1, J),
                                           termLane(L + 2, J), termLane(L + 3, J))),
             ...);
        }(std::make_integer_sequence<int, 8>{});
    }
    else
    {
        z = __builtin_shufflevector(ab, ab, kRoutes[L].input, kRoutes[L + 1].input, kRoutes[L + 2].input,
                                    kRoutes[L + 3].input, kRoutes[L + 4].input, kRoutes[L + 5].input,
                                    kRoutes[L + 6].input, kRoutes[L + 7].input);
        [&]<int... J>(std::integer_sequence<int, J...>) {
            constexpr auto at = [](int line, int jj) { return termLane(line, jj) + (jj >= 4 ? 4 : 0); };
            ((z += __builtin_shufflevector(terms[J & 3], terms[J & 3], at(L, J), at(L + 1, J), at(L + 2, J),
                                           at(L + 3, J), at(L + 4, J), at(L + 5, J), at(L + 6, J), at(L + 7, J))),
             ...);
        }(std::make_integer_sequence<int, 8>{});
    }
}

// The network over a chunk, line W v + k in lane k of vector v: delays, positions, reads, sums and damping for
// all lines at once, each value with the same operations in the same order as line by line.
template <int W>
[[gnu::always_inline]] inline void networkLanes(CFdnReverb_32::DelayBank& B, const float* a, const float* b,
                                                float* left, float* right, int n) noexcept
{
    using F = Lanes<W>;
    using I = IntLanes<W>;
    constexpr int V = 16 / W;
    constexpr std::size_t kVectors = V; // for the array bounds
    constexpr int kRing = CFdnReverb_32::kModRing;
    float* const base = B.lines[0].ring;
    F delay[kVectors], target[kVectors], smoothing[kVectors], state[kVectors];
    I written[kVectors], slot[kVectors], span[kVectors], offset[kVectors], damped[kVectors];
    for (int i = 0; i < 16; ++i)
    {
        const CFdnReverb_32::ModLine& m = B.lines[i];
        const int v = i / W, k = i % W;
        delay[v][k] = m.currentDelay;
        target[v][k] = m.targetDelay;
        smoothing[v][k] = m.smoothing;
        written[v][k] = m.writeIndex;
        slot[v][k] = m.slot;
        span[v][k] = m.span;
        offset[v][k] = int(m.ring - base);
        damped[v][k] = kRoutes[i].damped ? -1 : 0;
        state[v][k] = kRoutes[i].damped ? B.dampState[kRoutes[i].dampIndex] : 0.0f;
    }
    const I ringLength = I{} + kRing;

    for (int j = 0; j < n; ++j)
    {
        // Glides by 1/64 of the gap per sample, leaving about 37 % after 64 samples. decay and
        // negDecay start alike and get opposite targets, so h stays the mirror of g.
        B.decay.current += (B.decay.target - B.decay.current) * 0.015625f;
        B.negDecay.current += (B.negDecay.target - B.negDecay.current) * 0.015625f;
        B.damping.current += (B.damping.target - B.damping.current) * 0.015625f;
        const float g = B.decay.current, h = B.negDecay.current, damp = B.damping.current;

        F d[kVectors];
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v)
        {
            delay[v] += (target[v] - delay[v]) * smoothing[v];
            F pos = __builtin_convertvector(written[v], F) - delay[v];
            pos = pos < 0.0f ? pos + float(kRing) : pos;
            // Anything still outside the ring (a delay of NaN or beyond it) reads slot 0 rather than memory
            // outside the ring; in range this is the wrap to 0 at the ring's length, as before.
            pos = pos >= 0.0f && pos < float(kRing) ? pos : F{};
            // Splits the read position into a slot distance and a fraction. With written = 100 and
            // a delay of 30.25, pos is 69.75, so i0 is 69, f is 0.75 and back is 31; the result is
            // a quarter of the sample 31 back and three quarters of the one 30 back. The distance
            // is then counted from slot within the shorter ring, where adding span once is enough
            // because fitLine made the ring longer than the reach.
            const I i0 = __builtin_convertvector(pos, I);
            const F f = pos - __builtin_convertvector(i0, F);
            I back = written[v] - i0;
            back += (back < 0) & ringLength;
            I s0 = slot[v] - back;
            s0 += (s0 < 0) & span[v];
            I s1 = s0 + 1;
            s1 &= s1 != span[v];
            const I at0 = offset[v] + s0, at1 = offset[v] + s1;
            if ((j & 15) == 0) // sixteen streams are more than the hardware follows
                for (int k = 0; k < W; ++k)
                    __builtin_prefetch(base + at0[k] + 64);
            F r0{}, r1{};
            for (int k = 0; k < W; ++k)
            {
                r0[k] = base[at0[k]];
                r1[k] = base[at1[k]];
            }
            d[v] = r0 + f * (r1 - r0);
        }

        float late[2] = {0.0f, 0.0f};
        for (int k = 0; k < 8; ++k)
        {
            late[0] += d[k / W][k % W];
            late[1] += d[(8 + k) / W][(8 + k) % W];
        }
        left[j] = late[0];
        right[j] = late[1];

        // {g d[jj], h d[jj], g d[8 + jj], h d[8 + jj]} for each jj
        const F gv = F{} + g, hv = F{} + h;
        F terms[8];
        if constexpr (W == 4)
        {
            for (int half = 0; half < 2; ++half)
            {
                F t[4] = {gv * d[half], hv * d[half], gv * d[2 + half], hv * d[2 + half]};
                transpose4(t);
                for (int k = 0; k < 4; ++k)
                    terms[4 * half + k] = t[k];
            }
        }
        else
        {
            const F rows[4] = {gv * d[0], hv * d[0], gv * d[1], hv * d[1]};
            F columns[4];
            transposeHalves(rows, columns);
            for (int k = 0; k < 4; ++k)
                terms[k] = columns[k];
        }
        F ab = {};
        ab[0] = a[j];
        ab[1] = b[j];
        F z[kVectors];
        [&]<int... Vs>(std::integer_sequence<int, Vs...>) {
            (feedbackSum<W, Vs>(z[Vs], terms, ab), ...);
        }(std::make_integer_sequence<int, V>{});

        const F dv = F{} + damp, rest = F{} + (1.0f - damp);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v)
        {
            const F s = dv * state[v] + rest * z[v];
            state[v] = (F)((I)s & damped[v]);
            const F value = 0.5f * (damped[v] != 0 ? s : z[v]);
            const I at = offset[v] + slot[v];
            for (int k = 0; k < W; ++k)
                base[at[k]] = value[k];
            // slot wraps at the line's own span and written at kModRing; both step once per
            // sample, so a distance measured on one holds on the other.
            slot[v] += 1;
            slot[v] &= slot[v] != span[v];
            written[v] += 1;
            written[v] &= written[v] != ringLength;
        }
    }

    for (int i = 0; i < 16; ++i)
    {
        CFdnReverb_32::ModLine& m = B.lines[i];
        const int v = i / W, k = i % W;
        m.currentDelay = delay[v][k];
        m.writeIndex = written[v][k];
        m.slot = slot[v][k];
        if (kRoutes[i].damped)
            B.dampState[kRoutes[i].dampIndex] = state[v][k];
    }
}

// Eight lanes, with no fused multiply-add: the same values as four.
[[gnu::target("avx2"), gnu::flatten]] void runNetworkWide(CFdnReverb_32::DelayBank& B, const float* a, const float* b,
                                                          float* left, float* right, int n) noexcept
{
    networkLanes<8>(B, a, b, left, right, n);
}

// Settled once at start-up. runNetwork must consult it before calling runNetworkWide, as AVX2
// instructions fault on a processor without them.
const bool kWideNetwork = __builtin_cpu_supports("avx2") != 0;

// One tap line over a chunk: the chunk is written first, so taps shorter than the chunk read it; the span of the
// longest tap and a chunk keeps the chunk from overwriting what a tap still reads.
void runTaps(CFdnReverb_32::TapLine& t, const float* in, float* out, int n) noexcept
{
    const int span = t.span;
    const int start = t.writeIndex;
    int w = start;
    for (int j = 0; j < n;)
    {
        const int len = std::min(n - j, span - w);
        std::copy(in + j, in + j + len, t.ring + w);
        j += len;
        if ((w += len) == span)
            w = 0;
    }
    t.writeIndex = w;
    // Taps read from the ring, not from in, so the second stage may run with in and out the same
    // array; the output is the input plus all taps.
    if (out != in)
        std::copy(in, in + n, out);
    for (int k = 0; k < t.tapCount; ++k)
    {
        const float g = t.gain[k];
        // One addition is enough because setSize makes span longer than the longest tap: start
        // 100, delay 353 and span 4000 begin reading at 3747.
        int r = start - t.delay[k];
        if (r < 0)
            r += span;
        for (int j = 0; j < n;)
        {
            const int len = std::min(n - j, span - r);
            const float* __restrict src = t.ring + r;
            float* __restrict dst = out + j;
            for (int i = 0; i < len; ++i)
                dst[i] += g * src[i];
            j += len;
            if ((r += len) == span)
                r = 0;
        }
    }
}

bool isPrime(int n) noexcept
{
    if (n < 2)
        return false;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

// Moves current just outside takeOver's 0.001 threshold, so the next takeOver reports a change
// even though the target has not moved: with both at 1, current becomes 0.99899. A pair already
// further apart is left alone, since it will trigger by itself.
void rearm(CFdnReverb_32::Pair& p) noexcept
{
    if (std::fabs(p.current - p.target) <= 0.001f)
        p.current = p.current <= p.target ? p.target - 0.00101f : p.target + 0.00101f;
}

// Jumps to the target in one step. Smaller differences leave current where it is, so slow changes
// add up until they pass the threshold, and the negated comparison also refuses a NaN target.
bool takeOver(CFdnReverb_32::Pair& p) noexcept
{
    if (!(std::fabs(p.current - p.target) > 0.001f))
        return false;
    p.current = p.target;
    return true;
}
} // namespace

CFdnReverb_32::CFdnReverb_32()
{
    for (auto& t : taps)
    {
        std::fill(std::begin(t.ring), std::end(t.ring), 0.0f);
        std::fill(std::begin(t.gain), std::end(t.gain), 0.0f);
        std::fill(std::begin(t.delay), std::end(t.delay), 0);
    }
    init();
}

CFdnReverb_32::~CFdnReverb_32() = default;

// Re-arms the parameter pairs and marks the size unset, so that the next chunk derives
// coefficients and lengths again. freeBuffers relies on this: a newly allocated bank carries
// default values, while the parameter targets survive here. Gains restart at zero.
void CFdnReverb_32::init()
{
    std::fill(std::begin(gains), std::end(gains), 0.0f);
    for (Pair* p : {&variant, &preDelay, &lowCut, &highCut, &damping, &decay, &modulation})
        rearm(*p);
    inputCoeff = 0.7f;
    shimmer.setMaxBlock(12000);
    shimmer.setSampleRate(44100.0f);
    sizeIndex = -1;
}

// Truncates, then climbs to a prime: scale 0.405 and base 349.79 give 141, which is 3 * 47, and
// the search ends at 149. Values below 2 end at 2, so a length is never zero or negative.
int CFdnReverb_32::scaledLength(float s, float base) noexcept
{
    int n = int(s * base);
    if (n >= 4 && (n % 2) == 0)
        ++n;
    while (!isPrime(n))
        ++n;
    return n;
}

bool CFdnReverb_32::allocateBuffers()
{
    try
    {
        for (auto& t : taps)
        {
            t.tapCount = 6;
            std::copy(std::begin(kTapGains), std::end(kTapGains), t.gain);
        }
        for (int c = 0; c < 2; ++c)
        {
            earlyAllpass[c] = std::make_unique<PlainSection>();
            diffuser1[c] = std::make_unique<NestedSection>();
            diffuser2[c] = std::make_unique<NestedSection>();
            // The inner sections' delays are set, not restarted, at a size change: their ring keeps the reach
            // of the longest inner delay (2441 at the largest size) and a chunk.
            diffuser1[c]->inner->setSpan(kInnerSpan);
            diffuser2[c]->inner->setSpan(kInnerSpan);
            preDelayLine[c] = std::make_unique<PreDelayLine>();
            std::fill(std::begin(preDelayLine[c]->ring), std::end(preDelayLine[c]->ring), 0.0f);
        }
        // Made last, so a non-null bank means that the other buffers exist too; process, clear and
        // setSize use this pointer as the test for them all.
        bank = std::make_unique<DelayBank>();
        for (auto& line : bank->lines)
            std::fill(std::begin(line.ring), std::end(line.ring), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        freeBuffers();
        return false;
    }
    shimmer.reset();
    shimmer.inputGain = 0.45f;
    return true;
}

void CFdnReverb_32::freeBuffers()
{
    for (int c = 0; c < 2; ++c)
    {
        earlyAllpass[c].reset();
        diffuser1[c].reset();
        diffuser2[c].reset();
        preDelayLine[c].reset();
    }
    bank.reset();
    init();
}

void CFdnReverb_32::clear() noexcept
{
    // Slots beyond span may keep old samples, since no tap reaches them; setSize zeroes the new
    // span after changing it.
    for (auto& t : taps)
        std::fill(t.ring, t.ring + t.span, 0.0f);
    inputState[0] = inputState[1] = 0.0f;
    highCutState[0] = highCutState[1] = 0.0f;
    lowCutState[0] = lowCutState[1] = lowCutPrev[0] = lowCutPrev[1] = 0.0f;
    if (bank)
    {
        for (int c = 0; c < 2; ++c)
        {
            earlyAllpass[c]->clear();
            diffuser1[c]->clear();
            diffuser2[c]->clear();
            std::fill(std::begin(preDelayLine[c]->ring), std::end(preDelayLine[c]->ring), 0.0f);
        }
        for (auto& line : bank->lines)
            std::fill(line.ring, line.ring + line.span, 0.0f);
    }
    shimmer.reset();
}

// Stores targets; processChunk turns the paired ones into coefficients at the start of the next
// chunk, while mix and balance are read directly and reach the sound through gain ramps. The cuts
// are cubed, which gives finer steps near zero: 0.5 becomes 0.125. Unknown ids are ignored.
void CFdnReverb_32::setParameter(int id, float v) noexcept
{
    switch (id)
    {
    case 0: mix = v; break;
    case 1: variant.target = v; break;
    case 2: decay.target = v; break;
    case 3: preDelay.target = v; break;
    case 4: damping.target = v; break;
    case 5: lowCut.target = v * v * v; break;
    case 6: highCut.target = v * v * v; break;
    case 7: balance = v; break;
    case 8: modulation.target = v; break;
    case 9: shimmer.setEnabled(v > 0.5f); break;
    case 10: shimmerAmount = v; break;
    case 11: shimmer.setInterval(v); break;
    case 12: shimmer.mode = int(v); break;
    default: break;
    }
}

void CFdnReverb_32::setSize(float factor) noexcept
{
    // Factor 0.3 gives scale 0.405 and 3.75 gives 3.3375, where the longest tap is about 34,650
    // samples and still fits kTapRing.
    const float s = factor * 0.85f + 0.15f;
    clear();
    if (!bank)
        return;
    for (int l = 0; l < 4; ++l)
    {
        TapLine& t = taps[l];
        for (int k = 0; k < 6; ++k)
            t.delay[k] = scaledLength(s, kTapBase[l][k]);
        int longest = 0;
        for (int k = 0; k < t.tapCount; ++k)
            longest = std::max(longest, t.delay[k]);
        t.span = std::min(kTapRing, longest + kChunk);
        t.writeIndex = 0;
        std::fill(t.ring, t.ring + t.span, 0.0f);
    }
    earlyAllpass[0]->restart(scaledLength(s, 349.79f));
    earlyAllpass[1]->restart(scaledLength(s, 503.55002f));
    const float outer1[2] = {525.93f, 796.50995f}, inner1[2] = {731.49f, 501.72998f};
    const float outer2[2] = {782.27f, 359.18997f}, inner2[2] = {238.37001f, 676.25f};
    for (int c = 0; c < 2; ++c)
    {
        diffuser1[c]->restart(scaledLength(s, outer1[c]));
        diffuser1[c]->inner->setDelay(float(scaledLength(s, inner1[c])));
        diffuser2[c]->restart(scaledLength(s, outer2[c]));
        diffuser2[c]->inner->setDelay(float(scaledLength(s, inner2[c])));
    }
    // Each line's delay glides from where it is to its length, then swings by the modulation depth (at most 30).
    const float swing = std::max(30.0f, std::fabs(bank->lfoDepth));
    for (int i = 0; i < 16; ++i)
    {
        ModLine& m = bank->lines[i];
        bank->base[i] = float(scaledLength(s, kModBase[i]));
        m.targetDelay = bank->base[i];
        fitLine(m, std::max(m.currentDelay, bank->base[i] + swing));
    }
}

void CFdnReverb_32::fitLine(ModLine& m, float reach) noexcept
{
    // A read at delay c takes slots up to c + 2 back (the position's rounding and the second point).
    m.span = reach < float(kModRing - 4) ? int(std::max(reach, 0.0f)) + 4 : kModRing;
    // The ring is emptied below and distances count back from slot, so a short ring can start at
    // 0; a full one follows writeIndex, making slots and positions coincide. A NaN reach fails the
    // comparison above and gets the full ring.
    m.slot = m.span == kModRing ? m.writeIndex : 0;
    std::fill(m.ring, m.ring + m.span, 0.0f);
}

void CFdnReverb_32::process(float** channels, int n) noexcept
{
    if (!bank || channels == nullptr || n <= 0)
        return;
    for (int pos = 0; pos < n; pos += kChunk)
        processChunk(channels[0] + pos, channels[1] + pos, std::min(kChunk, n - pos));
}

void CFdnReverb_32::processChunk(float* left, float* right, int n) noexcept
{
    const bool variantChanged = takeOver(variant);
    if (takeOver(preDelay))
    {
        // Runs from 2 samples at 0 to 44,098 at 1, inside the ring of 44,100. Both indices then
        // advance together in render, so the distance needs setting only when the parameter
        // changes.
        const float d = preDelay.current * 44096.0f + 2.0f;
        for (auto& line : preDelayLine)
        {
            line->delay = d;
            int r = int(float(line->writeIndex) - d);
            if (r < 0)
                r += kPreDelayRing;
            line->readIndex = r;
        }
    }
    if (takeOver(highCut))
        highCutCoeff = highCut.current;
    if (takeOver(lowCut))
        lowCutCoeff = 1.0f - lowCut.current;
    // Inverted: parameter 0 gives the strongest smoothing, 0.8, and 1 gives none.
    if (takeOver(damping))
        bank->damping.target = 0.8f - 0.8f * damping.current;
    if (takeOver(decay))
    {
        // v * (2 - v) peaks at 1, so the gain tops out at 0.693. The eight-term rows have length
        // sqrt(8), about 2.83, and networkLanes halves the stored value: 0.693 * 2.83 * 0.5 is
        // about 0.98, just under one per trip. Raising any of these factors can push the loop past
        // one and make it grow.
        const float v = decay.current;
        bank->decay.target = v * 0.693f * (2.0f - v);
        bank->negDecay.target = -bank->decay.target;
    }
    if (takeOver(modulation))
        bank->lfoDepth = modulation.current * 30.0f;

    // Variant 0 to 1 maps to five sizes: 0.5 gives k = 2 and factor 1. A variant change that
    // takeOver accepts resizes, and so empties the delay lines, even when k stays the same. This
    // must precede the modulation below, which uses the new base lengths.
    const int k = int(std::lround(variant.current * 4.0f));
    if (variantChanged || k != sizeIndex)
    {
        sizeIndex = k;
        static constexpr float kFactors[5] = {0.3f, 0.8f, 1.0f, 1.35f, 3.75f};
        setSize(k >= 1 && k <= 4 ? kFactors[k] : 0.3f);
    }

    const double phi = bank->lfoPhase;
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < 8; ++i)
    {
        const double a = phi + i * double(bank->lfoSpread);
        const double b = phi + (i + 1) * double(bank->lfoSpread);
        bank->lines[i].targetDelay = bank->base[i] + bank->lfoDepth * float(std::sin(twoPi * (a - std::floor(a))));
        bank->lines[8 + i].targetDelay =
            bank->base[8 + i] + bank->lfoDepth * float(std::sin(twoPi * (b - std::floor(b))));
    }
    const double next = phi + n * 0.00005;
    bank->lfoPhase = float(next - std::floor(next));

    // Within the chunk each delay moves from its first value towards its target; a line whose ring is too short
    // for that (a depth above the full swing) starts again with a ring that reaches.
    const float swing = std::max(30.0f, std::fabs(bank->lfoDepth));
    for (int i = 0; i < 16; ++i)
    {
        ModLine& m = bank->lines[i];
        const float first = m.currentDelay + (m.targetDelay - m.currentDelay) * m.smoothing;
        const float lo = std::min(first, m.targetDelay), hi = std::max(first, m.targetDelay);
        // A delay under 2 may round to distance 0, which in a ring means one whole turn back, so
        // such a line gets the full ring. The negated test also sends a NaN delay there.
        if (!(lo >= 2.0f && hi + 3.0f <= float(m.span)))
            fitLine(m, lo >= 2.0f ? std::max(hi, bank->base[i] + swing) : float(kModRing));
    }

    shimmer.feedback = shimmerAmount * 0.57f;

    std::copy(left, left + n, work[0]);
    std::copy(right, right + n, work[1]);
    render(work[0], work[1], n);

    // The dry gain is the cosine of the same angle: mix 0 gives dry 1 and wet 0, 0.5 gives about
    // 0.71 and 0.32, and 1 gives 0 and 0.45.
    const float x = mix * 1.5707964f;
    const float wetTarget = 0.45f * std::sin(x);
    const float dryTarget = std::sin(x + 1.5707964f);
    float* host[2] = {left, right};
    for (int c = 0; c < 2; ++c)
    {
        applyGainRamp(work[c], n, gains[2 + c], wetTarget, 0.0075f);
        applyGainRamp(host[c], n, gains[c], dryTarget, 0.0075f);
        for (int i = 0; i < n; ++i)
            host[c][i] += work[c][i];
    }
}

void CFdnReverb_32::render(float* xl, float* xr, int n) noexcept
{
    // Taken before shimmer.process runs below, so the loop returns sound from earlier chunks;
    // samples past fedCount get no feedback.
    const int fedCount = shimmer.takeQueued(fed[0], fed[1], n);
    const float q = shimmer.feedback;
    float* x[2] = {xl, xr};

    // Up to the network the signal depends on the input alone: each stage runs over the whole chunk, streaming
    // through one or a few rings at a time.
    for (int c = 0; c < 2; ++c)
    {
        PreDelayLine& pd = *preDelayLine[c];
        float* u = diffused[c];
        float state = inputState[c];
        const float coeff = inputCoeff;
        int r = pd.readIndex, w = pd.writeIndex;
        for (int j = 0; j < n; ++j)
        {
            float p = pd.ring[r];
            if (++r == kPreDelayRing)
                r = 0;
            pd.ring[w] = x[c][j];
            if (++w == kPreDelayRing)
                w = 0;
            if (q > 0.0f && j < fedCount)
                p += q * fed[c][j];
            state += coeff * (p - state);
            u[j] = state;
        }
        inputState[c] = state;
        pd.readIndex = r;
        pd.writeIndex = w;
        // The taps must read u before the diffusers overwrite it in place.
        runTaps(taps[c], u, early[c], n);
        runTaps(taps[2 + c], early[c], early[c], n);
        earlyAllpass[c]->process(early[c], n);
        diffuser1[c]->process(u, n);
        diffuser2[c]->process(u, n);
    }
    // Overwrites xl and xr, so it must wait until both channels' input has gone into the pre-delay
    // rings.
    runNetwork(diffused[0], diffused[1], xl, xr, n);

    // Both parts are at full level at 0.5; 0.25 gives early 1 and late 0.5, and 1 gives late
    // alone.
    const float earlyTarget = std::clamp(2.0f - 2.0f * balance, 0.0f, 1.0f);
    const float lateTarget = std::clamp(2.0f * balance, 0.0f, 1.0f);
    for (int c = 0; c < 2; ++c)
    {
        applyGainRamp(early[c], n, gains[4 + c], earlyTarget, 0.0075f);
        applyGainRamp(x[c], n, gains[6 + c], lateTarget, 0.0075f);
        for (int i = 0; i < n; ++i)
            x[c][i] += early[c][i];
    }

    shimmer.process(xl, xr, n);

    // The states in locals: through the members each sample would wait for its own store.
    for (int c = 0; c < 2; ++c)
    {
        float high = highCutState[c], low = lowCutState[c], previous = lowCutPrev[c];
        const float highCoeff = highCutCoeff, lowCoeff = lowCutCoeff;
        for (int i = 0; i < n; ++i)
        {
            // A one-pole low-pass followed by a one-pole high-pass. With both coefficients at 1
            // the signal passes unchanged apart from rounding; highCoeff 0 would hold the first
            // state still.
            high += (x[c][i] - high) * highCoeff;
            low = (low + high - previous) * lowCoeff;
            previous = high;
            x[c][i] = low;
        }
        highCutState[c] = high;
        lowCutState[c] = low;
        lowCutPrev[c] = previous;
    }
}

void CFdnReverb_32::runNetwork(const float* a, const float* b, float* left, float* right, int n) noexcept
{
    if (kWideNetwork)
        runNetworkWide(*bank, a, b, left, right, n);
    else
        networkLanes<4>(*bank, a, b, left, right, n);
}
} // namespace Tarq
