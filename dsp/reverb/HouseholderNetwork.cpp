#include "dsp/reverb/HouseholderNetwork.h"

#include <algorithm>

namespace Tarq
{
float* HouseholderNetwork::setup(float* memory, const std::int32_t* delays) noexcept
{
    std::copy(delays, delays + DelayLines8::kLines, lines.delays);
    return lines.place(memory);
}

void HouseholderNetwork::process(const float* in, float* out) noexcept
{
    float m = 0.0f;
    for (int c = 0; c < 8; ++c)
    {
        const auto L = std::int32_t(lines.size[c]);
        out[c] = lines.line[c][((lines.writeIndex[c] - lines.delays[c]) % L + L) % L];
        m += out[c];
    }
    m *= 0.25f;
    for (int c = 0; c < 8; ++c)
    {
        const auto L = std::int32_t(lines.size[c]);
        lines.line[c][lines.writeIndex[c]] = (out[c] - m) * lines.param + in[c];
        lines.writeIndex[c] = (lines.writeIndex[c] + 1) % L;
    }
}
} // namespace Tarq
