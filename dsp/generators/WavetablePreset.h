#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Tarq
{
// One band-limited copy of a frame: L + 3 floats, one guard sample before the cycle and two after it.
struct WavetableLevel
{
    float* data = nullptr;
    std::uint32_t storedLength = 0;
};

struct WavetableFrame
{
    std::uint32_t noteLevel[137] = {};
    std::vector<WavetableLevel> levels;
    std::unique_ptr<float[]> samples;
};

// An immutable wavetable: every frame expanded into one band-limited copy per note 0..136.
// Every frame has the same layout, so readers can address any copy with levelOffset/levelLength alone.
class WavetablePreset
{
  public:
    static constexpr int kNumNotes = 137;
    static constexpr int kFrameFloats = 84331;

    // Throws std::invalid_argument when frameCount >= 1 and samplesPerFrame < 2 or data is null.
    WavetablePreset(const float* data, int samplesPerFrame, int frameCount);

    // Cycle length of the copy for a note (4..2048 points).
    static std::uint32_t levelLength(int note) noexcept;
    // Float index of x[0] of the copy for a note inside a frame's samples.
    static std::uint32_t levelOffset(int note) noexcept;

    std::size_t memorySize() const noexcept;

    std::vector<WavetableFrame> frames;
};
} // namespace Tarq
