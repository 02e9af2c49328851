#include "dsp/generators/FMOperatorEngine.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

namespace Tarq::FMOperatorEngine
{
namespace
{
constexpr std::uint8_t op(int number)
{
    return std::uint8_t(1u << (number - 1));
}

// Modulator masks of operators 1..4 and the output mask, as in the algorithm table.
constexpr Routing kRoutings[kNumAlgorithms] = {
    {{op(2), op(3), op(4), 0}, op(1)},
    {{op(2), op(4) | op(3), 0, 0}, op(1)},
    {{op(2) | op(4), op(3), 0, 0}, op(1)},
    {{op(3) | op(2), op(4), op(4), 0}, op(1)},
    {{op(3), op(3), op(4), 0}, op(1) | op(2)},
    {{0, op(3), op(4), 0}, op(1) | op(2)},
    {{op(4) | op(3) | op(2), 0, 0, 0}, op(1)},
    {{op(2), 0, op(4), 0}, op(1) | op(3)},
    {{op(4), op(4), op(4), 0}, op(1) | op(2) | op(3)},
    {{0, 0, op(4), 0}, op(1) | op(2) | op(3)},
    {{0, 0, 0, 0}, op(1) | op(2) | op(3) | op(4)},
};

constexpr bool modulates(int algorithm, int k)
{
    const auto& r = kRoutings[algorithm];
    return ((r.modulators[0] | r.modulators[1] | r.modulators[2] | r.modulators[3]) >> k) & 1u;
}

inline double frac(double v) noexcept
{
    // Below 2^52 the integer conversion truncates exactly; it is two instructions where std::trunc is a dozen
    // without SSE4.1. (Only v = -0 keeps its sign, which no later step can tell from +0.)
    if (std::fabs(v) < 4503599627370496.0) return v - double(std::int64_t(v));
    return v - std::trunc(v);
}

// Operator K's output into the operators it modulates and into the sum, for one voice or a vector of them.
template <int A, int K, class T>
[[gnu::always_inline]] inline void route(T f, T outputLevel, T y, T (&input)[4], T& sum) noexcept
{
    constexpr Routing r = kRoutings[A];
    if constexpr (modulates(A, K))
    {
        const T m = f * 10.0f * outputLevel * y;
        [&]<int... C>(std::integer_sequence<int, C...>)
        { ((((r.modulators[C] >> K) & 1u) != 0 ? void(input[C] += m) : void()), ...); }
        (std::make_integer_sequence<int, K>{});
    }
    if constexpr (((r.outputs >> K) & 1u) != 0) sum += outputLevel * y;
}

// One operator's state for a block, held in locals so that it stays in registers across the samples.
struct OperatorLane
{
    double phase;
    float position, value, previous;
    float ratio, offset, outputLevel, feedback;
    float levels[4], steps[4], cap, jump;
    float sineWeight, partialsWeight, noiseWeight;
    bool sine, partials, noise;
    bool sineAlone; // a sine with neither partials nor noise
};

// The wave mix of an operator's tables; a weight of zero skips that part of the wave.
inline void takeWeights(OperatorLane& o, const FMOperatorTables& t) noexcept
{
    o.sineWeight = t.sineWeight;
    o.partialsWeight = t.partialsWeight;
    o.noiseWeight = t.noiseWeight;
    o.sine = t.sineWeight != 0.0f;
    o.partials = t.partialsWeight != 0.0f;
    o.noise = t.noiseWeight != 0.0f;
    o.sineAlone = o.sine && !o.partials && !o.noise;
}

// The wave mix of an operator that is a sine alone, known when the code is built: the lane kernel takes it in
// place of an OperatorLane so that its samples test no weights.
struct SineWave
{
    static constexpr bool sine = true, partials = false, noise = false;
    static constexpr float partialsWeight = 0.0f, noiseWeight = 0.0f;
    float sineWeight;
};

// Operator K of algorithm A for one sample: the operators run from 4 down to 1, each advancing the noise once.
template <int A, int K>
inline void stepOperator(OperatorLane& o, const FMOperatorTables& t, float note, float dt, float (&input)[4],
                         float& sum, std::uint32_t& s) noexcept
{
    constexpr Routing r = kRoutings[A];
    const float pos = o.position;
    const int whole = int(pos);
    const int segment = std::min(whole, 3);
    const float from = o.levels[segment];
    const float e = from + (o.levels[std::min(whole, 2) + 1] - from) * (pos - float(whole));
    o.value = e;
    const float next = std::min(o.cap, pos + o.steps[segment]);
    o.position = next < o.jump ? 2.0f : next;
    const float f = o.ratio * note + o.offset + input[K];
    o.phase = frac(o.phase + 8.0 + double(f * dt));
    const float p = r.modulators[K] == 0 ? float(frac(o.phase + double(1.0f + o.feedback * o.previous)))
                                         : float(frac(o.phase + 1.0));
    s = s * 196314165u + 907633515u;
    // The noise advances for every operator; a weight of 0 adds a zero either way.
    float w = o.noise ? o.noiseWeight * (2.0f * (float(s) * 2.3283064e-10f) - 1.0f) : 0.0f;
    if (o.sine) w += o.sineWeight * sine(p);
    if (o.partials) w += o.partialsWeight * partials(p, t);
    const float y = w * e;
    o.previous = y;
    route<A, K>(f, o.outputLevel, y, input, sum);
}

template <int A>
void renderAlgorithm(FMVoice& voice, const FMOperatorTables (&tables)[4], float* out, int n, float dt,
                     std::uint32_t& noise) noexcept
{
    const float note = voice.noteFrequency;
    // The envelope tables hold for the whole block: take their levels and per-sample steps out once.
    OperatorLane lanes[4];
    for (int k = 0; k < 4; ++k)
    {
        const FMOperatorVoice& v = voice.ops[k];
        const FMOperatorTables& t = tables[k];
        OperatorLane& o = lanes[k];
        const float* env = v.envelope;
        for (int seg = 0; seg < 4; ++seg)
        {
            o.levels[seg] = env[3 + 2 * seg];
            o.steps[seg] = env[1] / env[4 + 2 * seg];
        }
        o.cap = std::max(3.0f - 3.0f * env[0], env[2]);
        o.jump = 2.0f * (1.0f - env[0]);
        o.phase = v.phase;
        o.position = v.envelopePosition;
        o.value = v.envelopeValue;
        o.previous = v.previousOutput;
        o.ratio = v.ratio;
        o.offset = std::clamp(v.offset, 0.0f, 1000.0f);
        o.outputLevel = v.outputLevel;
        o.feedback = v.feedbackAmount;
        takeWeights(o, t);
    }
    std::uint32_t s = noise;
    for (int i = 0; i < n; ++i)
    {
        float input[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float sum = 0.0f;
        stepOperator<A, 3>(lanes[3], tables[3], note, dt, input, sum, s);
        stepOperator<A, 2>(lanes[2], tables[2], note, dt, input, sum, s);
        stepOperator<A, 1>(lanes[1], tables[1], note, dt, input, sum, s);
        stepOperator<A, 0>(lanes[0], tables[0], note, dt, input, sum, s);
        out[i] = sum;
    }
    noise = s;
    for (int k = 0; k < 4; ++k)
    {
        FMOperatorVoice& v = voice.ops[k];
        v.phase = lanes[k].phase;
        v.envelopePosition = lanes[k].position;
        v.envelopeValue = lanes[k].value;
        v.previousOutput = lanes[k].previous;
    }
}

using RenderFunction = void (*)(FMVoice&, const FMOperatorTables (&)[4], float*, int, float, std::uint32_t&) noexcept;

constexpr RenderFunction kRenderers[kNumAlgorithms] = {
    renderAlgorithm<0>, renderAlgorithm<1>, renderAlgorithm<2>,  renderAlgorithm<3>,
    renderAlgorithm<4>, renderAlgorithm<5>, renderAlgorithm<6>,  renderAlgorithm<7>,
    renderAlgorithm<8>, renderAlgorithm<9>, renderAlgorithm<10>,
};

// The lane kernel is written once for W voices side by side: four in SSE2 registers on any machine, eight in
// AVX2 registers where the processor has them. The operators of a voice depend on one another sample by sample,
// so the wider group mostly fills the gaps in that chain; each lane does the same operations in the same order
// at either width, so the two give the same samples.
// The eight-lane values pass between inlined steps only, never through a call, so their ABI does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"
// The vector types of each width and the conversions between them (the conversion built-ins want concrete
// vector types, so each width has its own overloads).
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using D4 = double __attribute__((vector_size(16))); // half of four lanes' doubles
using H4 = float __attribute__((vector_size(8)));
using F8 = float __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));
using D8 = double __attribute__((vector_size(32)));
using H8 = float __attribute__((vector_size(16)));

// The lanes' doubles as two halves.
template <class D>
struct DoubleLanes
{
    D lo, hi;
};
using VD4 = DoubleLanes<D4>;
using VD8 = DoubleLanes<D8>;

[[gnu::always_inline]] inline F4 toFloat(VD4 v) noexcept
{
    const H4 lo = __builtin_convertvector(v.lo, H4), hi = __builtin_convertvector(v.hi, H4);
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3);
}
[[gnu::always_inline]] inline F8 toFloat(VD8 v) noexcept
{
    const H8 lo = __builtin_convertvector(v.lo, H8), hi = __builtin_convertvector(v.hi, H8);
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}
[[gnu::always_inline]] inline VD4 toDouble(F4 v) noexcept
{
    return {__builtin_convertvector(H4(__builtin_shufflevector(v, v, 0, 1)), D4),
            __builtin_convertvector(H4(__builtin_shufflevector(v, v, 2, 3)), D4)};
}
[[gnu::always_inline]] inline VD8 toDouble(F8 v) noexcept
{
    return {__builtin_convertvector(H8(__builtin_shufflevector(v, v, 0, 1, 2, 3)), D8),
            __builtin_convertvector(H8(__builtin_shufflevector(v, v, 4, 5, 6, 7)), D8)};
}
[[gnu::always_inline]] inline I4 truncate(F4 v) noexcept
{
    return __builtin_convertvector(v, I4);
}
[[gnu::always_inline]] inline I8 truncate(F8 v) noexcept
{
    return __builtin_convertvector(v, I8);
}
[[gnu::always_inline]] inline F4 toFloat(I4 v) noexcept
{
    return __builtin_convertvector(v, F4);
}
[[gnu::always_inline]] inline F8 toFloat(I8 v) noexcept
{
    return __builtin_convertvector(v, F8);
}

// Toward zero in one instruction. Only the eight-lane kernel calls it, and only on processors with AVX2, which
// have it; it is written as assembly because the functions around it are compiled for the baseline.
[[gnu::always_inline]] inline D8 truncateWide(D8 v) noexcept
{
#if defined(__clang__)
    // Clang takes no ymm operand in a baseline function: convert through whole numbers (the phases are small).
    using L8 = long long __attribute__((vector_size(32)));
    return __builtin_convertvector(__builtin_convertvector(v, L8), D8);
#else
    D8 r;
    asm("vroundpd $3, %1, %0" : "=x"(r) : "x"(v));
    return r;
#endif
}

// Toward minus infinity, as truncateWide.
[[gnu::always_inline]] inline D8 floorWide(D8 v) noexcept
{
#if defined(__clang__)
    using L8 = long long __attribute__((vector_size(32)));
    const D8 t = __builtin_convertvector(__builtin_convertvector(v, L8), D8);
    return t > v ? t - 1.0 : t;
#else
    D8 r;
    asm("vroundpd $1, %1, %0" : "=x"(r) : "x"(v));
    return r;
#endif
}

template <int W>
struct LaneTypes;
template <>
struct LaneTypes<4>
{
    using F = F4;
    using I = I4;
    using D = D4;
};
template <>
struct LaneTypes<8>
{
    using F = F8;
    using I = I8;
    using D = D8;
};

template <int W>
struct Lanes
{
    using F = typename LaneTypes<W>::F;
    using I = typename LaneTypes<W>::I;
    using D = typename LaneTypes<W>::D;
    using VD = DoubleLanes<D>;
    static constexpr int half = W / 2;
    static constexpr std::size_t N = W; // array bounds

    // The half is picked first and subscripted after: gcc pushes a subscript of `(c ? lo : hi)` into both arms
    // with one shared index, and where the index holds a saved value (the sanitizers' division check saves l
    // for l % half) only the first arm computes it, so the upper lanes were read and written at a garbage index.
    static void setLane(VD& v, int l, double x) noexcept
    {
        D& h = l < half ? v.lo : v.hi;
        h[l % half] = x;
    }
    static double lane(const VD& v, int l) noexcept
    {
        const D& h = l < half ? v.lo : v.hi;
        return h[l % half];
    }

    [[gnu::always_inline]] static VD add(VD a, double b) noexcept { return {a.lo + b, a.hi + b}; }
    [[gnu::always_inline]] static VD add(VD a, VD b) noexcept { return {a.lo + b.lo, a.hi + b.hi}; }

    // frac lane for lane as frac(double): the integer part of |v| < 2^52 comes from rounding at 2^52 and
    // stepping down where that rounded up, so no 64-bit conversion (which SSE2 lacks) is needed.
    [[gnu::always_inline]] static D fracHalf(D v) noexcept
    {
        constexpr double kTwo52 = 4503599627370496.0;
        const D a = v < 0.0 ? -v : v;
        D r = (a + kTwo52) - kTwo52;
        r = r > a ? r - 1.0 : r;
        const D whole = a < kTwo52 ? (v < 0.0 ? -r : r) : v;
        return v - whole;
    }
    [[gnu::always_inline]] static VD frac(VD v) noexcept
    {
        if constexpr (W == 8)
            return {v.lo - truncateWide(v.lo), v.hi - truncateWide(v.hi)};
        else
            return {fracHalf(v.lo), fracHalf(v.hi)};
    }

    // floor lane for lane, for |v| < 2^51: adding 1.5 * 2^52 rounds to a whole number, which steps down where
    // it rounded up.
    [[gnu::always_inline]] static D floorHalf(D v) noexcept
    {
        constexpr double kRound = 6755399441055744.0;
        const D r = (v + kRound) - kRound;
        return r > v ? r - 1.0 : r;
    }
    [[gnu::always_inline]] static VD wrap(VD v) noexcept
    {
        if constexpr (W == 8)
            return {v.lo - floorWide(v.lo), v.hi - floorWide(v.hi)};
        else
            return {v.lo - floorHalf(v.lo), v.hi - floorHalf(v.hi)};
    }

    // The phase advance frac(phase + 8 + step) rounds nothing while the phase lies in [0, 1] on the grid of
    // 2^-49 (the spacing of doubles in [8, 16)) and the step is a float on that grid (0, or at least 2^-26 in
    // size) below 1/2 in size: then the phase after j steps is the running sum of the steps wrapped into
    // [0, 1), which a block can add up without waiting on a rounding and a wrap every step. Where either
    // fails in a lane, the step-by-step advance runs.
    [[gnu::always_inline]] static bool onGrid(D v) noexcept
    {
        const auto ok = (v >= 0.0) & (v <= 1.0) & ((v + 8.0) - 8.0 == v);
        return every(ok);
    }
    [[gnu::always_inline]] static bool onGrid(VD phase) noexcept { return onGrid(phase.lo) && onGrid(phase.hi); }
    // Whether every lane of a comparison's result (0 or all ones per lane) is set: the two halves of the vector
    // folded together until one lane is left, a vector operation per halving instead of one per lane.
    template <class M>
    [[gnu::always_inline]] static bool every(const M& mask) noexcept
    {
        using E = std::remove_cvref_t<decltype(mask[0])>;
        constexpr std::size_t n = sizeof(M) / sizeof(E);
        if constexpr (n == 8)
            return every(__builtin_shufflevector(mask, mask, 0, 1, 2, 3) & __builtin_shufflevector(mask, mask, 4, 5, 6, 7));
        else if constexpr (n == 4)
            return every(__builtin_shufflevector(mask, mask, 0, 1) & __builtin_shufflevector(mask, mask, 2, 3));
        else
        {
            static_assert(n == 2);
            return (mask[0] & mask[1]) != 0;
        }
    }
    [[gnu::always_inline]] static I exactStep(F step) noexcept
    {
        const F a = step < 0.0f ? -step : step;
        return (a == 0.0f) | ((a >= 0x1p-26f) & (a < 0.5f));
    }

    [[gnu::always_inline]] static F sine(F p) noexcept
    {
        const F z = 6.2831855f * p - 3.1415927f;
        const F t = z * z;
        return z * (1.0f +
                    t * (-0.16666667f + t * (0.00833333191f + t * (-0.000198409005f + t * (2.7526e-6f - 2.39e-8f * t)))));
    }

    // One operator of W voices: OperatorLane with a voice per lane.
    struct Operator
    {
        VD phase;
        F position, value, previous;
        F base, outputLevel, feedback; // base: ratio x note + offset, the frequency before the FM input
        F levels[4], steps[4], cap, jump;
        // The frequency and phase step of a block in which no modulator feeds the operator.
        F frequency;
        VD phaseStep;
        // The phase is known to be on the grid of onGrid: each pass that adds up its steps leaves it there.
        bool gridded;
    };

    // What holds in every lane for a whole block. It lets a step skip work whose result cannot reach the
    // samples: the skipped operations would only add zeros or repeat a value, so the samples stay the same.
    struct Plan
    {
        bool quiet;     // output level 0: adds zeros to the sum and to the operators it modulates
        bool idle;      // quiet without feedback: its wave matters only as the output it leaves for later blocks
        bool modulated; // a modulator that is not quiet feeds it
        bool resting;   // the envelope stands still (held at the sustain level, or at the end)
        bool exactStep; // unmodulated, its step rounds nothing in the phase advance (see onGrid)
        bool noFeedback; // no feedback and a finite previous output: the output leaves the phase unchanged
    };

    // The envelope value at the operator's position, then the position's advance.
    [[gnu::always_inline]] static void envelope(Operator& o) noexcept
    {
        const F pos = o.position;
        const I whole = truncate(pos);
        const F from = whole == 0 ? o.levels[0] : whole == 1 ? o.levels[1] : whole == 2 ? o.levels[2] : o.levels[3];
        const F to = whole == 0 ? o.levels[1] : whole == 1 ? o.levels[2] : o.levels[3];
        const F stepSize = whole == 0 ? o.steps[0] : whole == 1 ? o.steps[1] : whole == 2 ? o.steps[2] : o.steps[3];
        o.value = from + (to - from) * (pos - toFloat(whole));
        const F moved = pos + stepSize;
        const F next = moved < o.cap ? moved : o.cap;
        o.position = next < o.jump ? F{} + 2.0f : next;
    }

    // stepOperator for W voices at once; each lane performs its operations in the same order. `drawn` is the
    // lanes' noise state after this evaluation's advance; `last` marks the block's last sample, where an idle
    // operator still leaves its output behind.
    template <int A, int K, class S>
    [[gnu::always_inline]] static void step(Operator& o, const Plan& plan, const FMOperatorTables& t,
                                            const S& shared, float dt, F (&input)[4], F& sum,
                                            const std::uint32_t (&drawn)[N], bool last) noexcept
    {
        constexpr Routing r = kRoutings[A];
        if (!plan.resting) envelope(o);
        F f = o.frequency;
        VD phaseStep = o.phaseStep;
        if (plan.modulated)
        {
            f = o.base + input[K];
            phaseStep = toDouble(f * dt);
        }
        o.phase = frac(add(add(o.phase, 8.0), phaseStep));
        if (plan.idle && !last) return;
        const F p = r.modulators[K] == 0 ? toFloat(frac(add(o.phase, toDouble(1.0f + o.feedback * o.previous))))
                                         : toFloat(frac(add(o.phase, 1.0)));
        output<A, K>(o, plan, t, shared, p, shared.sine ? sine(p) : F{}, f, input, sum, drawn);
    }

    // The wave at phase p, scaled by the envelope, into the operators it modulates and the sum.
    template <int A, int K, class S>
    [[gnu::always_inline]] static void output(Operator& o, const Plan& plan, const FMOperatorTables& t,
                                              const S& shared, F p, F sineOfP, F f, F (&input)[4],
                                              F& sum, const std::uint32_t (&drawn)[N]) noexcept
    {
        F w{};
        if (shared.noise)
        {
            F u{};
            for (int l = 0; l < W; ++l)
                u[l] = float(drawn[l]);
            w = shared.noiseWeight * (2.0f * (u * 2.3283064e-10f) - 1.0f);
        }
        if (shared.sine) w += shared.sineWeight * sineOfP;
        if (shared.partials)
        {
            F q{};
            for (int l = 0; l < W; ++l)
                q[l] = partials(p[l], t);
            w += shared.partialsWeight * q;
        }
        const F y = w * o.value;
        o.previous = y;
        if (!plan.quiet) route<A, K>(f, o.outputLevel, y, input, sum);
    }

    // One stage of the voices' half-band decimators, a lane per voice.
    struct Decimator : HalfBandStage<F>
    {
        void take(const HalfBandDecimator& d, int l) noexcept
        {
            this->xOdd[l] = d.xOdd;
            this->xEven[l] = d.xEven;
            this->aOdd[l] = d.aOdd;
            this->yOdd[l] = d.yOdd;
            this->aEven[l] = d.aEven;
            this->yEven[l] = d.yEven;
        }
        void give(HalfBandDecimator& d, int l) const noexcept
        {
            d.xOdd = this->xOdd[l];
            d.xEven = this->xEven[l];
            d.yOdd = this->yOdd[l];
            d.yEven = this->yEven[l];
        }
    };

    // Operator K over a pass's `count` samples, as `step` one after another. Where the phase advance rounds
    // nothing (see onGrid), the phases come from the running sum of the steps; an idle operator then only
    // moves its phase on by the pass's steps at once.
    template <int A, int K, class S>
    [[gnu::always_inline]] static void run(Operator& o, const Plan& plan, const FMOperatorTables& t,
                                           const S& shared, float dt, F (*input)[4], F* sums,
                                           const std::uint32_t (*drawn)[4][N], int count, int last) noexcept
    {
        constexpr Routing r = kRoutings[A];
        constexpr int E = 3 - K; // the operator's evaluation within a sample
        F frequency[kPass];
        VD steps[kPass];
        bool exact = o.gridded || onGrid(o.phase);
        if (exact && plan.modulated)
        {
            // The steps' sizes as bit patterns, whose order is that of the sizes (NaN and infinity above every
            // finite size): the largest and smallest of the pass test them all at once. A step of 0, which would
            // pass, fails here and sends the pass down the step-by-step advance, which gives the same phases.
            I largest = I{}, smallest = I{} + 0x7fffffff;
            for (int j = 0; j < count; ++j)
            {
                frequency[j] = o.base + input[j][K];
                const F x = frequency[j] * dt;
                const I size = I(x) & 0x7fffffff;
                largest = largest < size ? size : largest;
                smallest = size < smallest ? size : smallest;
                steps[j] = toDouble(x);
            }
            // 0x3f000000 is 0.5, 0x32800000 is 2^-26.
            exact = all((largest < 0x3f000000) & (smallest >= 0x32800000));
        }
        else
            exact = exact && plan.exactStep;
        o.gridded = exact;
        if (!exact)
        {
            for (int j = 0; j < count; ++j)
                step<A, K>(o, plan, t, shared, dt, input[j], sums[j], drawn[j][E], j == last);
            return;
        }
        if (plan.idle)
        {
            if (!plan.resting)
                for (int j = 0; j < count; ++j)
                    envelope(o);
            VD moved = o.phase;
            if (plan.modulated)
                for (int j = 0; j < count; ++j)
                    moved = add(moved, steps[j]);
            else
            {
                // count steps at once: count x step is exact, being a float times at most kPass.
                const D c = D{} + double(count);
                moved = add(moved, VD{c * o.phaseStep.lo, c * o.phaseStep.hi});
            }
            o.phase = wrap(moved);
            if (last >= 0)
            {
                const F p = r.modulators[K] == 0
                                ? toFloat(frac(add(o.phase, toDouble(1.0f + o.feedback * o.previous))))
                                : toFloat(o.phase);
                output<A, K>(o, plan, t, shared, p, shared.sine ? sine(p) : F{},
                             plan.modulated ? frequency[last] : o.frequency, input[last], sums[last], drawn[last][E]);
            }
            return;
        }
        VD sum = o.phase;
        if (r.modulators[K] == 0 && !plan.noFeedback)
        {
            // Each phase waits on the operator's previous output.
            for (int j = 0; j < count; ++j)
            {
                if (!plan.resting) envelope(o);
                sum = add(sum, plan.modulated ? steps[j] : o.phaseStep);
                o.phase = wrap(sum);
                const F p = toFloat(frac(add(o.phase, toDouble(1.0f + o.feedback * o.previous))));
                output<A, K>(o, plan, t, shared, p, shared.sine ? sine(p) : F{},
                             plan.modulated ? frequency[j] : o.frequency, input[j], sums[j], drawn[j][E]);
            }
            return;
        }
        // No phase waits on an output: the phases first, then the sines of four at once, then the outputs. On the
        // grid in [0, 1), frac(phase + 1) is the phase itself, as is frac(phase + (1 + 0 x previous)).
        F p[kPass], values[kPass], sines[kPass];
        for (int j = 0; j < count; ++j)
        {
            if (!plan.resting) envelope(o);
            values[j] = o.value;
            sum = add(sum, plan.modulated ? steps[j] : o.phaseStep);
            p[j] = toFloat(wrap(sum));
        }
        o.phase = wrap(sum);
        if (shared.sine) sineRun(p, sines, count);
        for (int j = 0; j < count; ++j)
        {
            o.value = values[j];
            output<A, K>(o, plan, t, shared, p[j], shared.sine ? sines[j] : F{},
                         plan.modulated ? frequency[j] : o.frequency, input[j], sums[j], drawn[j][E]);
        }
    }

    // sine over `count` phases, four at a time with their operations interleaved so that the four chains of
    // multiplications and additions overlap; the same operations per value.
    [[gnu::always_inline]] static void sineRun(const F* p, F* out, int count) noexcept
    {
        int j = 0;
        for (; j + 4 <= count; j += 4)
        {
            F z[4], t[4], r[4];
            for (int u = 0; u < 4; ++u)
                z[u] = 6.2831855f * p[j + u] - 3.1415927f;
            for (int u = 0; u < 4; ++u)
                t[u] = z[u] * z[u];
            for (int u = 0; u < 4; ++u)
                r[u] = 2.7526e-6f - 2.39e-8f * t[u];
            for (int u = 0; u < 4; ++u)
                r[u] = -0.000198409005f + t[u] * r[u];
            for (int u = 0; u < 4; ++u)
                r[u] = 0.00833333191f + t[u] * r[u];
            for (int u = 0; u < 4; ++u)
                r[u] = -0.16666667f + t[u] * r[u];
            for (int u = 0; u < 4; ++u)
                out[j + u] = z[u] * (1.0f + t[u] * r[u]);
        }
        for (; j < count; ++j)
            out[j] = sine(p[j]);
    }

    static bool all(const I& mask) noexcept { return every(mask); }

    // run, where a sine alone (the usual wave) runs without testing its weights each sample.
    template <int A, int K>
    [[gnu::always_inline]] static void runOperator(Operator& o, const Plan& plan, const FMOperatorTables& t,
                                                   const OperatorLane& shared, float dt, F (*input)[4], F* sums,
                                                   const std::uint32_t (*drawn)[4][N], int count, int last) noexcept
    {
        if (shared.sineAlone)
            run<A, K>(o, plan, t, SineWave{shared.sineWeight}, dt, input, sums, drawn, count, last);
        else
            run<A, K>(o, plan, t, shared, dt, input, sums, drawn, count, last);
    }

    static constexpr int kPass = 16; // oversampled samples per pass over the operators

    // `count` oversampled samples, one operator after another over all of them (from 4 down to 1): an operator's
    // samples depend on one another only through its phase, so they overlap, where the operators of one sample
    // wait on each other. Each evaluation still draws the noise value it draws in sample order.
    template <int A>
    [[gnu::always_inline]] static void pass(Operator (&lanes)[4], const Plan (&plans)[4],
                                            const FMOperatorTables (&tables)[4], const OperatorLane (&shared)[4],
                                            float dt, std::uint32_t (&s)[N], bool anyNoise, int count,
                                            bool lastPass, F (&sums)[kPass]) noexcept
    {
        F input[kPass][4];
        std::uint32_t drawn[kPass][4][N];
        // Only an operator with a modulator reads its input.
        constexpr Routing r = kRoutings[A];
        for (int j = 0; j < count; ++j)
        {
            sums[j] = F{};
            for (int k = 0; k < 4; ++k)
                if (r.modulators[k] != 0) input[j][k] = F{};
        }
        if (anyNoise)
            for (int j = 0; j < count; ++j)
                for (auto& evaluation : drawn[j])
                    for (int l = 0; l < W; ++l)
                        evaluation[l] = s[l] = s[l] * 196314165u + 907633515u;
        const int last = lastPass ? count - 1 : -1;
        runOperator<A, 3>(lanes[3], plans[3], tables[3], shared[3], dt, input, sums, drawn, count, last);
        runOperator<A, 2>(lanes[2], plans[2], tables[2], shared[2], dt, input, sums, drawn, count, last);
        runOperator<A, 1>(lanes[1], plans[1], tables[1], shared[1], dt, input, sums, drawn, count, last);
        runOperator<A, 0>(lanes[0], plans[0], tables[0], shared[0], dt, input, sums, drawn, count, last);
    }

    template <int A>
    [[gnu::always_inline]] static void render(FMVoice* const* voices, int count, const FMOperatorTables (&tables)[4],
                                              float* const* outs, int n, int factor, float dt,
                                              const std::uint32_t* noise) noexcept
    {
        constexpr Routing r = kRoutings[A];
        // Unused lanes run a silent copy of the first voice into one spare sample.
        std::optional<FMVoice> spare;
        if (count < W) spare.emplace(*voices[0]);
        FMVoice* voice[N];
        float* out[N];
        float spareOut[N];
        int stride[N];
        std::uint32_t s[N];
        for (int l = 0; l < W; ++l)
        {
            const bool used = l < count;
            voice[l] = used ? voices[l] : &*spare;
            out[l] = used ? outs[l] : spareOut + l;
            stride[l] = used ? 1 : 0;
            s[l] = used ? noise[l] : 0u;
        }
        OperatorLane shared[4];
        Operator lanes[4];
        Plan plans[4];
        bool anyNoise = false;
        for (int k = 3; k >= 0; --k)
        {
            const FMOperatorTables& t = tables[k];
            OperatorLane& h = shared[k];
            takeWeights(h, t);
            anyNoise = anyNoise || h.noise;
            Operator& o = lanes[k];
            float timeStep[N], times[4][N];
            for (int l = 0; l < W; ++l)
            {
                const FMOperatorVoice& v = voice[l]->ops[k];
                const float* env = v.envelope;
                timeStep[l] = env[1];
                for (int seg = 0; seg < 4; ++seg)
                {
                    o.levels[seg][l] = env[3 + 2 * seg];
                    times[seg][l] = env[4 + 2 * seg];
                }
                o.cap[l] = std::max(3.0f - 3.0f * env[0], env[2]);
                o.jump[l] = 2.0f * (1.0f - env[0]);
                setLane(o.phase, l, v.phase);
                o.position[l] = v.envelopePosition;
                o.value[l] = v.envelopeValue;
                o.previous[l] = v.previousOutput;
                o.base[l] = v.ratio * voice[l]->noteFrequency + std::clamp(v.offset, 0.0f, 1000.0f);
                o.outputLevel[l] = v.outputLevel;
                o.feedback[l] = v.feedbackAmount;
            }
            // The segments' steps, a division per lane as in the one-voice render.
            for (int seg = 0; seg < 4; ++seg)
            {
                F numerator, denominator;
                std::memcpy(&numerator, timeStep, sizeof numerator);
                std::memcpy(&denominator, times[seg], sizeof denominator);
                o.steps[seg] = numerator / denominator;
            }
            o.frequency = o.base + 0.0f;
            o.phaseStep = toDouble(o.frequency * dt);
            o.gridded = false;
            Plan& plan = plans[k];
            plan.exactStep = all(exactStep(o.frequency * dt));
            plan.noFeedback = all(o.feedback == 0.0f) && all(o.previous - o.previous == 0.0f);
            plan.quiet = all(o.outputLevel == 0.0f);
            plan.idle = plan.quiet && (r.modulators[k] == 0 ? all(o.feedback == 0.0f) : true);
            plan.modulated = false;
            for (int m = k + 1; m < 4; ++m)
                plan.modulated = plan.modulated || (((r.modulators[k] >> m) & 1u) != 0 && !plans[m].quiet);
            // A position that one advance leaves where it is stays there for the block, at the value found.
            const F before = o.position, valueBefore = o.value;
            envelope(o);
            plan.resting = all(o.position == before);
            o.position = before;
            if (!plan.resting) o.value = valueBefore;
        }
        Decimator first{}, final{};
        for (int l = 0; l < W; ++l)
        {
            first.take(voice[l]->firstStage, l);
            final.take(voice[l]->finalStage, l);
        }
        // At four times the rate each pair of sums goes through the first stage, the two results through the
        // final one.
        const bool fourTimes = factor == 4;
        const int factorShift = fourTimes ? 2 : 0;
        const int total = n * factor;
        F sums[kPass];
        static_assert(kPass % 4 == 0);
        for (int done = 0; done < total; done += kPass)
        {
            const int passLength = std::min(kPass, total - done);
            pass<A>(lanes, plans, tables, shared, dt, s, anyNoise, passLength, done + passLength == total, sums);
            // factor is 1 or 4: a shift, not a division per pass.
            const int at = done >> factorShift;
            for (int i = 0; i < passLength >> factorShift; ++i)
            {
                F y = sums[i];
                if (fourTimes)
                {
                    const F even = first.step(sums[4 * i], sums[4 * i + 1]);
                    const F odd = first.step(sums[4 * i + 2], sums[4 * i + 3]);
                    y = final.step(even, odd);
                }
                for (int l = 0; l < W; ++l)
                    out[l][(at + i) * stride[l]] = y[l];
            }
        }
        for (int l = 0; l < count; ++l)
        {
            for (int k = 0; k < 4; ++k)
            {
                FMOperatorVoice& v = voice[l]->ops[k];
                v.phase = lane(lanes[k].phase, l);
                v.envelopePosition = lanes[k].position[l];
                v.envelopeValue = lanes[k].value[l];
                v.previousOutput = lanes[k].previous[l];
            }
            if (fourTimes)
            {
                first.give(voice[l]->firstStage, l);
                final.give(voice[l]->finalStage, l);
            }
        }
    }
};

template <int A>
void renderAlgorithmLanes(FMVoice* const* voices, int count, const FMOperatorTables (&tables)[4], float* const* outs,
                          int n, int factor, float dt, const std::uint32_t* noise) noexcept
{
    Lanes<4>::render<A>(voices, count, tables, outs, n, factor, dt, noise);
}

template <int A>
[[gnu::target("avx2")]] void renderAlgorithmWideLanes(FMVoice* const* voices, int count,
                                                      const FMOperatorTables (&tables)[4], float* const* outs, int n,
                                                      int factor, float dt, const std::uint32_t* noise) noexcept
{
    Lanes<8>::render<A>(voices, count, tables, outs, n, factor, dt, noise);
}

constexpr int kNarrowLanes = 4;
static_assert(kLanes == 2 * kNarrowLanes);

using LanesFunction = void (*)(FMVoice* const*, int, const FMOperatorTables (&)[4], float* const*, int, int, float,
                               const std::uint32_t*) noexcept;

constexpr LanesFunction kLaneRenderers[kNumAlgorithms] = {
    renderAlgorithmLanes<0>, renderAlgorithmLanes<1>, renderAlgorithmLanes<2>,  renderAlgorithmLanes<3>,
    renderAlgorithmLanes<4>, renderAlgorithmLanes<5>, renderAlgorithmLanes<6>,  renderAlgorithmLanes<7>,
    renderAlgorithmLanes<8>, renderAlgorithmLanes<9>, renderAlgorithmLanes<10>,
};

constexpr LanesFunction kWideLaneRenderers[kNumAlgorithms] = {
    renderAlgorithmWideLanes<0>, renderAlgorithmWideLanes<1>, renderAlgorithmWideLanes<2>,
    renderAlgorithmWideLanes<3>, renderAlgorithmWideLanes<4>, renderAlgorithmWideLanes<5>,
    renderAlgorithmWideLanes<6>, renderAlgorithmWideLanes<7>, renderAlgorithmWideLanes<8>,
    renderAlgorithmWideLanes<9>, renderAlgorithmWideLanes<10>,
};

// Checked once: the wide kernel's instructions exist only on processors that report AVX2.
const bool kWideLanesAvailable = __builtin_cpu_supports("avx2") != 0;
std::atomic<bool> wideLanes{kWideLanesAvailable};
} // namespace

const Routing& routing(int algorithm) noexcept
{
    return kRoutings[std::clamp(algorithm, 0, kNumAlgorithms - 1)];
}

bool isModulator(int algorithm, int k) noexcept
{
    return algorithm >= 0 && algorithm < kNumAlgorithms && modulates(algorithm, k);
}

bool usesFeedback(int algorithm, int k) noexcept
{
    return algorithm >= 0 && algorithm < kNumAlgorithms && kRoutings[algorithm].modulators[k] == 0;
}

void render(int algorithm, FMVoice& voice, const FMOperatorTables (&tables)[4], float* out, int n, float dt,
            std::uint32_t& noise) noexcept
{
    if (algorithm < 0 || algorithm >= kNumAlgorithms)
    {
        std::fill(out, out + n, 0.0f);
        return;
    }
    kRenderers[algorithm](voice, tables, out, n, dt, noise);
}

void renderLanes(int algorithm, FMVoice* const* voices, int count, const FMOperatorTables (&tables)[4],
                 float* const* outs, int n, int factor, float dt, const std::uint32_t* noise) noexcept
{
    count = std::min(count, kLanes);
    if (count <= 0 || n <= 0) return;
    factor = factor == 4 ? 4 : 1;
    if (algorithm < 0 || algorithm >= kNumAlgorithms)
    {
        // Silence, which still runs through the decimators as the one-voice path runs it.
        for (int l = 0; l < count; ++l)
            for (int i = 0; i < n; ++i)
            {
                float samples[4] = {};
                if (factor == 4)
                {
                    voices[l]->firstStage.process(samples, samples, 2);
                    voices[l]->finalStage.process(samples, samples, 1);
                }
                outs[l][i] = samples[0];
            }
        return;
    }
    if (wideLanes.load(std::memory_order_relaxed))
    {
        kWideLaneRenderers[algorithm](voices, count, tables, outs, n, factor, dt, noise);
        return;
    }
    for (int first = 0; first < count; first += kNarrowLanes)
        kLaneRenderers[algorithm](voices + first, std::min(kNarrowLanes, count - first), tables, outs + first, n,
                                  factor, dt, noise + first);
}

bool useWideLanes(bool wide) noexcept
{
    wideLanes.store(wide && kWideLanesAvailable, std::memory_order_relaxed);
    return wideLanes.load(std::memory_order_relaxed);
}

NoiseJump noiseJump(std::uint64_t steps) noexcept
{
    // The step x -> a x + c composed with itself by squaring: (a, c) twice is (a a, a c + c); the jump takes
    // each power whose bit is set (modulo 2^32 the order of the compositions does not matter).
    NoiseJump jump;
    std::uint32_t a = 196314165u, c = 907633515u;
    for (; steps != 0; steps >>= 1)
    {
        if ((steps & 1u) != 0) jump = {a * jump.a, a * jump.c + c};
        c = a * c + c;
        a = a * a;
    }
    return jump;
}

float sine(float p) noexcept
{
    const float z = 6.2831855f * p - 3.1415927f;
    const float t = z * z;
    return z * (1.0f +
                t * (-0.16666667f + t * (0.00833333191f + t * (-0.000198409005f + t * (2.7526e-6f - 2.39e-8f * t)))));
}

float partials(float p, const FMOperatorTables& t) noexcept
{
    const std::uint32_t phase = std::uint32_t(std::int32_t(p * 65536.0f)) & 0xFFFFu;
    std::int32_t sum = 0;
    for (int k = 0; k < 16; ++k)
    {
        const std::uint32_t q = (std::uint32_t(t.harmonics[k]) * phase) & 0xFFFFu;
        const std::int32_t x = 2 * std::int32_t(q >> 2) - 16384;
        const std::int32_t a = (x * std::int32_t(t.codes[k])) >> 16;
        const std::int32_t b = ((16384 - std::abs(x)) * std::int32_t(t.magnitudes[k])) >> 16;
        sum += a * b;
    }
    return float(sum) * 5.9604645e-8f;
}

float envelopeValue(const FMOperatorVoice& o) noexcept
{
    const float* env = o.envelope;
    const float pos = o.envelopePosition;
    const int whole = int(pos);
    const int i = std::min(whole, 3);
    const int j = std::min(whole, 2);
    const float from = env[3 + 2 * i];
    const float to = env[3 + 2 * (j + 1)];
    return from + (to - from) * (pos - float(whole));
}

void advanceEnvelope(FMOperatorVoice& o) noexcept
{
    const float* env = o.envelope;
    const float gate = env[0];
    const int i = std::min(int(o.envelopePosition), 3);
    const float cap = std::max(3.0f - 3.0f * gate, env[2]);
    const float next = std::min(cap, o.envelopePosition + env[1] / env[4 + 2 * i]);
    o.envelopePosition = next < 2.0f * (1.0f - gate) ? 2.0f : next;
}
} // namespace Tarq::FMOperatorEngine
