/*
 * Turns the bytes stored for an insert effect into the values its parameters take. A caller picks
 * the rows of a type with insertPushRows, goes through them in order and has each row's value
 * convert the byte it names, with the modulation amount of the row's destination. The tables are
 * constant data with static storage, so no set-up call is needed, the returned spans stay valid
 * and there is no state to guard.
 */
#include "tables/InsertDestinations.h"

#include <algorithm>
#include <iterator>

namespace Tarq
{
namespace
{
using M = InsertPushRow::Mapping;
constexpr M U = M::unit, S = M::bipolar, C = M::centred, P = M::plain, N = M::count, I = M::inverted;

// Rows are filled by position: {3, 5, U, 2} sends byte 3 to parameter 5, limited to 0..1, with the
// modulation of destination 2. Swapping byte and parameter in the struct would still compile and
// change what the rows mean.
constexpr InsertPushRow kRows0[] = {{0, 0, U, 0}, {1, 1, U, 1}, {3, 5, U, 2}, {4, 6, U, 3}, {5, 8, U, 4}};
constexpr InsertPushRow kRows1[] = {{0, 0, U, 5}, {1, 1, U, 6}, {3, 5, U, 7}, {4, 6, U, 8}, {5, 7, U, 9}};
constexpr InsertPushRow kRows2[] = {{0, 0, U, 10}, {1, 1, U, 11}, {2, 3, U, 12}, {3, 4, U, 13}, {4, 5, U, 14}};
constexpr InsertPushRow kRows3[] = {{0, 0, U, 15}, {1, 1, U, 16}, {3, 5, U, 17}, {4, 6, U, 18}, {5, 8, U, 19}};
constexpr InsertPushRow kRows4[] = {{0, 0, U, 20}, {1, 1, U, 21}, {2, 3, U, 22},
                                {3, 4, U, 23}, {4, 5, U, 24}, {5, 6, U, 25}};
constexpr InsertPushRow kRows5[] = {{0, 0, U, 26}, {1, 1, U, 27}, {2, 3, U, 28}, {3, 4, U, 29}, {4, 5, U, 30}};
// Rows follow push order, not byte order: byte 7 goes out before bytes 5 and 6 here, so don't sort
// them.
constexpr InsertPushRow kRows6[] = {{0, 0, U, 31}, {1, 1, U, 32}, {2, 3, U, 33}, {4, 5, U, 34},
                                {7, 8, C, 35}, {5, 6, U, 36}, {6, 7, U, 37}};
constexpr InsertPushRow kRows7[] = {{2, 3, C, 38}, {3, 4, C, 39}};
constexpr InsertPushRow kRows8[] = {{2, 3, U, 40}, {3, 4, U, 41}, {4, 5, U, 42}, {5, 6, U, 43}};
constexpr InsertPushRow kRows9[] = {{2, 3, U, 44}, {5, 6, U, 45}, {6, 7, U, 46}, {7, 8, U, 47}, {9, 10, U, 48}};
constexpr InsertPushRow kRows10[] = {{6, 7, U, 49}, {5, 6, U, 50}};
constexpr InsertPushRow kRows11[] = {{0, 0, U, 51}, {1, 1, U, 52}, {4, 5, U, 53}, {2, 3, U, 54}, {3, 4, U, 55}};
// The suffix is the type number. Type 12 has no rows, hence the step from 11 to 13.
constexpr InsertPushRow kRows13[] = {{0, 0, U, 56}, {1, 1, U, 57}, {4, 5, P, -1}, {2, 3, U, 58},
                                 {3, 4, U, 61}, {5, 6, U, 59}, {6, 7, U, 60}};
constexpr InsertPushRow kRows14[] = {{2, 3, U, 69}, {7, 8, U, 70}, {3, 4, U, 71},
                                 {4, 5, P, -1}, {5, 6, P, -1}, {6, 7, U, 72}};
constexpr InsertPushRow kRows15[] = {{0, 0, U, 73}, {1, 1, U, 74}, {2, 3, P, -1},
                                 {3, 4, U, 76}, {4, 5, U, 75}, {5, 6, U, 77}};
// Parameter 5 twice: first plain, then with its modulation.
constexpr InsertPushRow kRows16[] = {{2, 3, N, -1}, {3, 4, U, 66}, {4, 5, P, -1}, {5, 6, U, 67}, {4, 5, U, 68},
                                 {6, 7, U, 62}, {7, 8, U, 63}, {8, 9, U, 64}, {9, 10, U, 65}};
constexpr InsertPushRow kRows17[] = {{2, 3, S, 78}, {3, 4, S, 79}, {4, 5, U, 80}, {5, 6, U, 81}};
constexpr InsertPushRow kRows18[] = {{0, 0, U, 82}, {1, 1, U, 83}, {2, 3, U, 84},
                                 {3, 4, U, 85}, {4, 5, U, 86}, {5, 6, U, 87}};
constexpr InsertPushRow kRows19[] = {{0, 0, U, 88}, {1, 1, U, 89}, {2, 3, U, 90}, {3, 4, U, 91}, {4, 5, U, 92}};
// From here to type 27 a byte's number is its parameter's plus 2, for example byte 5 for parameter
// 3.
constexpr InsertPushRow kRows20[] = {
    {5, 3, C, 93},    {7, 5, U, 94},   {4, 2, U, 95},    {2, 0, U, -1},    {9, 7, U, 96},   {6, 4, U, -1},
    {8, 6, U, -1},    {14, 12, U, 99}, {15, 13, U, 100}, {16, 14, U, 97},  {10, 8, U, 98},  {11, 9, U, 101},
    {12, 10, U, 102}, {3, 1, U, 103},  {13, 11, C, 104}, {17, 15, C, 105}, {18, 16, U, 106}};
// Byte 3 has destination -1 because the inverted mapping ignores the amount.
constexpr InsertPushRow kRows21[] = {{2, 0, U, 146},  {3, 1, I, -1},   {4, 2, U, 147},  {5, 3, U, 148},
                                 {6, 4, U, 150},  {7, 5, U, 151},  {8, 6, U, 152},  {9, 7, U, 153},
                                 {10, 8, U, 154}, {11, 9, U, 149}, {12, 10, C, 155}};
constexpr InsertPushRow kRows22[] = {{2, 0, U, -1},    {3, 1, U, -1},    {4, 2, U, -1},    {5, 3, U, -1},
                                 {6, 4, U, -1},    {7, 5, U, -1},    {8, 6, U, -1},    {9, 7, U, -1},
                                 {10, 8, U, -1},   {11, 9, U, -1},   {12, 10, U, -1},  {13, 11, U, -1},
                                 {14, 12, S, 112}, {15, 13, U, 114}, {16, 14, U, 115}, {17, 15, U, -1},
                                 {18, 16, C, 116}, {19, 17, U, 113}, {20, 18, U, 117}, {21, 19, U, 118}};
// Destination 119 drives parameters 0 and 1, 120 drives 2 and 3, 121 drives 4 and 5, so a
// destination number does not identify a single row.
constexpr InsertPushRow kRows23[] = {{2, 0, U, 119}, {3, 1, U, 119}, {4, 2, U, 120}, {5, 3, U, 120},  {6, 4, U, 121},
                                 {7, 5, U, 121}, {8, 6, U, -1},  {9, 7, U, 123}, {10, 8, U, 124}, {11, 9, U, 122}};
constexpr InsertPushRow kRows24[] = {{2, 0, U, 125}, {3, 1, U, 125},  {4, 2, U, 125},   {5, 3, U, 126},
                                 {6, 4, U, 126}, {7, 5, U, 127},  {8, 6, U, 127},   {9, 7, U, 127},
                                 {10, 8, U, -1}, {11, 9, U, 129}, {12, 10, U, 130}, {13, 11, U, 128}};
constexpr InsertPushRow kRows25[] = {{2, 0, U, 131}, {3, 1, U, -1}, {4, 2, S, 133}, {5, 3, U, 134},  {6, 4, U, 135},
                                 {7, 5, U, -1},  {8, 6, U, -1}, {9, 7, U, 132}, {10, 8, U, 137}, {11, 9, U, 136}};
// Parameter 8 (byte 10) is not pushed.
constexpr InsertPushRow kRows26[] = {{2, 0, U, -1},  {3, 1, U, 140},   {4, 2, U, 141},   {5, 3, U, -1},
                                 {6, 4, C, 138}, {7, 5, C, 142},   {8, 6, U, -1},    {9, 7, U, 143},
                                 {11, 9, U, -1}, {12, 10, U, 144}, {13, 11, U, 145}, {14, 12, U, 139}};
constexpr InsertPushRow kRows27[] = {{2, 0, C, 110}, {3, 1, U, 107}, {4, 2, U, 108}, {5, 3, U, -1},  {6, 4, U, -1},
                                 {7, 5, U, -1},  {8, 6, U, -1},  {9, 7, U, 109}, {10, 8, C, 111}};
constexpr InsertPushRow kRows28[] = {{2, 3, S, 156}, {3, 4, S, 157}};

// Indexed by type number, so the order of the entries matters. Types 12, 29 and 30 are empty
// spans. With too few entries the table would still compile and leave the last types empty.
constexpr std::span<const InsertPushRow> kTypes[kInsertTypes] = {
    kRows0,  kRows1,  kRows2,  kRows3,  kRows4,  kRows5,  kRows6,
    kRows7,  kRows8,  kRows9,  kRows10, kRows11, {},  kRows13,
    kRows14, kRows15, kRows16, kRows17, kRows18, kRows19, kRows20,
    kRows21, kRows22, kRows23, kRows24, kRows25, kRows26, kRows27,
    kRows28, {},  {}};
} // namespace

f32 InsertPushRow::value(i8 stored, f32 amount) const noexcept
{
    // 127 gives about 1, but -128 gives about -1.008, so even an unmodulated byte can fall just
    // below -1 and needs the lower limits that follow.
    const f32 v = f32(stored) * (1.0f / 127.0f);
    switch (mapping)
    {
    case M::unit: return std::max(0.0f, std::min(1.0f, v + amount));
    // The sum is limited, not the two parts: stored -64 (about -0.504) with amount -0.6 makes
    // -1.104 and returns -1.
    case M::bipolar: return std::max(-1.0f, std::min(1.0f, v + amount));
    case M::centred:
    {
        // Only the upper limit is applied here; a sum below -1 returns 0 directly, which is what
        // -1 itself maps to. Stored 0 without modulation gives 0.5, stored 64 gives about 0.752.
        const f32 x = std::min(1.0f, v + amount);
        return x < -1.0f ? 0.0f : 0.5f * x + 0.5f;
    }
    case M::plain: return v;
    // Neither scaled nor modulated: stored 5 returns 5.0.
    case M::count: return f32(stored);
    case M::inverted:
    {
        // Stored 127 gives about 0, stored 32 about 0.748, and a negative byte gives 1.
        const f32 x = std::min(1.0f, v);
        return x < 0.0f ? 1.0f : 1.0f - x;
    }
    }
    // Reached only if mapping holds a number that is none of the enumerators; the value then
    // passes as plain.
    return v;
}

std::span<const InsertPushRow> insertPushRows(int type) noexcept
{
    // Both bounds are tested before indexing because the type is signed. An empty span makes a
    // loop over the rows do nothing, so callers need no separate check.
    return type >= 0 && type < kInsertTypes ? kTypes[type] : std::span<const InsertPushRow>{};
}
} // namespace Tarq
