#include "dsp/primitives/AudioFormatRegistration.h"

#include "foundation/platform/FlacAudioFormat.h"
#include "foundation/platform/Mp3AudioFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace Tarq
{
namespace
{
// AIFF-C files are named ".aifc" as often as ".aif": the reader takes both kinds whatever their name.
class AiffAudioFormat : public juce::AiffAudioFormat
{
  public:
    juce::StringArray getFileExtensions() const override { return {".aiff", ".aif", ".aifc"}; }
};
} // namespace

void registerAudioFormats(juce::AudioFormatManager& manager)
{
    manager.registerFormat(new juce::WavAudioFormat(), true);
    manager.registerFormat(new AiffAudioFormat(), false);
    manager.registerFormat(new FlacAudioFormat(), false);
    manager.registerFormat(new juce::OggVorbisAudioFormat(), false);
    manager.registerFormat(new Mp3AudioFormat(), false);
}
} // namespace Tarq
