#include "tools/ToolRunner.h"

#include "content/library/PresetNameCache.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "tools/ExpansionErrorCheck.h"
#include "tools/PreviewGeneration.h"
#include "tools/SampleContainerExtraction.h"
#include "tools/SampleContainerStats.h"
#include "tools/XpStats.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace Tarq::Tools
{
// What one run needs, shared by the runner and the thread: either may go first.
struct ToolRunner::Job
{
    Job(Request r, Callbacks c, const OS& instance)
        : request(std::move(r)), callbacks(std::move(c)), presetsFolder(instance.presetsFolder),
          samplesFolder(instance.samplesFolder), contentDeveloper(instance.contentDeveloper)
    {
    }

    const Request request;
    Callbacks callbacks;
    // What the tool's engine takes over from the instance, copied on the message thread at the start.
    const juce::File presetsFolder, samplesFolder;
    const bool contentDeveloper;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{true};
    juce::WaitableEvent ended{true};
};

namespace
{
bool usesEngine(ToolRunner::Tool tool)
{
    return tool != ToolRunner::Tool::extractContainers && tool != ToolRunner::Tool::containerStatistics;
}

// The tool loads presets into an engine of its own, built and destroyed on the tool's thread: the instance the
// musician plays, its sound and the editor that paints it are never touched by a run. Offline engines start no
// timer, so nothing of it runs on the message thread meanwhile.
std::unique_ptr<OrvelAudioProcessor> makeToolEngine(const juce::File& presetsFolder, const juce::File& samplesFolder,
                                                    bool contentDeveloper)
{
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    auto& engine = processor->getEngine();
    engine.presetsFolder = presetsFolder;
    engine.samplesFolder = samplesFolder;
    engine.contentDeveloper = contentDeveloper;
    return processor;
}

// The engine is null for the tools that walk no preset.
void runTool(OS* engine, const ToolRunner::Request& request, const ToolRunner::Callbacks& callbacks)
{
    using Tool = ToolRunner::Tool;
    const auto& total = callbacks.onTotalProgress;
    const auto& expansion = callbacks.onExpansionProgress;
    switch (request.tool)
    {
    case Tool::extractContainers:
        runExtractOVS(ToolRunner::sampleFoldersOf(request.expansions), total, expansion);
        break;
    case Tool::containerStatistics:
        runGenerateOvsStats(ToolRunner::sampleFoldersOf(request.expansions), total, expansion);
        break;
    case Tool::errorCheck:
        runErrorCheckExpansion(*engine, request.loadSamples || request.render, request.render, request.expansions,
                               total, expansion);
        break;
    case Tool::previews:
        runGeneratePreviews(*engine, request.expansions, total, expansion);
        break;
    case Tool::expansionStatistics:
        runGenerateXpStats(*engine, request.expansions, total, expansion);
        break;
    case Tool::processExpansion:
        if (request.expansions.isEmpty())
        {
            postProgress(total, 0.0f);
            postProgress(total, 1.0f);
        }
        else
            runProcessExpansion(*engine, request.expansions[0], request.processing, total);
        break;
    }
}

// Building the tool's engine takes a moment and so does letting it go: the dialog opens before the one and
// ends after the other. The tool's own opening 0.0 and closing 1.0 are held back for that.
void runOnOwnEngine(const ToolRunner::Request& request, const ToolRunner::Callbacks& callbacks,
                    const juce::File& presetsFolder, const juce::File& samplesFolder, bool contentDeveloper)
{
    const auto& total = callbacks.onTotalProgress;
    postProgress(total, 0.0f);
    auto reports = callbacks;
    if (total)
        reports.onTotalProgress = [total, opening = std::make_shared<bool>(true)](float v)
        {
            // Posted reports run on the message thread, one after another.
            if (v == 1.0f || (v == 0.0f && std::exchange(*opening, false))) return;
            total(v);
        };
    {
        // The thread owns the engine: it goes here, before the thread ends and its join returns.
        const auto own = makeToolEngine(presetsFolder, samplesFolder, contentDeveloper);
        runTool(&own->getEngine(), request, reports);
    }
    postProgress(total, 1.0f);
}
} // namespace

ToolRunner::ToolRunner(OS& e) : engine(e), alive(std::make_shared<ToolRunner*>(this)) {}

ToolRunner::~ToolRunner()
{
    *alive = nullptr;
    // The editor closing never waits for a tool: it stops at its next file or preset on its own thread, and the
    // instance's engine joins that thread, with a bound, before it goes.
    if (job != nullptr)
        job->stop = true;
}

bool ToolRunner::start(const Request& request, Callbacks callbacks)
{
    if (isRunning())
        return false;
    // The reports a tool posts reach whoever started it only while the runner lives: a closed editor's dialog
    // hears nothing more. The expansion bar is left alone, as the tool calls it on its own thread.
    const std::weak_ptr<ToolRunner*> owner = alive;
    if (callbacks.onTotalProgress)
        callbacks.onTotalProgress = [owner, report = std::move(callbacks.onTotalProgress)](float v)
        {
            const auto runner = owner.lock();
            if (runner != nullptr && *runner != nullptr) report(v);
        };
    auto next = std::make_shared<Job>(request, std::move(callbacks), engine);
    const bool started = engine.backgroundThreads.launch("ContentTool", [next, owner](juce::Thread&)
    {
        {
            const ScopedStopSignal signal(next->stop);
            if (!usesEngine(next->request.tool))
                runTool(nullptr, next->request, next->callbacks);
            else
                runOnOwnEngine(next->request, next->callbacks, next->presetsFolder, next->samplesFolder,
                               next->contentDeveloper);
        }
        const bool completed = !next->stop.load() && !juce::Thread::currentThreadShouldExit();
        // The job keeps its callbacks, and with them a dialog that waits for its "OK": the runner and the
        // engine's list of threads let go of it on the message thread. The run ends for the message thread
        // there, after its last report: a start before it would mix two runs' reports into one dialog.
        juce::MessageManager::callAsync([owner, next, completed]
        {
            next->running = false;
            const auto runner = owner.lock();
            if (runner != nullptr && *runner != nullptr && next->callbacks.onFinished)
                next->callbacks.onFinished(completed);
        });
        next->ended.signal();
    });
    if (started)
        job = std::move(next);
    return started;
}

void ToolRunner::cancel()
{
    if (job != nullptr)
        job->stop = true;
}

bool ToolRunner::isRunning() const
{
    return job != nullptr && job->running.load();
}

bool ToolRunner::waitUntilFinished(int timeoutMs)
{
    return job == nullptr || job->ended.wait(timeoutMs);
}

juce::StringArray ToolRunner::sampleFoldersOf(const juce::StringArray& expansions)
{
    juce::StringArray folders;
    const auto database = PresetNameCache::getInstance();
    for (const auto& name : expansions)
        if (const auto pack = database->getContentPresetFolders(name))
            folders.add(pack->sampleFolder);
    return folders;
}
} // namespace Tarq::Tools
