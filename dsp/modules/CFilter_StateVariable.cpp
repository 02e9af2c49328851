#include "dsp/modules/CFilter_StateVariable.h"

#include "dsp/primitives/DspMath.h"
#include "dsp/primitives/Float8.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>

// The eight-lane vectors never cross a call boundary that another translation unit sees.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Tarq
{
namespace
{

// Eight lanes (Float8): four voices side by side, left and right of each. On SSE2 every operation is a pair of
// four-lane ones, so the four voices' recursions overlap as two pairs' would.

inline Float4 absLanes(Float4 v) noexcept
{
    return abs4(v);
}

inline Float8 absLanes(Float8 v) noexcept
{
    using Int8 = std::int32_t __attribute__((vector_size(32)));
    return (Float8)((Int8)v & 0x7fffffff);
}

template <bool Saturating, class V = Float4>
struct Slew
{
    V dry, depth;
    V operator()(V d) const noexcept
    {
        if constexpr (Saturating)
            return dry + depth * absLanes(d);
        else
            return V{} + 1.0f;
    }
};

// Where the samples come from and go: one voice in lanes 0 and 1 (with or without a right channel), or two
// voices with the second in lanes 2 and 3. Every lane runs the same operations, so a voice sounds the same
// alone or paired, and the pair costs about what one voice does: the recursion's latency bounds the loop.
struct OneVoice
{
    float *left, *right;
    Float4 load(int i) const noexcept { return stereo4(left[i], right[i]); }
    void store(int i, Float4 y) const noexcept
    {
        left[i] = y[0];
        right[i] = y[1];
    }
    void load4(int i, Float4 (&x)[4]) const noexcept
    {
        Float4 l, r;
        std::memcpy(&l, left + i, sizeof(l));
        std::memcpy(&r, right + i, sizeof(r));
        const Float4 zero{}, early = __builtin_shufflevector(l, r, 0, 4, 1, 5),
                     late = __builtin_shufflevector(l, r, 2, 6, 3, 7);
        x[0] = __builtin_shufflevector(early, zero, 0, 1, 4, 5);
        x[1] = __builtin_shufflevector(early, zero, 2, 3, 4, 5);
        x[2] = __builtin_shufflevector(late, zero, 0, 1, 4, 5);
        x[3] = __builtin_shufflevector(late, zero, 2, 3, 4, 5);
    }
    void store4(int i, Float4 (&y)[4]) const noexcept
    {
        const Float4 early = __builtin_shufflevector(y[0], y[1], 0, 1, 4, 5),
                     late = __builtin_shufflevector(y[2], y[3], 0, 1, 4, 5);
        const Float4 l = __builtin_shufflevector(early, late, 0, 2, 4, 6),
                     r = __builtin_shufflevector(early, late, 1, 3, 5, 7);
        std::memcpy(left + i, &l, sizeof(l));
        std::memcpy(right + i, &r, sizeof(r));
    }
};

struct OneVoiceLeft
{
    float* left;
    Float4 load(int i) const noexcept { return stereo4(left[i], 0.0f); }
    void store(int i, Float4 y) const noexcept { left[i] = y[0]; }
};

struct TwoVoices
{
    float *leftA, *rightA, *leftB, *rightB;
    void load4(int i, Float4 (&x)[4]) const noexcept
    {
        std::memcpy(&x[0], leftA + i, sizeof(Float4));
        std::memcpy(&x[1], rightA + i, sizeof(Float4));
        std::memcpy(&x[2], leftB + i, sizeof(Float4));
        std::memcpy(&x[3], rightB + i, sizeof(Float4));
        transpose4(x);
    }
    void store4(int i, Float4 (&y)[4]) const noexcept
    {
        transpose4(y);
        std::memcpy(leftA + i, &y[0], sizeof(Float4));
        std::memcpy(rightA + i, &y[1], sizeof(Float4));
        std::memcpy(leftB + i, &y[2], sizeof(Float4));
        std::memcpy(rightB + i, &y[3], sizeof(Float4));
    }
    Float4 load(int i) const noexcept { return Float4{leftA[i], rightA[i], leftB[i], rightB[i]}; }
    void store(int i, Float4 y) const noexcept
    {
        leftA[i] = y[0];
        rightA[i] = y[1];
        leftB[i] = y[2];
        rightB[i] = y[3];
    }
};

struct FourVoices
{
    float* channel[8]; // left and right of each voice
    Float8 load(int i) const noexcept
    {
        return Float8{channel[0][i], channel[1][i], channel[2][i], channel[3][i],
                      channel[4][i], channel[5][i], channel[6][i], channel[7][i]};
    }
    void store(int i, Float8 y) const noexcept
    {
        for (int c = 0; c < 8; ++c)
            channel[c][i] = y[c];
    }
    // Four samples of the eight channels: four-lane loads joined in pairs and transposed, instead of 32 scalar
    // loads and inserts. Only the AVX pass uses these.
    [[gnu::target("avx")]] void load4(int i, Float8 (&x)[4]) const noexcept
    {
        Float8 rows[4];
        for (int j = 0; j < 4; ++j)
            rows[j] = (Float8)_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(channel[j] + i)),
                                                   _mm_loadu_ps(channel[j + 4] + i), 1);
        transposeHalves(rows, x);
    }
    [[gnu::target("avx")]] void store4(int i, const Float8 (&y)[4]) const noexcept
    {
        Float8 rows[4];
        transposeHalves(y, rows);
        for (int j = 0; j < 4; ++j)
        {
            _mm_storeu_ps(channel[j] + i, _mm256_castps256_ps128((__m256)rows[j]));
            _mm_storeu_ps(channel[j + 4] + i, _mm256_extractf128_ps((__m256)rows[j], 1));
        }
    }
};

template <class IO, class V>
concept LoadsFour = requires(const IO& io, V (&x)[4]) { io.load4(0, x); };

// Runs `sample` (input to output) over the n samples, four at a time where the lanes load that way.
template <class V, class IO, class Sample>
[[gnu::always_inline]] inline void forEachSample(const IO& lanes, int n, Sample&& sample) noexcept
{
    const IO io = lanes; // its pointers in registers, not read again after every store
    int i = 0;
    if constexpr (LoadsFour<IO, V>)
        for (; i + 4 <= n; i += 4)
        {
            V x[4];
            io.load4(i, x);
            for (int t = 0; t < 4; ++t)
                x[t] = sample(x[t]);
            io.store4(i, x);
        }
    for (; i < n; ++i)
        io.store(i, sample(io.load(i)));
}

// The state of the pass: six integrators and the smoothed coefficients, one value per lane.
template <class V = Float4>
struct SvfLanes
{
    V s[6];
    V g, q;
};

// The coefficients glide toward their targets, x += (target - x) k a sample, kept as target - e with e scaled
// by 1 - k: the glide's own chain is one multiply a sample instead of a subtract, a multiply and an add.
template <class V>
struct Glide
{
    V target, e, keep;
    Glide(V from, V to, float k) noexcept : target(to), e(to - from), keep(V{} + (1.0f - k)) {}
    V next() noexcept
    {
        e *= keep;
        return target - e;
    }
};

// The two-pole modes without saturation. A stage's band-pass b = s2 - g s1 waits for the high-pass s1, which
// waits for b: with s1 = h b' + c of the sample before (h = d + g, c = input - low-pass before it moved), b is
// taken as b' (1 - g h) - g c, whose chain is one multiply and one subtract a sample. The high-pass itself is
// formed only where a mode reads it, and at the end as the stored state. The same filter, rounded differently.
// Held: the glide would leave the coefficients as they are (see onTargets), so 1 - g h is the same from the
// second sample on.
template <int Mode, bool Held, class IO, class V>
void runSvfLinear(SvfLanes<V>& state, const IO& io, int n, V gt, V qt, float k) noexcept
{
    using M = CFilter_StateVariable;
    constexpr bool twoStages = Mode == M::LP24 || Mode == M::HP24 || Mode == M::BP24 || Mode == M::NOTCH24;
    // Stage A: low-pass s0, band-pass b, high-pass h b + c; stage B likewise. With h = 0 and c = s1 the first
    // sample's b is s2 - g s1, exactly.
    struct Stage
    {
        V low, band, h, c;
        V run(V u, V g, V d) noexcept
        {
            const V b = band * (1.0f - g * h) - g * c;
            c = u - low;
            h = d + g;
            low = low - g * b;
            band = b;
            return b;
        }
        // `factor` is 1 - g h as run() forms it; h is d + g from the first sample on.
        V runHeld(V u, V g, V& factor, V heldFactor, V heldH) noexcept
        {
            const V b = band * factor - g * c;
            c = u - low;
            h = heldH;
            factor = heldFactor;
            low = low - g * b;
            band = b;
            return b;
        }
        V high() const noexcept { return h * band + c; }
    };
    Stage a{state.s[0], state.s[2], V{}, state.s[1]};
    Stage b{state.s[3], state.s[5], V{}, state.s[4]};
    V g = state.g, q = state.q;
    Glide<V> toG(g, gt, k), toQ(q, qt, k);
    const V one = V{} + 1.0f;
    const V d2 = V{} + (Mode == M::LP24 ? 1.05f : 1.0f);
    const V hA = q + g, hB = d2 + g, heldA = 1.0f - g * hA, heldB = 1.0f - g * hB;
    V factorA = 1.0f - g * a.h, factorB = 1.0f - g * b.h;
    const auto stageA = [&](V u) noexcept {
        if constexpr (Held)
            return a.runHeld(u, g, factorA, heldA, hA);
        else
            return a.run(u, g, q);
    };
    const auto stageB = [&](V u, V d) noexcept {
        if constexpr (Held)
            return b.runHeld(u, g, factorB, heldB, hB);
        else
            return b.run(u, g, d);
    };
    forEachSample<V>(io, n, [&](const V x) noexcept {
        const V band = stageA(x);
        V y;
        switch (Mode)
        {
        case M::LP12: y = a.low; break;
        case M::LP24: stageB(a.low, d2); y = b.low; break;
        case M::HP12: y = a.high(); break;
        case M::HP24: stageB(a.high(), one); y = b.high(); break;
        case M::BP12: y = band; break;
        case M::BP24: y = stageB(band, one); break;
        case M::NOTCH12: y = x - band; break;
        default: y = x - stageB(x - band, one); break;
        }
        if constexpr (!Held)
        {
            g = toG.next();
            q = toQ.next();
        }
        return y;
    });
    state.s[0] = a.low;
    state.s[1] = a.high();
    state.s[2] = a.band;
    if constexpr (twoStages)
    {
        state.s[3] = b.low;
        state.s[4] = b.high();
        state.s[5] = b.band;
    }
    state.g = g;
    state.q = q;
}

template <int Mode, bool Saturating, bool Held, class IO, class V>
void runSvf(SvfLanes<V>& state, const IO& io, int n, V gt, V qt, V sigma, float k) noexcept
{
    using M = CFilter_StateVariable;
    constexpr bool onePole = Mode == M::LP6 || Mode == M::HP6 || Mode == M::BP6 || Mode == M::NOTCH6;
    if constexpr (!onePole && !Saturating)
    {
        runSvfLinear<Mode, Held>(state, io, n, gt, qt, k);
        return;
    }
    const Slew<Saturating, V> F{1.0f - sigma, sigma};
    V s0 = state.s[0], s1 = state.s[1], s2 = state.s[2], s3 = state.s[3], s4 = state.s[4], s5 = state.s[5];
    V g = state.g, q = state.q;
    Glide<V> toG(g, gt, k), toQ(q, qt, k);
    forEachSample<V>(io, n, [&](const V x) noexcept {
        V y;
        if constexpr (onePole)
        {
            if constexpr (Mode == M::LP6 || Mode == M::HP6)
            {
                const V d = x - s0;
                s0 = s0 + g * d * F(d);
                y = Mode == M::LP6 ? s0 : x - s0;
            }
            else
            {
                const V e = x - s0;
                s0 = s0 + g * e * F(e);
                V h;
                if constexpr (Mode == M::NOTCH6 && !Saturating)
                    h = x - s0 - s1;
                else
                    h = e - s1;
                s1 = s1 + g * h * F(h);
                y = Mode == M::BP6 ? 2.0f * s1 : x - s1;
            }
        }
        else
        {
            // Stage A: s0 low-pass, s1 high-pass, s2 the negated band-pass (the saturating form; see above).
            const V b = s2 - g * s1;
            s2 = b;
            const V f = F(b);
            s0 = s0 - g * b * f;
            s1 = q * b + x - s0;
            auto stageB = [&](V u2, float d2) noexcept
            {
                const V b2 = s5 - g * s4;
                s5 = b2;
                s3 = s3 - g * b2 * f;
                s4 = d2 * b2 + u2 - s3;
                return b2;
            };
            switch (Mode)
            {
            case M::LP12: y = s0; break;
            case M::LP24: stageB(s0, 1.05f); y = s3; break;
            case M::HP12: y = s1; break;
            case M::HP24: stageB(s1, 1.0f); y = s4; break;
            case M::BP12: y = b; break;
            case M::BP24: y = stageB(b, 1.0f); break;
            case M::NOTCH12: y = x - b; break;
            default: y = x - stageB(x - b, 1.0f); break;
            }
        }
        if constexpr (!Held)
        {
            g = toG.next();
            if constexpr (!onePole)
                q = toQ.next();
        }
        return y;
    });
    state.s[0] = s0;
    state.s[1] = s1;
    state.s[2] = s2;
    state.s[3] = s3;
    state.s[4] = s4;
    state.s[5] = s5;
    state.g = g;
    state.q = q;
}

template <bool Saturating, bool Held, class IO, class V>
void dispatch(unsigned mode, SvfLanes<V>& state, const IO& io, int n, const V& gt, const V& qt, const V& sigma,
              float k) noexcept
{
    using M = CFilter_StateVariable;
    switch (mode)
    {
    case M::LP6: runSvf<M::LP6, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::LP12: runSvf<M::LP12, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::LP24: runSvf<M::LP24, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::HP6: runSvf<M::HP6, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::HP12: runSvf<M::HP12, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::HP24: runSvf<M::HP24, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::BP6: runSvf<M::BP6, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::BP12: runSvf<M::BP12, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::BP24: runSvf<M::BP24, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::NOTCH6: runSvf<M::NOTCH6, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    case M::NOTCH12: runSvf<M::NOTCH12, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    default: runSvf<M::NOTCH24, Saturating, Held>(state, io, n, gt, qt, sigma, k); break;
    }
}

// Held when the glide would leave every lane's coefficients as they are for the whole pass, so the pass skips it
// and can form 1 - g h once. The glide often stops an ulp short of its target: the pass's e shrinks by 1 - k a
// sample but starts again from target - g at the next, and target - e rounds back to g each time. The values
// g takes are monotone between the one after the first step and the last, so it is held when both round to g:
// the first exactly as the glide forms it, the last through a lower bound on its |e| (keep^n, with room for the
// glide's own rounding). One-pole modes leave q alone and look at g only.
template <class V>
bool onTargets(unsigned mode, const V& g, const V& q, const V& gt, const V& qt, float k, float last) noexcept
{
    const float keep = 1.0f - k;
    const auto stays = [&](const V& x, const V& target) noexcept {
        const V e = target - x;
        const V first = target - e * keep, end = target - e * last;
        if constexpr (sizeof(V) == sizeof(float))
            return first == x && end == x;
        else
        {
            const auto same = (first == x) & (end == x);
            int all = -1;
            for (int lane = 0; lane < int(sizeof(V) / sizeof(float)); ++lane)
                all &= int(same[lane]);
            return all != 0;
        }
    };
    return stays(g, gt) && (mode % 3 == 0 || stays(q, qt));
}

template <class IO, class V>
void dispatch(bool saturating, unsigned mode, SvfLanes<V>& state, const IO& io, int n, const V& gt, const V& qt,
              const V& sigma, float k, float last) noexcept
{
    const bool held = onTargets(mode, state.g, state.q, gt, qt, k, last);
    if (saturating)
        held ? dispatch<true, true>(mode, state, io, n, gt, qt, sigma, k)
             : dispatch<true, false>(mode, state, io, n, gt, qt, sigma, k);
    else
        held ? dispatch<false, true>(mode, state, io, n, gt, qt, sigma, k)
             : dispatch<false, false>(mode, state, io, n, gt, qt, sigma, k);
}

// Eight lanes in AVX registers hold the four voices' state without spilling it, so their recursions overlap;
// in SSE2 registers they do not fit, and two pairs run faster. The same operations lane by lane either way
// (AVX brings no fused multiply-add), so the samples are the same.
// The vectors go by reference, here and in what it calls: a by-value eight-lane argument travels in memory for
// an SSE2 function but in a register for an AVX one.
[[gnu::target("avx"), gnu::flatten]] void dispatchFourWide(bool saturating, unsigned mode, SvfLanes<Float8>& state,
                                                           const FourVoices& io, int n, const Float8& gt,
                                                           const Float8& qt, const Float8& sigma, float k,
                                                           float last) noexcept
{
    dispatch(saturating, mode, state, io, n, gt, qt, sigma, k, last);
}

const bool kWideLanesAvailable = __builtin_cpu_supports("avx") != 0;

// Block maps: four samples of a held two-pole pass in one step, the same filter rounded differently. A channel's
// state is the low-pass and band-pass of each stage; a stage's high-pass follows from them and the input before,
// which the step carries along. The recurrence's chain is a few multiplies and subtracts a sample; the map's is a
// permute, a multiply and three adds every four samples.
using M = CFilter_StateVariable;

constexpr bool runsTwoStages(unsigned mode) noexcept
{
    return mode == M::LP24 || mode == M::HP24 || mode == M::BP24 || mode == M::NOTCH24;
}

// Samples before an input reaches the output: one a low-pass or band-pass stage.
constexpr int outputLag(unsigned mode) noexcept
{
    return mode == M::LP12 || mode == M::BP12 ? 1 : mode == M::LP24 || mode == M::BP24 ? 2 : 0;
}

// What the second stage filters, from the first stage's low, high and band after a sample and its input.
template <class T>
T secondStageInput(unsigned mode, T low, T high, T band, T x) noexcept
{
    switch (mode)
    {
    case M::LP24: return low;
    case M::HP24: return high;
    case M::BP24: return band;
    default: return x - band;
    }
}

// The recurrence in double over eight samples from states `start`, the input before and inputs x: the states
// after four and after eight samples, and the eight outputs.
void runInDouble(unsigned mode, double g, double q, const double (&start)[4], double before, const double (&x)[8],
                 double (&after4)[4], double (&after8)[4], double (&y)[8]) noexcept
{
    const double d = mode == M::LP24 ? 1.05 : 1.0;
    double s0 = start[0], s2 = start[1], s3 = start[2], s5 = start[3];
    double s1 = q * s2 + before - s0;
    double s4 = d * s5 + secondStageInput(mode, s0, s1, s2, before) - s3;
    for (int t = 0; t < 8; ++t)
    {
        const double b = s2 - g * s1;
        s2 = b;
        s0 -= g * b;
        s1 = q * b + x[t] - s0;
        double b2 = 0.0;
        if (runsTwoStages(mode))
        {
            b2 = s5 - g * s4;
            s5 = b2;
            s3 -= g * b2;
            s4 = d * b2 + secondStageInput(mode, s0, s1, b, x[t]) - s3;
        }
        switch (mode)
        {
        case M::LP12: y[t] = s0; break;
        case M::LP24: y[t] = s3; break;
        case M::HP12: y[t] = s1; break;
        case M::HP24: y[t] = s4; break;
        case M::BP12: y[t] = b; break;
        case M::BP24: y[t] = b2; break;
        case M::NOTCH12: y[t] = x[t] - b; break;
        default: y[t] = x[t] - b2; break;
        }
        double* const after = t == 3 ? after4 : t == 7 ? after8 : nullptr;
        if (after != nullptr)
        {
            after[0] = s0;
            after[1] = s2;
            after[2] = s3;
            after[3] = s5;
        }
    }
}

// Each column from the recurrence with one state alone, the input before alone or one input alone. The states'
// columns hold the change, so that low cutoffs (a map near the identity) keep their precision.
void buildBlockMap(unsigned mode, float gain, float damping, M::BlockMap& map) noexcept
{
    std::memset(static_cast<void*>(map.columns), 0, sizeof(map.columns));
    const auto put = [&](int column, const double* v, const double* minus) noexcept {
        for (int t = 0; t < 4; ++t)
            map.columns[column][t] = map.columns[column][t + 4] = float(v[t] - minus[t]);
    };
    const double none[4] = {};
    for (int c = 0; c < 13; ++c) // states 0-3, the input before (4), inputs 0-7 (5-12)
    {
        double start[4] = {}, x[8] = {}, before = 0.0, after4[4], after8[4], y[8];
        if (c < 4)
            start[c] = 1.0;
        else if (c == 4)
            before = 1.0;
        else
            x[c - 5] = 1.0;
        runInDouble(mode, gain, damping, start, before, x, after4, after8, y);
        put(29 + c, y + 4, none);
        if (c < 12) // input 7 reaches the states after eight samples as the input before the next step
            put(17 + c, after8, start);
        if (c < 8)
            put(c, after4, start);
        if (c < 9)
            put(8 + c, y, none);
    }
    map.g = gain;
    map.q = damping;
    map.mode = mode;
}

// One voice's pass through the maps: its two channels, its map's columns and its states as the maps carry them.
struct BlockVoice
{
    float* left;
    float* right;
    const float* columns;
    M::BlockState& blocks;
};

// The integrators keep left and right in lanes 0 and 1; the maps want a channel's four states in its lanes.
M::BlockState enterBlocks(const Float4 (&s)[6], float q) noexcept
{
    Float4 rows[4] = {s[0], s[2], s[3], s[5]};
    transpose4(rows);
    return M::BlockState{{rows[0], rows[1]}, (s[1] - q * s[2]) + s[0]};
}

void leaveBlocks(unsigned mode, const M::BlockState& b, float q, Float4 (&s)[6]) noexcept
{
    Float4 rows[4] = {b.state[0], b.state[1], Float4{}, Float4{}};
    transpose4(rows);
    const Float4 low = rows[0], band = rows[1], x = b.before;
    const Float4 high = (q * band + x) - low;
    s[0] = low;
    s[1] = high;
    s[2] = band;
    if (runsTwoStages(mode))
    {
        const float d = mode == M::LP24 ? 1.05f : 1.0f;
        s[3] = rows[2];
        s[4] = (d * rows[3] + secondStageInput(mode, low, high, band, x)) - rows[2];
        s[5] = rows[3];
    }
}

// A map's columns as four lanes (one channel) or twice that (both).
template <class V>
struct Columns
{
    const float* p;
    [[gnu::always_inline]] V operator()(int c) const noexcept
    {
        V v;
        std::memcpy(&v, p + 8 * c, sizeof(v));
        return v;
    }
};

// The states' part of four outputs or of the states some samples on, from columns `first` to `first` + 3 (to
// `first` + 1 in one stage), summed as a tree.
template <unsigned Mode, class V>
[[gnu::always_inline]] inline V fromStates(const Columns<V>& column, int first, const V& s) noexcept
{
    const V a = spread<0>(s), b = spread<1>(s);
    if constexpr (runsTwoStages(Mode))
        return (column(first) * a + column(first + 1) * b) +
               (column(first + 2) * spread<2>(s) + column(first + 3) * spread<3>(s));
    else
        return column(first) * a + column(first + 1) * b;
}

// Four outputs from the states and inputs; the inputs' part summed apart.
template <unsigned Mode, class V>
[[gnu::always_inline]] inline V blockOutputs(const Columns<V>& column, const V& s, const V& before,
                                             const V& x) noexcept
{
    constexpr int lag = outputLag(Mode);
    const V xb = spread<3>(before), x0 = spread<0>(x);
    V fromInputs = column(12) * xb + column(13) * x0;
    if constexpr (lag == 2)
        fromInputs = fromInputs + column(14) * spread<1>(x);
    else if constexpr (lag == 1)
        fromInputs = fromInputs + (column(14) * spread<1>(x) + column(15) * spread<2>(x));
    else
        fromInputs = (fromInputs + (column(14) * spread<1>(x) + column(15) * spread<2>(x))) +
                     column(16) * spread<3>(x);
    return fromStates<Mode>(column, 8, s) + fromInputs;
}

// The states `first` columns on: the states' part added to the states and the inputs' part, so the chain from
// one state to the next is a permute, a multiply and three adds (two in one stage).
template <unsigned Mode, class V>
[[gnu::always_inline]] inline V blockStates(const Columns<V>& column, int first, const V& s, const V& in) noexcept
{
    return fromStates<Mode>(column, first, s) + (s + in);
}

// Four samples: outputs from the states, the input before and x; the states and the input before move on.
template <unsigned Mode, class V>
[[gnu::always_inline]] inline V blockStep(const Columns<V>& column, V& s, V& before, const V& x) noexcept
{
    const V xb = spread<3>(before), x0 = spread<0>(x), x1 = spread<1>(x), x2 = spread<2>(x);
    const V in = (column(4) * xb + column(5) * x0) + (column(6) * x1 + column(7) * x2);
    const V y = blockOutputs<Mode>(column, s, before, x);
    s = blockStates<Mode>(column, 0, s, in);
    before = x;
    return y;
}

// The outputs four to seven samples on from the states, the input before and the inputs x0-x3 and z.
template <unsigned Mode, class V>
[[gnu::always_inline]] inline V lateOutputs(const Columns<V>& column, const V& s, const V& xb, const V& x0,
                                            const V& x1, const V& x2, const V& x3, const V& z) noexcept
{
    constexpr int lag = outputLag(Mode);
    V late = column(37) * x3 + column(38) * spread<0>(z);
    if constexpr (lag == 2)
        late = late + column(39) * spread<1>(z);
    else if constexpr (lag == 1)
        late = late + (column(39) * spread<1>(z) + column(40) * spread<2>(z));
    else
        late = (late + (column(39) * spread<1>(z) + column(40) * spread<2>(z))) + column(41) * spread<3>(z);
    const V fromInputs = ((column(33) * xb + column(34) * x0) + (column(35) * x1 + column(36) * x2)) + late;
    return fromStates<Mode>(column, 29, s) + fromInputs;
}

// Eight samples, inputs x and z: the outputs and the states eight samples on all come from the first states
// directly, so the chain is that of four samples, and the later outputs cost fewer operations than through the
// states four samples on. The next states come first: the core takes in instructions in order, into short
// queues, so the chain starts before the outputs' work fills them.
template <unsigned Mode, class V>
[[gnu::always_inline]] inline void blockStep8(const Columns<V>& column, V& s, V& before, const V& x, V& y,
                                              const V& z, V& w) noexcept
{
    const V xb = spread<3>(before), x0 = spread<0>(x), x1 = spread<1>(x), x2 = spread<2>(x), x3 = spread<3>(x);
    const V in8 = ((column(21) * xb + column(22) * x0) + (column(23) * x1 + column(24) * x2)) +
                  ((column(25) * x3 + column(26) * spread<0>(z)) +
                   (column(27) * spread<1>(z) + column(28) * spread<2>(z)));
    const V start = s;
    s = blockStates<Mode>(column, 17, start, in8);
    y = blockOutputs<Mode>(column, start, before, x);
    w = lateOutputs<Mode>(column, start, xb, x0, x1, x2, x3, z);
    before = z;
}

// Both channels in the eight lanes of a vector. Eight samples a step, four for the rest.
template <unsigned Mode>
void runBlocksBoth(BlockVoice& v, int blocks) noexcept
{
    Float8 s = __builtin_shufflevector(v.blocks.state[0], v.blocks.state[1], 0, 1, 2, 3, 4, 5, 6, 7);
    Float8 before = __builtin_shufflevector(v.blocks.before, Float4{}, 4, 4, 4, 0, 4, 4, 4, 1);
    float* const left = v.left;
    float* const right = v.right;
    const Columns<Float8> columns{v.columns};
    const auto load = [&](int i) noexcept {
        Float4 l, r;
        std::memcpy(&l, left + i, sizeof(l));
        std::memcpy(&r, right + i, sizeof(r));
        return __builtin_shufflevector(l, r, 0, 1, 2, 3, 4, 5, 6, 7);
    };
    const auto store = [&](int i, const Float8& y) noexcept {
        const Float4 l = __builtin_shufflevector(y, y, 0, 1, 2, 3), r = __builtin_shufflevector(y, y, 4, 5, 6, 7);
        std::memcpy(left + i, &l, sizeof(l));
        std::memcpy(right + i, &r, sizeof(r));
    };
    int i = 0;
    for (; i + 8 <= 4 * blocks; i += 8)
    {
        const Float8 x = load(i), z = load(i + 4);
        Float8 y, w;
        blockStep8<Mode>(columns, s, before, x, y, z, w);
        store(i, y);
        store(i + 4, w);
    }
    if (i < 4 * blocks)
        store(i, blockStep<Mode>(columns, s, before, load(i)));
    v.blocks.state[0] = __builtin_shufflevector(s, s, 0, 1, 2, 3);
    v.blocks.state[1] = __builtin_shufflevector(s, s, 4, 5, 6, 7);
    v.blocks.before = __builtin_shufflevector(before, Float8{}, 3, 7, 8, 8);
}

// In AVX registers (no fused multiply-add, so the samples are those of the four-lane form). The eight-lane
// vectors stay inside: by value they would cross from this AVX function into ones without it.
template <unsigned Mode>
[[gnu::target("avx"), gnu::flatten]] void runBlocksWide(BlockVoice& v, int blocks) noexcept
{
    runBlocksBoth<Mode>(v, blocks);
}

// One channel in four lanes: an eight-lane permute has no SSE2 form. The two chains run side by side.
template <unsigned Mode>
void runBlocksNarrow(BlockVoice& v, int blocks) noexcept
{
    Float4 s[2], before[2];
    float* const channel[2] = {v.left, v.right};
    const Columns<Float4> columns{v.columns};
    for (int c = 0; c < 2; ++c)
    {
        s[c] = v.blocks.state[c];
        before[c] = Float4{0.0f, 0.0f, 0.0f, v.blocks.before[c]};
    }
    int i = 0;
    for (; i + 8 <= 4 * blocks; i += 8)
        for (int c = 0; c < 2; ++c)
        {
            Float4 x, z, y, w;
            std::memcpy(&x, channel[c] + i, sizeof(x));
            std::memcpy(&z, channel[c] + i + 4, sizeof(z));
            blockStep8<Mode>(columns, s[c], before[c], x, y, z, w);
            std::memcpy(channel[c] + i, &y, sizeof(y));
            std::memcpy(channel[c] + i + 4, &w, sizeof(w));
        }
    if (i < 4 * blocks)
        for (int c = 0; c < 2; ++c)
        {
            Float4 x;
            std::memcpy(&x, channel[c] + i, sizeof(x));
            const Float4 y = blockStep<Mode>(columns, s[c], before[c], x);
            std::memcpy(channel[c] + i, &y, sizeof(y));
        }
    v.blocks.state[0] = s[0];
    v.blocks.state[1] = s[1];
    v.blocks.before = Float4{before[0][3], before[1][3], 0.0f, 0.0f};
}

template <unsigned Mode>
void runBlocksIn(BlockVoice& v, int blocks) noexcept
{
    (kWideLanesAvailable ? runBlocksWide<Mode> : runBlocksNarrow<Mode>)(v, blocks);
}

// A voice's pass of `blocks` steps.
void runBlocks(unsigned mode, BlockVoice& v, int blocks) noexcept
{
    switch (mode)
    {
    case M::LP12: runBlocksIn<M::LP12>(v, blocks); break;
    case M::LP24: runBlocksIn<M::LP24>(v, blocks); break;
    case M::HP12: runBlocksIn<M::HP12>(v, blocks); break;
    case M::HP24: runBlocksIn<M::HP24>(v, blocks); break;
    case M::BP12: runBlocksIn<M::BP12>(v, blocks); break;
    case M::BP24: runBlocksIn<M::BP24>(v, blocks); break;
    case M::NOTCH12: runBlocksIn<M::NOTCH12>(v, blocks); break;
    default: runBlocksIn<M::NOTCH24>(v, blocks); break;
    }
}

// A voice's state is in lanes 0 and 1; its lanes 2 and 3 stay 0, as its input there is 0.
Float4 joinHalves(Float4 a, Float4 b) noexcept
{
    return Float4{a[0], a[1], b[0], b[1]};
}
} // namespace

Float4 (&CFilter_StateVariable::SvfVoice::integrators() noexcept)[6]
{
    if (blockMode != LP6)
    {
        leaveBlocks(blockMode, blocks, damping, s);
        blockMode = LP6;
    }
    return s;
}

// The layout serves passes of every block mode alike; leaving it takes the high-passes from the last pass's.
CFilter_StateVariable::BlockState& CFilter_StateVariable::SvfVoice::blockState(unsigned passMode) noexcept
{
    if (blockMode == LP6)
        blocks = enterBlocks(s, damping);
    blockMode = static_cast<unsigned char>(passMode);
    return blocks;
}

CFilter_StateVariable::CFilter_StateVariable()
{
    init();
}

bool CFilter_StateVariable::init() noexcept
{
    IDSPModule::init();
    reset();
    params = FilterParameters{};
    mode = LP24;
    initialised = true;
    return true;
}

void CFilter_StateVariable::reset() noexcept
{
    std::memset(static_cast<void*>(voices), 0, sizeof(voices));
}

void CFilter_StateVariable::setSampleRate(float rate) noexcept
{
    IDSPModule::setSampleRate(rate);
    for (int v = 0; v < 128; ++v)
        noteOn(v);
}

void CFilter_StateVariable::noteOn(int voice) noexcept
{
    std::memset(static_cast<void*>(&voices[voice]), 0, sizeof(SvfVoice));
}

bool CFilter_StateVariable::prepare(SvfVoice& v, Targets& t) noexcept
{
    const float c = v.modulation.effective[0], r = v.modulation.effective[1], s = v.modulation.effective[2];
    const float product = c * c * rateRatio;
    t.gt = (product < 0.0f ? 0.0f : std::min(1.0f, product)) + 1e-12f;
    t.qt = 1.05f - (0.8f + 0.2f * c) * r;
    if (!v.primed)
    {
        v.setCoefficients(t.gt, t.qt);
        v.primed = true;
    }
    t.sigma = (1.0f - 2.0f * std::min(0.5f, t.gt)) * s;
    t.saturating = s > 0.01f;
    return mode < kNumModes;
}

float CFilter_StateVariable::glideFloor(int n) noexcept
{
    GlideFloor& f = floors[n & 3];
    if (n != f.length || rateRatio != f.ratio)
    {
        const float keep = 1.0f - 0.01f * rateRatio;
        double power = 1.0, base = double(keep);
        for (int m = n; m > 0; m >>= 1, base *= base)
            if (m & 1)
                power *= base;
        f.value = float(power * (1.0 - 1e-3));
        f.length = n;
        f.ratio = rateRatio;
    }
    return f.value;
}

bool CFilter_StateVariable::runsBlocks(const SvfVoice& v, const Targets& t, int n) noexcept
{
    if (t.saturating || mode % 3 == 0 || mode >= kNumModes || n < 4)
        return false;
    return onTargets(mode, v.g(), v.q(), t.gt, t.qt, 0.01f * rateRatio, glideFloor(n));
}

const CFilter_StateVariable::BlockMap& CFilter_StateVariable::blockMap(SvfVoice& v) noexcept
{
    if (fits(blockMaps[v.blockMap], v))
        return blockMaps[v.blockMap];
    int j = 0;
    while (j < kNumBlockMaps && !fits(blockMaps[j], v))
        ++j;
    if (j == kNumBlockMaps)
    {
        j = nextBlockMap;
        nextBlockMap = (j + 1) % kNumBlockMaps;
        buildBlockMap(mode, v.g(), v.q(), blockMaps[j]);
    }
    v.blockMap = static_cast<unsigned char>(j);
    return blockMaps[j];
}

void CFilter_StateVariable::processHeld(SvfVoice& v, float** channels, int n, const BlockMap& map) noexcept
{
    BlockVoice b{channels[0], channels[1], map.columns[0], v.blockState(mode)};
    runBlocks(mode, b, n / 4);
    const int done = n & ~3;
    if (done < n)
    {
        // A held pass reads no targets and leaves g and q as they are.
        Float4(&s)[6] = v.integrators();
        SvfLanes<> state{{s[0], s[1], s[2], s[3], s[4], s[5]}, splat4(v.g()), splat4(v.q())};
        dispatch<false, true>(mode, state, OneVoice{channels[0] + done, channels[1] + done}, n - done, state.g,
                              state.q, Float4{}, 0.01f * rateRatio);
        for (int j = 0; j < 6; ++j)
            s[j] = state.s[j];
    }
    v.held(n, rateRatio);
}

void CFilter_StateVariable::process(float** channels, int n, int voice) noexcept
{
    auto& v = voices[voice];
    const bool stereo = channels != nullptr && channels[0] != nullptr && channels[1] != nullptr;
    // Most slices of a held voice: its map is most likely still there.
    if (stereo && v.heldAgain(n, rateRatio) && fits(blockMaps[v.blockMap], v))
    {
        processHeld(v, channels, n, blockMaps[v.blockMap]);
        return;
    }
    Targets t;
    if (!prepare(v, t))
        return;
    if (n <= 0 || channels == nullptr || channels[0] == nullptr)
        return;
    if (stereo && runsBlocks(v, t, n))
    {
        processHeld(v, channels, n, blockMap(v));
        return;
    }
    Float4(&s)[6] = v.integrators();
    SvfLanes<> state{{s[0], s[1], s[2], s[3], s[4], s[5]}, splat4(v.g()), splat4(v.q())};
    const Float4 gt = splat4(t.gt), qt = splat4(t.qt), sigma = splat4(t.sigma);
    const float k = 0.01f * rateRatio;
    if (stereo)
        dispatch(t.saturating, mode, state, OneVoice{channels[0], channels[1]}, n, gt, qt, sigma, k, glideFloor(n));
    else
        dispatch(t.saturating, mode, state, OneVoiceLeft{channels[0]}, n, gt, qt, sigma, k, glideFloor(n));
    for (int j = 0; j < 6; ++j)
        s[j] = state.s[j];
    v.setCoefficients(state.g[0], state.q[0]);
}

void CFilter_StateVariable::processTwo(float** a, int voiceA, float** b, int voiceB, int n) noexcept
{
    auto& va = voices[voiceA];
    auto& vb = voices[voiceB];
    Targets ta, tb;
    const bool runs = prepare(va, ta);
    prepare(vb, tb);
    const bool stereo = a != nullptr && b != nullptr && a[0] != nullptr && a[1] != nullptr && b[0] != nullptr &&
                        b[1] != nullptr;
    if (!runs || n <= 0 || !stereo || ta.saturating != tb.saturating || voiceA == voiceB)
    {
        // Primed above already; priming again changes nothing.
        process(a, n, voiceA);
        process(b, n, voiceB);
        return;
    }
    Float4(&sa)[6] = va.integrators();
    Float4(&sb)[6] = vb.integrators();
    SvfLanes<> state;
    for (int j = 0; j < 6; ++j)
        state.s[j] = joinHalves(sa[j], sb[j]);
    state.g = Float4{va.g(), va.g(), vb.g(), vb.g()};
    state.q = Float4{va.q(), va.q(), vb.q(), vb.q()};
    const Float4 gt{ta.gt, ta.gt, tb.gt, tb.gt}, qt{ta.qt, ta.qt, tb.qt, tb.qt};
    const Float4 sigma{ta.sigma, ta.sigma, tb.sigma, tb.sigma};
    dispatch(ta.saturating, mode, state, TwoVoices{a[0], a[1], b[0], b[1]}, n, gt, qt, sigma, 0.01f * rateRatio,
             glideFloor(n));
    for (int j = 0; j < 6; ++j)
    {
        sa[j] = Float4{state.s[j][0], state.s[j][1], 0.0f, 0.0f};
        sb[j] = Float4{state.s[j][2], state.s[j][3], 0.0f, 0.0f};
    }
    va.setCoefficients(state.g[0], state.q[0]);
    vb.setCoefficients(state.g[2], state.q[2]);
}

void CFilter_StateVariable::processFour(float** const* pairs, const int* voiceIndices, int n) noexcept
{
    SvfVoice* v[4];
    Targets t[4];
    bool alike = n > 0;
    for (int j = 0; j < 4; ++j)
    {
        v[j] = &voices[voiceIndices[j]];
        alike = prepare(*v[j], t[j]) && alike;
        alike = alike && pairs[j] != nullptr && pairs[j][0] != nullptr && pairs[j][1] != nullptr &&
                t[j].saturating == t[0].saturating;
        for (int i = 0; i < j; ++i)
            alike = alike && voiceIndices[i] != voiceIndices[j];
    }
    if (!alike || !kWideLanesAvailable)
    {
        processTwo(pairs[0], voiceIndices[0], pairs[1], voiceIndices[1], n);
        processTwo(pairs[2], voiceIndices[2], pairs[3], voiceIndices[3], n);
        return;
    }
    // Voice j's left and right in lanes 2j and 2j + 1: pairs of lanes copied whole, not one float at a time (no
    // pass reads a voice's own lanes 2 and 3).
    Float4* s[4];
    for (int j = 0; j < 4; ++j)
        s[j] = v[j]->integrators();
    SvfLanes<Float8> state;
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 4; ++j)
            std::memcpy(reinterpret_cast<float*>(&state.s[k]) + 2 * j, &s[j][k], 2 * sizeof(float));
    const auto spread = [](float a, float b, float c, float d) noexcept {
        return Float8{a, a, b, b, c, c, d, d};
    };
    state.g = spread(v[0]->g(), v[1]->g(), v[2]->g(), v[3]->g());
    state.q = spread(v[0]->q(), v[1]->q(), v[2]->q(), v[3]->q());
    const Float8 gt = spread(t[0].gt, t[1].gt, t[2].gt, t[3].gt), qt = spread(t[0].qt, t[1].qt, t[2].qt, t[3].qt);
    const Float8 sigma = spread(t[0].sigma, t[1].sigma, t[2].sigma, t[3].sigma);
    FourVoices io;
    for (int j = 0; j < 4; ++j)
    {
        io.channel[2 * j] = pairs[j][0];
        io.channel[2 * j + 1] = pairs[j][1];
    }
    dispatchFourWide(t[0].saturating, mode, state, io, n, gt, qt, sigma, 0.01f * rateRatio, glideFloor(n));
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 4; ++j)
            std::memcpy(&s[j][k], reinterpret_cast<const float*>(&state.s[k]) + 2 * j, 2 * sizeof(float));
    for (int j = 0; j < 4; ++j)
    {
        v[j]->setCoefficients(state.g[2 * j], state.q[2 * j]);
    }
}
} // namespace Tarq
