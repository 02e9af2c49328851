#include "UserSampleTestSupport.h"
#include "support/AllocationCounter.h"
#include "content/samples/AudioFileGuard.h"
#include "content/samples/AudioFileImport.h"
#include "content/samples/AudioFileMetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
juce::File writeWav(const juce::File& folder, const juce::String& name, int frames = 8000,
                    const juce::StringPairArray& metadata = {})
{
    juce::WavAudioFormat format;
    const auto file = folder.getChildFile(name + ".wav");
    writeAudioFile(file, format, 1, frames, 44100, metadata);
    return file;
}
} // namespace

TEST(UserSampleImport, RootKeysFromNamesAndTheCaller)
{
    UserSampleHome home("import-roots");
    const auto folder = scratchFolder("import-roots");
    struct Case
    {
        const char* file;
        int given;
        int expected;
        int unity = -1; // the sampler chunk's unity note, when written
    };
    // A unity note outside the keyboard names no key: the name does.
    const Case cases[] = {{"Piano_C#3", -1, 49},   {"Pad Ab2 (soft)", -1, 44}, {"Hall", 48, 48},
                          {"Keys", -1, 61, 61},      {"Strings_D4", -1, 62, 300}};
    for (const auto& c : cases)
    {
        auto engine = makeEngine();
        engine->getImport().sliceMode = 1; // a given or named key switches slicing off
        juce::StringPairArray metadata;
        if (c.unity >= 0) metadata.set("MidiUnityNote", juce::String(c.unity));
        const auto file = writeWav(folder, c.file, 8000, metadata);
        ASSERT_EQ("", engine->importAudioFile(file, c.given, {}));
        ASSERT_EQ(1, engine->getVariation(0).prop.zoneCount) << c.file;
        EXPECT_EQ(c.expected, engine->getZone(0, 0).rootKey) << c.file;
        EXPECT_EQ(folder.getChildFile(juce::String(c.file) + ".sample"), engine->getFile());
    }
    auto engine = makeEngine();
    const auto text = folder.getChildFile("notes.txt");
    text.replaceWithText("not audio");
    EXPECT_EQ("Unable to import file. notes.txt holds no audio this program reads.",
              engine->importAudioFile(text, -1, {}));
    // Refusals name their cause: a file without a whole frame, and a source longer than a sample in the file's
    // own frames and minutes (a 384 kHz one is held at half its frames).
    const auto empty = folder.getChildFile("Empty.wav");
    const auto bytes = riff(wavFmt(1, 16).append(wavData(0))).data;
    ASSERT_TRUE(empty.replaceWithData(bytes.data(), bytes.size()));
    EXPECT_EQ("Unable to import file. Empty.wav holds no sound: it has no whole frame.",
              engine->importAudioFile(empty, -1, {}));
    FlacSpec longer;
    longer.rate = 384000;
    longer.frames = (std::int64_t(1) << 29) + 4096;
    const auto tooLong = folder.getChildFile("Long.flac");
    ASSERT_TRUE(writeFlac(tooLong, longer));
    EXPECT_EQ("Unable to import file. Long.flac is too long for a sample: it has 536875008 frames (23 minutes), "
              "and a sample may have 536870912 at its rate (23 minutes).",
              engine->importAudioFile(tooLong, -1, {}));
}

TEST(UserSampleImport, VariationPlacementSpreadsFilesAndKeys)
{
    UserSampleHome home("import-placement");
    const auto folder = scratchFolder("import-placement");
    struct Case
    {
        u8 mode;
        std::vector<int> variations, keys;
    };
    const Case cases[] = {
        {2, {0, 1, 2, 3, 0, 1, 2, 3}, {36, 36, 36, 36, 37, 37, 37, 37}},
        {1, {0, 0, 0, 1, 1, 1, 2, 2}, {36, 37, 38, 36, 37, 38, 36, 37}},
    };
    for (const auto& c : cases)
    {
        auto engine = makeEngine();
        auto& im = engine->getImport();
        im.variations = 1;
        im.variationMode = c.mode;
        im.count = i8(c.mode == 2 ? 4 : 3);
        im.detectRoot = 0;
        im.firstRoot = 36;
        im.loopMode = 0;
        engine->setFileQuietly(folder.getChildFile("Set.sample"));
        std::vector<int> seen(16, 0);
        for (int i = 0; i < 8; ++i)
        {
            ASSERT_EQ("", engine->importAudioFile(writeWav(folder, "f" + juce::String(i), 2000), -1, {}));
            const int v = engine->getProps().currentVariation;
            EXPECT_EQ(c.variations[std::size_t(i)], v) << i;
            const auto& zone = engine->getZone(v, seen[std::size_t(v)]++);
            EXPECT_EQ(c.keys[std::size_t(i)], zone.rootKey) << i;
        }
    }

    // A count of 0 in stored settings must not divide by zero.
    auto engine = makeEngine();
    engine->getImport().variations = 1;
    engine->getImport().variationMode = 1;
    engine->getImport().count = 0;
    engine->getImport().detectRoot = 0;
    EXPECT_EQ("", engine->importAudioFile(writeWav(folder, "zero", 2000), -1, {}));
}

TEST(UserSampleImport, MetadataLoopGetsItsCrossfadeAndStaysInsideTheSource)
{
    UserSampleHome home("import-loop");
    const auto folder = scratchFolder("import-loop");
    juce::StringPairArray loop;
    loop.set("NumSampleLoops", "1");
    loop.set("Loop0Start", "1000");
    loop.set("Loop0End", "1999");
    loop.set("Loop0Type", "0");
    auto engine = makeEngine();
    engine->getImport().detectRoot = 0;
    ASSERT_EQ("", engine->importAudioFile(writeWav(folder, "Looped", 4000, loop), -1, {}));
    const auto& z = engine->getZone(0, 0);
    EXPECT_EQ(1, z.loopOn);
    EXPECT_EQ(1000, z.loopStart);
    EXPECT_EQ(2000, z.end);
    EXPECT_EQ(50, z.crossfadeLength);

    // A loop named past the end of the audio is brought back inside it.
    loop.set("Loop0Start", "100");
    loop.set("Loop0End", "900000");
    auto far = makeEngine();
    far->getImport().detectRoot = 0;
    ASSERT_EQ("", far->importAudioFile(writeWav(folder, "Far", 4000, loop), -1, {}));
    EXPECT_EQ(4000, far->getZone(0, 0).end);

    // A cancel before the first slice adds nothing.
    auto cancelled = makeEngine();
    EXPECT_EQ("", cancelled->importAudioFile(writeWav(folder, "Stop", 4000), -1, [](float) { return true; }));
    EXPECT_EQ(0, cancelled->getVariation(0).prop.zoneCount);
}

// Slicing and loop finding that run out of memory part way fail the import as a whole: the sample keeps what it
// had, not the zones of the slices before. Here the memory runs out as the second slice is taken.
TEST(UserSampleImport, ASliceThatRunsOutOfMemoryLeavesTheSampleAsItWas)
{
    UserSampleHome home("import-memory");
    const auto folder = scratchFolder("import-memory");
    auto engine = makeEngine();
    engine->getImport().detectRoot = 0;
    engine->setFileQuietly(folder.getChildFile("Set.sample"));
    ASSERT_EQ("", engine->importAudioFile(writeWav(folder, "Before", 4000), -1, {}));
    // Three hits of a fifth of a second, each followed by silence.
    const auto hits = folder.getChildFile("Hits.wav");
    juce::WavAudioFormat format;
    ASSERT_TRUE(writeAudioFile(hits, format, 1, 3 * 22050, 44100, {},
                               [](int, int i) { return i % 22050 < 8820 ? 0.5f * float(std::sin(i * 0.06)) : 0.0f; }));
    engine->getImport().sliceMode = 2;
    const auto before = std::make_unique<UserSampleRecords>(engine->getRecords());
    int sliced = 0;
    const auto message = engine->importAudioFile(hits, -1, [&sliced](float done) {
        // Called with 0 before the work and before the first slice, then with each later slice's share.
        if (done > 0.0f && sliced++ == 0) refuseNextAllocation();
        return false;
    });
    EXPECT_EQ(1, sliced) << "the import ends at the slice that ran out";
    EXPECT_TRUE(message.startsWith("Unable to import file. Hits.wav is too long to slice or loop in the memory"))
        << message;
    EXPECT_EQ(1, engine->getVariation(0).prop.zoneCount);
    EXPECT_EQ(0, std::memcmp(before.get(), &engine->getRecords(), sizeof(UserSampleRecords)))
        << "the sample is as it was before the import";

    // The same file with the memory it needs is cut into several zones.
    EXPECT_EQ("", engine->importAudioFile(hits, -1, {}));
    EXPECT_GT(engine->getVariation(0).prop.zoneCount, 2);
}

// A file that names no key gets the root its audio plays: rendered tones around A below middle C, mono and
// stereo, at three rates, each through the import's own path.
TEST(UserSampleImport, DetectedRootsOfRenderedTones)
{
    UserSampleHome home("import-detect");
    const auto folder = scratchFolder("import-detect");
    for (const int note : {45, 57, 69})
        for (const int rate : {44100, 48000, 96000})
            for (const int channels : {1, 2})
            {
                SCOPED_TRACE(testing::Message() << "note " << note << " at " << rate << ", " << channels << " channels");
                const double f = 440.0 * std::pow(2.0, (note - 69) / 12.0);
                const auto file = folder.getChildFile("Tone " + juce::String(rate) + " " + juce::String(channels) + " "
                                                      + juce::String(note * 7 + 3) + ".wav");
                juce::WavAudioFormat format;
                ASSERT_TRUE(writeAudioFile(file, format, channels, int(1.2 * rate), rate, {}, [&](int, int i)
                {
                    double v = 0.0;
                    for (int h = 1; h <= 12 && h * f < rate / 2; ++h)
                        v += 0.4 / h * std::sin(2.0 * juce::MathConstants<double>::pi * h * f * i / rate);
                    return float(v);
                }));
                auto engine = makeEngine();
                engine->getImport().detectRoot = 1;
                ASSERT_EQ("", engine->importAudioFile(file, -1, {}));
                ASSERT_EQ(engine->getVariation(0).prop.zoneCount, 1);
                EXPECT_EQ(engine->getZone(0, 0).rootKey, note);
            }
}

namespace
{
void putBig(juce::MemoryOutputStream& out, juce::uint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.writeByte(char((v >> (8 * i)) & 0xff));
}

// FORM AIFF at 44,100 Hz with a COMM as given and an SSND of `sound` bytes (0x55), FORM sized for `rest` more.
juce::MemoryOutputStream& aiffStart(juce::MemoryOutputStream& out, juce::uint32 channels, juce::uint32 frames,
                                    juce::uint32 bits, juce::uint32 sound, juce::uint32 rest)
{
    out.write("FORM", 4);
    putBig(out, 4 + 26 + 16 + sound + rest, 4);
    out.write("AIFF", 4);
    out.write("COMM", 4);
    putBig(out, 18, 4);
    putBig(out, channels, 2);
    putBig(out, frames, 4);
    putBig(out, bits, 2);
    const unsigned char rate[10] = {0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0}; // 44100 as an 80-bit float
    out.write(rate, sizeof rate);
    out.write("SSND", 4);
    putBig(out, 8 + sound, 4);
    putBig(out, 0, 4); // offset
    putBig(out, 0, 4); // block size
    out.writeRepeatedByte(0x55, sound);
    return out;
}

// FORM AIFF with a COMM, an empty SSND and a MARK that claims 65,535 markers but holds one: 73 bytes.
juce::MemoryBlock aiffClaimingManyMarkers()
{
    juce::MemoryOutputStream out;
    aiffStart(out, 1, 0, 16, 0, 19);
    out.write("MARK", 4);
    putBig(out, 11, 4);
    putBig(out, 65535, 2);
    putBig(out, 1, 2);
    putBig(out, 0, 4);
    putBig(out, 0, 2); // empty name and its pad
    out.writeByte(0);
    return out.getMemoryBlock();
}

// FORM AIFF whose COMM claims 64,015 bits per sample: a frame wider than the reader's copy buffer.
juce::MemoryBlock aiffWithWideFrames()
{
    juce::MemoryOutputStream out;
    return aiffStart(out, 2, 600, 64015, 64, 0).getMemoryBlock();
}

// A good WAV with one more chunk whose header is written as given, the body as given.
juce::File wavWithChunk(const juce::File& file, const char* id, juce::uint32 claimedLength, const juce::MemoryBlock& body)
{
    juce::WavAudioFormat format;
    writeAudioFile(file, format, 1, 200, 44100, {});
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    juce::MemoryOutputStream out(bytes, true);
    out.write(id, 4);
    out.writeInt(int(claimedLength));
    out.write(body.getData(), body.getSize());
    out.flush();
    const auto riffSize = juce::uint32(bytes.getSize() - 8);
    std::memcpy(static_cast<char*>(bytes.getData()) + 4, &riffSize, 4);
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}
} // namespace

// Counts and sizes in an audio file's header come from whoever made the file: one that claims more than the file
// holds is refused before the framework's reader sees it (which would allocate the claim, or make one entry per
// claimed marker), and the import says so instead of stalling.
TEST(UserSampleImport, AudioFilesClaimingMoreThanTheyHoldAreRefused)
{
    UserSampleHome home("import-hostile");
    const auto folder = scratchFolder("import-hostile");
    const auto aiff = folder.getChildFile("markers.aif");
    const auto markers = aiffClaimingManyMarkers();
    ASSERT_EQ(73u, markers.getSize());
    aiff.replaceWithData(markers.getData(), markers.getSize());

    juce::MemoryOutputStream smpl;
    for (int i = 0; i < 7; ++i)
        smpl.writeInt(0);
    smpl.writeInt(0x7ffffff0); // loops claimed
    smpl.writeInt(0);
    for (int i = 0; i < 6; ++i) // one loop
        smpl.writeInt(i == 2 ? 10 : i == 3 ? 100 : 0);
    const auto loops = wavWithChunk(folder.getChildFile("loops.wav"), "smpl", juce::uint32(smpl.getDataSize()),
                                    smpl.getMemoryBlock());
    juce::MemoryBlock few(64);
    const auto huge = wavWithChunk(folder.getChildFile("huge.wav"), "bext", 0xe8000000u, few);
    const auto wide = folder.getChildFile("wide.aif");
    const auto wideBytes = aiffWithWideFrames();
    wide.replaceWithData(wideBytes.getData(), wideBytes.getSize());

    for (const auto& file : {aiff, loops, huge, wide})
    {
        SCOPED_TRACE(file.getFileName().toStdString());
        juce::FileInputStream in(file);
        EXPECT_TRUE(findAudioFileFault(in).isNotEmpty());
        EXPECT_EQ(0, in.getPosition());
        EXPECT_EQ(0u, readAudioFileInfo(file).sampleRate);
        EXPECT_EQ(AudioFileImport::kNoLoop, AudioFileImport::readLoopFromMetadata(file));
        auto engine = makeEngine();
        EXPECT_TRUE(engine->importAudioFile(file, -1, {}).startsWith("Unable to import file. " + file.getFileName() +
                                                                      " is damaged: "));
        EXPECT_EQ(0, engine->getVariation(0).prop.zoneCount);
    }

    // The same chunks with honest counts still give their loop.
    juce::MemoryOutputStream honest;
    for (int i = 0; i < 7; ++i)
        honest.writeInt(i == 3 ? 62 : 0);
    honest.writeInt(1);
    honest.writeInt(0);
    for (int i = 0; i < 6; ++i)
        honest.writeInt(i == 2 ? 10 : i == 3 ? 99 : 0);
    const auto good = wavWithChunk(folder.getChildFile("good.wav"), "smpl", juce::uint32(honest.getDataSize()),
                                   honest.getMemoryBlock());
    // Bytes after the RIFF's own size (a tag some editors append) are not taken for a chunk.
    good.appendData("ID3\x03\xff\xff\xff\xff", 8);
    juce::FileInputStream in(good);
    EXPECT_EQ("", findAudioFileFault(in));
    EXPECT_EQ(AudioFileImport::LoopPair(10, 100), AudioFileImport::readLoopFromMetadata(good));
    auto engine = makeEngine();
    engine->getImport().sliceMode = 0;
    engine->getImport().detectRoot = 1;
    ASSERT_EQ("", engine->importAudioFile(good, -1, {}));
    EXPECT_EQ(62, engine->getZone(0, 0).rootKey);
}

namespace
{
struct BitWriter
{
    juce::MemoryBlock& out;
    size_t bit;

    void put(unsigned value, int bits)
    {
        for (int b = bits - 1; b >= 0; --b, ++bit)
            if ((value >> b) & 1u)
                static_cast<unsigned char*>(out.getData())[bit / 8] |= (unsigned char)(0x80u >> (bit % 8));
    }
};

// MPEG-1 Layer III frames (128 kb/s, 44.1 kHz, 417 bytes each), in long or short blocks. The left channel holds
// one spectral line (a quadruple of the count1 table B at line 400), the right channel nothing, and every scale
// factor is 0. In joint stereo with intensity stereo, position 0 of every band moves all of the left channel's
// line into the right channel; in plain stereo the line stays on the left.
juce::MemoryBlock layer3Frames(int count, bool intensity, bool shortBlocks)
{
    constexpr int kLine = 400;
    juce::MemoryBlock frames(size_t(count) * 417, true);
    for (int i = 0; i < count; ++i)
    {
        BitWriter w{frames, size_t(i) * 417 * 8};
        w.put(0xfffb90, 24);
        w.put(intensity ? 0x50 : 0x00, 8);
        w.put(0, 9 + 3 + 4 + 4); // main data here, no private bits, no shared scale factors
        for (int granule = 0; granule < 2; ++granule)
            for (int channel = 0; channel < 2; ++channel)
            {
                w.put(channel == 0 ? kLine + 5 : 0, 12); // the Huffman bits
                w.put(0, 9);                             // no big values: count1 quadruples from line 0
                w.put(210, 8);                           // a gain of 1
                w.put(0, 4);                             // no scale factor bits
                if (shortBlocks)
                {
                    w.put(1, 1);
                    w.put(2, 2); // short blocks, not mixed
                    w.put(0, 1);
                    w.put(0, 10 + 9 + 1 + 1);
                }
                else
                    w.put(0, 1 + 15 + 4 + 3 + 1 + 1);
                w.put(1, 1); // count1 table B
            }
        for (int granule = 0; granule < 2; ++granule)
        {
            for (int quad = 0; quad < kLine / 4; ++quad)
                w.put(0xf, 4); // four zero lines
            w.put(0x7, 4);     // lines 1, 0, 0, 0
            w.put(0, 1);       // positive
        }
    }
    return frames;
}

double rms(const juce::AudioBuffer<float>& audio, int channel)
{
    return double(audio.getRMSLevel(channel, 0, audio.getNumSamples()));
}
} // namespace

// MP3 goes through libmpg123: intensity stereo is decoded in long and short blocks (the left channel's line
// reaches the right channel, at its level), and damaged streams are refused.
TEST(UserSampleImport, Mp3IntensityStereoIsDecoded)
{
    UserSampleHome home("import-mp3");
    const auto folder = scratchFolder("import-mp3");
    auto engine = makeEngine();
    const auto decode = [&](const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile(juce::String(name) + ".mp3");
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        juce::AudioBuffer<float> audio;
        const auto reader = openAudioFile(engine->getFormatManager(), file);
        if (reader == nullptr) return audio;
        EXPECT_EQ(reader->getFormatName(), "MP3 file");
        EXPECT_EQ(reader->numChannels, 2u);
        EXPECT_EQ(reader->sampleRate, 44100.0);
        audio.setSize(2, int(reader->lengthInSamples));
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    };
    for (const bool shortBlocks : {false, true})
    {
        SCOPED_TRACE(shortBlocks ? "short blocks" : "long blocks");
        const auto intensity = decode("intensity", layer3Frames(20, true, shortBlocks));
        const auto plain = decode("plain", layer3Frames(20, false, shortBlocks));
        ASSERT_GE(intensity.getNumSamples(), 1152 * 18);
        ASSERT_EQ(plain.getNumSamples(), intensity.getNumSamples());
        EXPECT_GT(rms(plain, 0), 0.1);
        EXPECT_LT(rms(plain, 1), rms(plain, 0) * 1e-3);
        EXPECT_NEAR(rms(intensity, 1), rms(plain, 0), rms(plain, 0) * 0.01);
        EXPECT_LT(rms(intensity, 0), rms(plain, 0) * 1e-3);
    }

    // A frame cut short and bytes that hold no frame.
    auto cut = layer3Frames(1, true, true);
    cut.setSize(200);
    const auto text = juce::String::repeatedString("no frame here ", 300);
    const juce::MemoryBlock words(text.toRawUTF8(), text.getNumBytesAsUTF8());
    for (const auto& [name, bytes] : {std::pair{"cut", cut}, std::pair{"words", words}})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(decode(name, bytes).getNumSamples(), 0);
        EXPECT_NE("", engine->importAudioFile(folder.getChildFile(juce::String(name) + ".mp3"), -1, {}));
    }
}
