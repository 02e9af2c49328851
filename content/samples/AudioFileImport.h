#pragma once

#include "framework/TolvenTypes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <bitset>
#include <utility>

namespace Tarq
{
// The pieces of turning an audio file into user-sample zones that need no user-sample model: root keys
// from metadata and file names, loops from metadata, the key sequence and the loop crossfade.
namespace AudioFileImport
{
// A loop as (start, end) in sample positions, end exclusive; (-1, -1) when there is none.
using LoopPair = std::pair<i32, i32>;
constexpr LoopPair kNoLoop{-1, -1};

// The file's "MidiUnityNote", else the first token of its name ("Piano_C#3", "Pad Ab2 (soft)") that is a
// note name with octave (middle C is "C4"), else -1.
int rootKeyFromFile(const juce::File& file, juce::AudioFormatManager& formats);
// The same from a reader already open on the file (nullptr: the name only).
int rootKeyFromFile(const juce::File& file, const juce::AudioFormatReader* reader);
int rootKeyFromFileName(const juce::String& nameWithoutExtension);

// The first sampler loop of a WAV, the first two markers of an AIFF, else kNoLoop.
LoopPair readLoopFromMetadata(const juce::AudioFormatReader& reader);
// The same for a file read as WAV, else as AIFF, whatever its name.
LoopPair readLoopFromMetadata(const juce::File& file);

// Keys already taken in a variation.
using KeySet = std::bitset<128>;

// From firstRoot in steps of rootStep + 1 below 128, the first key not in used; -1 when all are taken.
int nextFreeRootKey(const KeySet& used, int firstRoot, int rootStep);

// The crossfade of a found loop: the smallest of the loop length, the loop start, its distance from the zone
// start, two seconds and the given percentage of the loop.
u32 loopCrossfadeLength(u32 start, u32 loopStart, u32 end, u32 sampleRate, i32 crossfadePercent);
} // namespace AudioFileImport
} // namespace Tarq
