#include "dsp/primitives/ImpulseResampler.h"
#include "dsp/primitives/HalfBandDecimator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <samplerate.h>

#include <cmath>
#include <memory>

namespace Tarq
{
namespace
{
struct StateDeleter
{
    void operator()(SRC_STATE* s) const { src_delete(s); }
};

// The converter's widest step either way.
constexpr double kMaxStep = 256.0;
// Output frames per call, so that a stop request is seen within a long channel.
constexpr long kPiece = 1 << 18;

// One channel through a fresh converter, so that channels share no state; returns frames written, or -1.
long convertChannel(const float* in, long inFrames, float* out, long outFrames, double ratio, int type,
                    const std::function<bool()>& shouldStop)
{
    int error = 0;
    std::unique_ptr<SRC_STATE, StateDeleter> state(src_new(type, 1, &error));
    if (state == nullptr) return -1;
    long written = 0, read = 0;
    while (written < outFrames)
    {
        if (shouldStop && shouldStop()) return -1;
        SRC_DATA data{};
        data.data_in = in + read;
        data.input_frames = inFrames - read;
        data.data_out = out + written;
        data.output_frames = std::min(kPiece, outFrames - written);
        data.end_of_input = 1;
        data.src_ratio = ratio;
        if (src_process(state.get(), &data) != 0) return -1;
        read += data.input_frames_used;
        written += data.output_frames_gen;
        if (data.output_frames_gen == 0 && data.input_frames_used == 0) break;
    }
    return written;
}
} // namespace

bool resampleAudioBuffer(juce::AudioBuffer<float>& result, const juce::AudioBuffer<float>& source, double sourceRate,
                         double targetRate, ResampleQuality quality, const std::function<bool()>& shouldStop)
{
    result.setSize(0, 0);
    if (!(sourceRate > 0.0) || !(targetRate > 0.0) || !std::isfinite(sourceRate) || !std::isfinite(targetRate))
        return false;
    const double ratio = targetRate / sourceRate;
    // A whole number of octaves down, as recordings above what a sample holds are taken: half-band steps, which
    // keep the band as the medium converter does at a small part of its cost.
    if (quality == ResampleQuality::medium)
        for (int octaves = 1; octaves <= 4; ++octaves)
            if (targetRate * double(1 << octaves) == sourceRate) return halveRate(result, source, octaves, shouldStop);
    if (ratio > kMaxStep || ratio < 1.0 / kMaxStep)
    {
        const double between = sourceRate * (ratio > 1.0 ? kMaxStep : 1.0 / kMaxStep);
        juce::AudioBuffer<float> part;
        return resampleAudioBuffer(part, source, sourceRate, between, quality, shouldStop) &&
               resampleAudioBuffer(result, part, between, targetRate, quality, shouldStop);
    }
    if (src_is_valid_ratio(ratio) == 0) return false;
    const int type = quality == ResampleQuality::best ? SRC_SINC_BEST_QUALITY : SRC_SINC_MEDIUM_QUALITY;
    const int channels = source.getNumChannels();
    const int inFrames = source.getNumSamples();
    const int outFrames = int(double(inFrames) * ratio);
    result.setSize(channels, outFrames);
    result.clear();
    for (int c = 0; c < channels && outFrames > 0; ++c)
    {
        // The converter's output is already time-aligned with its input; a short tail stays silent.
        if (convertChannel(source.getReadPointer(c), inFrames, result.getWritePointer(c), outFrames, ratio, type,
                           shouldStop) < 0)
        {
            result.setSize(0, 0);
            return false;
        }
    }
    return true;
}
} // namespace Tarq
