/*
 * Connects an engine to the work of filling sample slots: install gives it a file-reading function
 * and a loader source, which either wraps a slot's decoding in a pool job or runs it on the
 * calling thread. Both ways end in the engine's decodeSampleSlot and differ only in where the stop
 * request comes from.
 */
#include "engine/samples/SampleLoader.h"

#include "foundation/TextUtilities.h"

namespace
{
class Loaders final : public OS::SampleLoaderSource
{
  public:
    std::unique_ptr<juce::ThreadPoolJob> createLoader(OS& engine, int slot, const juce::String& name) override
    {
        return std::make_unique<SampleLoader>(engine, slot, name);
    }

    void decode(OS& engine, int slot, const juce::String& name) override
    {
        // Null on a thread JUCE did not start; the decoding then runs to its end.
        auto* thread = juce::Thread::getCurrentThread();
        engine.decodeSampleSlot(slot, name, [thread] { return thread != nullptr && thread->threadShouldExit(); });
    }
};
} // namespace

SampleLoader::SampleLoader(OS& e, int slot, const juce::String& storedName)
    : juce::ThreadPoolJob(storedName), engine(e), oscillator(slot), name(storedName)
{
}

juce::ThreadPoolJob::JobStatus SampleLoader::runJob()
{
    juce::Thread::setCurrentThreadName("LoadNewSamples");
    // Stops between zones when the applying thread cancels the pool's jobs.
    engine.decodeSampleSlot(oscillator, name, [this] { return shouldExit(); });
    // Jobs on several pool threads count at once while the front panel reads the counter.
    std::atomic_ref<Tarq::i32>(engine.sampleLoadProgress).fetch_add(1);
    // Also returned after a stopped decode, so the progress counter rises once per job run.
    return jobHasFinished;
}

OS::SampleLoaderSource& SampleLoader::source()
{
    static Loaders loaders;
    return loaders;
}

void SampleLoader::install(OS& engine)
{
    engine.sampleLoaders = &source();
    engine.readSampleFile = [&engine](ORVEL_OSCILLATOR& slot, const char* stored)
    {
        const auto text = Tarq::textFromField(stored, ORVEL_OSCILLATOR::kNameSize);
        return engine.loadSample_readFile(slot, text, engine.contentDeveloper);
    };
}
