/*
 * Four stages of delay lines are sized, carved one after another from a single caller-owned buffer
 * and cleared; stageStep then moves one eight-channel sample through one stage. setup must come
 * before stageStep, since the line pointers start null and the sizes zero. The buffer must stay
 * alive while the stages are in use.
 */
#include "dsp/reverb/DelayDiffuser.h"

#include <algorithm>

namespace Tarq
{
namespace
{
constexpr bool kFlips[8] = {true, false, true, true, false, true, false, false};
constexpr float kStageFractions[4] = {0.5f, 0.25f, 0.125f, 0.0625f};
} // namespace

std::size_t DelayDiffuser::memoryBytes(float rate) const noexcept
{
    std::size_t floats = 0;
    for (const auto& s : stages)
        for (float r : kRatios)
            floats += std::size_t(std::max(0, int(s.param * 0.001f * rate * r))) + 1;
    return floats * sizeof(float);
}

std::size_t DelayDiffuser::memoryBytesFor(float timeMs, float rate) noexcept
{
    DelayDiffuser d;
    for (int s = 0; s < 4; ++s)
        d.stages[s].param = timeMs * kStageFractions[s];
    return d.memoryBytes(rate);
}

float* DelayDiffuser::setupStage(EightLineRecord& stage, float* memory, float rate) noexcept
{
    const float S = rate * 0.001f * stage.param;
    for (int c = 0; c < 8; ++c)
    {
        stage.delays[c] = std::max(0, int(kRatios[c] * S));
        // The extra slot gives even a delay of 0 a line of one float. For 50 ms at 48000, S is
        // 2400 and the first line gets int(264.8) = 264 in 265 slots.
        const int L = stage.delays[c] + 1;
        stage.line[c] = memory;
        stage.size[c] = std::uint64_t(L);
        stage.sizeF[c] = float(L);
        std::fill(memory, memory + L, 0.0f);
        memory += L;
        stage.writeIndex[c] = 0;
        stage.flip[c] = kFlips[c];
    }
    return memory;
}

void DelayDiffuser::setup(float* memory, float timeMs, float rate) noexcept
{
    for (int s = 0; s < 4; ++s)
    {
        stages[s].param = timeMs * kStageFractions[s];
        memory = setupStage(stages[s], memory, rate);
    }
}

void DelayDiffuser::stageStep(EightLineRecord& st, const float* in, float* out) noexcept
{
    float y[8];
    for (int c = 0; c < 8; ++c)
    {
        const int L = int(st.size[c]);
        st.line[c][st.writeIndex[c]] = in[c];
        st.writeIndex[c] = (st.writeIndex[c] + 1) % L;
        // The index has already moved on, so a delay of 1 or more yields the input from delays[c]
        // - 1 calls ago. In C++ the remainder of a negative number is not positive, hence the
        // added L.
        int r = (st.writeIndex[c] - st.delays[c]) % L;
        if (r < 0)
            r += L;
        y[c] = st.line[c][r];
    }
    for (int i = 0; i < 8; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < 8; ++j)
            sum += (__builtin_popcount(unsigned(i & j)) & 1) ? -y[j] : y[j];
        out[i] = st.flip[i] ? -0.35355338f * sum : 0.35355338f * sum;
    }
}
} // namespace Tarq
