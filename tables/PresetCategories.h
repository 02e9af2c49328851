#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// True when the name begins with the two-character code of one of the preset categories ("--" of the
// unknown category included) and a blank.
bool hasCategoryPrefix(const juce::String& name);
} // namespace Tarq
