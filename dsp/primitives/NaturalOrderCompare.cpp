/*
 * Orders strings as people read them, taking digit runs as numbers and ignoring case. One loop
 * walks both strings, skips spaces, hands digit runs to one of two comparers and otherwise
 * compares single characters. The two public functions differ only in which characters they skip.
 */
#include "dsp/primitives/NaturalOrderCompare.h"

#include <strings.h>

namespace Tarq
{
namespace
{
bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isAnySpace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isPlainSpace(char c) noexcept
{
    return c == ' ';
}

char upper(char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Digit runs with a leading zero: the first differing digit decides, a run that ends first is smaller.
int compareLeft(const char* a, const char* b) noexcept
{
    for (;; ++a, ++b)
    {
        const bool da = isDigit(*a), db = isDigit(*b);
        if (!da && !db) return 0;
        if (!da) return -1;
        if (!db) return 1;
        if (*a != *b) return *a < *b ? -1 : 1;
    }
}

// Digit runs as integers: the longer run is larger, else the first differing digit decides.
int compareRight(const char* a, const char* b) noexcept
{
    int bias = 0;
    for (;; ++a, ++b)
    {
        const bool da = isDigit(*a), db = isDigit(*b);
        if (!da && !db) return bias;
        if (!da) return -1;
        if (!db) return 1;
        // Only the first difference is kept, since a longer run still overrides it: "2" against
        // "10" sets 1 here, then returns -1 when "2" ends.
        if (bias == 0 && *a != *b) bias = *a < *b ? -1 : 1;
    }
}

template <bool (*skip)(char)> int naturalCompare(const char* a, const char* b) noexcept
{
    // Null sorts before any string, and two nulls are equal.
    if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
    const char* const startA = a;
    const char* const startB = b;
    for (;;)
    {
        while (skip(*a))
            ++a;
        while (skip(*b))
            ++b;
        if (isDigit(*a) && isDigit(*b))
        {
            const int r = (*a == '0' || *b == '0') ? compareLeft(a, b) : compareRight(a, b);
            if (r != 0) return r;
        }
        // Strings that differ only in skipped spaces get here, so the unskipped originals break
        // the tie.
        if (*a == 0 && *b == 0) return ::strcasecmp(startA, startB);
        // Signed comparison puts bytes from 0x80 up before ASCII, and even before the terminator.
        const signed char ca = static_cast<signed char>(upper(*a));
        const signed char cb = static_cast<signed char>(upper(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        ++a;
        ++b;
    }
}
} // namespace

int strnatcasecmp(const char* a, const char* b) noexcept
{
    return naturalCompare<isAnySpace>(a, b);
}

int strnatcasecmpSpaces(const char* a, const char* b) noexcept
{
    return naturalCompare<isPlainSpace>(a, b);
}
} // namespace Tarq
