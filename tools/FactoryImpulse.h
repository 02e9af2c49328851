#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class ImpulseNameCache;

namespace Tarq::Tools
{
// Compiles the user impulse "<folder>/#<name>" into the factory impulse "Impulses/<name>.imp" of the library.
// True when a new container was written; an existing one is never rewritten. The container is written
// aside and renamed into place, so a failed write leaves nothing that blocks a later attempt.
bool userImpulseToFactory(const juce::String& inputName);

// The process-wide factory impulse list, shared with every engine.
std::shared_ptr<ImpulseNameCache> getImpulseNameCache();
} // namespace Tarq::Tools
