#include "engine/OrvelAudioProcessor.h"

#include "engine/EngineParameters.h"
#include "engine/LatencyCompensation.h"
#include "engine/MidiLearnJson.h"
#include "engine/Microtuning.h"
#include "engine/StateHeaders.h"
#include "foundation/Logging.h"
#include "foundation/Preferences.h"
#include "foundation/ProcessValues.h"
#include "framework/TolvenAutoParameter.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cstring>

using namespace Tarq;

namespace
{
OrvelAudioProcessor::EditorFactory& editorFactory()
{
    static OrvelAudioProcessor::EditorFactory factory;
    return factory;
}
} // namespace

OrvelAudioProcessor::OrvelAudioProcessor(bool isOffline)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      updateHostDisplayFunc([this] {
          updateHostDisplay(ChangeDetails().withLatencyChanged(true).withParameterInfoChanged(true).withProgramChanged(true));
      }),
      updateHostProgramFunc([this] {
          updateHostDisplay(ChangeDetails().withParameterInfoChanged(true).withProgramChanged(true));
      }),
      offline(isOffline), engine(*this), midiEvents(new TolvenMidiEvent[kMaxEventsPerBlock]),
      eventList(std::make_unique<TolvenEventList>())
{
    eventList->numEvents = 0;
    for (int i = 0; i < kMaxEventsPerBlock; ++i)
        eventList->events[i] = &midiEvents[size_t(i)];

    engine.asyncPresetIO = &presetIO;
    for (int row = 0; engineParameterTable[row].name != nullptr; ++row)
        addParameter(new TolvenAutoParameter(&engine, row, engineParameterTable[row].name, true, false));
    loadMidiLearnPreferences();
    engine.rebuildControllerMap(false);
    const auto user = getUserFolder();
    if (user != juce::File())
        engine.preferences->load(user);
    engine.nksPreview.setUserFolder(user != juce::File() ? user.getChildFile("User presets").getFullPathName()
                                                         : juce::String());
    loadDefaultPreset();
    startTimerHz(30);
}

void OrvelAudioProcessor::loadMidiLearnPreferences()
{
    readMidiLearnJson(engine.instance.midiLearn, engine.preferences->midiMap);
}

void OrvelAudioProcessor::loadDefaultPreset()
{
    const auto path = engine.preferences->defaultPreset;
    if (path.isEmpty())
        return;
    // A path relative to the library's presets, or a whole one.
    const auto file = juce::File::isAbsolutePath(path) ? juce::File(path)
                      : engine.presetsFolder != juce::File() ? engine.presetsFolder.getChildFile(path)
                                                             : juce::File();
    if (file.existsAsFile())
        presetIO.loadPresetNow(file.getFullPathName());
}

bool OrvelAudioProcessor::loadPresetFile(const juce::File& file)
{
    return engine.loadFXP(file);
}

bool OrvelAudioProcessor::loadPresetData(const juce::MemoryBlock& data)
{
    return engine.loadFXPData(data);
}

bool OrvelAudioProcessor::savePresetFile(const juce::File& file)
{
    return engine.saveFXP(file);
}

bool OrvelAudioProcessor::saveBankFile(const juce::File& file)
{
    return engine.saveFXPBank(file);
}

void OrvelAudioProcessor::reloadCurrentState()
{
    if (!engine.reloadCurrentState())
        engine.updateFromPreset();
}

void OrvelAudioProcessor::addUndoSnapshot()
{
    engine.undoManager.addSnapshot(true);
}

void OrvelAudioProcessor::updateHostProgram()
{
    updateHostProgramFunc.call();
}

OrvelAudioProcessor::~OrvelAudioProcessor()
{
    stopTimer();
}

void OrvelAudioProcessor::timerCallback()
{
    for (auto* p : getParameters())
        if (auto* parameter = dynamic_cast<TolvenAutoParameter*>(p))
            parameter->flushPendingChange();
}

void OrvelAudioProcessor::setEditorFactory(EditorFactory factory)
{
    editorFactory() = std::move(factory);
}

juce::AudioProcessorEditor* OrvelAudioProcessor::createEditor()
{
    if (editorFactory())
        return editorFactory()(*this);
    return new juce::GenericAudioProcessorEditor(*this);
}

bool OrvelAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.inputBuses.isEmpty() && layouts.outputBuses.size() == 1
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void OrvelAudioProcessor::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    preparedBlockSize = std::clamp(maximumBlockSize, 1, 8192);
    noteTracker.prepare(kMaxEventsPerBlock);
    engine.Tolven::setSampleRate(f32(sampleRate));
    engine.Tolven::setBlockSize(preparedBlockSize);
    engine.resetEngine(false);
    engine.Tolven::resume();
    engine.offlineRendering = isNonRealtime();
    // The host gets the latency again after every change of rate or block size.
    Tarq::LatencyCompensation::update(engine, *this, true);
}

void OrvelAudioProcessor::setMicrotuning(const juce::String& name, int source, const juce::StringArray& lines,
                                         int referenceKey)
{
    auto& record = engine.instance.microtuning;
    float table[128];
    if (lines.isEmpty() || !buildMicrotuningTable(lines, referenceKey, table))
    {
        std::memset(&record, 0, sizeof(record));
        engine.setTuningTable(nullptr);
        return;
    }
    std::memset(&record, 0, sizeof(record));
    name.copyToUTF8(record.name, sizeof(record.name));
    if (record.name[0] == 0)
        std::strcpy(record.name, "scale"); // an empty name would read as "no tuning"
    record.source = source != 0 ? 1 : 0;
    std::memcpy(record.notes, table, sizeof(table));
    engine.setTuningTable(table);
}

void OrvelAudioProcessor::releaseResources()
{
    engine.Tolven::suspend();
}

void OrvelAudioProcessor::updateTimeInfo()
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;
    const auto position = head->getPosition();
    if (!position.hasValue())
        return;
    timeInfo.sampleRate = getSampleRate();
    timeInfo.samplePos = f64(position->getTimeInSamples().orFallback(0));
    timeInfo.ppqPos = position->getPpqPosition().orFallback(0.0);
    timeInfo.tempo = position->getBpm().orFallback(120.0);
    const auto signature = position->getTimeSignature().orFallback(juce::AudioPlayHead::TimeSignature{});
    timeInfo.timeSigNumerator = signature.numerator;
    timeInfo.timeSigDenominator = signature.denominator;
    i32 flags = TolvenTimeInfo::kPpqPosValid | TolvenTimeInfo::kTempoValid | TolvenTimeInfo::kTimeSigValid;
    if (position->getIsPlaying())
        flags |= TolvenTimeInfo::kTransportPlaying;
    if (position->getIsLooping())
        flags |= TolvenTimeInfo::kTransportCycleActive;
    if (position->getIsRecording())
        flags |= TolvenTimeInfo::kTransportRecording;
    timeInfo.flags = flags;
}

void OrvelAudioProcessor::copyMidi(const juce::MidiBuffer& midi, int start, int length) noexcept
{
    int count = 0;
    for (const auto metadata : midi)
    {
        if (metadata.samplePosition < start || metadata.samplePosition >= start + length)
            continue;
        const auto* data = metadata.data;
        if (metadata.numBytes < 1 || data[0] >= 0xF0)
            continue;
        auto& e = midiEvents[size_t(count)];
        e.deltaFrames = metadata.samplePosition - start;
        const int n = std::min(metadata.numBytes, 3);
        for (int b = 0; b < n; ++b)
            e.midiData[b] = data[b];
        for (int b = n; b < 3; ++b)
            e.midiData[b] = 0; // a short message must not reuse last block's data bytes
        if (++count == kMaxEventsPerBlock)
            break;
    }
    eventList->numEvents = count;
}

void OrvelAudioProcessor::renderPiece(juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int start,
                                      int length)
{
    copyMidi(midi, start, length);
    engine.Tolven::processEvents(eventList.get());
    engine.watchdog.audioCounter.exchange(0);
    engine.coopQueue.runStep(CoopTask::kAudioThread);

    if (engine.isBusyLoading())
    {
        // The buffer's own flag says whether it still holds our silence; another block's flag says nothing.
        buffer.clear(start, length);
        return;
    }
    float* outputs[Tolven::kMaxOutputs] = {};
    const int channels = std::min(buffer.getNumChannels(), Tolven::kMaxOutputs);
    for (int ch = 0; ch < channels; ++ch)
        outputs[ch] = buffer.getWritePointer(ch, start);
    if (channels < 2)
    {
        // Mono hosts are refused by the layout check; never hand the engine a missing output.
        buffer.clear(start, length);
        return;
    }
    engine.Tolven::processReplacing(nullptr, outputs, length);
}

void OrvelAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Log lines of the render are queued; the logger's own thread writes them.
    const Tarq::Logging::RealtimeScope realtimeLogging;
    const int n = buffer.getNumSamples();
    keyboardState.processNextMidiBuffer(midi, 0, n, true);
    noteTracker.process(midi, engine.keyboardHold());
    updateTimeInfo();
    engine.hostTimeInfo = &timeInfo;

    if (n > 0)
    {
        // A host block larger than announced is played in announced-size pieces, MIDI split with it.
        const int piece = preparedBlockSize > 0 ? preparedBlockSize : n;
        for (int start = 0; start < n; start += piece)
            renderPiece(buffer, midi, start, std::min(piece, n - start));
    }
    midi.clear();
}

const juce::String OrvelAudioProcessor::getProgramName(int)
{
    if (juce::PluginHostType().isMainStage())
        return {};
    const auto& name = engine.currentPreset->properties.name;
    return textFromField(name, sizeof(name));
}

void OrvelAudioProcessor::changeProgramName(int, const juce::String& newName)
{
    // The field's last byte is left as it is.
    auto& name = engine.currentPreset->properties.name;
    const char* text = newName.toRawUTF8();
    const size_t n = strnlen(text, sizeof(name) - 1);
    std::memset(name, 0, sizeof(name) - 1);
    std::memcpy(name, text, n);
}

void OrvelAudioProcessor::getStateInformation(juce::MemoryBlock& dest)
{
    if (pendingBankState.getSize() > 0)
    {
        dest.append(pendingBankState.getData(), pendingBankState.getSize());
        return;
    }
    void* data = nullptr;
    const i32 size = engine.getChunk(&data, false);
    if (size >= 1 && data != nullptr)
        dest.append(data, size_t(size));
}

void OrvelAudioProcessor::getCurrentProgramStateInformation(juce::MemoryBlock& dest)
{
    if (pendingProgramState.getSize() > 0)
    {
        dest.append(pendingProgramState.getData(), pendingProgramState.getSize());
        return;
    }
    void* data = nullptr;
    const i32 size = engine.getChunk(&data, true);
    if (size >= 1 && data != nullptr)
        dest.append(data, size_t(size));
}

// The blob stays pending until it has been applied, so one that cannot be applied goes back to the host
// unchanged on its next save instead of the state the engine happens to hold.
void OrvelAudioProcessor::applyState(const void* data, int size, bool programCall)
{
    auto& keep = programCall ? pendingProgramState : pendingBankState;
    (programCall ? pendingBankState : pendingProgramState).reset();
    keep.reset();
    if (size < 1 || data == nullptr)
        return;
    keep.append(data, size_t(size));

    const auto* bytes = static_cast<const u8*>(data);
    const auto n = size_t(size);
    if (StateHeaders::isOtherProductFile(bytes, n))
    {
        Logging::logMessage("State of a newer format kept for the host, not loaded", LogLevel::error);
        engine.futureFormat = 1;
        return;
    }
    const bool isPreset = StateHeaders::isPresetHeader(bytes, n);
    const bool isBank = StateHeaders::isBankHeader(bytes, n);
    if (!isPreset && !isBank)
        return;
    const bool loaded = engine.setChunk(data, size, isPreset) != -1;
    if (loaded)
    {
        pendingProgramState.reset();
        pendingBankState.reset();
        sendActionMessage(isBank ? "bankLoaded" : "presetLoaded");
    }
    if (loaded || !programCall)
        engine.undoManager.addSnapshot(true);
}

void OrvelAudioProcessor::setStateInformation(const void* data, int size)
{
    applyState(data, size, false);
}

void OrvelAudioProcessor::setCurrentProgramStateInformation(const void* data, int size)
{
    applyState(data, size, true);
}
