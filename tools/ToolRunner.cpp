#include "tools/ToolRunner.h"

#include "content/library/PresetNameCache.h"
#include "engine/OS.h"
#include "tools/ExpansionErrorCheck.h"
#include "tools/PreviewGeneration.h"
#include "tools/SampleContainerExtraction.h"
#include "tools/SampleContainerStats.h"
#include "tools/XpStats.h"

#include <juce_events/juce_events.h>

namespace Tarq::Tools
{
// What one run needs, shared by the runner and the thread: either may go first.
struct ToolRunner::Job
{
    Job(Request r, Callbacks c) : request(std::move(r)), callbacks(std::move(c)) {}

    const Request request;
    Callbacks callbacks;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{true};
    juce::WaitableEvent ended{true};
};

namespace
{
void runTool(OS& engine, const ToolRunner::Request& request, const ToolRunner::Callbacks& callbacks)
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
        runErrorCheckExpansion(engine, request.loadSamples || request.render, request.render, request.expansions,
                               total, expansion);
        break;
    case Tool::previews:
        runGeneratePreviews(engine, request.expansions, total, expansion);
        break;
    case Tool::expansionStatistics:
        runGenerateXpStats(engine, request.expansions, total, expansion);
        break;
    case Tool::processExpansion:
        if (request.expansions.isEmpty())
        {
            postProgress(total, 0.0f);
            postProgress(total, 1.0f);
        }
        else
            runProcessExpansion(engine, request.expansions[0], request.processing, total);
        break;
    }
}
} // namespace

ToolRunner::ToolRunner(OS& e) : engine(e), alive(std::make_shared<ToolRunner*>(this)) {}

ToolRunner::~ToolRunner()
{
    *alive = nullptr;
    // The editor closing never waits for a tool: it stops at its next file or preset on its own thread, and the
    // engine it walks joins it, with a bound, before it goes.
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
    auto next = std::make_shared<Job>(request, std::move(callbacks));
    const bool started = engine.backgroundThreads.launch("ContentTool", [next, owner, &tools = engine](juce::Thread&)
    {
        {
            const ScopedStopSignal signal(next->stop);
            runTool(tools, next->request, next->callbacks);
        }
        const bool completed = !next->stop.load();
        // The job keeps its callbacks, and with them a dialog that waits for its "OK": the runner and the
        // engine's list of threads let go of it on the message thread.
        juce::MessageManager::callAsync([owner, done = next->callbacks.onFinished, completed]
        {
            const auto runner = owner.lock();
            if (runner != nullptr && *runner != nullptr && done)
                done(completed);
        });
        next->running = false;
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
