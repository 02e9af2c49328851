#pragma once

namespace juce
{
class AudioFormatManager;
}

namespace Tarq
{
// WAV (the default), AIFF, FLAC, Ogg-Vorbis and MP3 readers, in this order.
void registerAudioFormats(juce::AudioFormatManager& manager);
} // namespace Tarq
