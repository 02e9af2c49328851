#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarq
{
// Eight delay lines in memory the owner provides: one stage of the diffuser, or the feedback network.
struct DelayLines8
{
    static constexpr int kLines = 8;

    float param = 0.0f;
    std::int32_t delays[kLines] = {};
    float* line[kLines] = {};
    std::uint64_t size[kLines] = {};
    float sizeFloat[kLines] = {};
    std::int32_t writeIndex[kLines] = {};
    bool flip[kLines] = {};

    // Floats the lines need for the given delays (each line holds one sample more than its delay).
    static std::size_t floatsFor(const std::int32_t* delays) noexcept;
    // Places the lines one after another from `memory`, clears them; returns the first float after them.
    float* place(float* memory) noexcept;
};
} // namespace Tarq
