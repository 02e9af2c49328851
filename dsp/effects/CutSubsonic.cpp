#include "dsp/effects/CutSubsonic.h"

#include "dsp/primitives/Float8.h"

#include <cstdint>
#include <cstring>

// The eight-lane vectors never cross a call boundary that another translation unit sees.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Tarq::fx
{
namespace
{
using Float4 = float __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));

// Four samples of one channel (four lanes) or of both (eight): outputs and next states from the states and
// inputs through the block maps. The sums run as trees, the inputs' part first, so the chain from one state to
// the next is a permute, a multiply and three adds. Every lane runs the same operations either way. The vectors
// go by reference: an eight-lane one by value would cross from the AVX caller into a function without AVX.
template <class V>
[[gnu::always_inline]] inline void step(const V* out, const V* next, V& x, const V& u, V& y) noexcept
{
    const V u0 = spread<0>(u), u1 = spread<1>(u), u2 = spread<2>(u), u3 = spread<3>(u);
    const V x0 = spread<0>(x), x1 = spread<1>(x), x2 = spread<2>(x), x3 = spread<3>(x);
    const V yu = (out[4] * u0 + out[5] * u1) + (out[6] * u2 + out[7] * u3);
    const V xu = (next[4] * u0 + next[5] * u1) + (next[6] * u2 + next[7] * u3);
    x = ((next[0] * x0 + next[1] * x1) + (next[2] * x2 + next[3] * x3)) + xu;
    y = ((out[0] * x0 + out[1] * x1) + (out[2] * x2 + out[3] * x3)) + yu;
}

// Both channels in the eight lanes of AVX registers (no fused multiply-add, so the samples are the same).
[[gnu::target("avx")]] void runBlocksWide(float* left, float* right, int blocks, float* state,
                                          const float (*toOutput)[8], const float (*toState)[8]) noexcept
{
    Float8 out[8], next[8], x;
    std::memcpy(static_cast<void*>(out), toOutput, sizeof(out));
    std::memcpy(static_cast<void*>(next), toState, sizeof(next));
    std::memcpy(&x, state, sizeof(x));
    for (int b = 0; b < blocks; ++b)
    {
        float* l = left + 4 * b;
        float* r = right + 4 * b;
        // Two loads joined in registers: one eight-lane load of two four-lane stores would wait for the stores.
        Float4 ul, ur;
        std::memcpy(&ul, l, sizeof(ul));
        std::memcpy(&ur, r, sizeof(ur));
        const Float8 u = __builtin_shufflevector(ul, ur, 0, 1, 2, 3, 4, 5, 6, 7);
        Float8 y;
        step(out, next, x, u, y);
        float o[8];
        std::memcpy(o, &y, sizeof(o));
        std::memcpy(l, o, 4 * sizeof(float));
        std::memcpy(r, o + 4, 4 * sizeof(float));
    }
    std::memcpy(state, &x, sizeof(x));
}

// One channel after the other in four lanes: an eight-lane permute has no SSE2 form.
void runBlocksNarrow(float* left, float* right, int blocks, float* state, const float (*toOutput)[8],
                     const float (*toState)[8]) noexcept
{
    Float4 out[8], next[8], x[2];
    for (int c = 0; c < 8; ++c)
    {
        std::memcpy(&out[c], toOutput[c], sizeof(Float4));
        std::memcpy(&next[c], toState[c], sizeof(Float4));
    }
    std::memcpy(static_cast<void*>(x), state, sizeof(x));
    for (int b = 0; b < blocks; ++b)
        for (int ch = 0; ch < 2; ++ch)
        {
            float* p = (ch == 0 ? left : right) + 4 * b;
            Float4 u;
            std::memcpy(&u, p, sizeof(u));
            Float4 y;
            step(out, next, x[ch], u, y);
            std::memcpy(p, &y, sizeof(y));
        }
    std::memcpy(state, static_cast<const void*>(x), sizeof(x));
}

const bool kWideLanesAvailable = __builtin_cpu_supports("avx") != 0;
} // namespace

void CutSubsonic::prepareBlocks(float g) noexcept
{
    // Column c < 4 is stage c's state, c >= 4 the input at sample c - 4; run through the cascade in double.
    for (int c = 0; c < 8; ++c)
    {
        double l[4] = {}, u[4] = {};
        if (c < 4)
            l[c] = 1.0;
        else
            u[c - 4] = 1.0;
        for (int t = 0; t < 4; ++t)
        {
            double a = u[t];
            for (double& stage : l)
            {
                stage += (a - stage) * double(g);
                a -= stage;
            }
            toOutput[c][t] = toOutput[c][t + 4] = float(a);
        }
        for (int k = 0; k < 4; ++k)
            toState[c][k] = toState[c][k + 4] = float(l[k]);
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
    float* left = channels[0];
    float* right = channels[1];
    // Whole steps of four samples through the block maps (the same filter, rounded differently), the rest
    // sample by sample.
    const int blocks = n / 4;
    if (blocks > 0)
    {
        if (g != blockG) prepareBlocks(g);
        (kWideLanesAvailable ? runBlocksWide : runBlocksNarrow)(left, right, blocks, state, toOutput, toState);
    }
    int i = 4 * blocks;
    // Both channels in one loop: their chains of four recursions overlap instead of running one after the other.
    float l[4], r[4];
    std::memcpy(l, state, sizeof(l));
    std::memcpy(r, state + 4, sizeof(r));
    for (; i < n; ++i)
    {
        float a = left[i], b = right[i];
        for (int k = 0; k < 4; ++k)
        {
            l[k] += (a - l[k]) * g;
            r[k] += (b - r[k]) * g;
            a -= l[k];
            b -= r[k];
        }
        left[i] = a;
        right[i] = b;
    }
    std::memcpy(state, l, sizeof(l));
    std::memcpy(state + 4, r, sizeof(r));
}
} // namespace Tarq::fx
