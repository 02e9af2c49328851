/*
 * Tests the distortion filter per voice: noteOn starts a voice, render runs a signal through it,
 * and the voice's smoothed knee and gain move towards the targets set by the drive.
 */
#include "dsp/modules/CFilter_Distortion.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace FilterTest;
using Tarq::CFilter_Distortion;

TEST(Distortion, ZeroDrivePassesBitExact)
{
    CFilter_Distortion d;
    d.noteOn(0);
    Stereo s = noise(4410);
    const auto before = s.left;
    render(d, s);
    EXPECT_EQ(s.left, before);
}

TEST(Distortion, CurveAtFullDriveAndBound)
{
    // This ratio is the output for a full-scale sample, hence the peak limit of 0.2001 below.
    EXPECT_FLOAT_EQ(CFilter_Distortion::gain(1.0f) / (CFilter_Distortion::knee(1.0f) + 1.0f), 0.2f);
    EXPECT_FLOAT_EQ(CFilter_Distortion::gain(0.5f), 2.1f);
    CFilter_Distortion d;
    d.setParameter(0, 1.0f);
    d.noteOn(0);
    Stereo s = noise(44100, 1.0f);
    render(d, s);
    const auto h = check(s.left);
    EXPECT_TRUE(h.finite);
    EXPECT_LE(h.peak, 0.2001f);
    // Small signals see the full make-up gain of 8.2.
    Stereo quiet = sine(100.0f, 4410, 1e-4f);
    render(d, quiet);
    // The second half skips the start-up and holds five whole 441-sample periods, so the RMS is
    // not skewed by a partial cycle.
    EXPECT_NEAR(rms(quiet.left, 2205, 4410) / rms(sine(100.0f, 4410, 1e-4f).left, 2205, 4410), 8.2, 0.05);
}

TEST(Distortion, DecaysToBypassAfterDrive)
{
    CFilter_Distortion d;
    d.setParameter(0, 0.5f);
    d.noteOn(0);
    Stereo s = noise(441);
    render(d, s);
    d.setParameter(0, 0.0f);
    Stereo tail = noise(441);
    const auto before = tail.left;
    render(d, tail);
    EXPECT_NE(tail.left, before); // still easing out
    Stereo settle(44100);
    render(d, settle);
    // The knee must land on exactly 0, not just near it, for the bit-exact comparison that
    // follows.
    EXPECT_EQ(d.voiceState(0).knee.current, 0.0f);
    Stereo after = noise(441);
    const auto clean = after.left;
    render(d, after);
    EXPECT_EQ(after.left, clean);
}

TEST(Distortion, VoiceModulationClampsAndOtherIndicesIgnored)
{
    CFilter_Distortion d;
    d.setParameter(0, 0.5f);
    d.setParameter(1, 1.0f);
    EXPECT_EQ(d.drive, 0.5f);
    d.noteOn(4);
    // Added to the drive of 0.5 this gives -0.5, below the valid range.
    d.setVoiceParameter(0, 4, -1.0f);
    Stereo s = noise(44100);
    render(d, s, 4);
    // d clamps to 0: the smoothers fall towards zero drive.
    EXPECT_LT(d.voiceState(4).knee.current, 1e-3f);
    EXPECT_NEAR(d.voiceState(4).gain.current, 1.0f, 1e-3f);
}
