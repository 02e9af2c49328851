#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>

namespace Tarq::nested
{
// The inner part of a plain section.
struct Empty
{
    virtual ~Empty() = default;
};

template <int Length> class Allpass;

// Single-delay all-pass section with inline memory; Inner is Empty or an inner Allpass in the delay path.
template <int Length, typename Inner> class Element
{
public:
    Element() : inner(std::make_unique<Inner>()) { std::fill(std::begin(memory), std::end(memory), 0.0f); }
    virtual ~Element() = default;

    void setDelay(float d) noexcept
    {
        delay = std::clamp(d, 0.0f, float(span - 1));
        readIndex = int(float(writeIndex) - delay);
        if (readIndex < 0)
            readIndex += span;
    }

    // Not real-time, before any sample: keeps only the first s slots of memory (delays stay below s).
    void setSpan(int s) noexcept
    {
        span = std::clamp(s, 1, Length);
        readIndex = writeIndex = 0;
        setDelay(delay);
    }

    // Clears the memory and sets a whole delay of d samples in a ring of just d slots: each sample reads the
    // slot it overwrites, so the section streams through d slots instead of its whole memory.
    void restart(int d) noexcept
    {
        span = std::clamp(d, 1, Length);
        delay = float(span);
        readIndex = writeIndex = 0;
        clear();
    }

    // tick() over n samples in place. Runs in vectors where the section reads the slot it writes (restart) and
    // an inner section's read and write runs do not overlap.
    void process(float* x, int n) noexcept
    {
        for (int j = 0; j < n;)
        {
            int len = std::min(n - j, span - writeIndex);
            if constexpr (!std::is_same_v<Inner, Empty>)
                len = std::min(len, inner->apartRun());
            if (readIndex != writeIndex || len <= 0)
            {
                x[j] = tick(x[j]);
                ++j;
                continue;
            }
            float* __restrict v = x + j;
            float* __restrict m = memory + writeIndex;
            const float g = gain;
            if constexpr (std::is_same_v<Inner, Empty>)
            {
                for (int i = 0; i < len; ++i)
                {
                    const float y = g * v[i] + m[i];
                    m[i] = v[i] - g * y;
                    v[i] = y;
                }
            }
            else
            {
                const float* __restrict ir = inner->memory + inner->readIndex;
                float* __restrict iw = inner->memory + inner->writeIndex;
                const float gi = inner->gain;
                for (int i = 0; i < len; ++i)
                {
                    const float d = m[i];
                    const float yi = gi * d + ir[i];
                    iw[i] = d - gi * yi;
                    const float y = g * v[i] + yi;
                    m[i] = v[i] - g * y;
                    v[i] = y;
                }
                inner->skip(len);
            }
            skip(len);
            j += len;
        }
    }

    float tick(float x) noexcept
    {
        if constexpr (std::is_same_v<Inner, Empty>)
        {
            const float y = gain * x + memory[readIndex];
            memory[writeIndex] = x - gain * y;
            advance();
            return y;
        }
        else
        {
            const float d = memory[readIndex];
            const int w = writeIndex;
            advance();
            const float yi = inner->tick(d);
            const float y = gain * x + yi;
            memory[w] = x - gain * y;
            return y;
        }
    }

    // With the inner section's memory: a cleared section must not sound what it held before.
    void clear() noexcept
    {
        std::fill(memory, memory + span, 0.0f);
        if constexpr (!std::is_same_v<Inner, Empty>)
            inner->clear();
    }

    float memory[std::size_t(Length)];
    float delay = 100.0f;
    int readIndex = Length - 100;
    int writeIndex = 0;
    int span = Length; // slots of memory in use
    float gain = 0.33f;
    std::unique_ptr<Inner> inner;

private:
    void advance() noexcept
    {
        if (++readIndex == span)
            readIndex = 0;
        if (++writeIndex == span)
            writeIndex = 0;
    }

    // Samples from here on whose reads and writes neither wrap nor meet: 0 when reading the slot it writes.
    int apartRun() const noexcept
    {
        const int gap = writeIndex >= readIndex ? writeIndex - readIndex : writeIndex - readIndex + span;
        return std::min({span - readIndex, span - writeIndex, gap, span - gap});
    }

    void skip(int len) noexcept
    {
        if ((readIndex += len) == span)
            readIndex = 0;
        if ((writeIndex += len) == span)
            writeIndex = 0;
    }

    template <int, typename> friend class Element;
};

template <int Length> class Allpass : public Element<Length, Empty>
{
};
} // namespace Tarq::nested
