#include "dsp/generators/WavetablePreset.h"

#include "foundation/platform/RealFFT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace Tarq
{
namespace
{
double noteFrequency(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

struct LevelLayout
{
    std::array<std::uint32_t, WavetablePreset::kNumNotes> length{};
    std::array<std::uint32_t, WavetablePreset::kNumNotes> offset{};

    LevelLayout()
    {
        std::uint32_t off = 1;
        for (int n = 0; n < WavetablePreset::kNumNotes; ++n)
        {
            auto v = std::uint32_t(std::ceil(44100.0 / noteFrequency(n))) - 1u;
            v |= v >> 1;
            v |= v >> 2;
            v |= v >> 4;
            v |= v >> 8;
            v |= v >> 16;
            length[size_t(n)] = v < 3 ? 4u : std::min(v, 2047u) + 1u;
            offset[size_t(n)] = off;
            off += length[size_t(n)] + 3;
        }
    }
};

const LevelLayout& layout()
{
    static const LevelLayout table;
    return table;
}

int nextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
} // namespace

std::uint32_t WavetablePreset::levelLength(int note) noexcept
{
    return layout().length[size_t(std::clamp(note, 0, kNumNotes - 1))];
}

std::uint32_t WavetablePreset::levelOffset(int note) noexcept
{
    return layout().offset[size_t(std::clamp(note, 0, kNumNotes - 1))];
}

WavetablePreset::WavetablePreset(const float* data, int samplesPerFrame, int frameCount)
{
    if (frameCount < 1) return;
    // An odd or single-point frame has no real spectrum of its own.
    if (samplesPerFrame < 2 || data == nullptr) throw std::invalid_argument("wavetable frames need at least 2 samples");

    const int n = samplesPerFrame;
    const int p = nextPowerOfTwo(n);
    RealFFT forward(p);
    std::vector<std::unique_ptr<RealFFT>> inverses;
    for (int size = 4; size <= 2048; size <<= 1)
        inverses.push_back(std::make_unique<RealFFT>(size));

    std::vector<float> resampled(static_cast<size_t>(p)), spectrum(static_cast<size_t>(p)), level(2048);
    frames.reserve(size_t(frameCount));
    for (int f = 0; f < frameCount; ++f)
    {
        const float* src = data + size_t(f) * size_t(n);
        const double step = double(n) / double(p);
        double t = 0.0;
        for (int k = 0; k < p; ++k, t += step)
        {
            const int i = int(t);
            const int j = (i + 1) % n;
            resampled[size_t(k)] = src[i] + (src[j] - src[i]) * float(t - double(i));
        }
        forward.forward(resampled.data(), spectrum.data());

        WavetableFrame frame;
        frame.samples = std::make_unique<float[]>(kFrameFloats);
        frame.levels.reserve(kNumNotes);
        float* write = frame.samples.get();
        for (int note = 0; note < kNumNotes; ++note)
        {
            const double freq = noteFrequency(note);
            const int l = int(levelLength(note));
            const int slots = freq * p / 44100.0 > 1.0 ? int(22050.0 / freq) + 1 : p / 2;
            const int copied = std::min({2 * slots, l, p});
            std::copy_n(spectrum.begin(), copied, level.begin());
            std::fill(level.begin() + copied, level.begin() + l, 0.0f);
            int index = 0;
            while ((4 << index) < l)
                ++index;
            inverses[size_t(index)]->inverse(level.data(), level.data());
            const float scale = 1.0f / float(p);
            write[0] = level[size_t(l - 1)] * scale;
            for (int k = 0; k < l; ++k)
                write[k + 1] = level[size_t(k)] * scale;
            write[l + 1] = write[1];
            write[l + 2] = write[2];
            frame.noteLevel[note] = std::uint32_t(frame.levels.size());
            frame.levels.push_back({write, std::uint32_t(l + 3)});
            write += l + 3;
        }
        frames.push_back(std::move(frame));
    }
}

std::size_t WavetablePreset::memorySize() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& frame : frames)
        for (const auto& level : frame.levels)
            bytes += level.storedLength * sizeof(float);
    return bytes;
}
} // namespace Tarq
