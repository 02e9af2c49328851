/*
 * XORs the seed's low half into its high half: seed 1 gives state 0x00010001.
 */
#include "dsp/primitives/NoiseGenerator.h"

#include <chrono>

namespace Tarq
{
void randomSeed(NoiseGenerator& noise, u32 seed) noexcept
{
    u32 s = seed;
    if (s == 0) s = u32(std::chrono::steady_clock::now().time_since_epoch().count());
    noise.state = (s << 16) ^ s;
}
} // namespace Tarq
