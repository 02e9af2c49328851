#pragma once

#include <cstdio>
#include <cstring>

// Names and display texts of the ensemble models' parameters.
namespace EnsembleText
{
enum Format
{
    Depth,
    SlowHz,
    FastHz,
    Plain,
    Phase,
    Width,
    Bipolar
};

// Names carry no size; every name here is far below the 24 bytes a host's name field holds.
inline void name(char* text, const char* value) noexcept
{
    if (text != nullptr) std::snprintf(text, 24, "%s", value);
}

inline void display(Format f, float v, char* text, int size) noexcept
{
    if (text == nullptr || size <= 0) return;
    const double x = v;
    const auto n = size_t(size);
    switch (f)
    {
    case Depth:
        std::snprintf(text, n, "%.3f ms", 49.996 * x + 0.004);
        break;
    case SlowHz:
        std::snprintf(text, n, "%.3f Hz", 5.0 * x);
        break;
    case FastHz:
        std::snprintf(text, n, "%.3f Hz", 10.0 * x);
        break;
    case Plain:
        std::snprintf(text, n, "%.3f", x);
        break;
    case Phase:
        std::snprintf(text, n, "%.1f deg", 180.0 * x);
        break;
    case Width:
        std::snprintf(text, n, "%.1f %%", 100.0 * x);
        break;
    case Bipolar:
        std::snprintf(text, n, "%.1f %%", 200.0 * x - 100.0);
        break;
    }
}
} // namespace EnsembleText
