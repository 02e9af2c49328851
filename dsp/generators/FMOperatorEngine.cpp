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
    if constexpr (modulates(A, K))
    {
        const float m = f * 10.0f * o.outputLevel * y;
        [&]<int... C>(std::integer_sequence<int, C...>)
        { ((((r.modulators[C] >> K) & 1u) != 0 ? void(input[C] += m) : void()), ...); }
        (std::make_integer_sequence<int, K>{});
    }
    if constexpr (((r.outputs >> K) & 1u) != 0) sum += o.outputLevel * y;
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
        o.sineWeight = t.sineWeight;
        o.partialsWeight = t.partialsWeight;
        o.noiseWeight = t.noiseWeight;
        o.sine = t.sineWeight != 0.0f;
        o.partials = t.partialsWeight != 0.0f;
        o.noise = t.noiseWeight != 0.0f;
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
