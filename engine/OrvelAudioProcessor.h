#pragma once

#include "engine/AsyncPresetIO.h"
#include "engine/MidiNoteStateTracker.h"
#include "engine/OS.h"
#include "framework/TolvenTypes.h"
#include "net/StatusPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace Tarq
{
// An AsyncUpdater that calls one function on the message thread; without a function it posts nothing.
class SafeAsyncLambda : public juce::AsyncUpdater
{
public:
    explicit SafeAsyncLambda(std::function<void()> f) : function(std::move(f)) {}
    ~SafeAsyncLambda() override { cancelPendingUpdate(); }
    void handleAsyncUpdate() override
    {
        if (function)
            function();
    }
    // Direct on the message thread, deferred from any other.
    void call()
    {
        if (!function)
            return;
        if (juce::MessageManager::existsAndIsCurrentThread())
            handleAsyncUpdate();
        else
            triggerAsyncUpdate();
    }

private:
    std::function<void()> function;
};
} // namespace Tarq

// The host-facing processor: buses, host parameters, state, and one engine block per host block.
class OrvelAudioProcessor : public juce::AudioProcessor,
                            public juce::ActionBroadcaster,
                            private AsyncPresetIO::Target,
                            private juce::Timer
{
public:
    using EditorFactory = std::function<juce::AudioProcessorEditor*(OrvelAudioProcessor&)>;

    explicit OrvelAudioProcessor(bool offline = false);
    ~OrvelAudioProcessor() override;

    const juce::String getName() const override { return "Orvel"; }
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String& name) override;
    void getStateInformation(juce::MemoryBlock& dest) override;
    void getCurrentProgramStateInformation(juce::MemoryBlock& dest) override;
    void setStateInformation(const void* data, int size) override;
    void setCurrentProgramStateInformation(const void* data, int size) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Installs the tuning of a ".scl" scale's lines (an empty list clears it) and stores it with the instance.
    void setMicrotuning(const juce::String& name, int source, const juce::StringArray& lines, int referenceKey = 60);

    // The plug-in entry installs the editor library's factory; without one a generic editor is shown.
    static void setEditorFactory(EditorFactory factory);

    OS& getEngine() noexcept { return engine; }
    MidiNoteStateTracker& getNoteTracker() noexcept { return noteTracker; }
    AsyncPresetIO& getPresetIO() noexcept { return presetIO; }
    const Tarq::TolvenEventList& getEventList() const noexcept { return *eventList; }

    // The status poll's pending notification and whether this instance reported the shared folder.
    Tarq::StatusPollState& getStatusPollState() noexcept { return statusPollState; }

    // The MIDI-learn record from the shared preferences' "/midi/map".
    void loadMidiLearnPreferences();

    // Objects of the editor layer that outlive its windows but not the instance (the librarian's back/next
    // history); the engine neither reads nor knows their type.
    std::shared_ptr<void> librarianHistory;
    // Set by every load or undo that gave the engine another preset; the editor takes it from here.
    bool consumePresetChanged() noexcept { return presetChanged.exchange(0) != 0; }

    // Why the last load of the file was refused, in words for the user ("it is not a preset file").
    juce::String describeLoadFailure(const juce::File& file) override;

    Tarq::SafeAsyncLambda updateHostDisplayFunc;
    Tarq::SafeAsyncLambda updateHostProgramFunc;
    const bool offline;
    // The on-screen keyboards' state. Only the message thread calls its listeners: the audio thread takes the notes
    // the keyboards played from it, and the host's notes reach it at the next showHostNotes (the processor's timer),
    // so that no listener is called while a keyboard is being made or taken away.
    juce::MidiKeyboardState keyboardState;
    // Message thread: the host's notes as the last blocks left them, into the keyboards' state.
    void showHostNotes();

private:
    void copyMidi(const juce::MidiBuffer& midi, int start, int length) noexcept;
    void updateTimeInfo();
    void renderPiece(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int start, int length);
    void applyState(const void* data, int size, bool programCall);
    void timerCallback() override;
    void loadDefaultPreset();

    // What the preset I/O thread does to the engine.
    bool loadPresetFile(const juce::File& file) override;
    bool loadPresetData(const juce::MemoryBlock& data) override;
    void keepCurrentSound() override { engine.releaseRefusedLoad(); }
    // Both run with the load's lock and the saved-records lock held.
    void nameLoadedPreset(const juce::File& file, const juce::String& relativePath);
    void nameRestoredState();
    void announcePresetProperties();
    bool savePresetFile(const juce::File& file) override;
    bool saveBankFile(const juce::File& file) override;
    void reloadCurrentState() override;
    void finishUndo() override;
    // With the load's lock held.
    void recordLoadStep();
    void updateHostProgram() override;
    void clearLoadProgress() override;
    void markPresetChanged() override;
    bool canRenderPreviews() override;
    void renderPreview(const juce::File& preset, const juce::File& preview) override;

    OS engine;
    AsyncPresetIO presetIO{static_cast<AsyncPresetIO::Target&>(*this)};
    MidiNoteStateTracker noteTracker;
    // The notes the keyboards played, taken from their state each block; room made at preparation.
    juce::MidiBuffer keyboardEvents;
    // The host's notes held, per channel and key: velocity, 0 when off. The audio thread writes them, the message
    // thread shows them; shownHostNotes is what it last showed.
    std::array<std::atomic<Tarq::u8>, 16 * 128> hostNotes{};
    std::array<Tarq::u8, 16 * 128> shownHostNotes{};
    void noteHostKeys(const juce::MidiBuffer& midi) noexcept;
    std::unique_ptr<Tarq::TolvenMidiEvent[]> midiEvents;
    std::unique_ptr<Tarq::TolvenEventList> eventList;
    Tarq::TolvenTimeInfo timeInfo;
    // A restore keeps its blob here until it is applied; hosts may ask for the state on another thread meanwhile.
    std::mutex pendingStateLock;
    juce::MemoryBlock pendingProgramState;
    juce::MemoryBlock pendingBankState;
    bool copyPendingState(juce::MemoryBlock& dest, bool program);
    int preparedBlockSize = 0;
    Tarq::StatusPollState statusPollState;
    std::atomic<Tarq::u8> presetChanged{0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrvelAudioProcessor)
};
