// Hostile and damaged WAV and AIFF headers through the one way every reader of sample data opens a file.
#include "AudioFileReads.h"
#include "UserSampleTestSupport.h"
#include "content/samples/AudioFileGuard.h"
#include "content/samples/AudioFileImport.h"
#include "content/samples/AudioFileMetadata.h"
#include "dsp/primitives/AudioFormatRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
// A WAV "fmt " chunk of the given length whose following bytes, which the reader takes for its fields, give
// 16,384 channels of 16 bits: a frame of 32 KB. Each layout keeps the chunk walk in step, so only the length is
// wrong, and a data chunk of one such frame follows.
Bytes shortWavFormat(int length)
{
    Bytes chunks;
    chunks.id("fmt ").le(std::uint32_t(length), 4);
    if (length == 0)
        // Read as an 8-byte chunk: its id and length are the format, channels and rate.
        chunks.raw({0x01, 0x00, 0x00, 0x40}).le(8, 4).zeros(6).le(16, 2);
    else if (length == 1)
        // Format, then chunks of 1 and 4 bytes whose headers are the channels, rate, rate of bytes and bits.
        chunks.raw({0x01, 0x00, 0x00, 0x40, 0x00, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0x10, 0x00}).le(4, 4).zeros(4);
    else
        // All but the last byte of the bits, which the pad byte gives.
        chunks.le(1, 2).le(0x4000, 2).le(44100, 4).le(0, 4).le(0, 2).raw({0x10, 0x00});
    return riff(chunks.append(wavData(32768)));
}

// An AIFF "COMM" chunk of the given length whose following bytes give frames wider than the reader's buffer.
Bytes shortAiffCommon(int length)
{
    Bytes chunks;
    chunks.id("COMM").be(std::uint32_t(length), 4);
    std::uint32_t frameBytes = 6144;
    if (length == 0)
    {
        // Read as a chunk: 2 channels, 65,536 frames, 24,576 bits; the rate is its body's start.
        chunks.raw({0x00, 0x02, 0x00, 0x01}).be(0x6000, 4).rate44100().zeros(0x6000 - 10);
    }
    else if (length == 1)
    {
        // 65,535 channels (its byte and pad), then a chunk whose id is 16 frames and whose length gives 1 bit and
        // a rate of 1 Hz.
        frameBytes = 8191;
        chunks.raw({0xff, 0xff, 0x00, 0x00, 0x00, 0x10}).be(0x00014000, 4).raw({0x40, 0, 0, 0}).zeros(0x14000 - 4);
    }
    else
    {
        chunks.be(2, 2).be(1, 4).be(0x6000, 2).rate44100(); // the pad byte is the rate's last
    }
    chunks.id("SSND").be(8 + frameBytes, 4).be(0, 4).be(0, 4).zeros(frameBytes);
    return form(chunks);
}

// Marker or comment chunks of the given length, count times, after a good header; a one-byte chunk holds 0x7f
// and a pad of 0xff, which the reader takes for a count of 32,767.
Bytes shortMarkers(const char* id, int length, int count)
{
    return aiffWith(
        [&](Bytes& chunks)
        {
            for (int i = 0; i < count; ++i)
            {
                chunks.id(id).be(std::uint32_t(length), 4);
                if (length == 1) chunks.raw({0x7f, 0xff});
            }
        });
}

constexpr int kSinesFrames = 3 * 44100;

// The file opened as every reader of sample data opens it, read from its start into `audio` (as long as the
// sines below); its length, or -1 when it is refused.
juce::int64 readSines(const juce::File& file, juce::AudioBuffer<float>& audio)
{
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    auto reader = openAudioFile(formats, file);
    if (reader == nullptr) return -1;
    audio.setSize(2, kSinesFrames);
    audio.clear();
    reader->read(&audio, 0, kSinesFrames, 0, true, true);
    return reader->lengthInSamples;
}

// Three seconds of two sines at 44.1 kHz in a FLAC of the framework's writer (libFLAC's encoder, in blocks of
// 4,096 frames), in a home and scratch folder of their own: its bytes and its audio as read whole.
struct SinesFlac
{
    explicit SinesFlac(const juce::String& name) : home(name), folder(scratchFolder(name))
    {
        {
            juce::FlacAudioFormat writerFormat;
            std::unique_ptr<juce::AudioFormatWriter> writer(
                writerFormat.createWriterFor(whole.createOutputStream().release(), 44100, 2, 16, {}, 5));
            if (writer == nullptr) return;
            juce::AudioBuffer<float> audio(2, kSinesFrames);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kSinesFrames; ++i)
                    audio.setSample(c, i, 0.5f * float(std::sin(i * (c == 0 ? 0.031 : 0.047))));
            if (!writer->writeFromAudioSampleBuffer(audio, 0, kSinesFrames)) return;
        }
        whole.loadFileAsData(bytes);
        length = readSines(whole, reference);
    }

    UserSampleHome home;
    const juce::File folder;
    const juce::File whole = folder.getChildFile("whole.flac");
    juce::MemoryBlock bytes;
    juce::AudioBuffer<float> reference;
    juce::int64 length = -1;
};

// A time as the import's summary gives it: minutes, seconds and milliseconds (rounded down) at 44.1 kHz.
juce::String summaryTime(juce::int64 frame)
{
    const auto ms = juce::int64(std::floor(double(frame) / 44.1));
    return juce::String(ms / 60000) + ":" + juce::String((ms / 1000) % 60).paddedLeft('0', 2) + "." +
           juce::String(ms % 1000).paddedLeft('0', 3);
}

// How far the process's resident memory rose above where it was when this was made.
class PeakMemory
{
  public:
    PeakMemory()
    {
        // Linux sets the peak back to the present for "5".
        juce::File("/proc/self/clear_refs").replaceWithText("5");
        base = field("VmRSS:");
    }
    double grownMegabytes() const { return double(field("VmHWM:") - base) / 1024.0; }

  private:
    static juce::int64 field(const char* name)
    {
        const auto status = juce::File("/proc/self/status").loadFileAsString();
        return status.fromFirstOccurrenceOf(name, false, false).trimStart().getLargeIntValue();
    }
    juce::int64 base = 0;
};

// What a reader and an import may read of a file: each of its bytes some twenty times at most (the import reads
// it again, a FLAC is walked in pieces larger than a small file), and the few kilobytes an import reads of its own.
constexpr juce::int64 kReadsPerByte = 20, kReadSlack = 1 << 16;
} // namespace

// Files whose headers claim what the framework's readers cannot honour: frames of no bytes (a division by zero),
// no sound chunk (a read from an unset position), a 64-bit size that brings the chunk walk back to where it is,
// XML nested past the stack of the thread that opens the file, FLAC lengths, channels and frame numbers its
// frames do not carry, an Ogg length its packets cannot give, rates no reader opens a file with; and healthy
// files of kinds this program does not read: samples of a size or coding the readers leave unwritten (the coding
// named), more channels than it plays. Each is read correctly or refused with its true reason (damaged only when
// its bytes contradict themselves), by the readers and by the sample import, reading each byte of the file a few
// times at most (a FLAC whose frames all fail their checksum once had every frame search the rest of the file) and
// within 100 MB. How long that takes is the sample-load benchmark's ("hostile:").
TEST(AudioFileGuard, ClaimsTheReadersCannotHonourAreRefusedOrReadWithinTheirBytes)
{
    UserSampleHome home("guard-claims");
    const auto folder = scratchFolder("guard-claims");
    for (const auto& c : audioTheReadersCannotTakeAtItsWord())
    {
        SCOPED_TRACE(c.name);
        const auto file = folder.getChildFile(juce::String(c.name).replaceCharacters(" ,^", "___") + c.extension);
        ASSERT_TRUE(file.replaceWithData(c.bytes.data(), c.bytes.size()));
        const PeakMemory memory;
        auto engine = makeEngine();
        engine->getImport().sliceMode = engine->getImport().loopMode = 0;
        const auto readBefore = bytesReadByThisThread();
        ASSERT_GE(readBefore, 0) << "no count of the bytes read";
        const auto opened = openAndRead(file);
        const auto imported = engine->importAudioFile(file, 60, {});
        const auto read = bytesReadByThisThread() - readBefore;
        if (c.frames < 0)
        {
            EXPECT_TRUE(opened.refused) << opened.frames;
            EXPECT_TRUE(opened.refusal.startsWith(file.getFileName() + " " + juce::String::fromUTF8(c.refusal)))
                << opened.refusal;
            EXPECT_EQ("Unable to import file. " + opened.refusal + ".", imported);
        }
        else
        {
            EXPECT_EQ(c.frames, opened.frames) << opened.refusal;
            if (!std::isnan(c.first))
            {
                EXPECT_FLOAT_EQ(c.first, opened.first);
            }
            EXPECT_EQ("", imported);
            EXPECT_EQ(c.importedFrames >= 0 ? c.importedFrames : c.frames, juce::int64(engine->getZone(0, 0).end));
        }
        EXPECT_LE(read, kReadsPerByte * juce::int64(c.bytes.size()) + kReadSlack);
        EXPECT_LT(memory.grownMegabytes(), 100.0);
    }
}

// A length a file gives is checked before the reader takes the field it describes: a chunk shorter than its
// fields would have the reader take the next chunk's bytes for them (frames too wide to copy, whose read never
// ends; marker counts in the tens of thousands, for every such chunk).
TEST(AudioFileGuard, ChunksShorterThanTheirFieldsAreRefusedWithinTheirBytes)
{
    ScopedHome home("guard-short");
    const auto folder = scratchFolder("guard-short");
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* extension;
        const char* refusal; // what follows the file's name, or null when it is read
    };
    const char* damaged = "is damaged: ";
    const std::vector<Case> cases = {
        {"fmt 0", shortWavFormat(0), ".wav", damaged},
        {"fmt 1", shortWavFormat(1), ".wav", damaged},
        {"fmt 15", shortWavFormat(15), ".wav", damaged},
        {"fmt honest", riff(wavFmt(2, 16).append(wavData(64))), ".wav", nullptr},
        {"fmt wide", riff(wavFmt(16384, 16).append(wavData(32768))), ".wav",
         "is of a kind this program does not read: it has 16384 channels"},
        {"COMM 0", shortAiffCommon(0), ".aif", damaged},
        {"COMM 1", shortAiffCommon(1), ".aif", damaged},
        {"COMM 17", shortAiffCommon(17), ".aif", damaged},
        {"COMM honest", aiffWith([](Bytes&) {}), ".aif", nullptr},
        {"MARK 0", shortMarkers("MARK", 0, 1), ".aif", damaged},
        {"MARK 1", shortMarkers("MARK", 1, 1), ".aif", damaged},
        {"MARK 0 x100", shortMarkers("MARK", 0, 100), ".aif", damaged},
        {"MARK 1 x100", shortMarkers("MARK", 1, 100), ".aif", damaged},
        {"COMT 0", shortMarkers("COMT", 0, 1), ".aif", damaged},
        {"COMT 1", shortMarkers("COMT", 1, 1), ".aif", damaged},
        {"COMT 0 x100", shortMarkers("COMT", 0, 100), ".aif", damaged},
        {"COMT 1 x100", shortMarkers("COMT", 1, 100), ".aif", damaged},
        // Empty marker and comment lists are what they say.
        {"MARK none x100", aiffWith([](Bytes& c) { for (int i = 0; i < 100; ++i) c.id("MARK").be(2, 4).be(0, 2); }), ".aif", nullptr},
        // Markers over all chunks count together.
        {"MARK 600 x2", aiffWith([](Bytes& c) {
             for (int k = 0; k < 2; ++k)
             {
                 c.id("MARK").be(2 + 600 * 8, 4).be(600, 2);
                 for (int i = 0; i < 600; ++i) c.be(std::uint32_t(i + 1), 2).be(0, 4).be(0, 2);
             }
         }), ".aif", damaged},
        // The other chunks the readers take fields from.
        {"smpl 20", riff(wavFmt(1, 16).append(wavData(8)).id("smpl").le(20, 4).zeros(16).le(5, 4)), ".wav", damaged},
        {"cue  2", riff(wavFmt(1, 16).append(wavData(8)).id("cue ").le(2, 4).raw({0x40, 0})), ".wav", damaged},
        {"LIST 2", riff(wavFmt(1, 16).append(wavData(8)).id("LIST").le(2, 4).raw({'a', 'd'})), ".wav", damaged},
        // A label header cut by the end of its list: the reader takes its length from the next chunk's id.
        {"LIST cut label", riff(wavFmt(1, 16).append(wavData(8)).id("LIST").le(8, 4).id("adtl").id("labl")
                                    .le(0x7ffffff0, 4).le(0, 4)), ".wav", damaged},
        {"FVER 2", aiffWith([](Bytes& c) { c.id("FVER").be(2, 4).raw({0xa2, 0x80}); }), ".aif", damaged},
        {"SSND 4", form(Bytes().id("COMM").be(18, 4).be(1, 2).be(4, 4).be(16, 2).rate44100()
                            .id("SSND").be(4, 4).zeros(4)), ".aif", damaged},
        {"SSND offset out", form(Bytes().id("COMM").be(18, 4).be(1, 2).be(4, 4).be(16, 2).rate44100()
                                     .id("SSND").be(16, 4).be(9, 4).be(0, 4).zeros(8)), ".aif", damaged},
        {"COMM negative frames", form(Bytes().id("COMM").be(18, 4).be(1, 2).be(0x80000000u, 4).be(16, 2).rate44100()
                                          .id("SSND").be(16, 4).be(0, 4).be(0, 4).zeros(8)), ".aif", damaged},
        {"COMM after SSND", form(Bytes().id("SSND").be(16, 4).be(0, 4).be(0, 4).zeros(8)
                                     .id("COMM").be(18, 4).be(1, 2).be(0x7fffffff, 4).be(16, 2).rate44100()), ".aif", nullptr},
        {"basc 10", aiffWith([](Bytes& c) { c.id("basc").be(10, 4).zeros(10); }), ".aif", damaged},
        {"cate 2", aiffWith([](Bytes& c) { c.id("cate").be(2, 4).zeros(2); }), ".aif", damaged},
        // The reader tests a category tag letter by letter, past the end of a text that ends in one's start.
        {"cate tag at end", aiffWith([](Bytes& c) { c.id("cate").be(6, 4).zeros(4).raw({'A', 'b'}); }), ".aif", damaged},
        {"cate zeros", aiffWith([](Bytes& c) { c.id("cate").be(54, 4).zeros(4).raw({'D', 'r', 'y'}).zeros(47); }), ".aif", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = folder.getChildFile(juce::String(c.name).replaceCharacter(' ', '_') + c.extension);
        ASSERT_TRUE(file.replaceWithData(c.bytes.data.data(), c.bytes.data.size()));
        const auto readBefore = bytesReadByThisThread();
        const auto opened = openAndRead(file);
        const auto read = bytesReadByThisThread() - readBefore;
        EXPECT_EQ(c.refusal != nullptr, opened.refused) << opened.refusal;
        if (c.refusal != nullptr)
        {
            EXPECT_TRUE(opened.refusal.startsWith(file.getFileName() + " " + c.refusal)) << opened.refusal;
        }
        EXPECT_LE(read, kReadsPerByte * juce::int64(c.bytes.data.size()) + kReadSlack);
        // The user-sample import's own entry points open it the same way (the names hold no note).
        if (c.refusal != nullptr)
        {
            EXPECT_EQ(0u, readAudioFileInfo(file).sampleRate);
            juce::AudioFormatManager formats;
            registerAudioFormats(formats);
            EXPECT_EQ(-1, AudioFileImport::rootKeyFromFile(file, formats));
        }
    }
    // A count in a header never makes a reader longer than its sound chunk.
    const auto after = folder.getChildFile("COMM_after_SSND.aif");
    EXPECT_EQ(4, openAndRead(after).frames);
}

// A file whose end was lost inside its sound data keeps every whole frame, and the import says where it ends of
// the length its header states; one cut inside its header is refused, and the import says why. A whole file, and
// a WAV whose sound chunk states the most a size can be (as writers to a pipe leave it), say nothing.
TEST(AudioFileGuard, CutFilesKeepTheirWholeFramesAndCutHeadersAreRefused)
{
    UserSampleHome home("guard-cut");
    const auto folder = scratchFolder("guard-cut");
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    struct Case
    {
        juce::AudioFormat* format;
        int channels;
        const char* extension;
    };
    for (const auto& c : {Case{&wav, 1, ".wav"}, Case{&wav, 2, ".wav"}, Case{&aiff, 1, ".aif"}, Case{&aiff, 2, ".aif"}})
    {
        const juce::String name = juce::String(c.channels) + "ch" + c.extension;
        SCOPED_TRACE(name.toStdString());
        constexpr int kFrames = 200;
        const auto whole = folder.getChildFile("whole-" + name);
        ASSERT_TRUE(writeAudioFile(whole, *c.format, c.channels, kFrames, 44100, {},
                                   [](int ch, int i) { return float(i + 1) / 256.0f * (ch == 0 ? 1.0f : -1.0f); }));
        juce::MemoryBlock bytes;
        whole.loadFileAsData(bytes);
        const auto cut = folder.getChildFile("cut-" + name);
        cut.replaceWithData(bytes.getData(), bytes.getSize() - 1);

        juce::AudioFormatManager formats;
        registerAudioFormats(formats);
        auto reader = openAudioFile(formats, cut);
        ASSERT_NE(nullptr, reader);
        EXPECT_EQ(kFrames - 1, reader->lengthInSamples);
        juce::AudioBuffer<float> audio(c.channels, kFrames - 1);
        reader->read(&audio, 0, kFrames - 1, 0, true, true);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR(float(kFrames - 1) / 256.0f * (ch == 0 ? 1.0f : -1.0f), audio.getSample(ch, kFrames - 2), 1e-4);
        EXPECT_EQ(u32(kFrames - 1), readAudioFileInfo(cut).length);

        // Less than a millisecond is lost: named in frames.
        auto engine = makeEngine();
        engine->getImport().sliceMode = 0;
        juce::StringArray notices;
        ASSERT_EQ("", engine->importAudioFile(cut, 60, {}, &notices));
        EXPECT_EQ(u32(kFrames - 1), engine->getZone(0, 0).end);
        EXPECT_EQ(cut.getFileName() + " is damaged: it ends early, at frame 199 of its 200.",
                  notices.joinIntoString("\n"));

        const int soundHeader = int(bytes.getSize()) - kFrames * c.channels * 2 - (c.format == &aiff ? 16 : 8);
        std::vector<juce::File> silent{whole};
        if (c.format == &wav)
        {
            juce::MemoryBlock streamed(bytes);
            streamed.copyFrom("\xff\xff\xff\xff", soundHeader + 4, 4);
            silent.push_back(folder.getChildFile("streamed-" + name));
            ASSERT_TRUE(silent.back().replaceWithData(streamed.getData(), streamed.getSize()));
        }
        for (const auto& file : silent)
        {
            SCOPED_TRACE(file.getFileName());
            auto importer = makeEngine();
            importer->getImport().sliceMode = 0;
            juce::StringArray none;
            ASSERT_EQ("", importer->importAudioFile(file, 60, {}, &none));
            EXPECT_EQ(u32(kFrames), importer->getZone(0, 0).end);
            EXPECT_TRUE(none.isEmpty()) << none.joinIntoString("\n");
        }

        // Cut inside the format chunk, and inside the sound chunk's own header.
        for (const int keep : {30, soundHeader + 3})
        {
            const auto header = folder.getChildFile("header" + juce::String(keep) + "-" + name);
            header.replaceWithData(bytes.getData(), size_t(keep));
            juce::String refusal;
            EXPECT_EQ(nullptr, openAudioFile(formats, header, &refusal));
            EXPECT_EQ(header.getFileName() + " is damaged: the file ends inside its header, before its sound data",
                      refusal);
            auto importer = makeEngine();
            EXPECT_EQ("Unable to import file. " + refusal + ".", importer->importAudioFile(header, 60, {}));
        }
    }
}

// FLAC is read by a reader of ours (the framework's follows channel pointers the decoder never set): a file the
// framework's writer makes, stereo with its channels coded together, reads back sample for sample, from its start
// and from any frame on, as the imports and the sample views read it.
TEST(AudioFileGuard, FlacReadsBackWhatTheFrameworkWrote)
{
    ScopedHome home("guard-flac");
    const auto file = scratchFolder("guard-flac").getChildFile("tone.flac");
    constexpr int kFrames = 30000;
    const auto value = [](int c, int i) { return float(std::sin(i * (c == 0 ? 0.01 : 0.023))) * 0.7f; };
    for (const int bits : {16, 24})
    {
        SCOPED_TRACE(bits);
        {
            juce::FlacAudioFormat writerFormat;
            file.deleteFile();
            std::unique_ptr<juce::AudioFormatWriter> writer(
                writerFormat.createWriterFor(file.createOutputStream().release(), 48000, 2, bits, {}, 5));
            ASSERT_NE(nullptr, writer);
            juce::AudioBuffer<float> audio(2, kFrames);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kFrames; ++i) audio.setSample(c, i, value(c, i));
            ASSERT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, kFrames));
        }
        juce::AudioFormatManager formats;
        registerAudioFormats(formats);
        juce::String refusal;
        auto reader = openAudioFile(formats, file, &refusal);
        ASSERT_NE(nullptr, reader) << refusal;
        EXPECT_EQ(kFrames, reader->lengthInSamples);
        EXPECT_EQ(2u, reader->numChannels);
        EXPECT_EQ(48000.0, reader->sampleRate);
        const float step = 2.0f / float(1 << bits);
        for (const int from : {0, 12345, kFrames - 700})
        {
            SCOPED_TRACE(from);
            juce::AudioBuffer<float> back(2, 1000);
            back.clear();
            reader->read(&back, 0, 1000, from, true, true);
            for (int c = 0; c < 2; ++c)
            {
                for (int i = 0; i < 700; ++i)
                {
                    ASSERT_NEAR(value(c, from + i), back.getSample(c, i), step) << i;
                }
                // Past the end: silence.
                if (from + 1000 > kFrames)
                {
                    EXPECT_EQ(0.0f, back.getMagnitude(c, 700, 300));
                }
            }
        }
    }
}

// A FLAC of the framework's writer (libFLAC's encoder) with one bit flipped: in its audio at a quarter, half and
// three quarters of its bytes, or in the number a frame's header carries. Each is read at its whole length, sample
// for sample as the whole file but for the one frame the damage is in, which is silence; the audio after it goes
// on as before. The import takes it and says where it is damaged.
TEST(AudioFileGuard, AFlacWithADamagedFrameReadsOnAtItsLengthAndTheImportSaysWhere)
{
    const SinesFlac sines("guard-flac-damage");
    constexpr int kFrames = kSinesFrames;
    ASSERT_EQ(kFrames, sines.length);
    const auto& folder = sines.folder;
    const auto& bytes = sines.bytes;
    const auto& reference = sines.reference;
    const auto* data = static_cast<const std::uint8_t*>(bytes.getData());
    // A frame header past the middle: its sync, then its codes and the number.
    std::size_t header = bytes.getSize() / 2;
    while (header + 6 < bytes.getSize() && !(data[header] == 0xff && data[header + 1] == 0xf8)) ++header;
    ASSERT_LT(header + 6, bytes.getSize());
    const struct
    {
        const char* name;
        std::size_t at;
    } cases[] = {{"audio at 25 %", bytes.getSize() / 4},
                 {"audio at 50 %", bytes.getSize() / 2},
                 {"audio at 75 %", bytes.getSize() * 3 / 4},
                 {"a frame's number", header + 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = folder.getChildFile(juce::String(c.name).replaceCharacters(" %'", "___") + ".flac");
        juce::MemoryBlock damaged(bytes);
        static_cast<std::uint8_t*>(damaged.getData())[c.at] ^= 0x10;
        ASSERT_TRUE(file.replaceWithData(damaged.getData(), damaged.getSize()));
        juce::AudioBuffer<float> audio;
        ASSERT_EQ(kFrames, readSines(file, audio));
        // The frames that differ from the whole file's: one block of the writer's (4,096 frames), silent throughout.
        int first = -1, last = -1;
        for (int i = 0; i < kFrames; ++i)
            if (audio.getSample(0, i) != reference.getSample(0, i) || audio.getSample(1, i) != reference.getSample(1, i))
            {
                if (first < 0) first = i;
                last = i;
            }
        ASSERT_GE(first, 0) << "the damage is heard";
        EXPECT_LT(last - first, 4096);
        EXPECT_EQ(0.0f, audio.getMagnitude(first, last - first + 1));
        EXPECT_GT(reference.getMagnitude(last + 1, kFrames - last - 1), 0.4f) << "audio after the damage";

        auto engine = makeEngine();
        engine->getImport().sliceMode = engine->getImport().loopMode = 0;
        juce::StringArray notices;
        ASSERT_EQ("", engine->importAudioFile(file, 60, {}, &notices));
        EXPECT_EQ(kFrames, engine->getZone(0, 0).end);
        ASSERT_EQ(1, notices.size());
        // Where the silence starts, in minutes, seconds and milliseconds.
        const auto at = summaryTime(first);
        EXPECT_TRUE(notices[0].startsWith(file.getFileName() + " is damaged: its audio could not be read from " + at))
            << notices[0] << " (" << at << ")";
        EXPECT_TRUE(notices[0].endsWith("; it plays as silence there.")) << notices[0];
    }
}

// A FLAC of the framework's writer whose last tenth or fifth of bytes is gone (an interrupted copy), or whose last
// frame lost its header, is read with the whole frames it holds, sample for sample as the whole file, and keeps no
// silence after them (nothing follows whose time it would keep). The import takes it and says where it ends, of
// the length its stream information states; with a damaged frame before, it says both. The whole file says nothing.
TEST(AudioFileGuard, AFlacCutShortReadsTheFramesItHoldsAndTheImportSaysWhereItEnds)
{
    const SinesFlac sines("guard-flac-cut");
    ASSERT_EQ(kSinesFrames, sines.length);
    const auto& folder = sines.folder;
    const auto& bytes = sines.bytes;
    const auto& reference = sines.reference;
    // Where each frame starts: the sync of fixed blocks, and the frame's number (below 128, one byte) after the
    // block size, rate, channel and sample size codes.
    const auto* data = static_cast<const std::uint8_t*>(bytes.getData());
    std::vector<std::size_t> frames;
    for (std::size_t at = 0; at + 5 < bytes.getSize(); ++at)
        if (data[at] == 0xff && data[at + 1] == 0xf8 && data[at + 4] == frames.size()) frames.push_back(at);
    constexpr int kBlock = 4096;
    ASSERT_EQ(std::size_t((kSinesFrames + kBlock - 1) / kBlock), frames.size());
    // The frames whole in the first `kept` bytes.
    const auto wholeIn = [&frames](std::size_t kept)
    {
        return juce::int64(
            std::count_if(frames.begin() + 1, frames.end(), [kept](std::size_t f) { return f <= kept; }));
    };
    const struct
    {
        const char* name;
        std::size_t kept;
        std::size_t flipped; // a byte whose bit 4 is flipped; 0: none
        juce::int64 frames;  // the frames read
    } cases[] = {
        {"whole", bytes.getSize(), 0, kSinesFrames},
        {"last 10 % gone", bytes.getSize() * 9 / 10, 0, kBlock * wholeIn(bytes.getSize() * 9 / 10)},
        {"last 20 % gone", bytes.getSize() * 8 / 10, 0, kBlock * wholeIn(bytes.getSize() * 8 / 10)},
        {"last frame's header damaged", bytes.getSize(), frames.back() + 4, kBlock * juce::int64(frames.size() - 1)},
        {"a damaged frame, then the last 15 % gone", bytes.getSize() * 85 / 100, bytes.getSize() / 2,
         kBlock * wholeIn(bytes.getSize() * 85 / 100)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = folder.getChildFile(juce::String(c.name).replaceCharacters(" %'", "___") + ".flac");
        juce::MemoryBlock cut(bytes.getData(), c.kept);
        if (c.flipped > 0) static_cast<std::uint8_t*>(cut.getData())[c.flipped] ^= 0x10;
        ASSERT_TRUE(file.replaceWithData(cut.getData(), cut.getSize()));
        juce::AudioBuffer<float> audio;
        ASSERT_EQ(c.frames, readSines(file, audio));
        // The last whole frame as the whole file has it, then nothing.
        const int end = int(c.frames);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = end - kBlock; i < end; ++i)
            {
                ASSERT_EQ(reference.getSample(ch, i), audio.getSample(ch, i)) << i;
            }
            if (end < kSinesFrames)
            {
                EXPECT_EQ(0.0f, audio.getMagnitude(ch, end, kSinesFrames - end));
            }
        }
        if (c.flipped == 0)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < end; ++i)
                {
                    ASSERT_EQ(reference.getSample(ch, i), audio.getSample(ch, i)) << i;
                }
        }

        auto engine = makeEngine();
        engine->getImport().sliceMode = engine->getImport().loopMode = 0;
        juce::StringArray notices;
        ASSERT_EQ("", engine->importAudioFile(file, 60, {}, &notices));
        EXPECT_EQ(c.frames, engine->getZone(0, 0).end);
        if (c.frames == kSinesFrames)
        {
            EXPECT_TRUE(notices.isEmpty()) << notices.joinIntoString("\n");
            continue;
        }
        ASSERT_EQ(1, notices.size());
        const auto ending = "it ends early, at " + summaryTime(c.frames) + " of its 0:03.000.";
        if (c.flipped == 0 || c.kept == bytes.getSize())
        {
            EXPECT_EQ(file.getFileName() + " is damaged: " + ending, notices[0]);
        }
        else
        {
            EXPECT_TRUE(notices[0].startsWith(file.getFileName() + " is damaged: its audio could not be read from "))
                << notices[0];
            EXPECT_TRUE(notices[0].endsWith("; it plays as silence there, and " + ending)) << notices[0];
        }
    }
}
