/*
 * Checks what the sample importer learns from an audio file: loop, root key, length, channels, and
 * the cycle a wavetable is cut into. The metadata tests write small WAV or AIFF files into a
 * scratch folder, with loop data supplied through the two helpers below, then read them back and
 * compare with fixed numbers. Several files are put through both readAudioFileInfo, which fits the
 * loop to the frames present, and AudioFileImport::readLoopFromMetadata, which reports the stored
 * positions. Loop ends are the point to watch: WAV stores the last frame of the loop, AIFF markers
 * give the position just after it. The crossfade, note name and key sequence checks are plain
 * arithmetic and need no audio.
 */
#include "content/samples/AudioFileImport.h"
#include "content/samples/AudioFileMetadata.h"
#include "content/samples/WavetableFrameLength.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "AudioFileTestSupport.h"
#include "LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
// The end is the last frame inside the loop, so a loop over frames 0 to 2047 is 2048 long. With
// loops at 0 the Loop0 entries are still set, but the count says there are none and only the unity
// note matters.
juce::StringPairArray wavLoop(int unity, int loops, int start, int end)
{
    juce::StringPairArray m;
    m.set("MidiUnityNote", juce::String(unity));
    m.set("NumSampleLoops", juce::String(loops));
    m.set("Loop0Start", juce::String(start));
    m.set("Loop0End", juce::String(end));
    m.set("Loop0Type", "0");
    return m;
}

// Each pair is a marker id and its frame offset. The keys count from 0 whatever the ids are, so
// ids 1 and 2 land in Cue0 and Cue1. An offset used as a loop end is already exclusive, unlike the
// end in wavLoop.
juce::StringPairArray aiffMarkers(std::initializer_list<std::pair<int, int>> cues)
{
    juce::StringPairArray m;
    m.set("NumCuePoints", juce::String(int(cues.size())));
    int i = 0;
    for (const auto& [id, offset] : cues)
    {
        m.set("Cue" + juce::String(i) + "Identifier", juce::String(id));
        m.set("Cue" + juce::String(i) + "Offset", juce::String(offset));
        ++i;
    }
    return m;
}
} // namespace

TEST(AudioFileMetadata, WavSamplerLoops)
{
    const auto folder = scratchFolder("wavloops");
    juce::WavAudioFormat wav;
    // loopStart and loopEnd are the values as stored, end inclusive. expectLength is the number of
    // frames kept: a stored end of 7999 keeps 8000, and an end past the file keeps all 10000.
    struct Case
    {
        int loopStart, loopEnd;
        bool loops;
        u32 expectStart, expectLength;
    };
    const Case cases[] = {
        {2000, 7999, true, 2000, 8000},  // cut right after the loop
        {2000, 9999, true, 2000, 10000}, // ends with the file
        {2000, 20000, true, 2000, 10000},
        {12000, 14000, false, 0, 10000}, // starts beyond the end: no loop
        // Ends the chunk stores as 2^31 - 1, 2^32 - 16 and 2^32 - 1: past every frame, and no frame to cut at.
        {2000, 2147483647, true, 2000, 10000},
        {2000, -16, true, 2000, 10000},
        {2000, -1, true, 2000, 10000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.loopEnd);
        const auto file = folder.getChildFile("loop.wav");
        // Every case rewrites the same path, so the file must be read before the next pass. The
        // assertion stops the test if writing fails, as the reads below would then prove nothing.
        ASSERT_TRUE(writeAudioFile(file, wav, 1, 10000, 44100, wavLoop(60, 1, c.loopStart, c.loopEnd)));
        const auto zone = readAudioFileInfo(file);
        EXPECT_EQ(zone.rootKey, 60u);
        EXPECT_EQ((zone.flags & SourceZone::kLoop) != 0, c.loops);
        EXPECT_EQ(zone.flags & SourceZone::kStereo, 0);
        EXPECT_EQ(zone.loopStart, c.expectStart);
        EXPECT_EQ(zone.length, c.expectLength);
        EXPECT_EQ(zone.framesRead, c.expectLength);
        EXPECT_EQ(zone.sampleRate, 44100u);
        // One past the stored end must be a position for the import's loop too.
        const bool beyond = c.loopEnd == 2147483647 || c.loopEnd < 0;
        // The import's loop is not fitted to the file: an end of 20000 gives 20001 although only
        // 10000 frames exist, and the loop starting at 12000 is still returned. The conditional
        // also keeps 2147483647 + 1, a signed overflow, from being evaluated.
        EXPECT_EQ(AudioFileImport::readLoopFromMetadata(file),
                  beyond ? AudioFileImport::kNoLoop : AudioFileImport::LoopPair(c.loopStart, c.loopEnd + 1));
    }

    // No sampler chunk: neither root nor loop, even with cue points.
    const auto plain = folder.getChildFile("cues.wav");
    ASSERT_TRUE(writeAudioFile(plain, wav, 2, 5000, 48000, {}));
    juce::MemoryOutputStream cue;
    // Builds a cue chunk by hand: a count, then 24 bytes per point holding id, position, the chunk
    // it refers to, two zero offsets and the sample offset. writeInt stores little-endian, as RIFF
    // requires. The points sit at 1000 and 2000, which would make a believable loop if cue points
    // were mistaken for one.
    cue.writeInt(2);
    for (int id = 1; id <= 2; ++id)
    {
        cue.writeInt(id);
        cue.writeInt(id * 1000);
        cue.write("data", 4);
        cue.writeInt(0);
        cue.writeInt(0);
        cue.writeInt(id * 1000);
    }
    appendRiffChunk(plain, "cue ", cue.getMemoryBlock());
    const auto zone = readAudioFileInfo(plain);
    EXPECT_EQ(zone.rootKey, 0u);
    EXPECT_EQ(zone.flags, SourceZone::kStereo);
    EXPECT_EQ(zone.length, 5000u);
    EXPECT_EQ(zone.sampleRate, 48000u);
    EXPECT_EQ(AudioFileImport::readLoopFromMetadata(plain), AudioFileImport::kNoLoop);
}

TEST(AudioFileMetadata, AiffMarkers)
{
    const auto folder = scratchFolder("aiffmarkers");
    juce::AiffAudioFormat aiff;
    const auto file = folder.getChildFile("markers.aif");
    // Marker offsets are taken without adding one: 500 and 4000 give a length of 4000. The WAV
    // case above differs in a second way, since there framesRead stops at the loop end too.
    ASSERT_TRUE(writeAudioFile(file, aiff, 2, 6000, 44100, aiffMarkers({{1, 500}, {2, 4000}})));
    auto zone = readAudioFileInfo(file);
    EXPECT_EQ(zone.flags, SourceZone::kLoop | SourceZone::kStereo);
    EXPECT_EQ(zone.loopStart, 500u);
    EXPECT_EQ(zone.length, 4000u);
    EXPECT_EQ(zone.framesRead, 6000u) << "frames after the loop are still read";
    EXPECT_EQ(AudioFileImport::readLoopFromMetadata(file), AudioFileImport::LoopPair(500, 4000));

    // A single marker gives a start but no end, so no loop is made and the whole file is kept.
    ASSERT_TRUE(writeAudioFile(file, aiff, 1, 6000, 44100, aiffMarkers({{1, 500}})));
    zone = readAudioFileInfo(file);
    EXPECT_EQ(zone.flags, 0);
    EXPECT_EQ(zone.length, 6000u);
    EXPECT_EQ(AudioFileImport::readLoopFromMetadata(file), AudioFileImport::kNoLoop);

    // An end marker beyond the file keeps the length; a start beyond it drops the loop.
    ASSERT_TRUE(writeAudioFile(file, aiff, 1, 6000, 44100, aiffMarkers({{1, 7000}, {2, 9000}})));
    zone = readAudioFileInfo(file);
    EXPECT_EQ(zone.flags, 0);
    EXPECT_EQ(zone.loopStart, 0u);
    EXPECT_EQ(zone.length, 6000u);

    // The zone holds a whole number of hertz, so the fraction is lost and 48000.5 comes back as
    // 48000.
    ASSERT_TRUE(writeAudioFile(file, aiff, 1, 100, 48000.5, {}));
    EXPECT_EQ(readAudioFileInfo(file).sampleRate, 48000u);
}

TEST(AudioFileMetadata, RefusesMoreThanTwoChannels)
{
    const auto file = scratchFolder("quad").getChildFile("quad.wav");
    juce::WavAudioFormat wav;
    ASSERT_TRUE(writeAudioFile(file, wav, 4, 1000, 44100, wavLoop(50, 1, 10, 500)));
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    ASSERT_NE(reader, nullptr);
    SourceZone zone;
    // A marker value: the file stores a unity note of 50, so finding 7 afterwards shows that the
    // refusal left the zone untouched.
    zone.rootKey = 7;
    int errors = 0;
    // Has to exist before readWavInfo runs, or the message would be logged with nothing there to
    // count it.
    LogCapture log;
    EXPECT_EQ(readWavInfo(*reader, zone, errors), -1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(log.count("too many channels (only mono or stereo allowed)"), 1);
    EXPECT_EQ(zone.rootKey, 7u);
    EXPECT_EQ(zone.length, 0u);
    // Through readAudioFileInfo a refused file and a missing one look the same: a length of 0.
    EXPECT_EQ(readAudioFileInfo(file).length, 0u);
    EXPECT_EQ(readAudioFileInfo(file.getSiblingFile("missing.wav")).length, 0u);
}

TEST(AudioFileImport, LoopFromWavMetadataAndCrossfade)
{
    const auto file = scratchFolder("importloop").getChildFile("loop.wav");
    juce::WavAudioFormat wav;
    ASSERT_TRUE(writeAudioFile(file, wav, 1, 3000, 44100, wavLoop(60, 1, 1000, 1999)));
    const auto loop = AudioFileImport::readLoopFromMetadata(file);
    EXPECT_EQ(loop, AudioFileImport::LoopPair(1000, 2000));
    // The last argument is a percentage of the loop length: 5 percent of 1000 frames is 50. The
    // result is then capped by the frames between the sample start and the loop start, and by two
    // seconds. In the second call 50 percent would be 500, but only 1000 - 900 = 100 frames
    // precede the loop. In the third, 200000 frames are asked for and 100000 precede the loop, so
    // 2 * 44100 = 88200 wins.
    EXPECT_EQ(AudioFileImport::loopCrossfadeLength(0, 1000, 2000, 44100, 5), 50u);
    EXPECT_EQ(AudioFileImport::loopCrossfadeLength(900, 1000, 2000, 44100, 50), 100u) << "limited by the start";
    EXPECT_EQ(AudioFileImport::loopCrossfadeLength(0, 100000, 300000, 44100, 100), 88200u) << "two seconds";
}

TEST(AudioFileImport, RootKeysFromNamesAndMetadata)
{
    struct Case
    {
        const char* name;
        int key;
    };
    // Keys follow 12 * (octave + 1) + semitone, so C#3 is 12 * 4 + 1 = 49 and Ab2 is 12 * 3 + 8 =
    // 44. Letter case does not matter. A note letter without an octave digit is no key, which
    // keeps "Bass", "Dbl bass" and "a" out. C9 is 120 and still fits, A9 would be 129 and is
    // refused, and the negative octave in "Bb-1" is not accepted.
    const Case cases[] = {
        {"Piano_C#3", 49},     {"Pad Ab2 (soft)", 44}, {"Bass", -1},     {"Strings [A4]", 69},
        {"lead-g#5-hard", 80}, {"Bb-1", -1},           {"A9", -1},       {"C9", 120},
        {"cello e2 long", 40}, {"Sub_C0", 12},         {"Dbl bass", -1}, {"a", -1},
        {"Choir{F#1}", 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioFileImport::rootKeyFromFileName(c.name), c.key) << c.name;

    const auto folder = scratchFolder("rootkeys");
    juce::WavAudioFormat wav;
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    const auto tagged = folder.getChildFile("Piano_C#3.wav");
    // The name says 49 and the chunk says 67, so the result shows which of them wins. The loop
    // count of 0 shows that the unity note counts without a loop.
    ASSERT_TRUE(writeAudioFile(tagged, wav, 1, 100, 44100, wavLoop(67, 0, 0, 0)));
    EXPECT_EQ(AudioFileImport::rootKeyFromFile(tagged, formats), 67) << "unity note first";
    const auto untagged = folder.getChildFile("Piano_C#3 copy.wav");
    ASSERT_TRUE(writeAudioFile(untagged, wav, 1, 100, 44100, {}));
    EXPECT_EQ(AudioFileImport::rootKeyFromFile(untagged, formats), 49);
}

TEST(AudioFileImport, KeysInSequence)
{
    // The set grows through the test, so the order of the calls matters. The third argument is the
    // number of keys left out between tries, making the step one larger. With 36 and 37 taken, a
    // gap of 0 tries 36, 37, 38; a gap of 1 tries 36, 38; a gap of 2 tries 36, 39.
    AudioFileImport::KeySet used;
    EXPECT_EQ(AudioFileImport::nextFreeRootKey(used, 36, 0), 36);
    used.set(36);
    used.set(37);
    EXPECT_EQ(AudioFileImport::nextFreeRootKey(used, 36, 0), 38);
    EXPECT_EQ(AudioFileImport::nextFreeRootKey(used, 36, 1), 38);
    EXPECT_EQ(AudioFileImport::nextFreeRootKey(used, 36, 2), 39);
    used.set(124);
    // 124 is taken and the next try is 124 + 11 = 135, past the last key 127.
    EXPECT_EQ(AudioFileImport::nextFreeRootKey(used, 124, 10), -1) << "every key below 128 taken";
    // A gap of -1 makes the step 0, so only the start key is tried: 50 is free and returned, while
    // 36 below is taken and gives -1 instead of looping forever.
    EXPECT_EQ(AudioFileImport::nextFreeRootKey(used, 50, -1), 50);
    EXPECT_EQ(AudioFileImport::nextFreeRootKey(used, 36, -1), -1);
}

// How a wavetable source is cut before the user changes it: the declared cycle length beats a loop, a loop beats
// the 1024-sample default, a short file is one frame of its own length, and a file no reader opens is 1024 of
// 1024 with no channels known.
TEST(WavetableSourceShape, DeclaredLengthThenLoopThenDefault)
{
    const auto folder = scratchFolder("wavetable-shape");
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    const auto declared = folder.getChildFile("Declared.wav");
    // The loop of 1024 frames disagrees on purpose with the 2048 declared in the chunk appended
    // below. If the loop won, the shape would have 8 frames instead of 4.
    ASSERT_TRUE(writeAudioFile(declared, wav, 1, 8192, 44100.0, wavLoop(60, 1, 0, 1023)));
    juce::MemoryBlock clm;
    // 26 is the length of the text without its terminating null.
    clm.append("<!>2048 00000000 wavetable", 26);
    appendRiffChunk(declared, "clm ", clm);
    const auto looped = folder.getChildFile("Looped.wav");
    ASSERT_TRUE(writeAudioFile(looped, wav, 2, 10000, 44100.0, wavLoop(60, 1, 0, 2047)));
    const auto marked = folder.getChildFile("Marked.aiff");
    ASSERT_TRUE(writeAudioFile(marked, aiff, 1, 10000, 44100.0, aiffMarkers({{1, 1000}, {2, 1512}})));
    const auto plain = folder.getChildFile("Plain.wav");
    ASSERT_TRUE(writeAudioFile(plain, wav, 1, 10000, 44100.0, {}));
    const auto shortFile = folder.getChildFile("Short.wav");
    ASSERT_TRUE(writeAudioFile(shortFile, wav, 1, 600, 44100.0, {}));
    const auto empty = folder.getChildFile("Empty.wav");
    ASSERT_TRUE(writeAudioFile(empty, wav, 1, 0, 44100.0, {}));
    const auto junk = folder.getChildFile("Junk.wav");
    ASSERT_TRUE(junk.replaceWithText("not audio"));

    // cycle is the length of one wavetable frame in samples, total the length of the file, and
    // frames the number of whole cycles that fit.
    struct Case
    {
        juce::File file;
        int cycle;
        juce::int64 total;
        int frames, channels;
    };
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    // A remainder is dropped: 10000 / 2048 gives 4 frames, 10000 / 512 gives 19 and 10000 / 1024
    // gives 9. The 512 is the distance between the markers, 1512 - 1000. The empty file opens, so
    // its one channel is known, but its cycle is 0 and frames() must cope with that and return 0.
    for (const auto& c : {Case{declared, 2048, 8192, 4, 1}, Case{looped, 2048, 10000, 4, 2},
                          Case{marked, 512, 10000, 19, 1}, Case{plain, 1024, 10000, 9, 1},
                          Case{shortFile, 600, 600, 1, 1}, Case{empty, 0, 0, 0, 1}, Case{junk, 1024, 1024, 1, 0}})
    {
        SCOPED_TRACE(c.file.getFileName());
        const auto shape = readWavetableSourceShape(formats, c.file);
        EXPECT_EQ(shape.cycleLength, c.cycle);
        EXPECT_EQ(shape.totalLength, c.total);
        EXPECT_EQ(shape.frames(), c.frames);
        EXPECT_EQ(shape.channels, c.channels);
    }
}
