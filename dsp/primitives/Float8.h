#pragma once

// These helpers are always inlined, so an eight-lane value never passes through a call and its ABI never matters.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Tarq
{
// Eight single-precision lanes, for code built for AVX2. Pass them by reference between such code and code
// built for the baseline: by value their calling convention differs between the two.
using Float8 = float __attribute__((vector_size(32)));

// Lane J of each four-lane half in all four lanes of that half (one in-lane permute); of four lanes, in all four.
template <int J, class V>
[[gnu::always_inline]] inline V spread(const V& v) noexcept
{
    if constexpr (sizeof(V) == sizeof(Float8))
        return __builtin_shufflevector(v, v, J, J, J, J, J + 4, J + 4, J + 4, J + 4);
    else
        return __builtin_shufflevector(v, v, J, J, J, J);
}

// rows[r] holds four values of item r in its low half and four of item r + 4 in its high half; columns[m]
// receives value m of items 0..7 in order (a four-by-four transpose inside each half).
[[gnu::always_inline]] inline void transposeHalves(const Float8 (&rows)[4], Float8 (&columns)[4]) noexcept
{
    const Float8 t0 = __builtin_shufflevector(rows[0], rows[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const Float8 t1 = __builtin_shufflevector(rows[2], rows[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const Float8 t2 = __builtin_shufflevector(rows[0], rows[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const Float8 t3 = __builtin_shufflevector(rows[2], rows[3], 2, 10, 3, 11, 6, 14, 7, 15);
    columns[0] = __builtin_shufflevector(t0, t1, 0, 1, 8, 9, 4, 5, 12, 13);
    columns[1] = __builtin_shufflevector(t0, t1, 2, 3, 10, 11, 6, 7, 14, 15);
    columns[2] = __builtin_shufflevector(t2, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    columns[3] = __builtin_shufflevector(t2, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}
} // namespace Tarq
#pragma GCC diagnostic pop
