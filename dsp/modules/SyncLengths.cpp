/*
 * Expands short lists of straight note lengths into the full tables, each built on the first call
 * of its accessor and shared by reference afterwards.
 */
#include "dsp/modules/SyncLengths.h"

namespace Tarq
{
namespace
{
template <std::size_t N, std::size_t M> std::array<float, N> withTripletsAndDotted(const float (&straight)[M])
{
    static_assert(N == 3 * M);
    std::array<float, N> t{};
    for (std::size_t i = 0; i < M; ++i)
    {
        t[i] = straight[i];
        // Triplets start at M and dotted lengths at 2M: with the LFO's 8 lengths, 1.0 at index 3
        // gives 0.6667 at 11 and 1.5 at 19.
        t[M + i] = straight[i] * 2.0f / 3.0f;
        t[2 * M + i] = straight[i] * 1.5f;
    }
    return t;
}
} // namespace

const LfoSyncTable& lfoSyncLengths() noexcept
{
    static const LfoSyncTable table = withTripletsAndDotted<24>({4.0f, 3.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f});
    return table;
}

const EnvelopeSyncTable& envelopeSyncLengths() noexcept
{
    static const EnvelopeSyncTable table =
        withTripletsAndDotted<30>({16.0f, 8.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f});
    return table;
}
} // namespace Tarq
