#pragma once

#include "framework/TolvenTypes.h"

namespace Tarq
{
// The engine's 45 host parameters, in host order; the row number is the host parameter's identifier.
extern const TolvenParameterRow engineParameterTable[];
constexpr int kNumEngineParameters = 45;

// The plug-in description the framework is built with.
const TolvenDescription& engineDescription();
} // namespace Tarq
