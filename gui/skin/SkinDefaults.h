#pragma once

#include "gui/toolkit/lookandfeel/DialStyle.h"

#include <nlohmann/json.hpp>

namespace Tarq
{
// Overlays the dial-style keys present in the object onto the record. Without "mod-ring-width" the
// modulation ring follows the ring width; the light angles fall back to "light-angle", then to the
// current minimum. Wrong JSON types throw the library's type error.
void readDialStyle(DialStyle& style, const nlohmann::json& object);
// The JSON library's message after its "[json.exception...] " prefix.
std::string jsonErrorText(const std::exception& e);
} // namespace Tarq
