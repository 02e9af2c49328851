/*
 * Keeps a small stack of floating-point control words, so that nested scopes can each set a mode
 * and restore the earlier one. Every push needs one pop, in reverse order and on the same thread,
 * as the register belongs to the thread.
 */
#include "framework/primitives/FPControlStack.h"

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#include <xmmintrin.h>
#define ORVEL_FP_X86 1
#elif defined(__aarch64__)
#define ORVEL_FP_ARM64 1
#endif

namespace Tarq
{
std::uint32_t FPControlStack::renderMode(std::uint32_t currentWord) noexcept
{
#if ORVEL_FP_X86
    // Keeps the rounding bits 13 and 14 and sets the rest: the usual 0x1F80 becomes 0x9FC0.
    return (currentWord & 0x6000u) | 0x9FC0u;
#elif ORVEL_FP_ARM64
    // FZ (bit 24) flushes both inputs and results on AArch64; exceptions are untrapped by default.
    return (currentWord & 0x00C00000u) | 0x01000000u;
#else
    return currentWord;
#endif
}

std::uint32_t FPControlStack::current() noexcept
{
#if ORVEL_FP_X86
    return _mm_getcsr();
#elif ORVEL_FP_ARM64
    std::uint64_t fpcr;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    return std::uint32_t(fpcr);
#else
    return 0;
#endif
}

void FPControlStack::load(std::uint32_t word) noexcept
{
#if ORVEL_FP_X86
    _mm_setcsr(word);
#elif ORVEL_FP_ARM64
    std::uint64_t fpcr = word;
    asm volatile("msr fpcr, %0" : : "r"(fpcr));
#else
    (void) word;
#endif
}

void FPControlStack::push(std::uint32_t mode) noexcept
{
    const auto now = current();
    if (count < kCapacity)
        saved[count] = now;
    // Counted even when nothing was saved, so that a ninth push and its pop still pair up.
    ++count;
    if (mode != now)
        load(mode);
}

void FPControlStack::pop() noexcept
{
    if (count <= 0)
        return;
    --count;
    if (count >= kCapacity)
        return; // pushes past the capacity saved nothing
    if (saved[count] != current())
        load(saved[count]);
}
} // namespace Tarq
