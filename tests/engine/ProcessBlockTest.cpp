// The audio callback: MIDI translation, silence while busy, and the block hooks measured on the output.
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

using namespace Tarq;

namespace
{
// Drives the processor block by block as a host would and checks what comes back: the translated
// event list, the samples in the buffer and the engine fields that a block updates. The tests
// start from a processor prepared at this rate and block size, then set engine state directly and
// call processBlock, so the sample counts and times they expect follow from these two constants.
// The helpers fill and measure buffers and write a preview file whose decoded samples serve as the
// reference for the mix.
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

std::unique_ptr<OrvelAudioProcessor> makeProcessor()
{
    auto p = std::make_unique<OrvelAudioProcessor>();
    // prepareToPlay does not store the rate and block size in the JUCE base class; this call does,
    // so getSampleRate() and getBlockSize() answer correctly from then on.
    p->setRateAndBufferSizeDetails(kRate, kBlock);
    p->prepareToPlay(kRate, kBlock);
    return p;
}

void fill(juce::AudioBuffer<float>& buffer, float value)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, buffer.getNumSamples());
}

// Largest absolute sample over the channels, so 0 means that every sample is exactly zero.
float peak(const juce::AudioBuffer<float>& buffer)
{
    float m = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        m = std::max(m, buffer.getMagnitude(c, 0, buffer.getNumSamples()));
    return m;
}

// A stereo preview: left a steady tone, right the same tone.
juce::AudioBuffer<float> writePreview(const juce::File& file, int samples)
{
    file.getParentDirectory().createDirectory();
    // A FileOutputStream on an existing file appends to it, so an old preview has to go first.
    file.deleteFile();
    juce::AudioBuffer<float> audio(2, samples);
    // A step of 0.05 radians per sample gives a period of about 126 samples, near 351 Hz at 44100.
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < 2; ++c)
            audio.setSample(c, i, 0.5f * float(std::sin(i * 0.05)));
    juce::OggVorbisAudioFormat ogg;
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(ogg.createWriterFor(stream.get(), kRate, 2, 16, {}, 5));
    // The writer now owns the stream; without the release it would be deleted twice.
    stream.release();
    writer->writeFromAudioSampleBuffer(audio, 0, samples);
    // Destroying the writer finishes the Ogg stream and closes the file, which must happen before
    // it is read back.
    writer.reset();
    // What the player will mix: the decoded file, not the source.
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    // The memory stream keeps its own copy of the data and belongs to the reader.
    std::unique_ptr<juce::AudioFormatReader> reader(
        ogg.createReaderFor(new juce::MemoryInputStream(data, true), true));
    juce::AudioBuffer<float> decoded(2, int(reader->lengthInSamples));
    reader->read(&decoded, 0, decoded.getNumSamples(), 0, true, true);
    return decoded;
}

} // namespace

TEST(ProcessBlock, ChannelEventsOnlyAtMostTheCapacityAndMidiIsEmptiedAfter)
{
    auto p = makeProcessor();
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 10);
    midi.addEvent(juce::MidiMessage::programChange(1, 3), 20);
    const juce::uint8 sysex[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    midi.addEvent(sysex, int(sizeof(sysex)), 30);
    midi.addEvent(juce::MidiMessage::midiClock(), 40);
    p->processBlock(buffer, midi);
    const auto& list = p->getEventList();
    ASSERT_EQ(list.numEvents, 2) << "system exclusive and clock are not passed on";
    EXPECT_EQ(list.events[0]->deltaFrames, 10);
    EXPECT_EQ(list.events[0]->midiData[0], 0x90);
    EXPECT_EQ(list.events[1]->deltaFrames, 20);
    EXPECT_EQ(list.events[1]->midiData[0], 0xC0);
    EXPECT_TRUE(midi.isEmpty());

    // One event more than the list can hold. The masks keep controller values within 0 to 127 and
    // offsets inside the block, so only the count is out of range.
    for (int i = 0; i < kMaxEventsPerBlock + 1; ++i)
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 20, i & 127), i % kBlock);
    p->processBlock(buffer, midi);
    EXPECT_EQ(p->getEventList().numEvents, kMaxEventsPerBlock);
    EXPECT_TRUE(midi.isEmpty());
}

TEST(ProcessBlock, SilentWhileBusyInEveryBlockWhateverTheHostLeftInIt)
{
    auto p = makeProcessor();
    auto& engine = p->getEngine();
    juce::MidiBuffer midi;
    struct Busy
    {
        const char* what;
        std::function<void(OS&, bool)> set;
    };
    // Each entry raises a single flag and lowers it again, which shows that any one of them is
    // enough to make the engine busy.
    for (const auto& busy : {Busy{"sample loading", [](OS& e, bool on) { e.oscillators[7].loadStatus = on ? 1 : 0; }},
                             Busy{"corrupt state", [](OS& e, bool on) { e.decodeErrors[1] = on ? 1 : 0; }},
                             Busy{"preset too old", [](OS& e, bool on) { e.decodeErrors[3] = on ? 1 : 0; }},
                             Busy{"newer format", [](OS& e, bool on) { e.futureFormat = on ? 1 : 0; }}})
    {
        busy.set(engine, true);
        EXPECT_TRUE(engine.isBusyLoading()) << busy.what;
        for (int block = 0; block < 3; ++block)
        {
            // Hosts hand over buffers holding anything; each must come back silent.
            juce::AudioBuffer<float> buffer(2, kBlock);
            fill(buffer, 0.75f);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 20, 5), 0);
            p->processBlock(buffer, midi);
            EXPECT_EQ(peak(buffer), 0.0f) << busy.what << " block " << block;
            // JUCE drops this flag when a write pointer is taken, as fill() has just done, so it
            // is true only if processBlock cleared the buffer itself.
            EXPECT_TRUE(buffer.hasBeenCleared());
            EXPECT_EQ(p->getEventList().numEvents, 1) << "MIDI still reaches the engine";
            EXPECT_TRUE(midi.isEmpty());
        }
        busy.set(engine, false);
    }
    EXPECT_FALSE(engine.isBusyLoading());
    juce::AudioBuffer<float> buffer(2, kBlock);
    fill(buffer, 0.75f);
    p->processBlock(buffer, midi);
    // No note is playing, so the level would prove nothing; the flag tells a rendered block from a
    // cleared one.
    EXPECT_FALSE(buffer.hasBeenCleared()) << "the first block after loading renders";
}

TEST(ProcessBlock, PreviewIsMixedAtThePreviewVolumeAndFadesOutWhenSwitchedOff)
{
    auto p = makeProcessor();
    auto& engine = p->getEngine();
    const auto folder = Paths::cacheFolder().getChildFile("block-hooks-preview");
    folder.deleteRecursively();
    const auto decoded = writePreview(folder.getChildFile("Pad.ogg"), 40000);
    engine.nksPreview.setUserFolder(folder.getFullPathName());
    engine.instance.sound.previewOn = 1;
    engine.instance.sound.previewVolume = 64;
    engine.nksPreview.play("User presets/Pad");
    // Playback does not have to start within play(), so the blocks are counted only once it has.
    ASSERT_TRUE(test::pumpUntil([&] { return engine.nksPreview.isPlaying(); }));

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, kBlock);
    int position = 0;
    // The preview moves on 512 samples per block, so after 8 blocks the next one starts at decoded
    // sample 4096.
    for (int block = 0; block < 8; ++block, position += kBlock)
        p->processBlock(buffer, midi);
    // The gain has reached the preview volume: the output is the decoded preview scaled by 64/127.
    p->processBlock(buffer, midi);
    const float gain = 64.0f / 127.0f;
    float error = 0.0f;
    for (int i = 0; i < kBlock; ++i)
        for (int c = 0; c < 2; ++c)
            error = std::max(error, std::fabs(buffer.getSample(c, i) - gain * decoded.getSample(c, position + i)));
    EXPECT_LT(error, 1e-4f);
    // Two silent signals would also agree, so the level is checked too; about 0.5 * 0.504 = 0.25
    // is expected.
    EXPECT_GT(peak(buffer), 0.1f);

    engine.instance.sound.previewOn = 0;
    p->processBlock(buffer, midi);
    EXPECT_TRUE(engine.nksPreview.isPlaying()) << "switched off: fades first";
    EXPECT_GT(peak(buffer), 0.0f);
    int blocks = 0;
    // The limit of 100 blocks keeps a preview that does not stop from hanging the test.
    while (engine.nksPreview.isPlaying() && blocks < 100)
        p->processBlock(buffer, midi), ++blocks;
    EXPECT_FALSE(engine.nksPreview.isPlaying());
    EXPECT_GT(blocks, 1) << "the fade takes several blocks";
    p->processBlock(buffer, midi);
    EXPECT_EQ(peak(buffer), 0.0f);
}

TEST(ProcessBlock, OutputGainFollowsLevelShiftAndVolumeExpression)
{
    auto p = makeProcessor();
    auto& engine = p->getEngine();
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    struct Case
    {
        Tarq::i8 level;
        Tarq::u8 shift;
        float gain;
    };
    // The expected gain is 2 * (level / 127)², doubled for each shift step: level 64 with shift 1
    // gives 0.508 * 2 = 1.016. Shift 200 gives 2 * 16 = 32, the same as 4 steps, so large values
    // are limited.
    for (const auto& c : {Case{0, 1, 0.0f}, Case{64, 1, 64.0f * 64.0f * 2.0f / 16129.0f * 2.0f}, Case{127, 1, 4.0f},
                          Case{127, 0, 2.0f}, Case{127, 200, 32.0f}})
    {
        engine.preset.properties.output = c.level;
        engine.instance.sound.setting6 = c.shift;
        p->processBlock(buffer, midi);
        EXPECT_NEAR(engine.targetGains[0], c.gain, 1e-4f) << int(c.level) << " shift " << int(c.shift);
        EXPECT_EQ(engine.targetGains[0], engine.targetGains[1]);
    }

    // These settings gave a gain of 4 above, so a 0 now can come only from the controller.
    engine.preset.properties.output = 127;
    engine.instance.sound.setting6 = 1;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 0), 0);
    // The event goes in with the first block, which empties the MIDI buffer; the gain must still
    // be 0 after a second block without it.
    for (int i = 0; i < 2; ++i)
        p->processBlock(buffer, midi);
    EXPECT_EQ(engine.targetGains[0], 0.0f) << "volume expression on, controller 7 at 0";
}

TEST(ProcessBlock, RetriggerWindowCountsDownInHostTime)
{
    auto p = makeProcessor();
    auto& engine = p->getEngine();
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    engine.retriggerWindow = 0.25f;
    int samples = 0;
    while (engine.retriggerWindow >= 0.0f && samples < 100000)
        p->processBlock(buffer, midi), samples += kBlock;
    // 0.25 s is 11025 samples. After 21 blocks (10752) the window is still open, and the 22nd
    // brings it below 0 at 11264, so the overshoot stays within one block.
    EXPECT_GT(samples, 11025);
    EXPECT_LE(samples, 11025 + kBlock);
    const float closed = engine.retriggerWindow;
    p->processBlock(buffer, midi);
    EXPECT_EQ(engine.retriggerWindow, closed) << "stops changing once below 0";
}

TEST(ProcessBlock, QueuedNotesAreDrainedAtTheBlockStart)
{
    auto p = makeProcessor();
    auto& engine = p->getEngine();
    // A queued note packs the note number in the low byte and the velocity in the high byte: 60
    // and 100 make 25660.
    engine.pendingNotes.push_back(Tarq::u16(60 | (100 << 8)));
    engine.pendingNotes.push_back(Tarq::u16(64 | (90 << 8)));
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    p->processBlock(buffer, midi);
    EXPECT_TRUE(engine.pendingNotes.empty());
    // Draining must empty the queue without giving up its memory, so that later notes fit without
    // a new allocation.
    EXPECT_GE(engine.pendingNotes.capacity(), 2u) << "the queue keeps its storage";
}
