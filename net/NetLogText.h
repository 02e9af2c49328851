#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// The address of a request as it may appear in the log: no parameters, no POST data and no user name or
// password before the host.
juce::String loggableAddress(const juce::URL& url);
} // namespace Tarq
