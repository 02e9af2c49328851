#pragma once

#include "framework/Tolven.h"

namespace Tarq
{
// Process-wide set-up shared by all engines sits here (settings, undo manager, first/last instance work).
class OSBase : public Tolven
{
public:
    explicit OSBase(const TolvenDescription* description) : Tolven(description) {}
    ~OSBase() override = default;
};
} // namespace Tarq
