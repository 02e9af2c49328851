/*
 * Covers the way from a stored 16-bit impulse to sound: the builder turns frames plus a preset
 * record into two float responses, and the chain finds the named impulse, keeps its data and hands
 * a response to the reverb. The builder tests work on data made in memory, while the loading tests
 * write real files into cache folders and remove them at the end. The reverb has to be allocated
 * before the chain loads an impulse, or it does not take it. The last test counts heap allocations
 * while the loaded chain runs in short blocks.
 */
#include "content/samples/ImpulseFile.h"
#include "dsp/effects/FXId.h"
#include "dsp/effects/Impulse.h"
#include "dsp/effects/ImpulseResponseBuilder.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "support/AllocationCounter.h"

#include "FxChainRig.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

using namespace Tarq;
using FxChainTest::Rig;

namespace
{
// Zeroes the whole record first, so the envelope is off and the remaining fields are the same in
// each run. The pitch is narrowed to a signed byte.
IMPULSE_PRESET record(const char* name, int pitch = 0)
{
    IMPULSE_PRESET r;
    zeroRecord(r);
    setText(r.name, name);
    r.pitch = i8(pitch);
    return r;
}

// Copies the floats to byte offset 44 with memcpy, which needs no alignment of the target. The
// length is not checked against the record, so callers pass exactly the nine values the tests use.
// Moving fields in front of the envelope would break the offset.
void setEnvelope(IMPULSE_PRESET& r, std::initializer_list<float> values)
{
    auto* bytes = reinterpret_cast<u8*>(&r) + 44;
    for (float v : values)
    {
        std::memcpy(bytes, &v, 4);
        bytes += 4;
    }
    r.envelopeOn = 1;
}

// Fills a repeatable sawtooth: frame 0 is -10000, frame 1 is -9903, and frame 207 wraps to -9921
// because 20079 % 20000 is 79. The right channel is the negated left, so swapped or doubled
// channels show up in a comparison.
ImpulseData stored(int frames, int rate, bool stereo)
{
    ImpulseData d;
    d.allocate(frames, stereo);
    d.rate = rate;
    for (int i = 0; i < frames; ++i)
    {
        d.left[i] = i16((i * 97) % 20000 - 10000);
        if (stereo) d.right[i] = i16(-d.left[i]);
    }
    return d;
}

// Deletes before creating, so files left by an earlier run cannot satisfy a lookup.
juce::File freshFolder(const char* name)
{
    auto f = Paths::cacheFolder().getChildFile(name);
    f.deleteRecursively();
    f.createDirectory();
    return f;
}
} // namespace

TEST(ImpulseResponse, PitchAndRateSetTheLengthAndEqualRatesCopy)
{
    const auto d = stored(1000, 44100, false);
    std::vector<float> l, r;
    // With pitch 0 and equal rates there is nothing to resample, so the loop below can demand
    // exact equality with frame / 32768 and needs no tolerance.
    ASSERT_TRUE(ImpulseResponseBuilder::build(d, record("x"), 44100.0f, l, r));
    ASSERT_EQ(l.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(l[size_t(i)], float(d.left[i]) / 32768.0f);
    EXPECT_EQ(l, r) << "a mono impulse gives both channels the same response";

    // Pitch 100 halves the 1000 frames and -100 doubles them. A higher chain rate needs more
    // frames for the same duration: 1000 * 48000 / 44100 is 1088.4 and 1000 * 96000 / 44100 is
    // 2176.9, and both lose their fraction instead of being rounded.
    struct Case
    {
        int pitch;
        float chainRate;
        size_t frames;
    } cases[] = {{100, 44100.0f, 500}, {-100, 44100.0f, 2000}, {0, 48000.0f, 1088}, {0, 96000.0f, 2176}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(ImpulseResponseBuilder::build(d, record("x", c.pitch), c.chainRate, l, r));
        EXPECT_EQ(l.size(), c.frames) << c.pitch << " " << c.chainRate;
        for (float v : l)
            ASSERT_LE(std::fabs(v), 1.0f);
    }
    // Data without frames must make the build report failure.
    ImpulseData none;
    EXPECT_FALSE(ImpulseResponseBuilder::build(none, record("x"), 44100.0f, l, r));
}

TEST(ImpulseResponse, EnvelopeSegmentsAndCurves)
{
    // The arguments are start, end, curve and position: 0.2 + (1.0 - 0.2) * 0.25 = 0.4.
    EXPECT_FLOAT_EQ(ImpulseResponseBuilder::segmentGain(0.2f, 1.0f, 0.0f, 0.25f), 0.4f) << "curve 0 is linear";
    EXPECT_FLOAT_EQ(ImpulseResponseBuilder::segmentGain(1.0f, 0.0f, 5.0f, 0.0f), 1.0f);
    EXPECT_NEAR(ImpulseResponseBuilder::segmentGain(1.0f, 0.0f, -12.0f, 1.0f), 0.0f, 1e-6f);

    // Fractions 0 and 1: only segment 2 runs, over the whole response.
    auto d = stored(800, 44100, true);
    auto r = record("x");
    setEnvelope(r, {0.0f, 1.0f, 9.0f, 1.0f, 0.0f, 9.0f, 0.0f, 0.0f, 0.0f});
    std::vector<float> l, rr;
    ASSERT_TRUE(ImpulseResponseBuilder::build(d, r, 44100.0f, l, rr));
    for (int j = 0; j < 800; ++j)
    {
        // The gain falls in a straight line over the response: frame 0 keeps 1.0, frame 400 has
        // 0.5 and the last frame still has 1/800, since zero would fall on frame 800.
        const float g = 1.0f - float(j) / 800.0f;
        ASSERT_NEAR(l[size_t(j)], float(d.left[j]) / 32768.0f * g, 1e-6f) << j;
        ASSERT_NEAR(rr[size_t(j)], float(d.right[j]) / 32768.0f * g, 1e-6f) << j;
    }
    // Damaged envelope floats give a finite response.
    setEnvelope(r, {std::numeric_limits<float>::quiet_NaN(), 7.0f, std::numeric_limits<float>::infinity(), 1.0f,
                    0.5f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f});
    ASSERT_TRUE(ImpulseResponseBuilder::build(d, r, 44100.0f, l, rr));
    for (float v : l)
        ASSERT_TRUE(std::isfinite(v));
}

// A factory file in the chain's folder reaches the convolution reverb; names that lead out of it are not read.
TEST(ImpulseLoading, FactoryFileReachesTheReverbAndNamesStayInTheirFolder)
{
    // The impulse folder sits one level below the test's own folder, which leaves a place outside
    // it that "../" can reach.
    const auto folder = freshFolder("impulse-loading-test/Impulses");
    std::vector<i16> spike(64, 0);
    spike[0] = 32767;
    const auto file = ImpulseFile::write("Spike", 44100, spike.data(), nullptr, 64);
    ASSERT_TRUE(folder.getChildFile("Spike.imp").replaceWithData(file.getData(), file.getSize()));
    // The file outside holds the same valid bytes as the one inside, so a refusal below comes from
    // the name and not from missing or damaged data.
    ASSERT_TRUE(folder.getParentDirectory().getChildFile("Outside.imp").replaceWithData(file.getData(), file.getSize()));

    Rig rig(0, 44100.0f);
    auto* reverb = dynamic_cast<fx::Impulse*>(rig.chain->effect(FXId::kImpulse));
    ASSERT_NE(reverb, nullptr);
    reverb->allocate();
    rig.chain->loadImpulse(record("Spike"), folder, 44100.0f);
    ASSERT_TRUE(rig.chain->impulseData.isLoaded());
    EXPECT_EQ(rig.chain->impulseData.frames, 64);
    EXPECT_TRUE(reverb->hasImpulse());

    // The first name arrives while Spike is still loaded, so this also shows that a failed load
    // drops the earlier impulse instead of keeping it.
    for (const char* name : {"../Outside", "Missing", ""})
    {
        rig.chain->loadImpulse(record(name), folder, 44100.0f);
        EXPECT_FALSE(rig.chain->impulseData.isLoaded()) << name;
    }
    rig.chain->releaseImpulse();
    folder.getParentDirectory().deleteRecursively();
}

// A user sample recorded at 44.1 kHz becomes an impulse at the chain's 48 kHz of the same duration.
TEST(ImpulseLoading, UserSampleIsConvertedToTheChainRate)
{
    const auto library = freshFolder("impulse-loading-library");
    // The library folder is a setting shared by the process, so it is remembered here and put back
    // at the end for the tests that follow.
    const auto previous = getLibraryFolder();
    setLibraryFolder(library);
    const auto sampleFolder = library.getChildFile("Samples/Mine/Room");
    sampleFolder.createDirectory();
    sampleFolder.getChildFile("Room.sample").replaceWithText("");
    {
        juce::AudioBuffer<float> audio(1, 4410);
        for (int i = 0; i < 4410; ++i)
            audio.setSample(0, i, 0.5f * std::exp(-float(i) / 500.0f));
        juce::WavAudioFormat wav;
        // The writer owns the output stream. Both end with the enclosing block, which completes
        // the WAV header and closes the file before the chain reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(sampleFolder.getChildFile("a.wav")), 44100.0, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        writer->writeFromAudioSampleBuffer(audio, 0, 4410);
    }

    Rig rig(0, 48000.0f);
    rig.chain->effect(FXId::kImpulse)->allocate();
    rig.chain->loadImpulse(record("Mine/Room"), library.getChildFile("Impulses"), 48000.0f);
    const auto& d = rig.chain->impulseData;
    ASSERT_TRUE(d.isLoaded());
    EXPECT_EQ(d.rate, 48000);
    EXPECT_TRUE(d.isStereo());
    // 4410 frames at 44.1 kHz last 100 ms, which is 4800 frames at 48 kHz. The slack of 2 covers
    // rounding at the ends of the conversion.
    EXPECT_NEAR(double(d.frames), 4800.0, 2.0);
    EXPECT_NEAR(float(d.left[0]) / 32767.0f, 0.5f, 0.01f);
    EXPECT_EQ(std::memcmp(d.left, d.right, size_t(d.frames) * 2), 0) << "a mono source fills both channels";

    // The valid impulse above is still loaded at this point, so a name that climbs out of the
    // library must also clear it.
    rig.chain->loadImpulse(record("Mine/../../../etc"), library.getChildFile("Impulses"), 48000.0f);
    EXPECT_FALSE(rig.chain->impulseData.isLoaded());
    setLibraryFolder(previous);
    library.deleteRecursively();
}

// The convolution reverb and the bucket delay on in a chain: per-tick pushes and blocks allocate nothing, and the
// reverb is heard.
TEST(ImpulseLoading, ChainBlocksWithTheNewEffectsAllocateNothing)
{
    const auto folder = freshFolder("impulse-chain-test");
    std::vector<i16> tail(20000);
    // A decaying sine that peaks below 20000 stays inside the 16-bit range.
    for (size_t i = 0; i < tail.size(); ++i)
        tail[i] = i16(20000.0 * std::exp(-double(i) / 3000.0) * std::sin(double(i) * 0.37));
    const auto file = ImpulseFile::write("Tail", 44100, tail.data(), tail.data(), int(tail.size()));
    ASSERT_TRUE(folder.getChildFile("Tail.imp").replaceWithData(file.getData(), file.getSize()));

    Rig rig(0, 44100.0f);
    auto& c = *rig.preset;
    c.impulse.enable = 1;
    c.impulse.wet = 127;
    c.impulse.highCut = 127;
    setText(c.impulse.name, "Tail");
    c.bbd = {1, 64, 40, 50, 20, 30, 60, 0, 0, 127};
    rig.names({"impulse", "bucket delay"});
    rig.chain->effect(FXId::kImpulse)->allocate();
    rig.chain->loadImpulse(c.impulse, folder, 44100.0f);
    // Checked before the loop because a reverb without an impulse passes audio through, and the
    // allocation count would then say little.
    ASSERT_TRUE(dynamic_cast<fx::Impulse*>(rig.chain->effect(FXId::kImpulse))->hasImpulse());

    FilterTest::Stereo s = FilterTest::noise(44100, 0.5f);
    const auto dry = s.left;
    long allocations = 0;
    // Steps of 44 samples, about 1 ms. 44100 is 1002 * 44 + 12, so the last block has only 12
    // samples and the length is clipped with min.
    for (size_t pos = 0; pos < s.size(); pos += 44)
    {
        // Made anew for each block and read before it goes out of scope. It covers the modulation
        // push and the processing, but not the setup above, which may allocate.
        AllocationCounter counter;
        rig.chain->updateModulation(rig.map);
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        rig.chain->process(ch, int(std::min<size_t>(44, s.size() - pos)), false, 120.0f);
        allocations += counter.count;
    }
    EXPECT_EQ(allocations, 0);
    double diff = 0.0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(s.left[i]));
        // Sums the distance from the dry input; the mean must exceed 0.01, so a chain that passes
        // its input through unchanged fails.
        diff += std::fabs(double(s.left[i] - dry[i]));
    }
    EXPECT_GT(diff / double(s.size()), 0.01);
    folder.deleteRecursively();
}
