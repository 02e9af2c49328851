#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include <ostream>

namespace Tarq::Cli
{
struct InitOptions
{
    juce::File out;
    bool bank = false;
    juce::String name;
    // Layers 1..n, each sent to an FX group of its own with a delay and a reverb (0: the default sound).
    int fxGroups = 0;
    // When given, the main chain's effects: slot names ("insert1", "eq1", "delay" ...), in order.
    juce::StringArray mainEffects;
    // When given, main matrix slots 1.. in order: source short name, destination short name and depth.
    struct ModSlot
    {
        int source = 0;
        juce::String destination;
        int depth = 0;
    };
    std::vector<ModSlot> modSlots;
    // When given, audio imported as the user sample "User Samples/<its name>", played by the first oscillator
    // of the first layer, which becomes a sample oscillator.
    juce::File userSampleAudio;
};

// "orvel info FILE": the file's kind, preset name, stored version, status flags and host parameter texts as one
// JSON object. Fails only when the file cannot be read; refusal says why a readable file is no usable preset or
// bank (empty when it is one).
juce::Result describeFile(const juce::File& file, juce::String& json, juce::String& refusal);
// Prints the description; the exit status is 0 only for a file that reads as a preset or bank, else 1 with one
// line on err.
int runInfo(const juce::File& file, std::ostream& out, std::ostream& err);

// "orvel init --out FILE.fxp [--bank] [--name NAME]": the default sound as a program (or bank) file.
juce::Result parseInitArguments(const juce::StringArray& args, InitOptions& options);
juce::Result runInit(const InitOptions& options);

// The synopses, and the synopses with what each option does ("orvel info --help", "orvel init --help").
juce::String infoUsage();
juce::String infoHelp();
juce::String initUsage();
juce::String initHelp();
// "orvel help mod": the sources and destinations a --mod slot can name.
juce::String modulationNamesHelp();
} // namespace Tarq::Cli
