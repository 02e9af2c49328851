/*
 * Renders tones of known pitch and checks that detectRootNote returns their MIDI note, or nothing
 * for silence, noise and input that is empty or too short. noteHz turns the note into a frequency
 * and tone builds a buffer from it in one of three timbres. Other tests compare the label format
 * and the logged messages.
 */
#include "content/samples/RootNoteDetector.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq;

namespace
{
double noteHz(int note)
{
    // Equal temperament with note 69 at 440 Hz: twelve notes up doubles the frequency, so 81 gives
    // 880.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A tone of a given note: sine, sawtooth-like (rich) or plucked (decaying harmonics).
juce::AudioBuffer<float> tone(int note, int rate, double seconds, int kind, int channels = 1, int toneChannel = 0)
{
    const int n = int(seconds * rate);
    juce::AudioBuffer<float> b(channels, n);
    b.clear();
    const double f = noteHz(note);
    for (int i = 0; i < n; ++i)
    {
        const double t = double(i) / rate;
        double v = 0.0;
        switch (kind)
        {
        case 0:
            v = 0.5 * std::sin(2 * M_PI * f * t);
            break;
        case 1:
            // Harmonics stop below half the sample rate, as higher ones would fold back to false
            // pitches. Note 96 is about 2093 Hz, so at 44100 only ten of the twelve are added.
            for (int h = 1; h <= 12 && h * f < rate / 2; ++h)
                v += 0.4 / h * std::sin(2 * M_PI * h * f * t);
            break;
        default:
            for (int h = 1; h <= 6; ++h)
                v += std::exp(-t * 1.5 * h) * 0.5 / h * std::sin(2 * M_PI * h * f * t + h);
            // The harmonics start at different phases, so the sum does not begin at zero. A fade
            // over the first 2 ms avoids a click.
            v *= std::min(1.0, t * 500.0);
            break;
        }
        b.setSample(toneChannel, i, float(v));
    }
    return b;
}
} // namespace

TEST(RootNoteDetector, FindsTheNoteOfRenderedTones)
{
    struct Case
    {
        int note, rate, kind;
    };
    const Case cases[] = {{69, 44100, 0}, {69, 48000, 0}, {69, 96000, 0}, {60, 44100, 2}, {45, 44100, 1},
                          {33, 48000, 1}, {84, 44100, 0}, {96, 44100, 1}, {52, 44100, 2}, {40, 22050, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "note " << c.note << " at " << c.rate << " kind " << c.kind);
        const auto b = tone(c.note, c.rate, 1.5, c.kind);
        const auto found = detectRootNote(b, c.rate);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, c.note);
    }
}

TEST(RootNoteDetector, AcrossTheKeyboard)
{
    // Steps of 7 visit 24, 31 and so on up to 94.
    for (int note = 24; note <= 96; note += 7)
        for (const int kind : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message() << "note " << note << " kind " << kind);
            EXPECT_EQ(detectRootNote(tone(note, 44100, 1.2, kind), 44100), note);
        }
}

TEST(RootNoteDetector, LogsTheNoteAndItsLabel)
{
    EXPECT_EQ(formatNoteLabel(60), "C2   (60)");
    EXPECT_EQ(formatNoteLabel(69), "A2   (69)");
    EXPECT_EQ(formatNoteLabel(61), "C#2  (61)");
    EXPECT_EQ(formatNoteLabel(0), "C-3  (0) ");
    EXPECT_EQ(formatNoteLabel(127), "G7   (127)");
    // The name is padded to five characters; a number outside 0-127 has no name, so only the
    // padding is left.
    EXPECT_EQ(formatNoteLabel(128), "     (128)");

    test::LogCapture log;
    const auto found = detectRootNote(tone(69, 44100, 1.0, 0), 44100);
    ASSERT_EQ(found, 69);
    EXPECT_EQ(log.count("Note detected: A2   (69)   (4"), 1);
    EXPECT_EQ(log.count("Hz)"), 1);
}

TEST(RootNoteDetector, LoudestChannelAndMeasuredRange)
{
    // Silent left, tone on the right.
    const auto stereo = tone(57, 44100, 1.2, 1, 2, 1);
    EXPECT_EQ(detectRootNote(stereo, 44100), 57);

    // A loud click in the last tenth does not set the gain: the tone stays audible to the detector.
    auto clicked = tone(64, 44100, 2.0, 0);
    clicked.applyGain(0.01f);
    // The click covers samples 87900 to 88099 of 88200. At full scale it is 200 times the tone's
    // peak of 0.005.
    for (int i = 0; i < 200; ++i)
        clicked.setSample(0, 2 * 44100 - 300 + i, (i & 1) ? 1.0f : -1.0f);
    EXPECT_EQ(detectRootNote(clicked, 44100), 64);
}

TEST(RootNoteDetector, NothingToFind)
{
    test::LogCapture log;
    juce::AudioBuffer<float> silence(1, 44100);
    silence.clear();
    EXPECT_FALSE(detectRootNote(silence, 44100).has_value());
    juce::AudioBuffer<float> none;
    EXPECT_FALSE(detectRootNote(none, 44100).has_value());
    juce::AudioBuffer<float> tiny(1, 200);
    // A clear sine of about three periods, so only its length of 200 samples can make the detector
    // give up.
    for (int i = 0; i < 200; ++i)
        tiny.setSample(0, i, float(std::sin(i * 0.1)));
    EXPECT_FALSE(detectRootNote(tiny, 44100).has_value()) << "too short for a frame";

    juce::Random random(5);
    juce::AudioBuffer<float> noise(1, 44100);
    for (int i = 0; i < 44100; ++i)
        noise.setSample(0, i, random.nextFloat() * 2.0f - 1.0f);
    EXPECT_FALSE(detectRootNote(noise, 44100).has_value());
    EXPECT_GE(log.count("No note detected"), 4);
}
