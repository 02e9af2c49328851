// Real FFT layout and the band-limited per-note copies of wavetable frames.
#include "dsp/generators/WavetablePreset.h"
#include "foundation/platform/RealFFT.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace Tarq;

// Checks the packed real transform first, then the presets that hold one copy of each frame per
// note. The preset tests follow one path: samples go into the constructor, noteLevel turns a note
// from 0 to 136 into an index into levels, and the chosen copy is read back directly or through
// its amplitude spectrum. A copy stores a cycle of l samples plus three guard samples, so the
// cycle starts at data + 1 and l is storedLength - 3.
TEST(RealFFT, PackedLayoutAndUnnormalisedRoundTrip)
{
    const int n = 16;
    std::vector<float> x(n), spectrum(n), back(n);
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = 0.25f + std::cos(2.0f * float(M_PI) * 3 * i / n) +
                       0.5f * std::sin(2.0f * float(M_PI) * 5 * i / n) + 0.125f * ((i & 1) ? -1.0f : 1.0f);
    RealFFT fft(n);
    // Term k lands in slots 2k (real) and 2k + 1 (imaginary). Term 0 has no imaginary part, so
    // slot 1 carries the Nyquist term. A cosine of amplitude a gives a * n / 2: 8 for term 3,
    // while the 0.5 sine gives -4 in slot 11.
    fft.forward(x.data(), spectrum.data());
    EXPECT_NEAR(spectrum[0], 0.25f * n, 1e-4f);   // DC
    EXPECT_NEAR(spectrum[1], 0.125f * n, 1e-4f);  // Nyquist term
    EXPECT_NEAR(spectrum[6], n / 2.0f, 1e-4f);    // term 3, real
    EXPECT_NEAR(spectrum[11], -0.25f * n, 1e-4f); // term 5, imaginary (sine)
    // Neither direction scales, so the round trip returns 16 times the input.
    fft.inverse(spectrum.data(), back.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(back[size_t(i)], x[size_t(i)] * n, 1e-4f);
    // Lengths must be powers of two, and 1 is too short although it is one.
    EXPECT_THROW(RealFFT(12), std::invalid_argument);
    EXPECT_THROW(RealFFT(1), std::invalid_argument);
}

TEST(WavetablePreset, LevelLengthsAndOffsetsFollowTheNoteTable)
{
    struct Row
    {
        int first, last;
        unsigned length;
    };
    // The length must hold every harmonic below 22050 Hz. Note 28 (41.2 Hz) has 535, more than the
    // 512 of a 1024-point copy; note 29 (43.7 Hz) has 505 and fits. From there each octave halves
    // the length.
    const Row rows[] = {{0, 28, 2048}, {29, 40, 1024}, {41, 52, 512},  {53, 64, 256}, {65, 76, 128},
                        {77, 88, 64},  {89, 100, 32},  {101, 112, 16}, {113, 124, 8}, {125, 136, 4}};
    for (const auto& r : rows)
        for (int n = r.first; n <= r.last; ++n)
            EXPECT_EQ(WavetablePreset::levelLength(n), r.length) << n;
    // Offset 0 belongs to the guard sample in front of the first cycle.
    EXPECT_EQ(WavetablePreset::levelOffset(0), 1u);
    EXPECT_EQ(WavetablePreset::levelOffset(136) + WavetablePreset::levelLength(136) + 2, 84331u);

    std::vector<float> frames(2 * 256, 0.0f);
    WavetablePreset preset(frames.data(), 256, 2);
    ASSERT_EQ(preset.frames.size(), 2u);
    // One frame takes 84331 floats of 4 bytes, or 337324 bytes.
    EXPECT_EQ(preset.memorySize(), 2u * 337324u);
    for (int n = 0; n < 137; ++n)
    {
        // The second frame shows that offsets count from each frame's own sample block.
        const auto& level = preset.frames[1].levels[preset.frames[1].noteLevel[n]];
        EXPECT_EQ(level.data + 1, preset.frames[1].samples.get() + WavetablePreset::levelOffset(n));
        EXPECT_EQ(level.storedLength, WavetablePreset::levelLength(n) + 3);
    }
}

TEST(WavetablePreset, SineFramesKeepTheirAmplitudeAtEveryNoteAndSize)
{
    for (int size : {2048, 600, 20000, 64})
    {
        std::vector<float> frame(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i)
            frame[size_t(i)] = 0.8f * std::sin(2.0f * float(M_PI) * i / size);
        WavetablePreset preset(frame.data(), size, 1);
        const auto& f = preset.frames[0];
        for (int n : {0, 28, 40, 69, 100, 124, 136})
        {
            const auto& level = f.levels[f.noteLevel[n]];
            const int l = int(level.storedLength) - 3;
            float worst = 0.0f;
            for (int k = 0; k < l; ++k)
                worst = std::max(worst, std::fabs(level.data[k + 1] - 0.8f * std::sin(2.0f * float(M_PI) * k / l)));
            // Linear resampling of non-power-of-two frames costs a little accuracy.
            EXPECT_LT(worst, size == 600 ? 5e-3f : 2e-4f) << size << " note " << n;
            // The guards continue the cycle at both ends, so a four-point read starting at data[l
            // - 1] ends at data[l + 2] without wrapping.
            EXPECT_FLOAT_EQ(level.data[0], level.data[l]);
            EXPECT_FLOAT_EQ(level.data[l + 1], level.data[1]);
            EXPECT_FLOAT_EQ(level.data[l + 2], level.data[2]);
        }
    }
}

TEST(WavetablePreset, CopiesKeepOnlyHarmonicsBelowHalfTheRate)
{
    // A band-full frame: every term of a 2048-point spectrum at amplitude 1/k.
    const int size = 2048;
    std::vector<float> frame(size, 0.0f);
    // Reducing k * i modulo the size keeps the sine argument within one turn, where float
    // precision suffices.
    for (int k = 1; k < size / 2; ++k)
        for (int i = 0; i < size; ++i)
            frame[size_t(i)] += std::sin(2.0f * float(M_PI) * float((long(k) * i) % size) / size) / float(k);
    WavetablePreset preset(frame.data(), size, 1);
    const auto& f = preset.frames[0];
    struct Case
    {
        int note;
        int lastKept;
    };
    // Note 69 keeps 22050 / 440 = 50 terms and note 17 keeps 1010. Note 16 would allow 1070, but
    // the 2048-point copy ends at 1023.
    const Case cases[] = {{17, 1010}, {69, 50}, {16, 1023}};
    for (const auto& c : cases)
    {
        const auto& level = f.levels[f.noteLevel[c.note]];
        const int l = int(level.storedLength) - 3;
        const auto amp = TestAudio::amplitudeSpectrum(level.data + 1, l);
        EXPECT_NEAR(amp[size_t(c.lastKept)], 1.0 / c.lastKept, 1e-3 / c.lastKept) << c.note;
        // Note 16 skips this check, since term 1024 is already l / 2.
        if (c.lastKept + 1 < l / 2)
        {
            EXPECT_LT(amp[size_t(c.lastKept + 1)], 1e-5) << c.note;
        }
    }
    // Notes 125..136: four points, DC, the fundamental and the packed term at P/2 only.
    const auto& top = f.levels[f.noteLevel[130]];
    EXPECT_EQ(top.storedLength, 7u);
    const auto amp = TestAudio::amplitudeSpectrum(top.data + 1, 4);
    EXPECT_NEAR(amp[1], 1.0, 1e-3);
}

TEST(WavetablePreset, ShortFramesAreInterpolatedSpectrallyToLongCopies)
{
    std::vector<float> frame(600);
    for (int i = 0; i < 600; ++i)
        frame[size_t(i)] = (i < 300 ? 0.5f : -0.5f);
    WavetablePreset preset(frame.data(), 600, 1);
    const auto& level = preset.frames[0].levels[preset.frames[0].noteLevel[0]];
    ASSERT_EQ(level.storedLength, 2051u);
    const auto amp = TestAudio::amplitudeSpectrum(level.data + 1, 2048);
    double above = 0.0;
    // Term 512 is half of 1024, the next power of two above 600. Linear interpolation straight to
    // 2048 points would leave images above it.
    for (size_t k = 513; k < amp.size(); ++k)
        above = std::max(above, amp[k]);
    EXPECT_LT(above, 1e-5);
    // The square's fundamental is 0.5 * 4 / pi = 0.637, so a silent copy cannot pass.
    EXPECT_GT(amp[1], 0.6);
}

TEST(WavetablePreset, EmptyAndDegenerateInput)
{
    // A null pointer is accepted only because the frame count is 0; with one frame it throws
    // below.
    WavetablePreset none(nullptr, 2048, 0);
    EXPECT_TRUE(none.frames.empty());
    EXPECT_EQ(none.memorySize(), 0u);
    const float one[4] = {1, 2, 3, 4};
    EXPECT_THROW(WavetablePreset(one, 1, 4), std::invalid_argument);
    EXPECT_THROW(WavetablePreset(one, 0, 1), std::invalid_argument);
    EXPECT_THROW(WavetablePreset(nullptr, 16, 1), std::invalid_argument);
    // Two samples are the shortest accepted frame.
    WavetablePreset two(one, 2, 2);
    EXPECT_EQ(two.frames.size(), 2u);
}
