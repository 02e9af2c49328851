#pragma once

#include "engine/OS.h"

#include <juce_core/juce_core.h>

// One slot's decoding job on the preset's sample pool: decodes what the applying thread read for the slot.
class SampleLoader : public juce::ThreadPoolJob
{
  public:
    SampleLoader(OS& engine, int oscillator, const juce::String& storedName);

    JobStatus runJob() override;

    // The engine's loaders: jobs for the pool, and the same work on the calling thread.
    static OS::SampleLoaderSource& source();
    // Makes the engine read and decode its sample slots with these loaders.
    static void install(OS& engine);

  private:
    OS& engine;
    int oscillator;
    juce::String name;
};
