#include "dsp/effects/CutSubsonic.h"

// The eight-lane vectors never cross a call boundary that another translation unit sees (set ahead of the include:
// the warning is reported at the lane helpers' own lines).
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/primitives/Float8.h"

#include <cstdint>
#include <cstring>

namespace Tarq::fx
{
namespace
{
using Float4 = float __attribute__((vector_size(16)));

// Rows of the maps: lanes 0-3 hold the left channel's part, 4-7 the same numbers for the right one.
enum Rows
{
    kStateToOut = 0,     // stage k's state to the outputs of samples 0-3
    kInToOut = 4,        // the input at sample t to the outputs t..3 (and, shifted by four, 4+t..7)
    kStateToState = 8,   // stage k's state to the states four samples on
    kInToState = 12,     // the input at sample t to the states after sample 3 (and, shifted, after sample 7)
    kStateToLate = 16,   // stage k's state to the outputs of samples 4-7
    kEarlyToLate = 20,   // the input at sample t < 4 to the outputs of samples 4-7
    kStateToState8 = 24, // stage k's state to the states eight samples on
    kEarlyToState8 = 28, // the input at sample t < 4 to the states eight samples on
    kTailToState = 32,   // per tail of r = 1..3 samples, 8 rows from 32 + 8 (r - 1): the states, then the
                         // inputs at t < r, to the states r samples on
};

template <class V> [[gnu::always_inline]] inline V load(const float* p) noexcept
{
    V v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Four lanes spread one by one, each channel's own.
template <class V> struct Spread
{
    V s0, s1, s2, s3;
    [[gnu::always_inline]] explicit Spread(const V& v) noexcept
        : s0(spread<0>(v)), s1(spread<1>(v)), s2(spread<2>(v)), s3(spread<3>(v))
    {
    }
};

// Four rows of a map applied to four spread lanes, summed as a tree.
template <class V> [[gnu::always_inline]] inline V apply(const float (*m)[8], int row, const Spread<V>& v) noexcept
{
    return (load<V>(m[row]) * v.s0 + load<V>(m[row + 1]) * v.s1) +
           (load<V>(m[row + 2]) * v.s2 + load<V>(m[row + 3]) * v.s3);
}

// Four samples of one channel (four lanes) or of both (eight): outputs and next states from the states and
// inputs, the inputs' part added last, so the chain from one state to the next is a permute, a multiply and
// three adds. Every lane runs the same operations either way. The steps take their vectors by reference: an
// eight-lane one by value would cross from the AVX caller into a function without AVX.
template <class V> [[gnu::always_inline]] inline void stepFour(const float (*m)[8], V& x, const V& u, V& y) noexcept
{
    const Spread<V> in(u), s(x);
    const V yu = apply(m, kInToOut, in);
    const V xu = apply(m, kInToState, in);
    x = apply(m, kStateToState, s) + xu;
    y = apply(m, kStateToOut, s) + yu;
}

// Eight samples: the same chain per step as four, and the inputs of both halves off it.
template <class V>
[[gnu::always_inline]] inline void stepEight(const float (*m)[8], V& x, const V& ua, const V& ub, V& ya, V& yb) noexcept
{
    const Spread<V> a(ua), b(ub), s(x);
    const V xu = apply(m, kEarlyToState8, a) + apply(m, kInToState, b);
    const V yu = apply(m, kEarlyToLate, a) + apply(m, kInToOut, b);
    ya = apply(m, kStateToOut, s) + apply(m, kInToOut, a);
    yb = apply(m, kStateToLate, s) + yu;
    x = apply(m, kStateToState8, s) + xu;
}

// The last one to three samples: the outputs as four samples' with the missing inputs at zero, and the states
// r samples on.
template <int R, class V>
[[gnu::always_inline]] inline void stepTail(const float (*m)[8], V& x, const V& u, V& y) noexcept
{
    const Spread<V> in(u), s(x);
    const V yu = apply(m, kInToOut, in);
    const V xu = apply(m, kTailToState + 8 * (R - 1) + 4, in);
    x = apply(m, kTailToState + 8 * (R - 1), s) + xu;
    y = apply(m, kStateToOut, s) + yu;
}

// The first R samples at p in the low lanes of a four-lane vector, the others zero, and back.
template <int R> [[gnu::always_inline]] inline Float4 loadFirst(const float* p) noexcept
{
    // Lane by lane: a copy through memory would make the load wait for the copy's stores.
    return Float4{p[0], R > 1 ? p[1] : 0.0f, R > 2 ? p[2] : 0.0f, 0.0f};
}

template <int R> [[gnu::always_inline]] inline void storeFirst(float* p, const Float4& v) noexcept
{
    if constexpr (R == 1)
        p[0] = v[0];
    else
        std::memcpy(p, &v, 2 * sizeof(float));
    if constexpr (R == 3) p[2] = v[2];
}

// Runs the tail step for r = 1..3 left-over samples, with r known to it.
template <class F> [[gnu::always_inline]] inline void forTail(int r, const F& tail) noexcept
{
    if (r == 1)
        tail.template operator()<1>();
    else if (r == 2)
        tail.template operator()<2>();
    else if (r == 3)
        tail.template operator()<3>();
}

// Both channels in the eight lanes of AVX registers (no fused multiply-add, so the samples are the same).
// Each half is loaded and stored on its own: one eight-lane load of two four-lane stores would wait for them.
[[gnu::target("avx")]] void runBlocksWide(float* left, float* right, int n, float* state, const float (*m)[8]) noexcept
{
    // Eight-lane values pass to and from the helpers, which have no AVX, only by reference.
    Float8 x;
    std::memcpy(&x, state, sizeof(x));
    const auto both = [&](Float8& u, int i)
    { u = __builtin_shufflevector(load<Float4>(left + i), load<Float4>(right + i), 0, 1, 2, 3, 4, 5, 6, 7); };
    const auto put = [&](int i, const Float8& y)
    {
        const Float4 l = __builtin_shufflevector(y, y, 0, 1, 2, 3), r = __builtin_shufflevector(y, y, 4, 5, 6, 7);
        std::memcpy(left + i, &l, sizeof(l));
        std::memcpy(right + i, &r, sizeof(r));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        Float8 ua, ub, ya, yb;
        both(ua, i);
        both(ub, i + 4);
        stepEight(m, x, ua, ub, ya, yb);
        put(i, ya);
        put(i + 4, yb);
    }
    if (i + 4 <= n)
    {
        Float8 u, y;
        both(u, i);
        stepFour(m, x, u, y);
        put(i, y);
        i += 4;
    }
    const auto tail = [&]<int R>()
    {
        const Float8 u =
            __builtin_shufflevector(loadFirst<R>(left + i), loadFirst<R>(right + i), 0, 1, 2, 3, 4, 5, 6, 7);
        Float8 y;
        stepTail<R>(m, x, u, y);
        storeFirst<R>(left + i, __builtin_shufflevector(y, y, 0, 1, 2, 3));
        storeFirst<R>(right + i, __builtin_shufflevector(y, y, 4, 5, 6, 7));
    };
    forTail(n - i, tail);
    std::memcpy(state, &x, sizeof(x));
}

// One channel after the other in four lanes: an eight-lane permute has no SSE2 form.
void runBlocksNarrow(float* left, float* right, int n, float* state, const float (*m)[8]) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        float* p = ch == 0 ? left : right;
        Float4 x = load<Float4>(state + 4 * ch);
        int i = 0;
        for (; i + 8 <= n; i += 8)
        {
            Float4 ya, yb;
            stepEight(m, x, load<Float4>(p + i), load<Float4>(p + i + 4), ya, yb);
            std::memcpy(p + i, &ya, sizeof(ya));
            std::memcpy(p + i + 4, &yb, sizeof(yb));
        }
        if (i + 4 <= n)
        {
            Float4 y;
            stepFour(m, x, load<Float4>(p + i), y);
            std::memcpy(p + i, &y, sizeof(y));
            i += 4;
        }
        const auto tail = [&]<int R>()
        {
            Float4 y;
            stepTail<R>(m, x, loadFirst<R>(p + i), y);
            storeFirst<R>(p + i, y);
        };
        forTail(n - i, tail);
        std::memcpy(state + 4 * ch, &x, sizeof(x));
    }
}

const bool kWideLanesAvailable = __builtin_cpu_supports("avx") != 0;
} // namespace

void CutSubsonic::prepareBlocks(float g) noexcept
{
    // Column c < 4 is stage c's state, c >= 4 the input at sample c - 4; run through the cascade in double. An
    // input at sample 4 + t meets settled states, so its rows are those of the input at t.
    const auto put = [this](int row, int lane, double v) { maps[row][lane] = maps[row][lane + 4] = float(v); };
    for (int c = 0; c < 8; ++c)
    {
        const bool isState = c < 4;
        const int k = c % 4;
        double l[4] = {}, u[8] = {};
        if (isState)
            l[k] = 1.0;
        else
            u[k] = 1.0;
        for (int t = 0; t < 8; ++t)
        {
            double a = u[t];
            for (double& stage : l)
            {
                stage += (a - stage) * double(g);
                a -= stage;
            }
            if (t < 4)
                put((isState ? kStateToOut : kInToOut) + k, t, a);
            else
                put((isState ? kStateToLate : kEarlyToLate) + k, t - 4, a);
            // The states after samples 0-2 (tails), 3 (four samples) and 7 (eight).
            int row = -1;
            if (t < 3)
                row = kTailToState + 8 * t + (isState ? 0 : 4);
            else if (t == 3)
                row = isState ? kStateToState : kInToState;
            else if (t == 7)
                row = isState ? kStateToState8 : kEarlyToState8;
            if (row >= 0)
                for (int j = 0; j < 4; ++j)
                    put(row + k, j, l[j]);
        }
    }
    blockG = g;
}

void CutSubsonic::setSampleRate(float rate) noexcept
{
    IEffect::setSampleRate(rate);
    allocated = true;
}

void CutSubsonic::process(float** channels, int n) noexcept
{
    if (!allocated || n <= 0) return;
    // Settled states and a silent block give a silent block: an idle instance skips the eight recursions.
    bool settled = true;
    for (float s : state)
        settled = settled && s == 0.0f;
    if (settled)
    {
        // Bits below the sign: zero only for +0 and -0 (a NaN runs the filters as before).
        std::uint32_t any = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                std::uint32_t bits;
                std::memcpy(&bits, channels[ch] + i, sizeof(bits));
                any |= bits & 0x7fffffffu;
            }
        if (any == 0) return;
    }
    const float g = corner / sampleRate;
    if (g != blockG) prepareBlocks(g);
    (kWideLanesAvailable ? runBlocksWide : runBlocksNarrow)(channels[0], channels[1], n, state, maps);
}
} // namespace Tarq::fx
