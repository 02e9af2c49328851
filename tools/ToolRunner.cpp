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
class ToolRunner::Worker : public juce::Thread
{
public:
    Worker(OS& e, Request r, Callbacks c, std::weak_ptr<ToolRunner*> o)
        : juce::Thread("ContentTool"), engine(e), request(std::move(r)), callbacks(std::move(c)), owner(std::move(o))
    {
    }

    ~Worker() override
    {
        stop = true;
        // Only ever destroyed once it has ended (the engine keeps a running one); killing it would leave the
        // engine locked.
        waitForThreadToExit(-1);
    }

    void run() override
    {
        const ScopedStopSignal signal(stop);
        const auto& total = callbacks.onTotalProgress;
        const auto& expansion = callbacks.onExpansionProgress;
        switch (request.tool)
        {
        case Tool::extractContainers:
            runExtractOVS(sampleFoldersOf(request.expansions), total, expansion);
            break;
        case Tool::containerStatistics:
            runGenerateOvsStats(sampleFoldersOf(request.expansions), total, expansion);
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
        const bool completed = !stop.load();
        juce::MessageManager::callAsync([owner = owner, done = callbacks.onFinished, completed] {
            const auto runner = owner.lock();
            if (runner != nullptr && *runner != nullptr && done)
                done(completed);
        });
    }

    std::atomic<bool> stop{false};

private:
    OS& engine;
    const Request request;
    const Callbacks callbacks;
    const std::weak_ptr<ToolRunner*> owner;
};

ToolRunner::ToolRunner(OS& e) : engine(e), alive(std::make_shared<ToolRunner*>(this)) {}

ToolRunner::~ToolRunner()
{
    *alive = nullptr;
    if (worker == nullptr)
        return;
    // The editor closing never waits for a tool: it stops at its next file or preset on its own thread, and the
    // engine it walks joins it before it goes.
    worker->stop = true;
    if (worker->isThreadRunning())
        engine.backgroundThreads.adopt(std::move(worker));
}

bool ToolRunner::start(const Request& request, Callbacks callbacks)
{
    if (isRunning())
        return false;
    // The reports a tool posts reach whoever started it only while the runner lives: a closed editor's dialog
    // hears nothing more. The expansion bar is left alone, as the worker calls it on its own thread.
    if (callbacks.onTotalProgress)
        callbacks.onTotalProgress = [owner = std::weak_ptr<ToolRunner*>(alive),
                                     report = std::move(callbacks.onTotalProgress)](float v)
        {
            const auto runner = owner.lock();
            if (runner != nullptr && *runner != nullptr) report(v);
        };
    worker = std::make_unique<Worker>(engine, request, std::move(callbacks), alive);
    return worker->startThread(juce::Thread::Priority::low);
}

void ToolRunner::cancel()
{
    if (worker != nullptr)
        worker->stop = true;
}

bool ToolRunner::isRunning() const
{
    return worker != nullptr && worker->isThreadRunning();
}

bool ToolRunner::waitUntilFinished(int timeoutMs)
{
    return worker == nullptr || worker->waitForThreadToExit(timeoutMs);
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
