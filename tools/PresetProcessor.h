#pragma once

#include "tools/ToolSupport.h"

#include <functional>

class OS;
struct OS_PRESET;

// The shared walk of the batch tools over the ".fxp" presets of one content folder, through the engine it is
// given (the tool runner gives it an offline one of its own): saves the engine state, loads each preset,
// normalises its collection and macro names, hands it to a callback, backs up and saves changed presets, and
// gives the engine its state back.
class Preset_Processor
{
public:
    enum class ProcessResult
    {
        Unchanged = 0,
        Changed = 1,
        Error = 2
    };

    using Prepare = std::function<bool(const juce::File& source, const juce::File& destination)>;
    using Process = std::function<ProcessResult(const juce::File& preset, OS_PRESET& record)>;
    using Finish = std::function<void(const juce::File& source, const juce::File& destination)>;

    explicit Preset_Processor(OS& engineToUse) : engine(engineToUse) {}

    // Runs on a worker thread; progress values are posted to the message thread.
    void batchProcess(const juce::String& name, const Prepare& prepare, const Process& process, const Finish& finish,
                      const Tarq::Tools::ProgressFunction& progress);

    // Lower-cased and trimmed, aliases of "1up" replaced, "add " and "plus " dropped; "no " names are reported.
    static juce::String normaliseMacroName(const juce::String& name, const juce::String& label);

private:
    OS& engine;
};
