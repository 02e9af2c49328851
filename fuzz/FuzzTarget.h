#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

class OrvelAudioProcessor;

// One fuzz entry per decoder of outside data. All entries live in one executable; each is run as its own
// target through a link named "fuzz_<name>" (or ORVEL_FUZZ_TARGET=<name>), with its own corpus.
namespace Tarq::Fuzz
{
using Run = void (*)(const std::uint8_t* data, std::size_t size);

struct Registration
{
    Registration(const char* name, Run run);
};

// The one processor of the fuzz process, made on first use; its engine is what presets load into.
OrvelAudioProcessor& processor();
// A file in the process's scratch folder (under ORVEL_HOME), for decoders that read from disk.
juce::File scratchFile(const juce::String& name);
juce::MemoryBlock toBlock(const std::uint8_t* data, std::size_t size);
} // namespace Tarq::Fuzz

#define ORVEL_FUZZ_TARGET(name)                                                                                    \
    static void fuzz_##name(const std::uint8_t* data, std::size_t size);                                          \
    static const Tarq::Fuzz::Registration registration_##name(#name, fuzz_##name);                                 \
    static void fuzz_##name(const std::uint8_t* data, std::size_t size)
