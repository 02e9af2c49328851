#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace Tarq
{
// Why the framework's readers must not be given this stream, or empty when they may. The WAV and AIFF readers
// trust the file's chunk sizes and counts: they read a chunk's fields whatever length it states, allocate what a
// chunk claims and make one metadata entry per claimed loop, cue or marker. So a WAV (RIFF or RF64) or AIFF is
// refused when a chunk is shorter than the fields the readers take from it or runs past the end of the file,
// when a count needs more bytes than its chunk has, when it asks for more markers than a sampler file carries,
// when its frames have no channels or samples wider than 64 bits (the readers' copy loop would not advance), when
// it has no sound chunk, when its 64-bit sizes are larger than any file, when a chunk of odd length lacks its pad
// byte, or when the file ends inside its header: these are damaged. So is a file of a kind the readers do not
// decode: samples of a size or coding they would leave unwritten, or more than 64 channels. A file cut inside its
// sound data passes: it is opened with the whole frames it holds. A FLAC stream is refused when its stream
// information is missing, when it states more frames than its bytes can hold, when it ends inside its first frame
// or when that frame carries other channels or sample sizes than it states. Other formats pass. Reads only chunk
// headers and the heads of the metadata chunks; the stream is left where it was.
juce::String findAudioFileFault(juce::InputStream& stream);

// Markers, loops or cue points of one kind a file may have: far more than any instrument uses, few enough that
// the readers' metadata stays small.
constexpr int kMaxAudioFileMarkers = 1024;

// The sample rates recordings have, from old sampler and game material to the fastest converters: a source at
// another rate is refused, by its rate, as no sound (below 1 Hz) or of a kind this program does not read.
constexpr double kLowestSourceRate = 4000.0;
constexpr double kHighestSourceRate = 768000.0;

// A reader for the file, which is opened once and checked before the formats see it; nullptr when it cannot be
// opened, is refused or no format reads it. The refusal, when asked for, names the file and says whether it is
// damaged or of a kind this program does not read, and why. A WAV or AIFF reader's length is never more than the
// whole frames its file holds, and the WAV reader never parses the XML chunks ("iXML", "axml"). A reader stating
// more than 64 channels, a rate outside those recordings have, or more frames than its file's bytes can hold, is
// refused; WAV, AIFF, FLAC and Ogg files are refused by the rate their headers state even where no reader opens
// them.
std::unique_ptr<juce::AudioFormatReader> openAudioFile(juce::AudioFormatManager& formats, const juce::File& file,
                                                       juce::String* refusal = nullptr);

// The same with one format only.
std::unique_ptr<juce::AudioFormatReader> openAudioFileAs(juce::AudioFormat& format, const juce::File& file);

// Why the sample importers refuse the opened source as longer than a sample may be, or empty. The length counted
// is the one the source has at the rate a sample holds it at (heldSourceRate); the refusal gives both lengths in
// the file's own frames and minutes.
juce::String findSourceLengthFault(const juce::File& file, const juce::AudioFormatReader& reader);
// The same for a source of that name, length and rate that no reader opens (a sound font's sample).
juce::String findSourceLengthFault(const juce::String& name, juce::int64 frames, double sampleRate);

// The memory audio of so many channels and frames takes as floats, the memory the opened source's audio takes
// decoded and held at its rate, and why it is refused when that is more than this process can have (what the
// system has free, within the process's limits), or empty.
juce::int64 sourceMemoryNeed(juce::int64 channels, juce::int64 frames);
juce::int64 sourceMemoryNeed(const juce::AudioFormatReader& reader);
juce::String findSourceMemoryFault(const juce::File& file, const juce::AudioFormatReader& reader);
// The refusal of a source whose audio, or the work on it (slicing, loop finding), takes more memory than can be
// had; bytes is what its sound takes.
enum class MemoryUse
{
    sound,
    work
};
juce::String describeMemoryRefusal(const juce::File& file, juce::int64 bytes, MemoryUse use = MemoryUse::sound);

// Where the opened source reads silence because its file is damaged, and where it ends when its file ends
// before the length its header states (a WAV, AIFF or FLAC cut short, or a FLAC whose last frames lost their
// headers: it is read with the frames it holds), worded for its user with the times of the damage; empty when it
// reads whole. Asked after the audio was read, it includes what the read found.
juce::String describeSourceDamage(const juce::File& file, const juce::AudioFormatReader& reader);

// The rate a sample holds a source of this rate at: the file's own when a sample container can hold it (8 to
// 192 kHz), otherwise the file's doubled or halved until a container can, in whole hertz. The rate is not heard:
// the source is resampled to it, and every frame position of the file maps onto it by the same factor.
double heldSourceRate(double fileRate);
// The frames a source of this length and rate has held at that rate.
juce::int64 heldSourceFrames(juce::int64 frames, double fileRate);
} // namespace Tarq
