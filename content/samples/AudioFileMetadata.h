#pragma once

#include "content/samples/SourceZone.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace Tarq
{
// A metadata value read as a 64-bit integer, so the unsigned 32-bit fields of the chunks keep their value; a
// missing key reads as 0.
i64 metadataInt(const juce::AudioFormatReader& reader, const juce::String& key);

// Channels, rate, length, loop and root key of a WAV file from its sampler chunk ("MidiUnityNote",
// "NumSampleLoops", "Loop0Start", "Loop0End"). Returns -1 and counts an error for files that are neither
// mono nor stereo; the zone is then unchanged.
int readWavInfo(juce::AudioFormatReader& reader, SourceZone& zone, int& errors);

// The same for an AIFF file, whose loop runs from the first to the second marker.
int readAiffInfo(juce::AudioFormatReader& reader, SourceZone& zone, int& errors);

// The loop an AIFF's markers give, from the marker the first one names to the one the second names (the last
// marker with each id; start and end keep their value when none has it). False with fewer than two markers.
bool readAiffMarkerLoop(const juce::AudioFormatReader& reader, i64& start, i64& end);

// An all-zero zone filled by the reader that fits the file's format; other formats and unreadable files
// leave it all zero.
SourceZone readAudioFileInfo(const juce::File& file);
SourceZone readAudioFileInfo(juce::AudioFormatReader& reader);
} // namespace Tarq
