#pragma once

#include "tools/ExpansionProcessing.h"
#include "tools/ToolSupport.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class OS;

namespace Tarq::Tools
{
// Starts one content tool at a time on a thread of its own, with progress and a stop. The tools that load
// presets do it into an offline engine the thread builds and destroys, set up with the instance's folders: the
// instance's preset, its sound and the editor's view stay as they are. The editor's tool actions own one:
// destroying it asks the running tool to stop and returns at once. The thread belongs to the instance engine's
// background threads, which join it with a bound before that engine goes. Message thread only.
class ToolRunner
{
public:
    enum class Tool
    {
        extractContainers, // "Extract OVS": WAV files of every zone
        containerStatistics, // "Generate OVS Stats"
        errorCheck, // "Check Presets for Errors"
        previews, // "Generate Previews"
        expansionStatistics, // "Generate XP Stats"
        processExpansion // "Batch Process Expansion": the first expansion only
    };

    struct Request
    {
        Tool tool = Tool::containerStatistics;
        // As the librarian's expansion menu hands them over; the container tools take the packs' sample folders.
        juce::StringArray expansions;
        bool loadSamples = false; // error check
        bool render = false; // error check: also renders and measures each preset (loads its samples)
        Preset_ProcessorOptions processing{}; // processExpansion
    };

    struct Callbacks
    {
        // Message thread: 0.0 first (show the dialog), 1.0 last (end it), also after a stop. Not called once
        // the runner is gone.
        ProgressFunction onTotalProgress;
        // Only moves a bar; some tools call it on their own thread.
        ProgressFunction onExpansionProgress;
        // Message thread, after the last progress report: true when the tool ran to its end, false when
        // stopped. Not called once the runner is gone.
        std::function<void(bool completed)> onFinished;
    };

    explicit ToolRunner(OS& engine);
    ~ToolRunner();
    ToolRunner(const ToolRunner&) = delete;
    ToolRunner& operator=(const ToolRunner&) = delete;

    // False while a tool runs, until its end has been told on the message thread: one at a time.
    bool start(const Request& request, Callbacks callbacks);
    // Asks the running tool to stop at its next file or preset; what it has not finished it does not write.
    // Safe from any thread (a progress callback may call it).
    void cancel();
    bool isRunning() const;
    // Waits for the running tool's thread to end (tests and shutdown); false when the time ran out.
    bool waitUntilFinished(int timeoutMs);

    // The sample folders of the expansions' content packs, in order; expansions without a pack are dropped.
    static juce::StringArray sampleFoldersOf(const juce::StringArray& expansions);

private:
    struct Job;
    OS& engine;
    // The last started; its thread belongs to the engine's background threads from the start.
    std::shared_ptr<Job> job;
    // The posted completion finds the runner through this, or finds it gone.
    std::shared_ptr<ToolRunner*> alive;
};
} // namespace Tarq::Tools
