#pragma once

namespace juce
{
class AudioFormatManager;
}

namespace Tarq
{
// WAV (the default), AIFF (".aif", ".aiff" and ".aifc"), FLAC, Ogg-Vorbis and MP3 readers, in this order. Every
// format manager of ours is filled here: the framework's own MP3 decoder and FLAC reader are never used.
void registerAudioFormats(juce::AudioFormatManager& manager);
} // namespace Tarq
