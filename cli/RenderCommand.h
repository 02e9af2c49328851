#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace Tarq::Cli
{
struct RenderOptions
{
    juce::File preset;
    std::vector<int> notes{60};
    int velocity = 100;
    double seconds = 2.0;
    double rate = 48000.0;
    int block = 512;
    juce::File out;
};

// Parses the arguments that follow "render".
juce::Result parseRenderArguments(const juce::StringArray& args, RenderOptions& options);

// Drives a fresh processor offline as a host would: prepare, note-ons at 0, note-offs after the
// given seconds, then one second of tail.
juce::Result renderToBuffer(const RenderOptions& options, juce::AudioBuffer<float>& result);

// renderToBuffer, then a 32-bit float stereo WAV file.
juce::Result runRender(const RenderOptions& options);

// The synopsis, and the synopsis with what each option does ("orvel render --help").
juce::String renderUsage();
juce::String renderHelp();
} // namespace Tarq::Cli
