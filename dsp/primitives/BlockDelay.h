#pragma once
// A whole-sample stereo delay that moves blocks with copies instead of a sample at a time. It keeps the history a
// sample-by-sample line keeps, so changing the delay while it runs reads the same older samples.
#include <algorithm>
#include <cstring>
#include <vector>

namespace Tarq
{
class BlockDelay
{
public:
    // Allocates: call off the audio thread. The delay is kept within 0..maximum.
    void prepare(int maximum)
    {
        maximumDelay = std::max(0, maximum);
        const size_t size = size_t(maximumDelay + kChunk);
        for (auto& line : lines)
            line.assign(size, 0.0f);
        write = 0;
        delay = std::min(delay, maximumDelay);
    }

    void setDelay(int samples) noexcept { delay = std::clamp(samples, 0, maximumDelay); }
    int getDelay() const noexcept { return delay; }
    int getMaximumDelay() const noexcept { return maximumDelay; }

    void reset() noexcept
    {
        for (auto& line : lines)
            std::fill(line.begin(), line.end(), 0.0f);
        write = 0;
    }

    // Replaces `n` samples of each channel in place by the samples `delay` earlier; a null channel is skipped
    // and its line keeps its history.
    void process(float* const* channels, int n) noexcept
    {
        const int size = int(lines[0].size());
        if (size == 0 || channels == nullptr) return;
        for (int start = 0; start < n; start += kChunk)
        {
            const int count = std::min(kChunk, n - start);
            for (int c = 0; c < 2; ++c)
            {
                if (channels[c] == nullptr) continue;
                float* line = lines[c].data();
                float* x = channels[c] + start;
                copyIn(line, size, write, x, count);
                copyOut(line, size, (write + size - delay) % size, x, count);
            }
            write = (write + count) % size;
        }
    }

private:
    // A chunk fits in the line beside the longest delay, so a chunk never overwrites what it still has to read.
    static constexpr int kChunk = 256;

    static void copyIn(float* line, int size, int at, const float* x, int n) noexcept
    {
        const int first = std::min(n, size - at);
        std::memcpy(line + at, x, size_t(first) * sizeof(float));
        std::memcpy(line, x + first, size_t(n - first) * sizeof(float));
    }

    static void copyOut(const float* line, int size, int at, float* x, int n) noexcept
    {
        const int first = std::min(n, size - at);
        std::memcpy(x, line + at, size_t(first) * sizeof(float));
        std::memcpy(x + first, line, size_t(n - first) * sizeof(float));
    }

    std::vector<float> lines[2];
    int maximumDelay = 0, delay = 0, write = 0;
};
} // namespace Tarq
