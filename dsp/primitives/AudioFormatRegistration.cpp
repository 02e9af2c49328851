#include "dsp/primitives/AudioFormatRegistration.h"

#include "foundation/platform/FlacAudioFormat.h"
#include "foundation/platform/Mp3AudioFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace Tarq
{
void registerAudioFormats(juce::AudioFormatManager& manager)
{
    manager.registerFormat(new juce::WavAudioFormat(), true);
    manager.registerFormat(new juce::AiffAudioFormat(), false);
    manager.registerFormat(new FlacAudioFormat(), false);
    manager.registerFormat(new juce::OggVorbisAudioFormat(), false);
    manager.registerFormat(new Mp3AudioFormat(), false);
}
} // namespace Tarq
