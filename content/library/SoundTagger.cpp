/*
 * Turns a preview into a short text of digits that describe its sound. analysePreviewFile decodes
 * the file to stereo, brings it to three seconds and hands it to a Tagger, which runs six
 * detectors in a fixed order and writes one digit for each. A detector first sets its score to 0,
 * so an early return means 0, then works out a measure and maps it to the range 0 to 1.
 */
#include "content/library/SoundTagger.h"
#include "content/samples/AudioFileGuard.h"
#include "dsp/primitives/AudioFormatRegistration.h"

#include "content/library/Crossover.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <new>

namespace tagger
{
namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 1024;
constexpr double kDegrees = 57.29577951308232;

float peakOf(const juce::AudioBuffer<float>& b, int start, int count)
{
    float peak = 0;
    for (int c = 0; c < std::min(2, b.getNumChannels()); ++c)
        peak = std::max(peak, b.getMagnitude(c, start, count));
    return peak;
}

// Copies count samples from start into the two channels of the destination (a mono source into both).
void copyBlock(const juce::AudioBuffer<float>& from, int start, int count, juce::AudioBuffer<float>& to)
{
    to.setSize(2, count, false, false, true);
    // The source needs at least one channel, or the index would be -1; the callers test for that
    // before their first block.
    for (int c = 0; c < 2; ++c)
        to.copyFrom(c, 0, from, std::min(c, from.getNumChannels() - 1), start, count);
}

float limited(float v)
{
    return juce::jlimit(0.0f, 1.0f, v);
}

// Four high-pass state-variable stages in a row: an eighth-order high-pass.
class HighPass8
{
public:
    HighPass8(float cutoff, int channels)
    {
        // The channel count sizes the filter state and must cover the buffer's channels. The block
        // size does not limit count, since process feeds the stages one sample at a time.
        const juce::dsp::ProcessSpec spec{kRate, juce::uint32(kBlock), juce::uint32(std::max(1, channels))};
        for (auto& f : stages)
        {
            f.setType(juce::dsp::StateVariableTPTFilterType::highpass);
            f.setCutoffFrequency(cutoff);
            f.prepare(spec);
        }
    }
    void process(juce::AudioBuffer<float>& b, int start, int count)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
        {
            auto* x = b.getWritePointer(c, start);
            for (int i = 0; i < count; ++i)
            {
                float y = x[i];
                for (auto& f : stages)
                    y = f.processSample(c, y);
                x[i] = y;
            }
        }
    }

private:
    juce::dsp::StateVariableTPTFilter<float> stages[4];
};

struct Line
{
    double a = 0, b = 0;
};

// Least-squares line y = a + b * x. For x 1, 2, 3 and y 2, 4, 6 the means are 2 and 4, sxx is 2
// and sxy is 4, so b is 2 and a is 0. Fewer than three points, or x values that are all equal,
// give a = b = 0.
template <typename X, typename Y>
Line fitLine(const std::vector<X>& xs, const std::vector<Y>& ys)
{
    const size_t n = xs.size();
    if (n < 3)
        return {};
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i)
        mx += double(xs[i]), my += double(ys[i]);
    mx /= double(n);
    my /= double(n);
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i)
    {
        sxx += (double(xs[i]) - mx) * (double(xs[i]) - mx);
        sxy += (double(xs[i]) - mx) * (double(ys[i]) - my);
    }
    if (sxx <= 0)
        return {};
    const double b = sxy / sxx;
    return {my - b * mx, b};
}
} // namespace

namespace detector
{
DetectorBass::DetectorBass(const TaggerSettings& s)
    : Detector("dark"), lowCrossover(s.darkLowCrossover), highCrossover(s.darkHighCrossover),
      angleAt0(s.darkAngleAt0), angleAt1(s.darkAngleAt1)
{
}

// Takes the peaks of the low and middle bands in each loud block, turns their difference into an
// angle and places the mean angle between angleAt0 and angleAt1. With the defaults 0 and -15, a
// middle peak 0.1 below the low one gives about -5.7 degrees and a score of 0.38.
void DetectorBass::analyse(const juce::AudioBuffer<float>& buffer)
{
    score = 0;
    splitter.low.setSampleRate(kRate);
    splitter.high.setSampleRate(kRate);
    splitter.low.setCutoff(lowCrossover);
    splitter.high.setCutoff(highCrossover);
    double sum = 0;
    int counted = 0;
    for (int start = 0; start + kBlock <= buffer.getNumSamples() && buffer.getNumChannels() > 0; start += kBlock)
    {
        copyBlock(buffer, start, kBlock, block);
        // The input is normalised, so 0.1 is a tenth of the loudest sample. Without this test
        // faint blocks would weigh as much in the mean as loud ones.
        if (peakOf(block, 0, kBlock) < 0.1f)
            continue;
        splitter.low.process(block, low, mid);
        splitter.high.process(mid, mid, high);
        const float pl = peakOf(low, 0, kBlock), pm = peakOf(mid, 0, kBlock);
        sum += std::atan(double(pm - pl)) * kDegrees;
        ++counted;
    }
    if (counted > 0)
        score = limited(float((sum / counted - angleAt0) / (angleAt1 - angleAt0)));
}

DetectorBright::DetectorBright(const TaggerSettings& s)
    : Detector("bright"), cutoff(s.brightCutoff), ratioAt0(s.brightRatioAt0), ratioAt1(s.brightRatioAt1)
{
}

// Averages, over the loud blocks, how much of a block's peak is left after the high-pass. With the
// defaults 0 and 0.4, a mean ratio of 0.2 scores 0.5.
void DetectorBright::analyse(const juce::AudioBuffer<float>& buffer)
{
    score = 0;
    HighPass8 filter(cutoff, 2);
    double sum = 0;
    int counted = 0;
    for (int start = 0; start + kBlock <= buffer.getNumSamples() && buffer.getNumChannels() > 0; start += kBlock)
    {
        copyBlock(buffer, start, kBlock, work);
        const float p = peakOf(work, 0, kBlock);
        if (p < 0.1f)
            continue;
        filter.process(work, 0, kBlock);
        sum += peakOf(work, 0, kBlock) / p;
        ++counted;
    }
    if (counted > 0)
        score = limited(float((sum / counted - ratioAt0) / (ratioAt1 - ratioAt0)));
}

// Measures three bands in short steps over at most two seconds, fits a line to each band's levels
// and scores how far they stray from it, so a pulsing sound beats a steady one.
void DetectorEnergetic::analyse(const juce::AudioBuffer<float>& buffer)
{
    score = 0;
    const auto& s = settings;
    if (buffer.getNumSamples() < int(s.energeticMinimumLength * kRate) || buffer.getNumChannels() == 0)
        return;
    const int channels = buffer.getNumChannels();
    const int length = std::min(buffer.getNumSamples(), 88200);
    juce::AudioBuffer<float> copy(channels, length);
    for (int c = 0; c < channels; ++c)
        copy.copyFrom(c, 0, buffer, c, 0, length);
    HighPass8(80.0f, channels).process(copy, 0, length);

    BandSplitter splitter(channels);
    splitter.low.setCutoff(s.energeticLowCrossover);
    splitter.high.setCutoff(s.energeticHighCrossover);
    juce::AudioBuffer<float> low(channels, length), mid(channels, length), high(channels, length);
    splitter.low.process(copy, low, mid);
    splitter.high.process(mid, mid, high);

    // Averages the channels sample by sample, turns each mean into dB (0.1 gives -20) and returns
    // a quantile of these. A mean of exactly 0 takes the floor, as its logarithm would be minus
    // infinity.
    const auto bandLevel = [&](const juce::AudioBuffer<float>& band, int start, int count) {
        P2QuantileEstimator estimator(s.energeticLevelQuantile);
        for (int i = start; i < start + count; ++i)
        {
            double mean = 0;
            for (int c = 0; c < channels; ++c)
                mean += band.getSample(c, i);
            mean /= channels;
            const double level = mean == 0 ? s.energeticLevelFloor
                                           : std::max(double(s.energeticLevelFloor), 20.0 * std::log10(std::abs(mean)));
            estimator.add(level);
        }
        return estimator.result();
    };

    struct Points
    {
        std::vector<int> k;
        std::vector<double> level;
    } points[3];
    // With 8 steps per half second h is 2756 samples. A setting above 22050 makes h 0, where start
    // would never move, so the loop does not run then.
    const int h = int(22050.0f / s.energeticFramesPerHalfSecond);
    double latestLow = s.energeticLevelFloor;
    double lastLoud = 0;
    for (int k = 0; h > 0; ++k)
    {
        const int start = (k + 1) * h;
        if (start + h >= length)
            break;
        // The low band is measured over two steps at a time, on odd k, so its windows join without
        // overlap; on even k latestLow still holds the value before.
        if ((k & 1) != 0 && start + 2 * h < length)
        {
            latestLow = bandLevel(low, start, 2 * h);
            points[0].k.push_back(k);
            points[0].level.push_back(latestLow);
        }
        const double m = bandLevel(mid, start, h), hi = bandLevel(high, start, h);
        points[1].k.push_back(k);
        points[1].level.push_back(m);
        points[2].k.push_back(k);
        points[2].level.push_back(hi);
        const double t = start / kRate;
        const double quiet = s.energeticSilenceLevel;
        if (!(latestLow < quiet && m < quiet && hi < quiet))
            lastLoud = t;
        // More than 0.4 s since the last step with a loud band ends the analysis with score 0.
        // lastLoud starts at 0, so a sound silent from its start gives up at k = 6, where t is
        // about 0.44.
        if (t > lastLoud + s.energeticSilenceTime)
            return;
    }

    const float weights[3] = {s.energeticLowWeight, 1.0f, s.energeticHighWeight};
    double best = 0;
    for (int band = 0; band < 3; ++band)
    {
        const auto& p = points[band];
        if (p.k.empty())
            continue;
        const auto line = fitLine(p.k, p.level);
        P2QuantileEstimator deviation(s.energeticDeviationQuantile);
        double mean = 0;
        for (size_t i = 0; i < p.k.size(); ++i)
        {
            deviation.add(std::abs(p.level[i] - (line.a + line.b * p.k[i])));
            mean += p.level[i];
        }
        mean /= double(p.k.size());
        const double value = mean < s.energeticMinimumBandMean ? 0.0 : weights[band] * deviation.result();
        // The slope is in dB per step, and 0.5 or more either way cancels the band, so a plain
        // fade does not pass for movement. A slope of -0.1 with a weighted deviation of 6 gives
        // 0.4 * 6 = 2.4, which the scale of 0.2 turns into a score of 0.48.
        best = std::max(best, std::max(0.0, 0.5 - std::abs(line.b)) * value);
    }
    score = limited(float(s.energeticScoreScale * best));
}

// Scores a sound that drops fast after its first window of 0.1 s: the score grows with the dB lost
// between the first two windows, and a later window that is too loud returns with 0.
void DetectorSpiky::analyse(const juce::AudioBuffer<float>& buffer)
{
    score = 0;
    const int w = int(window * kRate);
    const int length = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (w <= 0 || length < 2 * w || channels == 0)
        return;
    juce::AudioBuffer<float> copy(buffer);
    HighPass8(cutoff, channels).process(copy, 0, length);
    const auto levelOf = [&](int i) {
        double mean = 0;
        for (int c = 0; c < channels; ++c)
            mean += copy.getRMSLevel(c, i * w, w);
        mean /= channels;
        return mean == 0 ? -100.0 : std::max(-100.0, 20.0 * std::log10(mean));
    };
    const double d0 = levelOf(0);
    double d1 = 0;
    for (int i = 1; (i + 1) * w < length; ++i)
    {
        const double d = levelOf(i);
        if (i == 1)
        {
            d1 = d;
            continue;
        }
        // Levels are negative dB, so a factor below 1 moves a limit up. With d0 = -20 and d1 = -26
        // later windows may reach -20.7, and the score is the root of 0.1 * 6, about 0.77.
        if (d > 0.45 * (d0 + d1) || d1 > 0.9 * d0)
            return;
    }
    score = std::sqrt(limited(float(scale * (d0 - d1))));
}

// Fits right against left in each loud block and scores how far the angle of that line lies from
// 45 degrees, the angle of equal channels. A silent right channel has slope 0 and scores 1;
// opposite channels lie 90 degrees away and are capped at 1.
void DetectorStereoXY::analyse(const juce::AudioBuffer<float>& buffer)
{
    score = 0;
    if (buffer.getNumChannels() == 0)
        return;
    double sum = 0;
    int counted = 0;
    for (int start = 0; start < buffer.getNumSamples(); start += kBlock)
    {
        const int n = std::min(kBlock, buffer.getNumSamples() - start);
        copyBlock(buffer, start, n, work);
        if (peakOf(work, 0, n) < 0.1f)
            continue;
        const auto* l = work.getReadPointer(0);
        const auto* r = work.getReadPointer(1);
        const std::vector<float> left(l, l + n), right(r, r + n);
        const double slope = fitLine(left, right).b;
        sum += std::min(1.0, std::abs(referenceAngle - std::atan(slope) * kDegrees) / referenceAngle);
        ++counted;
    }
    if (counted > 0)
        score = float(sum / counted);
}

// Counts sign changes per sample in the first channel once quiet stretches are cut out. With
// rateAt1 at 0.2, a 2205 Hz sine, which changes sign 0.1 times per sample, scores about 0.5.
void DetectorNoisy::analyse(const juce::AudioBuffer<float>& buffer)
{
    score = 0;
    const int length = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (length < 2 || channels == 0)
        return;
    constexpr int kHold = 4409;
    juce::AudioBuffer<float> gated(buffer);
    double e = 0;
    // Starts the gate closed: sample 0 is already more than kHold past this.
    int lastOpen = -kHold - 1;
    for (int i = 0; i < length; ++i)
    {
        double mean = 0;
        for (int c = 0; c < channels; ++c)
            mean += buffer.getSample(c, i);
        // The smoothed mean keeps its sign, so positive swings open the gate and the hold carries
        // it over the negative ones.
        e = 0.1 * e + 0.9 * (mean / channels);
        if (e >= 0.1)
            lastOpen = i;
        if (i - lastOpen > kHold)
            for (int c = 0; c < channels; ++c)
                gated.setSample(c, i, 0.0f);
    }
    // Long silences shrink to a short gap, so that pauses do not dilute the crossing rate.
    int kept = 0, run = 0, limit = kHold + 1;
    for (int i = 0; i < length; ++i)
    {
        bool zero = true;
        for (int c = 0; c < channels && zero; ++c)
            zero = gated.getSample(c, i) == 0.0f;
        if (zero)
            ++run;
        else
        {
            run = 0;
            limit = kHold;
        }
        if (zero && run > limit)
            continue;
        // Moves samples down in the same buffer; kept never passes i, so nothing unread is
        // overwritten.
        for (int c = 0; c < channels; ++c)
            gated.setSample(c, kept, gated.getSample(c, i));
        ++kept;
    }
    int finalRun = 0;
    for (int i = kept; --i >= 0;)
    {
        bool zero = true;
        for (int c = 0; c < channels && zero; ++c)
            zero = gated.getSample(c, i) == 0.0f;
        if (!zero)
            break;
        ++finalRun;
    }
    // Leaves out the closing silence and one sample more. When everything was gated, at most 4410
    // zeros are kept, so n is 0 or less and the score stays 0.
    const int n = kept - std::min(4410, finalRun + 1);
    if (n <= 0)
        return;
    const auto* x = gated.getReadPointer(0);
    int crossings = 0;
    for (int i = 1; i < n; ++i)
        if ((x[i - 1] < 0) != (x[i] < 0))
            ++crossings;
    score = limited(float(crossings / (n * double(rateAt1))));
}
} // namespace detector

Tagger::Tagger(TaggerSettings s) : dark(s), bright(s), energetic(s), spiky(s), stereo(s), noisy(s)
{
    // This order is the order of the digits in the text.
    detectors = {&dark, &bright, &energetic, &spiky, &stereo, &noisy};
}

juce::String Tagger::tag(const juce::AudioBuffer<float>& buffer)
{
    juce::AudioBuffer<float> normalised(buffer);
    float peak = 0;
    for (int c = 0; c < normalised.getNumChannels(); ++c)
        peak = std::max(peak, normalised.getMagnitude(c, 0, normalised.getNumSamples()));
    if (peak > 0 && peak != 1.0f)
        normalised.applyGain(1.0f / peak);
    juce::String digits;
    for (auto* d : detectors)
    {
        d->analyse(d->wantsNormalisedInput() ? normalised : buffer);
        // The factor 9.99 keeps a score of 1 at the single digit 9, where 10 would give two
        // digits; 0.5 gives 4.
        digits << int(9.99f * limited(d->score));
    }
    return digits;
}
} // namespace tagger

std::shared_ptr<juce::AudioBuffer<float>> loadPreviewAudio(const juce::File& file)
{
    juce::AudioFormatManager formats;
    Tarq::registerAudioFormats(formats);
    auto reader = Tarq::openAudioFile(formats, file);
    // A length field beyond ten minutes at 192 kHz is a damaged header, not a preview.
    if (reader == nullptr || reader->lengthInSamples < 0 || reader->lengthInSamples > juce::int64(192000) * 600
        || reader->numChannels == 0)
        return nullptr;
    const int length = int(reader->lengthInSamples);
    std::shared_ptr<juce::AudioBuffer<float>> buffer;
    try
    {
        buffer = std::make_shared<juce::AudioBuffer<float>>(2, length + 8192);
    }
    catch (const std::bad_alloc&)
    {
        // A preview as long as its header claims, more than the computer can give: none to tag.
        return nullptr;
    }
    buffer->setSize(2, length, true, true, true);
    buffer->clear();
    reader->read(buffer.get(), 0, length, 0, true, reader->numChannels > 1);
    if (reader->numChannels == 1)
        buffer->copyFrom(1, 0, *buffer, 0, 0, length);
    return buffer;
}

juce::String analysePreviewFile(const juce::File& file)
{
    const auto audio = loadPreviewAudio(file);
    if (audio == nullptr)
        return {};
    // Cuts a longer preview and pads a shorter one with zeros, to 3 * 44100 samples. A sound of
    // half a second thus ends in a long silence, which makes the energetic detector return 0.
    audio->setSize(2, 132300, true, true, false);
    tagger::Tagger tagger{tagger::TaggerSettings{}};
    return tagger.tag(*audio);
}
