#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace Tarq
{
// The MIDI root note of a piece of audio: the loudest channel is tracked through a signal conditioner and a
// bitstream pitch detector, and the median of the tracked frequencies becomes the note. Logs the result.
std::optional<int> detectRootNote(const juce::AudioBuffer<float>& view, int sampleRate);

// "C2   (60)": the sharp note name with octave (60 is C2) and the number, each padded to four characters.
juce::String formatNoteLabel(int note);
} // namespace Tarq
