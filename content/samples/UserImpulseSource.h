#pragma once

#include "framework/TolvenTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>

namespace Tarq
{
// What a user sample gives the impulse loader: its audio, rate, edited region and normalise option.
struct UserImpulseAudio
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    i64 regionStart = 0, regionEnd = 0; // end exclusive; an empty region means the whole buffer
    bool normalise = false;
};

// The narrow link to the user-sample model: given the ".sample" file, fill the audio. Until the model installs
// its own, the first audio file (by name) in the folder of the ".sample" file is used whole.
namespace UserImpulseSource
{
using Reader = std::function<bool(const juce::File& sampleFile, UserImpulseAudio& out)>;

void install(Reader reader);
bool read(const juce::File& sampleFile, UserImpulseAudio& out);
bool readFirstAudioFile(const juce::File& sampleFile, UserImpulseAudio& out);
} // namespace UserImpulseSource
} // namespace Tarq
