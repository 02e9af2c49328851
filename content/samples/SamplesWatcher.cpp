/*
 * Turns file-system events into slot reloads and pack compilations. fileChanged only sorts each
 * event into two lists, of changed samples and of folders to compile, and restarts a short timer;
 * timerCallback then works through both lists once the events pause. Reloads are asked of the
 * engines directly, while compilations run one after another on the pool's single low-priority
 * thread. Engines and file-system watchers are held as plain pointers, so they have to be removed
 * here before they are destroyed.
 */
#include "content/samples/SamplesWatcher.h"

#include "content/samples/UserSampleCompiler.h"
#include "content/samples/UserSampleLibrary.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "foundation/FileUtilities.h"
#include "foundation/Logging.h"
#include "foundation/SharedInstance.h"

namespace Tarq
{
// The format manager serves only to tell by extension which files are audio. The compiler and the
// pack lookup set here are defaults that setCompiler can replace.
SamplesWatcher::SamplesWatcher()
    : pool(1, 0, juce::Thread::Priority::low)
{
    registerAudioFormats(formatManager);
    compiler = [](const juce::String& folder, const std::atomic<bool>& stop) {
        return UserSampleCompiler(OSHelpers::Samples::getLibraryFolder()).compileUserSamples(folder, stop);
    };
    isPackFolder = OSHelpers::Samples::isContentSampleFolder;
}

// The order matters: detaching first stops new events, the flag then asks a running compilation to
// end, and the pool waits up to ten seconds for it. Jobs read stopRequested through this object,
// so they must be done before it goes.
SamplesWatcher::~SamplesWatcher()
{
    setWatcher(nullptr);
    stopRequested = true;
    stopTimer();
    pool.removeAllJobs(true, 10000);
}

std::shared_ptr<SamplesWatcher> SamplesWatcher::getShared()
{
    return SharedInstance<SamplesWatcher>::get();
}

// Setting the same watcher again changes nothing, and null just detaches.
void SamplesWatcher::setWatcher(FileSystemWatcher* newWatcher)
{
    if (newWatcher == watcher) return;
    if (watcher != nullptr) watcher->removeListener(this);
    watcher = newWatcher;
    if (watcher != nullptr) watcher->addListener(this);
}

void SamplesWatcher::addEngine(Engine* engine, FileSystemWatcher* engineWatcher)
{
    if (engine == nullptr) return;
    engines.addIfNotAlreadyThere(engine);
    engineWatchers[engine] = engineWatcher;
    setWatcher(engineWatcher);
}

void SamplesWatcher::removeEngine(Engine* engine)
{
    engines.removeFirstMatchingValue(engine);
    engineWatchers.erase(engine);
    // Follow the newest engine that is still there; only the last one leaving detaches.
    FileSystemWatcher* next = nullptr;
    // Searches from the newest engine back and passes over those that joined with a null watcher.
    for (int i = engines.size(); --i >= 0 && next == nullptr;)
        if (const auto it = engineWatchers.find(engines[i]); it != engineWatchers.end()) next = it->second;
    setWatcher(next);
}

void SamplesWatcher::setActive(bool isActive, bool compile)
{
    active = isActive;
    compileOnChange = compile;
    if (active)
    {
        // The rescan waits two seconds, but a file change in that time restarts the timer at 300
        // ms and brings it forward.
        rescanPending = true;
        startTimer(2000);
    }
}

// A later call for the same file replaces the earlier deadline, even with a shorter one.
void SamplesWatcher::ignoreChangesFor(const juce::File& file, double seconds)
{
    ignoreUntil[file] = juce::Time::getCurrentTime() + juce::RelativeTime::seconds(seconds);
}

void SamplesWatcher::setCompiler(Compiler newCompiler, PackLookup lookup)
{
    compiler = std::move(newCompiler);
    isPackFolder = std::move(lookup);
}

bool SamplesWatcher::ignored(const juce::File& file) const
{
    const auto it = ignoreUntil.find(file);
    return it != ignoreUntil.end() && it->second > juce::Time::getCurrentTime();
}

void SamplesWatcher::fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent)
{
    // A save's temporary is no sample: the file it becomes brings its own event.
    if (!active || isHiddenOrTemporary(file)) return;
    const auto path = file.getFullPathName();
    const juce::String sep(juce::File::getSeparatorString());
    const auto wavPart = sep + "wav" + sep;
    const bool isSample = file.getFileExtension().equalsIgnoreCase(".sample");
    // Two kinds of file matter: .sample files anywhere, and files below a folder named wav.
    if (!path.contains(wavPart) && !isSample) return;
    for (auto* e : engines)
        e->sendActionMessage("ovsFolderChanged");

    if (isSample)
    {
        const auto [folder, name] = OSHelpers::Samples::splitUserSampleFile(file);
        for (auto* e : engines)
            e->refreshSampleCaches(folder);
        // An ignored file is only kept from reloading slots; the engines' caches are refreshed all
        // the same.
        if (!ignored(file)) changedSamples.addIfNotAlreadyThere(folder + "/" + name, false);
        // Each event restarts the countdown, so a burst is handled once, 300 ms after its last
        // event.
        startTimer(300);
        return;
    }
    if (!compileOnChange || formatManager.findFormatForFileExtension(file.getFileExtension()) == nullptr) return;
    // For Strings/wav/Violin/C3.wav the folder is Strings and the entry Violin, queued as
    // Strings/Violin. A file directly in wav is its own entry, without its .wav ending:
    // Strings/wav/Kick.wav gives Strings/Kick.
    const auto before = path.upToFirstOccurrenceOf(wavPart, false, false);
    const auto sampleFolder = before.fromLastOccurrenceOf(sep, false, false);
    auto entry = path.fromFirstOccurrenceOf(wavPart, false, false).upToFirstOccurrenceOf(sep, false, false);
    if (entry.endsWithIgnoreCase(".wav")) entry = entry.upToLastOccurrenceOf(".", false, false);
    if (!ignored(file)) changedSamples.addIfNotAlreadyThere(sampleFolder + "/" + entry, false);
    samplesToCompile.addIfNotAlreadyThere(sampleFolder, false);
    startTimer(300);
}

void SamplesWatcher::timerCallback()
{
    // Makes the repeating timer fire once per burst; the next event starts it again.
    stopTimer();
    if (!active) return;
    // Activation queues the content folders listed by the first engine, leaving out OSC and the
    // user samples, to catch changes made while nothing was watching.
    if (rescanPending)
    {
        rescanPending = false;
        if (!engines.isEmpty())
            for (const auto& name : engines[0]->getSampleFolderList())
                if (!name.equalsIgnoreCase("OSC") && !name.equalsIgnoreCase(OSHelpers::Samples::kUserSamples))
                    samplesToCompile.addIfNotAlreadyThere(name, false);
    }
    if (compileOnChange && compiler)
        for (const auto& name : samplesToCompile)
            if (isPackFolder && isPackFolder(name))
            {
                // The job gets its own copy, so setCompiler can replace the member while a
                // compilation is queued or running.
                auto run = compiler;
                pool.addJob([this, run, name] { run(name, stopRequested); });
            }
    // Cleared even when compiling is off, so old folders don't pile up for a later activation.
    samplesToCompile.clear();

    // Every slot of every engine that plays the sample is reloaded, and the message goes out once
    // per slot.
    for (const auto& name : changedSamples)
        for (auto* e : engines)
            for (int slot = 0; slot < Engine::kNumSlots; ++slot)
                if (e->getSlotSampleName(slot).equalsIgnoreCase(name))
                {
                    Logging::logMessage("Sample changed on disk: " + name, LogLevel::info);
                    e->reloadSlot(slot, name);
                    e->sendActionMessage("ovsSampleChanged:" + name);
                }
    changedSamples.clear();
}
} // namespace Tarq
