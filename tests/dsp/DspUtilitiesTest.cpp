/*
 * Covers four independent helpers: the noise generator, the natural-order string comparison, the
 * registration of audio formats and the resampling of sample buffers. Each test calls its helper
 * directly and shares no state with the others.
 */
#include "dsp/primitives/AudioFormatRegistration.h"
#include "foundation/platform/Mp3AudioFormat.h"
#include "dsp/primitives/ImpulseResampler.h"
#include "dsp/primitives/NaturalOrderCompare.h"
#include "dsp/primitives/NoiseGenerator.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

TEST(NoiseGenerator, SeedingAndSequence)
{
    Tarq::NoiseGenerator noise;
    EXPECT_EQ(noise.state, 0x12345678u);
    Tarq::randomSeed(noise, 4711);
    // 4711 is 0x1267, so the seeded state is 0x12671267.
    EXPECT_EQ(noise.state, (4711u << 16) ^ 4711u);
    // Copied first because next() advances the state. The expected product wraps modulo 2^32, as
    // unsigned arithmetic does.
    const Tarq::u32 seeded = noise.state;
    EXPECT_EQ(noise.next(), seeded * 196314165u + 907633515u);

    // Two engines seeded alike give the same sequence whatever the other one draws.
    Tarq::NoiseGenerator a, b;
    Tarq::randomSeed(a, 4711);
    Tarq::randomSeed(b, 4711);
    for (int i = 0; i < 100; ++i)
        a.next();
    // Seeding again must wipe out the 100 draws made above and put a level with b.
    Tarq::randomSeed(a, 4711);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.next(), b.next());

    Tarq::NoiseGenerator clock;
    Tarq::randomSeed(clock, 0);
    // The formula used for 4711 would turn a seed of 0 into state 0, so 0 needs separate handling.
    EXPECT_NE(clock.state, 0u);
    for (int i = 0; i < 1000; ++i)
    {
        const double u = clock.nextUnit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(NaturalOrderCompare, Cases)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Digit runs compare as numbers (2 before 10), but a leading zero makes them compare digit by
    // digit, so a002 precedes a01. The case with bytes C3 A9 expects a non-ASCII character before
    // "e", although 0xC3 as an unsigned value is larger than 0x65.
    const Case cases[] = {
        {"file2", "file10", -1}, {"file10", "file2", 1}, {"a01", "a1", -1},   {"Abc", "abc", 0},  {"x 1", "x1", -1},
        {"x1", "x 1", 1},        {"a", "b", -1},         {"abc", "abcd", -1}, {"a2b", "a2c", -1}, {"a002", "a01", -1},
        {"v10.2", "v10.10", -1}, {"\xC3\xA9", "e", -1},  {"", "", 0},         {"", "a", -1},
    };
    for (const auto& c : cases)
    {
        const int r = Tarq::strnatcasecmp(c.a, c.b);
        // Only the sign of the result is fixed, so a value such as 7 is reduced to 1 before
        // comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // The file-name variant skips spaces but not tabs.
    EXPECT_LT(Tarq::strnatcasecmpSpaces("x 1", "x1"), 0);
    EXPECT_LT(Tarq::strnatcasecmp("a\t2", "a10"), 0);
    EXPECT_LT(Tarq::strnatcasecmpSpaces("a\t2", "a10"), 0); // tab sorts before a digit as a plain byte
    EXPECT_LT(Tarq::strnatcasecmpSpaces("a 2", "a10"), 0);
}

TEST(AudioFormatRegistration, OrderAndDefault)
{
    juce::AudioFormatManager manager;
    Tarq::registerAudioFormats(manager);
    const char* expected[] = {"WAV file", "AIFF file", "FLAC file", "Ogg-Vorbis file", "MP3 file"};
    // Stops the test here if the count is wrong, since the code below reads formats by index up to
    // 4.
    ASSERT_EQ(manager.getNumKnownFormats(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(manager.getKnownFormat(i)->getFormatName(), juce::String(expected[i]));
    EXPECT_EQ(manager.getDefaultFormat()->getFormatName(), juce::String("WAV file"));
    // The framework's MP3 decoder misreads intensity stereo: ours is registered in its place.
    EXPECT_NE(dynamic_cast<Tarq::Mp3AudioFormat*>(manager.getKnownFormat(4)), nullptr);
    // AIFF-C files are named ".aifc" as often as ".aif": the file choosers, drop targets and the folder watcher
    // ask the manager which files are audio.
    for (const char* extension : {".aif", ".aiff", ".aifc", ".AIFC"})
    {
        auto* format = manager.findFormatForFileExtension(extension);
        ASSERT_NE(format, nullptr) << extension;
        EXPECT_EQ(format->getFormatName(), juce::String("AIFF file"));
    }
    EXPECT_TRUE(juce::StringArray::fromTokens(manager.getWildcardForAllFormats(), ";", "").contains("*.aifc"));
}

TEST(ImpulseResampler, KeepsTimingAndLevel)
{
    struct Case
    {
        double from, to;
    };
    for (const Case c : {Case{48000, 44100}, Case{96000, 44100}, Case{22050, 44100}})
    {
        juce::AudioBuffer<float> source(2, 8000), result;
        // A new JUCE buffer holds undefined samples, so it is cleared before the single impulse is
        // placed.
        source.clear();
        source.setSample(0, 2000, 1.0f);
        // A slow sine on the second channel checks the level of in-band content.
        for (int i = 0; i < 8000; ++i)
            source.setSample(1, i, std::sin(2.0 * juce::MathConstants<double>::pi * 200.0 * i / c.from));
        ASSERT_TRUE(Tarq::resampleAudioBuffer(result, source, c.from, c.to));
        EXPECT_EQ(result.getNumChannels(), 2);
        // Going from 48000 to 44100 Hz, 8000 samples become 7350 and the impulse moves from 2000
        // to 1837.5, hence the tolerance of one sample.
        EXPECT_EQ(result.getNumSamples(), int(8000 * c.to / c.from));
        int peakAt = 0;
        for (int i = 0; i < result.getNumSamples(); ++i)
            if (std::abs(result.getSample(0, i)) > std::abs(result.getSample(0, peakAt))) peakAt = i;
        EXPECT_NEAR(peakAt, 2000.0 * c.to / c.from, 1.0) << c.from;
        const int mid = result.getNumSamples() / 2;
        // At 44100 Hz a 200 Hz period is 220.5 samples, so 600 samples from the middle contain
        // full peaks and stay clear of the edges.
        EXPECT_NEAR(result.getMagnitude(1, mid - 300, 600), 1.0f, 0.01f) << c.from;
    }
    juce::AudioBuffer<float> source(1, 10), result;
    // A source rate of 0 gives no usable ratio and must be reported as a failure.
    EXPECT_FALSE(Tarq::resampleAudioBuffer(result, source, 0.0, 44100.0));
}
