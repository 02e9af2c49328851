#include "dsp/modules/CFilter_StateVariable.h"

#include "dsp/primitives/DspMath.h"

#include <cstdint>
#include <cstring>

// The eight-lane vectors never cross a call boundary that another translation unit sees.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Tarq
{
namespace
{

// Eight lanes: four voices side by side, left and right of each. On SSE2 every operation is a pair of
// four-lane ones, so the four voices' recursions overlap as two pairs' would.
using Float8 = float __attribute__((vector_size(32)));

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
};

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
template <int Mode, class IO, class V>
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
        V high() const noexcept { return h * band + c; }
    };
    Stage a{state.s[0], state.s[2], V{}, state.s[1]};
    Stage b{state.s[3], state.s[5], V{}, state.s[4]};
    V g = state.g, q = state.q;
    Glide<V> toG(g, gt, k), toQ(q, qt, k);
    const V one = V{} + 1.0f;
    const V d2 = V{} + (Mode == M::LP24 ? 1.05f : 1.0f);
    for (int i = 0; i < n; ++i)
    {
        const V x = io.load(i);
        const V band = a.run(x, g, q);
        V y;
        switch (Mode)
        {
        case M::LP12: y = a.low; break;
        case M::LP24: b.run(a.low, g, d2); y = b.low; break;
        case M::HP12: y = a.high(); break;
        case M::HP24: b.run(a.high(), g, one); y = b.high(); break;
        case M::BP12: y = band; break;
        case M::BP24: y = b.run(band, g, one); break;
        case M::NOTCH12: y = x - band; break;
        default: y = x - b.run(x - band, g, one); break;
        }
        io.store(i, y);
        g = toG.next();
        q = toQ.next();
    }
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

template <int Mode, bool Saturating, class IO, class V>
void runSvf(SvfLanes<V>& state, const IO& io, int n, V gt, V qt, V sigma, float k) noexcept
{
    using M = CFilter_StateVariable;
    constexpr bool onePole = Mode == M::LP6 || Mode == M::HP6 || Mode == M::BP6 || Mode == M::NOTCH6;
    if constexpr (!onePole && !Saturating)
    {
        runSvfLinear<Mode>(state, io, n, gt, qt, k);
        return;
    }
    const Slew<Saturating, V> F{1.0f - sigma, sigma};
    V s0 = state.s[0], s1 = state.s[1], s2 = state.s[2], s3 = state.s[3], s4 = state.s[4], s5 = state.s[5];
    V g = state.g, q = state.q;
    Glide<V> toG(g, gt, k), toQ(q, qt, k);
    for (int i = 0; i < n; ++i)
    {
        const V x = io.load(i);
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
        io.store(i, y);
        g = toG.next();
        if constexpr (!onePole)
            q = toQ.next();
    }
    state.s[0] = s0;
    state.s[1] = s1;
    state.s[2] = s2;
    state.s[3] = s3;
    state.s[4] = s4;
    state.s[5] = s5;
    state.g = g;
    state.q = q;
}

template <bool Saturating, class IO, class V>
void dispatch(unsigned mode, SvfLanes<V>& state, const IO& io, int n, const V& gt, const V& qt, const V& sigma,
              float k) noexcept
{
    using M = CFilter_StateVariable;
    switch (mode)
    {
    case M::LP6: runSvf<M::LP6, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::LP12: runSvf<M::LP12, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::LP24: runSvf<M::LP24, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::HP6: runSvf<M::HP6, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::HP12: runSvf<M::HP12, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::HP24: runSvf<M::HP24, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::BP6: runSvf<M::BP6, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::BP12: runSvf<M::BP12, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::BP24: runSvf<M::BP24, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::NOTCH6: runSvf<M::NOTCH6, Saturating>(state, io, n, gt, qt, sigma, k); break;
    case M::NOTCH12: runSvf<M::NOTCH12, Saturating>(state, io, n, gt, qt, sigma, k); break;
    default: runSvf<M::NOTCH24, Saturating>(state, io, n, gt, qt, sigma, k); break;
    }
}

template <class IO, class V>
void dispatch(bool saturating, unsigned mode, SvfLanes<V>& state, const IO& io, int n, const V& gt, const V& qt,
              const V& sigma, float k) noexcept
{
    if (saturating)
        dispatch<true>(mode, state, io, n, gt, qt, sigma, k);
    else
        dispatch<false>(mode, state, io, n, gt, qt, sigma, k);
}

// Eight lanes in AVX registers hold the four voices' state without spilling it, so their recursions overlap;
// in SSE2 registers they do not fit, and two pairs run faster. The same operations lane by lane either way
// (AVX brings no fused multiply-add), so the samples are the same.
// The vectors go by reference, here and in what it calls: a by-value eight-lane argument travels in memory for
// an SSE2 function but in a register for an AVX one.
[[gnu::target("avx"), gnu::flatten]] void dispatchFourWide(bool saturating, unsigned mode, SvfLanes<Float8>& state,
                                                           const FourVoices& io, int n, const Float8& gt,
                                                           const Float8& qt, const Float8& sigma, float k) noexcept
{
    dispatch(saturating, mode, state, io, n, gt, qt, sigma, k);
}

const bool kWideLanesAvailable = __builtin_cpu_supports("avx") != 0;

// A voice's state is in lanes 0 and 1; its lanes 2 and 3 stay 0, as its input there is 0.
Float4 joinHalves(Float4 a, Float4 b) noexcept
{
    return Float4{a[0], a[1], b[0], b[1]};
}
} // namespace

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
        v.g = t.gt;
        v.q = t.qt;
        v.primed = true;
    }
    t.sigma = (1.0f - 2.0f * std::min(0.5f, t.gt)) * s;
    t.saturating = s > 0.01f;
    return mode < kNumModes;
}

void CFilter_StateVariable::process(float** channels, int n, int voice) noexcept
{
    auto& v = voices[voice];
    Targets t;
    if (!prepare(v, t))
        return;
    const float k = 0.01f * rateRatio;
    if (n <= 0 || channels == nullptr || channels[0] == nullptr)
        return;
    SvfLanes<> state{{v.s[0], v.s[1], v.s[2], v.s[3], v.s[4], v.s[5]}, splat4(v.g), splat4(v.q)};
    const Float4 gt = splat4(t.gt), qt = splat4(t.qt), sigma = splat4(t.sigma);
    if (channels[1] != nullptr)
        dispatch(t.saturating, mode, state, OneVoice{channels[0], channels[1]}, n, gt, qt, sigma, k);
    else
        dispatch(t.saturating, mode, state, OneVoiceLeft{channels[0]}, n, gt, qt, sigma, k);
    for (int j = 0; j < 6; ++j)
        v.s[j] = state.s[j];
    v.g = state.g[0];
    v.q = state.q[0];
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
    SvfLanes<> state;
    for (int j = 0; j < 6; ++j)
        state.s[j] = joinHalves(va.s[j], vb.s[j]);
    state.g = Float4{va.g, va.g, vb.g, vb.g};
    state.q = Float4{va.q, va.q, vb.q, vb.q};
    const Float4 gt{ta.gt, ta.gt, tb.gt, tb.gt}, qt{ta.qt, ta.qt, tb.qt, tb.qt};
    const Float4 sigma{ta.sigma, ta.sigma, tb.sigma, tb.sigma};
    dispatch(ta.saturating, mode, state, TwoVoices{a[0], a[1], b[0], b[1]}, n, gt, qt, sigma, 0.01f * rateRatio);
    for (int j = 0; j < 6; ++j)
    {
        va.s[j] = Float4{state.s[j][0], state.s[j][1], 0.0f, 0.0f};
        vb.s[j] = Float4{state.s[j][2], state.s[j][3], 0.0f, 0.0f};
    }
    va.g = state.g[0];
    va.q = state.q[0];
    vb.g = state.g[2];
    vb.q = state.q[2];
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
    SvfLanes<Float8> state;
    Float8 gt, qt, sigma;
    FourVoices io;
    for (int j = 0; j < 4; ++j)
        for (int c = 0; c < 2; ++c)
        {
            const int lane = 2 * j + c;
            for (int k = 0; k < 6; ++k)
                state.s[k][lane] = v[j]->s[k][c];
            state.g[lane] = v[j]->g;
            state.q[lane] = v[j]->q;
            gt[lane] = t[j].gt;
            qt[lane] = t[j].qt;
            sigma[lane] = t[j].sigma;
            io.channel[lane] = pairs[j][c];
        }
    dispatchFourWide(t[0].saturating, mode, state, io, n, gt, qt, sigma, 0.01f * rateRatio);
    for (int j = 0; j < 4; ++j)
    {
        for (int k = 0; k < 6; ++k)
            v[j]->s[k] = Float4{state.s[k][2 * j], state.s[k][2 * j + 1], 0.0f, 0.0f};
        v[j]->g = state.g[2 * j];
        v[j]->q = state.q[2 * j];
    }
}
} // namespace Tarq
