// Load paths behind the plain decoders: chunk streams behind the state blob's and the ".sample" file's cipher,
// the zones made from a decoded container, audio files through our import, expansion archives and component
// presets loaded into the engine and rendered.
#include "fuzz/FuzzTarget.h"

#include "content/library/ExpansionImporter.h"
#include "content/samples/AudioFileGuard.h"
#include "content/samples/AudioFileImport.h"
#include "content/samples/AudioFileMetadata.h"
#include "content/samples/OvsContainerReader.h"
#include "content/samples/UserSampleFile.h"
#include "dsp/effects/FXId.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "foundation/ProcessValues.h"
#include "state/StateBlob.h"
#include "state/records/OscillatorSlotQueries.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

namespace
{
using namespace Tarq;

// The last byte picks a variant, so the rest reaches the decoder as it is.
int pick(const std::uint8_t* data, std::size_t size, int count)
{
    return size > 0 ? int(data[size - 1] % unsigned(count)) : 0;
}

// A fact every caller of the code under test relies on; broken, it is a finding.
void require(bool holds)
{
    if (!holds) std::abort();
}

juce::AudioFormatManager& audioFormats()
{
    static auto* manager = []
    {
        auto* formats = new juce::AudioFormatManager();
        registerAudioFormats(*formats);
        return formats;
    }();
    return *manager;
}

// The bytes as an audio file of the scratch folder: the last byte picks the extension, so the rest reaches the
// reader as it is.
juce::File audioFile(const std::uint8_t* data, std::size_t size, const juce::String& name)
{
    static const char* const kExtensions[] = {".wav", ".aif", ".flac", ".ogg", ".mp3"};
    const auto file = Fuzz::scratchFile(name + kExtensions[pick(data, size, 5)]);
    file.replaceWithData(data, size);
    return file;
}
} // namespace

// The bytes are the plain chunk stream: wrapped as the host's state blob or as a ".sample" file, they reach the
// chunk reader behind the cipher and the compression, which mutations of the wrapped bytes almost never pass.
ORVEL_FUZZ_TARGET(cipher)
{
    // A stream states at least this size; a shorter one is padded with zeros, as the writers leave it.
    std::vector<u8> stream(data, data + size);
    if (stream.size() < StateBlob::kMinimumStreamSize) stream.resize(StateBlob::kMinimumStreamSize, 0);
    switch (pick(data, size, 3))
    {
    case 0:
    case 1:
    {
        const auto blob = StateBlob::encode(stream, "Fuzz", pick(data, size, 3) == 0);
        Fuzz::processor().setStateInformation(blob.data(), int(blob.size()));
        break;
    }
    default:
    {
        auto bytes = UserSampleFile::encodeStream(stream, (size & 1) != 0, "Fuzz");
        UserSampleRecords records;
        UserSampleFile::decode(bytes, records);
        break;
    }
    }
}

// The zones the sample player reads: inside their variation's audio, with the two guard samples on each side,
// and any loop they keep inside the zone.
ORVEL_FUZZ_TARGET(zone)
{
    OvsReadOptions options;
    options.contentVersion = pick(data, size, 2) == 0 ? 0x040505u : 0x050300u;
    options.sampleName = "Pack/Fuzz";
    const auto result = OvsContainerReader::read(data, size, options);
    if (!result.ok()) return;
    for (const auto& variation : result.container.variations)
        for (std::size_t z = 0; z < variation.records.size(); ++z)
        {
            const auto zone = OvsContainerReader::makeSampleZone(variation, z);
            const i16* begin = variation.audio.data();
            const i16* end = begin + variation.audio.size();
            for (const i16* channel : zone.data)
            {
                if (channel == nullptr) continue;
                require(zone.length >= 1 && channel - 2 >= begin && channel + zone.length + 2 <= end);
                require(channel[-2] == channel[-2] && channel[zone.length + 1] == channel[zone.length + 1]);
            }
            if ((zone.flags & SampleZone::kLoop) != 0)
                require(zone.loopStart >= 0 && zone.loopStart + 2 <= zone.length);
        }
}

// An audio file as the user-sample import and the raw-sample loading open it: checked, opened once, its loop
// metadata and the start of its audio read.
ORVEL_FUZZ_TARGET(audio)
{
    const auto file = audioFile(data, size, "fuzz");
    juce::String refusal;
    if (auto reader = openAudioFile(audioFormats(), file, &refusal))
    {
        static_cast<void>(AudioFileImport::readLoopFromMetadata(*reader));
        const int channels = int(std::min(reader->numChannels, 8u));
        const int frames = int(std::min<juce::int64>(reader->lengthInSamples, 1 << 14));
        if (channels > 0 && frames > 0)
        {
            juce::AudioBuffer<float> audio(channels, frames);
            reader->read(&audio, 0, frames, 0, true, channels > 1);
            // And from the middle, as a seek does.
            reader->read(&audio, 0, frames / 2, reader->lengthInSamples / 2, true, channels > 1);
        }
    }
    static_cast<void>(AudioFileImport::readLoopFromMetadata(file));
    file.deleteFile();
}

// An audio file through the user-sample import's own entry points: its header fields, loop and root key. The
// size picks the file's name, which the root key falls back to.
ORVEL_FUZZ_TARGET(audioinfo)
{
    static const char* const kNames[] = {"fuzz", "Piano_C#3", "bass-eb-1", "Pad [G#9]", "x_c-2"};
    const auto file = audioFile(data, size, kNames[size % std::size(kNames)]);
    const auto zone = readAudioFileInfo(file);
    require(zone.length <= zone.framesRead);
    if ((zone.flags & SourceZone::kLoop) != 0) require(zone.loopStart < zone.framesRead);
    const int key = AudioFileImport::rootKeyFromFile(file, audioFormats());
    require(key >= -1 && key <= 127);
    static_cast<void>(AudioFileImport::readLoopFromMetadata(file));
    file.deleteFile();
}

// An expansion archive installed into a scratch library, which is emptied after each run. The process's engine
// is made first, so the one the import makes to rewrite presets never sets the folders from the settings.
ORVEL_FUZZ_TARGET(expansion)
{
    static_cast<void>(Fuzz::processor());
    static const auto library = Fuzz::scratchFile("library");
    static const auto user = Fuzz::scratchFile("user");
    if (getLibraryFolder() != library)
    {
        library.createDirectory();
        user.createDirectory();
        setLibraryFolder(library);
        setUserFolder(user);
    }
    const auto archive = Fuzz::scratchFile("fuzz.ovx");
    archive.replaceWithData(data, size);
    ExpansionImporter(archive, nullptr, nullptr).process();
    for (const auto& folder : {library, user})
        for (const auto& child : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
            child.deleteRecursively();
    archive.deleteFile();
}

// A component preset loaded through the engine's own load, then a chord played over a few blocks while the
// controllers sweep (a learnt map turns them into parameter changes). The process's sound has one FM slot, which
// the ".fm" files load into.
ORVEL_FUZZ_TARGET(render)
{
    static const char* const kExtensions[] = {".ovf", ".ovp", ".ovt", ".ova", ".fm", ".midimap"};
    constexpr int kBlock = 256, kBlocks = 4;
    auto& processor = Fuzz::processor();
    auto& engine = processor.getEngine();
    static const int fmSlot = [&processor, &engine]
    {
        processor.setPlayConfigDetails(0, 2, 44100.0, kBlock);
        processor.prepareToPlay(44100.0, kBlock);
        const auto used = getUsedOscillators(engine.preset);
        const int slot = used.empty() ? 0 : used[0];
        engine.preset.osc[slot].type = kOscFM;
        engine.loadOscillatorSample(slot, "");
        engine.updateFromPreset();
        return slot;
    }();
    const int kind = pick(data, size, 6);
    const auto file = Fuzz::scratchFile(juce::String("fuzz") + kExtensions[kind]);
    file.replaceWithData(data, size);
    const int group = int(size % std::size_t(kNumFxGroups));
    switch (kind)
    {
    case 0:
        EffectPresets::loadEffectPreset(engine, group, int((size / 7) % std::size_t(FXId::kCount)), file);
        break;
    case 1:
        EffectPresets::loadRackPreset(engine, group, file);
        break;
    case 2:
        TranceGatePresets::load(engine, group, file);
        break;
    case 3:
        ArpPresets::load(engine, int(size % 17) - 1, file);
        break;
    case 4:
        OscillatorPresets::load(engine, fmSlot, file);
        break;
    default:
        MidiMaps::load(engine, file);
        break;
    }
    juce::AudioBuffer<float> audio(2, kBlock);
    juce::MidiBuffer midi;
    static constexpr int kChord[] = {48, 60, 64, 67};
    static constexpr int kControllers[] = {1, 2, 4, 7, 10, 11, 64, 71, 74, 91};
    for (int b = 0; b < kBlocks; ++b)
    {
        midi.clear();
        if (b == 0)
            for (const int note : kChord)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        // Each controller from one end of its range to the other over the blocks, from its own start.
        for (int c = 0; c < int(std::size(kControllers)); ++c)
        {
            const int value = (kControllers[c] * 13 + b * 127 / (kBlocks - 1)) % 128;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, kControllers[c], value), 16 + 8 * c);
        }
        midi.addEvent(juce::MidiMessage::pitchWheel(1, b * 0x3fff / (kBlocks - 1)), 128);
        midi.addEvent(juce::MidiMessage::channelPressureChange(1, b * 127 / (kBlocks - 1)), 160);
        if (b == kBlocks - 1)
        {
            for (const int note : kChord)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), 192);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), 200);
            midi.addEvent(juce::MidiMessage::allNotesOff(1), 208);
        }
        processor.processBlock(audio, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                require(std::isfinite(audio.getSample(c, i)));
    }
    file.deleteFile();
}
