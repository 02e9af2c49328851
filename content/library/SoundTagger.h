/*
 * Describes a sound by six scores. TaggerSettings holds the thresholds, each detector copies them
 * or the ones it needs when built, and a Tagger owns one detector of each kind. analysePreviewFile
 * does the whole job for a file; a Tagger built directly takes a buffer and leaves each detector's
 * exact score readable until the next call to tag. Scores and working buffers live in the
 * detectors, so one Tagger serves one thread at a time.
 */
#pragma once

#include "content/library/Crossover.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace tagger
{
// Crossovers and cutoffs are in Hz, levels in dB, times in seconds. In a pair ending in At0 and
// At1 the values are the measures that score 0 and 1; At0 may be the larger, as for dark, but the
// two must differ since their distance is a divisor.
struct TaggerSettings
{
    float darkLowCrossover = 300, darkHighCrossover = 600, darkAngleAt0 = 0, darkAngleAt1 = -15;
    float brightCutoff = 3600, brightRatioAt0 = 0, brightRatioAt1 = 0.4f;
    float energeticFramesPerHalfSecond = 8, energeticLowCrossover = 500, energeticHighCrossover = 3000;
    float energeticLevelQuantile = 0.95f, energeticMinimumLength = 1.0f, energeticLevelFloor = -60;
    float energeticScoreScale = 0.2f, energeticDeviationQuantile = 0.75f, energeticSilenceLevel = -48;
    float energeticSilenceTime = 0.4f, energeticLowWeight = 0.66f, energeticHighWeight = 1.6f;
    float energeticMinimumBandMean = -48;
    float spikyWindow = 0.1f, spikyCutoff = 1500, spikyScoreScale = 0.1f;
    double stereoReferenceAngle = 45.0;
    float noisyCrossingRateAt1 = 0.2f;
};

namespace detector
{
// One character scale: turns audio at 44.1 kHz (channels 0 and 1) into a score from 0 to 1.
class Detector
{
public:
    explicit Detector(juce::String tagName) : name(std::move(tagName)) {}
    virtual ~Detector() = default;
    // Must set score on every path, an early return included, as the object can be used again and
    // tag reads score right after.
    virtual void analyse(const juce::AudioBuffer<float>& buffer) = 0;
    virtual bool wantsNormalisedInput() const { return true; }

    juce::String name;
    float score = 0;
};

class DetectorBass : public Detector
{
public:
    explicit DetectorBass(const TaggerSettings& s);
    void analyse(const juce::AudioBuffer<float>& buffer) override;

private:
    float lowCrossover, highCrossover, angleAt0, angleAt1;
    BandSplitter splitter{2};
    juce::AudioBuffer<float> block{2, 1024}, low{2, 1024}, mid{2, 1024}, high{2, 1024};
};

class DetectorBright : public Detector
{
public:
    explicit DetectorBright(const TaggerSettings& s);
    void analyse(const juce::AudioBuffer<float>& buffer) override;

private:
    float cutoff, ratioAt0, ratioAt1;
    juce::AudioBuffer<float> work{2, 1024};
};

class DetectorEnergetic : public Detector
{
public:
    explicit DetectorEnergetic(const TaggerSettings& s) : Detector("energetic"), settings(s) {}
    void analyse(const juce::AudioBuffer<float>& buffer) override;
    // Its silence and band levels are fixed dB values meant for the sound as it is; normalising
    // would lift a faint one over them.
    bool wantsNormalisedInput() const override { return false; }

private:
    TaggerSettings settings;
};

class DetectorSpiky : public Detector
{
public:
    explicit DetectorSpiky(const TaggerSettings& s)
        : Detector("spiky"), window(s.spikyWindow), cutoff(s.spikyCutoff), scale(s.spikyScoreScale)
    {
    }
    void analyse(const juce::AudioBuffer<float>& buffer) override;

private:
    float window, cutoff, scale;
};

class DetectorStereoXY : public Detector
{
public:
    explicit DetectorStereoXY(const TaggerSettings& s) : Detector("stereo"), referenceAngle(s.stereoReferenceAngle) {}
    void analyse(const juce::AudioBuffer<float>& buffer) override;

private:
    double referenceAngle;
    juce::AudioBuffer<float> work{2, 1024};
};

class DetectorNoisy : public Detector
{
public:
    explicit DetectorNoisy(const TaggerSettings& s) : Detector("noisy"), rateAt1(s.noisyCrossingRateAt1) {}
    void analyse(const juce::AudioBuffer<float>& buffer) override;

private:
    float rateAt1;
};
} // namespace detector

// Scores a preview on six scales (dark, bright, energetic, spiky, stereo, noisy), one digit each.
class Tagger
{
public:
    explicit Tagger(TaggerSettings settings);
    juce::String tag(const juce::AudioBuffer<float>& buffer);
    // The pointers lead into this Tagger and are not the caller's to delete.
    const std::vector<detector::Detector*>& getDetectors() const { return detectors; }

private:
    // Points at the members below, so a Tagger has to stay where it was built: the pointers in a
    // copy would still lead to the first object.
    std::vector<detector::Detector*> detectors;
    detector::DetectorBass dark;
    detector::DetectorBright bright;
    detector::DetectorEnergetic energetic;
    detector::DetectorSpiky spiky;
    detector::DetectorStereoXY stereo;
    detector::DetectorNoisy noisy;
};
} // namespace tagger

// The whole file in a stereo buffer (a mono file in both channels), or null when it cannot be decoded.
std::shared_ptr<juce::AudioBuffer<float>> loadPreviewAudio(const juce::File& file);
// Six score digits for the first 3 s of a preview, or an empty text when it cannot be decoded.
juce::String analysePreviewFile(const juce::File& file);
