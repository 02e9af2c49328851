#pragma once

namespace Tarq
{
// Natural-order, case-insensitive comparison: "file2" < "file10", runs with a leading zero compare left-aligned.
int strnatcasecmp(const char* a, const char* b) noexcept;

// The file-name variant: only the space character is skipped.
int strnatcasecmpSpaces(const char* a, const char* b) noexcept;
} // namespace Tarq
