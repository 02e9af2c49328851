#include "engine/OrvelAudioProcessor.h"

#include "content/library/PresetPreviews.h"
#include "engine/EngineParameters.h"
#include "engine/LatencyCompensation.h"
#include "state/MidiLearnJson.h"
#include "engine/Microtuning.h"
#include "state/StateHeaders.h"
#include "foundation/Logging.h"
#include "foundation/Preferences.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "framework/TolvenAutoParameter.h"
#include "foundation/TextUtilities.h"
#include "tables/PresetCategories.h"
#include "tables/SharedTables.h"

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
      // An offline processor has no host to tell, and goes on the worker thread that used it: it posts nothing.
      updateHostDisplayFunc(isOffline ? std::function<void()>() : [this] {
          updateHostDisplay(ChangeDetails().withLatencyChanged(true).withParameterInfoChanged(true).withProgramChanged(true));
      }),
      updateHostProgramFunc(isOffline ? std::function<void()>() : [this] {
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
        engine.preferences->loadOnce(user);
    engine.nksPreview.setUserFolder(user != juce::File() ? user.getChildFile("User presets").getFullPathName()
                                                         : juce::String());
    loadDefaultPreset();
    // Offline processors live on worker threads and have no host: no timer of theirs fires on the message thread
    // while their thread works or destroys them.
    if (!offline)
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
    // The file's name and library are written while the load's lock is still held: no other load runs between,
    // and a save copies the records either before the naming or after it.
    bool loaded = false;
    {
        const auto loads = engine.lockStateLoads();
        loaded = engine.loadFXP(file);
        if (loaded)
        {
            const auto records = engine.lockSavedRecords();
            nameLoadedPreset(file, presetIO.getRelativePresetPath());
        }
        recordLoadStep();
    }
    if (loaded)
        announcePresetProperties();
    return loaded;
}

bool OrvelAudioProcessor::loadPresetData(const juce::MemoryBlock& data)
{
    const auto loads = engine.lockStateLoads();
    const bool loaded = engine.loadFXPData(data);
    recordLoadStep();
    return loaded;
}

void OrvelAudioProcessor::recordLoadStep()
{
    // An edit left to the load goes in as its lock is let go, after this: the next undo takes back the edit
    // alone, the one after it the load.
    engine.undoManager.addSnapshot(true);
}

juce::String OrvelAudioProcessor::describeLoadFailure(const juce::File& file)
{
    if (file != juce::File())
    {
        if (!file.existsAsFile())
            return "the file does not exist";
        juce::MemoryBlock head;
        juce::FileInputStream in(file);
        if (!in.openedOk() || in.readIntoMemoryBlock(head, 60) < 24)
            return in.openedOk() ? juce::String("the file is too short to be a preset") : juce::String("the file can't be read");
        const auto* bytes = static_cast<const u8*>(head.getData());
        if (std::memcmp(bytes, "CcnK", 4) != 0)
            return "it is not a preset file";
        const u32 id = (u32(bytes[16]) << 24) | (u32(bytes[17]) << 16) | (u32(bytes[18]) << 8) | u32(bytes[19]);
        if (id != engine.getDescription().pluginCode)
            return "it is a preset of another instrument";
    }
    if (engine.futureFormat != 0)
        return "it was saved by a newer version of Orvel";
    if (engine.decodeErrorText.isNotEmpty())
        return engine.decodeErrorText.toLowerCase();
    return "the preset data is damaged";
}

namespace
{
void copyField(char* field, size_t size, const juce::String& text)
{
    std::memset(field, 0, size);
    const auto utf8 = text.toUTF8();
    juce::CharPointer_UTF8(field).writeWithDestByteLimit(utf8, size);
}

// A content library's name goes into the library field; the alternate name after it is the library's no more.
void fillLibraryName(PROPERTIES_PRESET& p, const juce::String& library)
{
    copyField(p.collection, sizeof(p.collection), library);
    std::memset(p.displayName, 0, sizeof(p.displayName));
}
} // namespace

void OrvelAudioProcessor::nameLoadedPreset(const juce::File& file, const juce::String& relativePath)
{
    auto& p = engine.preset.properties;
    // The file's own name is the preset's name, so what the librarian lists is what the editor shows.
    auto name = file.getFileNameWithoutExtension();
    if (!hasCategoryPrefix(name))
        name = sharedTables().presetCategories[0].substring(0, 2) + " " + name;
    copyField(p.name, sizeof(p.name), name);
    if (p.displayName[0] == 0)
        copyField(p.displayName, sizeof(p.displayName), name);

    const auto folder = relativePath.upToFirstOccurrenceOf("/", false, false);
    const auto library = textFromField(p.collection, sizeof(p.collection));
    if ((library.isEmpty() || library == "Factory Presets") && folder.startsWith("XP"))
    {
        if (auto* db = engine.presetNameCache.get())
        {
            const auto pack = db->findContentLibraryName(engine.getRequiredExpansionName(),
                                                         relativePath.fromFirstOccurrenceOf("/", false, false), folder);
            if (pack.isNotEmpty())
                fillLibraryName(p, pack);
        }
    }
    else if (folder.equalsIgnoreCase("Factory Presets"))
        copyField(p.collection, sizeof(p.collection), folder);
}

void OrvelAudioProcessor::nameRestoredState()
{
    auto& p = engine.preset.properties;
    if (p.collection[0] != 0)
        return;
    if (auto* db = engine.presetNameCache.get())
    {
        const auto pack = db->findContentLibraryName(engine.getRequiredExpansionName(),
                                                     textFromField(p.name, sizeof(p.name)), {});
        if (pack.isNotEmpty())
            fillLibraryName(p, pack);
    }
}

void OrvelAudioProcessor::announcePresetProperties()
{
    // The header reads the properties again (on the message thread) once the load has named the sound.
    if (auto* names = dynamic_cast<juce::ActionBroadcaster*>(engine.presetNameCache.get()))
        names->sendActionMessage("propertiesReady");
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
    // The records then hold the restored step as a load leaves it: the history goes on from there. An edit made
    // since the step wrote them, before this job held them, is a step of its own; one left to this job goes in
    // once the restored step is adopted.
    const auto loads = engine.lockStateLoads();
    engine.undoManager.recordChangesSinceRestore();
    if (!engine.reloadCurrentState())
        engine.updateFromPreset();
    engine.undoManager.adoptMemory();
}

void OrvelAudioProcessor::finishUndo()
{
    engine.undoManager.setBlocked(false);
}

void OrvelAudioProcessor::updateHostProgram()
{
    updateHostProgramFunc.call();
}

void OrvelAudioProcessor::clearLoadProgress()
{
    engine.sampleLoadProgress.store(0, std::memory_order_relaxed);
}

void OrvelAudioProcessor::markPresetChanged()
{
    presetChanged.exchange(1);
}

bool OrvelAudioProcessor::canRenderPreviews()
{
    // Offline processors are what the previews render through; they never render previews themselves.
    return !offline && PresetPreviews::getInstance() != nullptr;
}

void OrvelAudioProcessor::renderPreview(const juce::File& preset, const juce::File& preview)
{
    // This engine holds a share of the preview renderer, so it stays while the save job runs.
    if (auto* previews = PresetPreviews::getInstance())
        previews->renderPresetPreview(preset, preview, {});
}

OrvelAudioProcessor::~OrvelAudioProcessor()
{
    stopTimer();
}

void OrvelAudioProcessor::noteHostKeys(const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        const auto& m = event.getMessage();
        const int channel = m.getChannel() - 1;
        if (channel < 0 || channel >= 16) continue;
        if (m.isNoteOn())
            hostNotes[size_t(channel * 128 + m.getNoteNumber())].store(u8(std::max(1, int(m.getVelocity()))),
                                                                        std::memory_order_relaxed);
        else if (m.isNoteOff())
            hostNotes[size_t(channel * 128 + m.getNoteNumber())].store(0, std::memory_order_relaxed);
        else if (m.isAllNotesOff() || m.isAllSoundOff())
            for (int key = 0; key < 128; ++key)
                hostNotes[size_t(channel * 128 + key)].store(0, std::memory_order_relaxed);
    }
}

void OrvelAudioProcessor::showHostNotes()
{
    for (int channel = 0; channel < 16; ++channel)
        for (int key = 0; key < 128; ++key)
        {
            const size_t i = size_t(channel * 128 + key);
            const u8 velocity = hostNotes[i].load(std::memory_order_relaxed);
            if (velocity == shownHostNotes[i]) continue;
            // A key held on, played harder, is shown again with its new velocity.
            if (shownHostNotes[i] != 0) keyboardState.processNextMidiEvent(juce::MidiMessage::noteOff(channel + 1, key));
            if (velocity != 0)
                keyboardState.processNextMidiEvent(juce::MidiMessage::noteOn(channel + 1, key, velocity));
            shownHostNotes[i] = velocity;
        }
}

void OrvelAudioProcessor::timerCallback()
{
    showHostNotes();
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
    keyboardEvents.ensureSize(4096);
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
    // The keyboards' notes join the block; the host's are shown on them from the message thread. The state is given
    // no event of the host's here, so it calls no listener on this thread.
    noteHostKeys(midi);
    keyboardEvents.clear();
    keyboardState.processNextMidiBuffer(keyboardEvents, 0, n, true);
    if (!keyboardEvents.isEmpty()) midi.addEvents(keyboardEvents, 0, n, 0);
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
    // Edits that switch structures wait for this moment: the engine is then out of the way until the next block.
    engine.getEngineLock().blockEnded();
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

bool OrvelAudioProcessor::copyPendingState(juce::MemoryBlock& dest, bool program)
{
    const std::lock_guard<std::mutex> lock(pendingStateLock);
    const auto& pending = program ? pendingProgramState : pendingBankState;
    if (pending.getSize() == 0)
        return false;
    dest.append(pending.getData(), pending.getSize());
    return true;
}

void OrvelAudioProcessor::getStateInformation(juce::MemoryBlock& dest)
{
    if (!copyPendingState(dest, false))
        engine.copyState(dest, false);
}

void OrvelAudioProcessor::getCurrentProgramStateInformation(juce::MemoryBlock& dest)
{
    if (!copyPendingState(dest, true))
        engine.copyState(dest, true);
}

// The blob stays pending until it has been applied, so one that cannot be applied goes back to the host
// unchanged on its next save instead of the state the engine happens to hold.
void OrvelAudioProcessor::applyState(const void* data, int size, bool programCall)
{
    {
        const std::lock_guard<std::mutex> lock(pendingStateLock);
        auto& keep = programCall ? pendingProgramState : pendingBankState;
        (programCall ? pendingBankState : pendingProgramState).reset();
        keep.reset();
        if (size < 1 || data == nullptr)
            return;
        keep.append(data, size_t(size));
    }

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
    bool loaded = false;
    {
        const auto loads = engine.lockStateLoads();
        loaded = engine.setChunk(data, size, isPreset) != -1;
        if (loaded)
        {
            const auto records = engine.lockSavedRecords();
            nameRestoredState();
        }
        if (loaded || !programCall)
            recordLoadStep();
    }
    if (loaded)
    {
        announcePresetProperties();
        {
            const std::lock_guard<std::mutex> lock(pendingStateLock);
            pendingProgramState.reset();
            pendingBankState.reset();
        }
        sendActionMessage(isBank ? "bankLoaded" : "presetLoaded");
    }
}

void OrvelAudioProcessor::setStateInformation(const void* data, int size)
{
    applyState(data, size, false);
}

void OrvelAudioProcessor::setCurrentProgramStateInformation(const void* data, int size)
{
    applyState(data, size, true);
}
