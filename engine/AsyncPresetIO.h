#pragma once

#include <juce_events/juce_events.h>

#include <mutex>

// Loads, saves and re-applies presets on its own thread and tells the editors by action messages:
// "showProgress" first and "hideProgress" last for every job, once it is over (a job may be started on it). A refused
// load keeps the sound that plays and says why: "preset_load_error:" + the preset's name + "|" + the reason. A load
// or save asked for while a job runs is dropped; an undo is queued behind it, never waited for (the caller may hold
// the undo lock that the running load needs for its snapshot).
class AsyncPresetIO : public juce::ActionBroadcaster, private juce::Thread
{
public:
    // What a job does to the engine; the processor implements it over its engine.
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual void clearLoadProgress() {}
        // Also names the preset and its library from the file and folder (getRelativePresetPath), under the load's lock.
        // Both take the load's undo step, loaded or not, before they let go of that lock: an edit left to the load
        // goes in after it, as a step of its own.
        virtual bool loadPresetFile(const juce::File& file) = 0;
        virtual bool loadPresetData(const juce::MemoryBlock& data) = 0;
        // Why the last load was refused, in words for the user ("it is not a preset file"); empty when not known.
        virtual juce::String describeLoadFailure(const juce::File& /*file*/) { return {}; }
        // A refused load left the sound as it was: it must go on playing.
        virtual void keepCurrentSound() {}
        virtual bool savePresetFile(const juce::File& file) = 0;
        virtual bool saveBankFile(const juce::File& file) = 0;
        virtual void reloadCurrentState() = 0;
        // The undone sound is applied: the history takes steps again, whether or not an editor hears of it.
        virtual void finishUndo() {}
        virtual void updateHostProgram() {}
        virtual void markPresetChanged() {}
        virtual bool canRenderPreviews() { return false; }
        virtual void renderPreview(const juce::File& /*preset*/, const juce::File& /*preview*/) {}
    };

    enum Command
    {
        idle = 0,
        load = 1,
        savePreset = 2,
        saveBank = 3,
        applyUndo = 4
    };

    explicit AsyncPresetIO(Target& target);
    ~AsyncPresetIO() override;

    bool loadPresetAsync(const juce::String& path);
    void loadPresetNow(const juce::String& path);
    bool loadPresetDataAsync(const juce::MemoryBlock& data);
    bool savePresetAsync(const juce::String& path);
    bool saveBankAsync(const juce::String& path);
    void applyUndoAsync();

    juce::String getPresetPath() const;
    void setPresetPath(const juce::String& path);
    juce::String getRelativePresetPath() const;
    bool isBusy() const;
    // A preset or bank load is queued or running.
    bool isLoading() const;
    // The newest job, running or ended, was a load: what a "showProgress" that is read late stands for.
    bool lastJobWasLoad() const;

    // "User presets" of the user folder: saves there get a preview beside them.
    static juce::File userPresetFolder();

private:
    void run() override;
    bool startJob(int command, const juce::String& path, const juce::MemoryBlock* data);
    void runJob(int command);

    Target& target;
    mutable std::mutex stateLock;
    juce::WaitableEvent wake;
    juce::String path;
    juce::MemoryBlock data;
    int command = idle;
    int lastJob = idle;
    bool busy = false;
    bool undoQueued = false;
};
