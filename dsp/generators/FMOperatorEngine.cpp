#include "dsp/generators/FMOperatorEngine.h"

#include <algorithm>
#include <cmath>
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

inline float frac(float v) noexcept
{
    return v - std::trunc(v);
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
}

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

using VF = float __attribute__((vector_size(16)));
using VI = std::int32_t __attribute__((vector_size(16)));
using V2 = double __attribute__((vector_size(16)));

// Four doubles as two register-wide halves (a wider vector type would not stay in SSE2 registers).
struct VD
{
    V2 lo, hi;
};

[[gnu::always_inline]] inline VD operator+(VD a, double b) noexcept
{
    return {a.lo + b, a.hi + b};
}
[[gnu::always_inline]] inline VD operator+(VD a, VD b) noexcept
{
    return {a.lo + b.lo, a.hi + b.hi};
}

// frac of two doubles, lane for lane as frac(double): the integer part of |v| < 2^52 comes from rounding at
// 2^52 and stepping down where that rounded up, so no 64-bit conversion (which SSE2 lacks) is needed.
[[gnu::always_inline]] inline V2 fracPair(V2 v) noexcept
{
    constexpr double kTwo52 = 4503599627370496.0;
    const V2 a = v < 0.0 ? -v : v;
    V2 r = (a + kTwo52) - kTwo52;
    r = r > a ? r - 1.0 : r;
    const V2 whole = a < kTwo52 ? (v < 0.0 ? -r : r) : v;
    return v - whole;
}
[[gnu::always_inline]] inline VD fracLanes(VD v) noexcept
{
    return {fracPair(v.lo), fracPair(v.hi)};
}

[[gnu::always_inline]] inline VF sineLanes(VF p) noexcept
{
    const VF z = 6.2831855f * p - 3.1415927f;
    const VF t = z * z;
    return z * (1.0f +
                t * (-0.16666667f + t * (0.00833333191f + t * (-0.000198409005f + t * (2.7526e-6f - 2.39e-8f * t)))));
}

[[gnu::always_inline]] inline VF toFloat(VD v) noexcept
{
    using F2 = float __attribute__((vector_size(8)));
    const F2 lo = __builtin_convertvector(v.lo, F2), hi = __builtin_convertvector(v.hi, F2);
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3);
}
[[gnu::always_inline]] inline VD toDouble(VF v) noexcept
{
    using F2 = float __attribute__((vector_size(8)));
    return {__builtin_convertvector(F2(__builtin_shufflevector(v, v, 0, 1)), V2),
            __builtin_convertvector(F2(__builtin_shufflevector(v, v, 2, 3)), V2)};
}

// One operator of four voices: OperatorLane with a voice per lane.
struct OperatorLanes
{
    VD phase;
    VF position, value, previous;
    VF ratio, offset, outputLevel, feedback;
    VF levels[4], steps[4], cap, jump;
};

// stepOperator for four voices at once; each lane performs its operations in the same order.
template <int A, int K>
[[gnu::always_inline]] inline void stepOperatorLanes(OperatorLanes& o, const FMOperatorTables& t, const OperatorLane& shared, VF note,
                              float dt, VF (&input)[4], VF& sum, std::uint32_t (&s)[kLanes], bool anyNoise) noexcept
{
    constexpr Routing r = kRoutings[A];
    const VF pos = o.position;
    const VI whole = __builtin_convertvector(pos, VI);
    const VF from = whole == 0 ? o.levels[0] : whole == 1 ? o.levels[1] : whole == 2 ? o.levels[2] : o.levels[3];
    const VF to = whole == 0 ? o.levels[1] : whole == 1 ? o.levels[2] : o.levels[3];
    const VF step = whole == 0 ? o.steps[0] : whole == 1 ? o.steps[1] : whole == 2 ? o.steps[2] : o.steps[3];
    const VF e = from + (to - from) * (pos - __builtin_convertvector(whole, VF));
    o.value = e;
    const VF moved = pos + step;
    const VF next = moved < o.cap ? moved : o.cap;
    o.position = next < o.jump ? VF{} + 2.0f : next;
    const VF f = o.ratio * note + o.offset + input[K];
    o.phase = fracLanes(o.phase + 8.0 + toDouble(f * dt));
    const VF p = r.modulators[K] == 0 ? toFloat(fracLanes(o.phase + toDouble(1.0f + o.feedback * o.previous)))
                                      : toFloat(fracLanes(o.phase + 1.0));
    VF w{};
    if (anyNoise)
    {
        for (auto& lane : s)
            lane = lane * 196314165u + 907633515u;
        if (shared.noise)
            w = shared.noiseWeight *
                (2.0f * (VF{float(s[0]), float(s[1]), float(s[2]), float(s[3])} * 2.3283064e-10f) - 1.0f);
    }
    if (shared.sine) w += shared.sineWeight * sineLanes(p);
    if (shared.partials)
        w += shared.partialsWeight * VF{partials(p[0], t), partials(p[1], t), partials(p[2], t), partials(p[3], t)};
    const VF y = w * e;
    o.previous = y;
    route<A, K>(f, o.outputLevel, y, input, sum);
}

template <int A>
void renderAlgorithmLanes(FMVoice* const* voices, int count, const FMOperatorTables (&tables)[4], float* const* outs,
                          int n, float dt, const std::uint32_t* noise) noexcept
{
    // Unused lanes run a silent copy of the first voice into one spare sample.
    FMVoice spare = *voices[0];
    FMVoice* voice[kLanes];
    float* out[kLanes];
    float spareOut[kLanes];
    int stride[kLanes];
    std::uint32_t s[kLanes];
    for (int l = 0; l < kLanes; ++l)
    {
        const bool used = l < count;
        voice[l] = used ? voices[l] : &spare;
        out[l] = used ? outs[l] : spareOut + l;
        stride[l] = used ? 1 : 0;
        s[l] = used ? noise[l] : 0u;
    }
    OperatorLane shared[4];
    OperatorLanes lanes[4];
    bool anyNoise = false;
    for (int k = 0; k < 4; ++k)
    {
        const FMOperatorTables& t = tables[k];
        OperatorLane& h = shared[k];
        takeWeights(h, t);
        anyNoise = anyNoise || h.noise;
        OperatorLanes& o = lanes[k];
        for (int l = 0; l < kLanes; ++l)
        {
            const FMOperatorVoice& v = voice[l]->ops[k];
            const float* env = v.envelope;
            for (int seg = 0; seg < 4; ++seg)
            {
                o.levels[seg][l] = env[3 + 2 * seg];
                o.steps[seg][l] = env[1] / env[4 + 2 * seg];
            }
            o.cap[l] = std::max(3.0f - 3.0f * env[0], env[2]);
            o.jump[l] = 2.0f * (1.0f - env[0]);
            (l < 2 ? o.phase.lo : o.phase.hi)[l & 1] = v.phase;
            o.position[l] = v.envelopePosition;
            o.value[l] = v.envelopeValue;
            o.previous[l] = v.previousOutput;
            o.ratio[l] = v.ratio;
            o.offset[l] = std::clamp(v.offset, 0.0f, 1000.0f);
            o.outputLevel[l] = v.outputLevel;
            o.feedback[l] = v.feedbackAmount;
        }
    }
    const VF note{voice[0]->noteFrequency, voice[1]->noteFrequency, voice[2]->noteFrequency, voice[3]->noteFrequency};
    float *o0 = out[0], *o1 = out[1], *o2 = out[2], *o3 = out[3];
    const int s0 = stride[0], s1 = stride[1], s2 = stride[2], s3 = stride[3];
    for (int i = 0; i < n; ++i)
    {
        VF input[4] = {};
        VF sum{};
        stepOperatorLanes<A, 3>(lanes[3], tables[3], shared[3], note, dt, input, sum, s, anyNoise);
        stepOperatorLanes<A, 2>(lanes[2], tables[2], shared[2], note, dt, input, sum, s, anyNoise);
        stepOperatorLanes<A, 1>(lanes[1], tables[1], shared[1], note, dt, input, sum, s, anyNoise);
        stepOperatorLanes<A, 0>(lanes[0], tables[0], shared[0], note, dt, input, sum, s, anyNoise);
        o0[i * s0] = sum[0];
        o1[i * s1] = sum[1];
        o2[i * s2] = sum[2];
        o3[i * s3] = sum[3];
    }
    for (int l = 0; l < count; ++l)
        for (int k = 0; k < 4; ++k)
        {
            FMOperatorVoice& v = voice[l]->ops[k];
            v.phase = (l < 2 ? lanes[k].phase.lo : lanes[k].phase.hi)[l & 1];
            v.envelopePosition = lanes[k].position[l];
            v.envelopeValue = lanes[k].value[l];
            v.previousOutput = lanes[k].previous[l];
        }
}

using LanesFunction = void (*)(FMVoice* const*, int, const FMOperatorTables (&)[4], float* const*, int, float,
                               const std::uint32_t*) noexcept;

constexpr LanesFunction kLaneRenderers[kNumAlgorithms] = {
    renderAlgorithmLanes<0>, renderAlgorithmLanes<1>, renderAlgorithmLanes<2>,  renderAlgorithmLanes<3>,
    renderAlgorithmLanes<4>, renderAlgorithmLanes<5>, renderAlgorithmLanes<6>,  renderAlgorithmLanes<7>,
    renderAlgorithmLanes<8>, renderAlgorithmLanes<9>, renderAlgorithmLanes<10>,
};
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
                 float* const* outs, int n, float dt, const std::uint32_t* noise) noexcept
{
    count = std::min(count, kLanes);
    if (count <= 0) return;
    if (algorithm < 0 || algorithm >= kNumAlgorithms)
    {
        for (int l = 0; l < count; ++l)
            std::fill(outs[l], outs[l] + n, 0.0f);
        return;
    }
    kLaneRenderers[algorithm](voices, count, tables, outs, n, dt, noise);
}

std::uint32_t advanceNoise(std::uint32_t state, std::uint64_t steps) noexcept
{
    // The step x -> a x + c composed with itself by squaring: (a, c) twice is (a a, a c + c).
    std::uint32_t a = 196314165u, c = 907633515u;
    for (; steps != 0; steps >>= 1)
    {
        if ((steps & 1u) != 0) state = state * a + c;
        c = a * c + c;
        a = a * a;
    }
    return state;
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
