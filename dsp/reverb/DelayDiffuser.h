#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarq
{
// Eight delay lines in the owner's memory with a per-line write index; shared by the diffuser stages
// and the feedback network.
struct EightLineRecord
{
    float param = 0.0f; // stage time in ms, or the network's loop gain
    std::int32_t delays[8] = {};
    float* line[8] = {};
    std::uint64_t size[8] = {};
    float sizeF[8] = {};
    std::int32_t writeIndex[8] = {};
    bool flip[8] = {};
};

// Four cascaded diffusion stages (halving times), each delaying eight channels by fixed fractions of its
// time, mixing them with a normalised Hadamard matrix and flipping some polarities.
class DelayDiffuser
{
public:
    static constexpr float kRatios[8] = {0.110331714f, 0.14590088f, 0.26450583f, 0.3750819f,
                                         0.56508553f,  0.7366321f,  0.77889186f, 0.99666274f};

    // Bytes the four stages need at `rate` with their current stage times.
    std::size_t memoryBytes(float rate) const noexcept;
    // Stage times T/2, T/4, T/8, T/16; the memory must hold memoryBytes (rate) after the times are set.
    void setup(float* memory, float timeMs, float rate) noexcept;
    static std::size_t memoryBytesFor(float timeMs, float rate) noexcept;
    static void stageStep(EightLineRecord& stage, const float* in, float* out) noexcept;

    EightLineRecord stages[4];

private:
    static float* setupStage(EightLineRecord& stage, float* memory, float rate) noexcept;
};
} // namespace Tarq
