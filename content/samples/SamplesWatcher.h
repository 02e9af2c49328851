#pragma once

#include "foundation/platform/FileSystemWatcher.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace Tarq
{
// Keeps every engine of the process in step with sample files that change on disk: 300 ms after the last
// change of a burst it reloads the oscillators that play a changed user sample and recompiles changed
// source audio of content packs on a background thread. One watcher serves all engines.
class SamplesWatcher : public FileSystemWatcher::Listener, public juce::Timer
{
  public:
    // What an engine offers the watcher.
    class Engine
    {
      public:
        virtual ~Engine() = default;
        static constexpr int kNumSlots = 64;
        virtual juce::String getSlotSampleName(int slot) = 0;
        virtual void reloadSlot(int slot, const juce::String& sampleName) = 0;
        virtual void sendActionMessage(const juce::String& message) = 0;
        // "OSC" and the engine's content sample folders.
        virtual juce::StringArray getSampleFolderList() = 0;
        // The sample browser's caches rescan the folder.
        virtual void refreshSampleCaches(const juce::String& folder) { juce::ignoreUnused(folder); }
    };
    // Compiles one content pack's sample folder; returns the containers written.
    using Compiler = std::function<int(const juce::String& folder, const std::atomic<bool>& stop)>;
    // Whether a name is a content pack's sample folder.
    using PackLookup = std::function<bool(const juce::String& folder)>;

    SamplesWatcher();
    ~SamplesWatcher() override;

    static std::shared_ptr<SamplesWatcher> getShared();

    // An engine joins with the file-system watcher it listens to; the watcher follows the newest engine
    // still attached, so one engine closing leaves the others watched.
    void addEngine(Engine* engine, FileSystemWatcher* watcher);
    void removeEngine(Engine* engine);
    void setWatcher(FileSystemWatcher* watcher);
    void setActive(bool active, bool compileOnChange);
    void ignoreChangesFor(const juce::File& file, double seconds);
    void setCompiler(Compiler compiler, PackLookup isPackFolder);

    void fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent event) override;
    void timerCallback() override;

    const juce::StringArray& getChangedSamples() const noexcept { return changedSamples; }
    const juce::StringArray& getSamplesToCompile() const noexcept { return samplesToCompile; }

  private:
    bool ignored(const juce::File& file) const;

    juce::ThreadPool pool;
    FileSystemWatcher* watcher = nullptr;
    juce::StringArray changedSamples;
    juce::StringArray samplesToCompile;
    juce::AudioFormatManager formatManager;
    bool active = false;
    bool compileOnChange = false;
    bool rescanPending = false;
    std::atomic<bool> stopRequested{false};
    juce::Array<Engine*> engines;
    std::map<Engine*, FileSystemWatcher*> engineWatchers;
    std::map<juce::File, juce::Time> ignoreUntil;
    Compiler compiler;
    PackLookup isPackFolder;
};
} // namespace Tarq
