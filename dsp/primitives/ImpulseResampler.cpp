#include "dsp/primitives/ImpulseResampler.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <samplerate.h>

#include <memory>

namespace Tarq
{
namespace
{
struct StateDeleter
{
    void operator()(SRC_STATE* s) const { src_delete(s); }
};

// One channel through a fresh converter, so that channels share no state; returns frames written.
long convertChannel(const float* in, long inFrames, float* out, long outFrames, double ratio)
{
    int error = 0;
    std::unique_ptr<SRC_STATE, StateDeleter> state(src_new(SRC_SINC_BEST_QUALITY, 1, &error));
    if (state == nullptr) return -1;
    long written = 0, read = 0;
    while (written < outFrames)
    {
        SRC_DATA data{};
        data.data_in = in + read;
        data.input_frames = inFrames - read;
        data.data_out = out + written;
        data.output_frames = outFrames - written;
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
                         double targetRate)
{
    result.setSize(0, 0);
    if (!(sourceRate > 0.0) || !(targetRate > 0.0)) return false;
    const double ratio = targetRate / sourceRate;
    if (src_is_valid_ratio(ratio) == 0) return false;
    const int channels = source.getNumChannels();
    const int inFrames = source.getNumSamples();
    const int outFrames = int(double(inFrames) * ratio);
    result.setSize(channels, outFrames);
    result.clear();
    for (int c = 0; c < channels && outFrames > 0; ++c)
    {
        // The converter's output is already time-aligned with its input; a short tail stays silent.
        if (convertChannel(source.getReadPointer(c), inFrames, result.getWritePointer(c), outFrames, ratio) < 0)
        {
            result.setSize(0, 0);
            return false;
        }
    }
    return true;
}
} // namespace Tarq
