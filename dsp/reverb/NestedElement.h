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
        delay = std::clamp(d, 0.0f, float(Length - 1));
        readIndex = int(float(writeIndex) - delay);
        if (readIndex < 0)
            readIndex += Length;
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

    void clear() noexcept { std::fill(std::begin(memory), std::end(memory), 0.0f); }

    float memory[Length];
    float delay = 100.0f;
    int readIndex = Length - 100;
    int writeIndex = 0;
    float gain = 0.33f;
    std::unique_ptr<Inner> inner;

private:
    void advance() noexcept
    {
        if (++readIndex == Length)
            readIndex = 0;
        if (++writeIndex == Length)
            writeIndex = 0;
    }
};

template <int Length> class Allpass : public Element<Length, Empty>
{
};
} // namespace Tarq::nested
