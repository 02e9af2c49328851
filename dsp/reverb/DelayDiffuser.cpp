#include "dsp/reverb/DelayDiffuser.h"

#include <algorithm>
#include <bit>

namespace Tarq
{
namespace
{
constexpr float kRatios[8] = {0.110331714f, 0.14590088f, 0.26450583f, 0.3750819f,
                              0.56508553f,  0.7366321f,  0.77889186f, 0.99666274f};
constexpr bool kFlips[8] = {true, false, true, true, false, true, false, false};
} // namespace

void DelayDiffuser::delaysFor(float stageMs, float rate, std::int32_t* delays) noexcept
{
    const float S = rate * 0.001f * stageMs;
    for (int c = 0; c < 8; ++c)
        delays[c] = std::int32_t(kRatios[c] * S);
}

std::size_t DelayDiffuser::memoryBytes(float timeMs, float rate) noexcept
{
    std::size_t floats = 0;
    float t = timeMs * 0.5f;
    for (int s = 0; s < kStages; ++s, t *= 0.5f)
    {
        std::int32_t d[8];
        delaysFor(t, rate, d);
        floats += DelayLines8::floatsFor(d);
    }
    return floats * sizeof(float);
}

void DelayDiffuser::setup(float* memory, float timeMs, float rate) noexcept
{
    float t = timeMs * 0.5f;
    for (auto& stage : stages)
    {
        stage.param = t;
        delaysFor(t, rate, stage.delays);
        memory = stage.place(memory);
        for (int c = 0; c < 8; ++c)
            stage.flip[c] = kFlips[c];
        t *= 0.5f;
    }
}

void DelayDiffuser::stageStep(DelayLines8& st, const float* in, float* out) noexcept
{
    float y[8];
    for (int c = 0; c < 8; ++c)
    {
        const auto L = std::int32_t(st.size[c]);
        st.line[c][st.writeIndex[c]] = in[c];
        st.writeIndex[c] = (st.writeIndex[c] + 1) % L;
        y[c] = st.line[c][((st.writeIndex[c] - st.delays[c]) % L + L) % L];
    }
    for (int i = 0; i < 8; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < 8; ++j)
            sum += (std::popcount(unsigned(i & j)) & 1) ? -y[j] : y[j];
        out[i] = st.flip[i] ? -0.35355338f * sum : 0.35355338f * sum;
    }
}

void DelayDiffuser::process(const float* in, float* out) noexcept
{
    float a[8];
    std::copy(in, in + 8, a);
    for (auto& stage : stages)
    {
        stageStep(stage, a, out);
        std::copy(out, out + 8, a);
    }
}
} // namespace Tarq
