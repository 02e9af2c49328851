#pragma once

#include <cstdint>

namespace Tarq
{
// Saves and loads the floating-point control word (MXCSR on x86-64, FPCR on arm64) around rendering.
class FPControlStack
{
public:
    // Flush-to-zero and denormals-are-zero on, exceptions masked, flags cleared, rounding kept.
    static std::uint32_t renderMode(std::uint32_t current) noexcept;

    static std::uint32_t current() noexcept;
    void push(std::uint32_t mode) noexcept;
    void pop() noexcept;
    int depth() const noexcept { return count; }

    static constexpr int kCapacity = 8;

private:
    static void load(std::uint32_t word) noexcept;

    std::uint32_t saved[kCapacity] = {};
    int count = 0;
};

// Pushes the render mode for one scope.
class ScopedRenderFPMode
{
public:
    explicit ScopedRenderFPMode(FPControlStack& s) noexcept : stack(s)
    {
        stack.push(FPControlStack::renderMode(FPControlStack::current()));
    }
    ~ScopedRenderFPMode() { stack.pop(); }
    ScopedRenderFPMode(const ScopedRenderFPMode&) = delete;
    ScopedRenderFPMode& operator=(const ScopedRenderFPMode&) = delete;

private:
    FPControlStack& stack;
};
} // namespace Tarq
