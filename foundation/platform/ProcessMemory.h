#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// The bytes this process can still take: the smallest of what the system has free (counting what it can
// reclaim), what the process's address-space and data limits leave it and what its control group's limit
// leaves it. Where none of these can be read, the computer's memory; 0 when that is not known either.
juce::int64 memoryThisProcessCanHave();
} // namespace Tarq
