#pragma once

#include "foundation/FileUtilities.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

class OS;

// Helpers every content tool shares: progress delivery, trace lines, bounded path formatting.
namespace Tarq::Tools
{
using ProgressFunction = std::function<void(float)>;

// Runs the callback on the message thread with its own copy of the value; an empty callback is skipped.
void postProgress(const ProgressFunction& progress, float value);

// Whether the tool running on this thread was asked to stop, or its thread to end. Workers ask between files
// and presets, and a stopped worker writes no report; a thread without a stop signal (a worker called
// directly) never stops.
bool stopRequested() noexcept;
// Gives the calling thread a stop signal for its lifetime; the tool runner sets one on its worker thread.
class ScopedStopSignal
{
public:
    explicit ScopedStopSignal(const std::atomic<bool>& flag) noexcept;
    ~ScopedStopSignal();
    ScopedStopSignal(const ScopedStopSignal&) = delete;
    ScopedStopSignal& operator=(const ScopedStopSignal&) = delete;

private:
    const std::atomic<bool>* previous;
};

// Formats and discards a trace line (256 bytes at most): it only marks the tools' decision points.
void debugTrace(const char* format, ...) ORVEL_PRINTF_FORMAT(1, 2);

// Formats a path into a 1,024-byte buffer with backslashes turned into slashes. False (and an empty buffer)
// when the text does not fit, so a cut path never reaches the file system.
bool formatPath(char (&buffer)[1024], const char* format, ...) ORVEL_PRINTF_FORMAT(2, 3);
bool formatPathV(char (&buffer)[1024], const char* format, va_list args);

// The note of a MIDI key for file names ("C", "C#" ...) and its octave with key 60 in octave 2. Negative
// keys count downwards (key -1 is B-4), so every key names an entry of the note table.
const char* keyNoteName(int key) noexcept;
int keyOctave(int key) noexcept;

// The framework's MIDI note name with sharps and octave numbers, middle C as C4.
juce::String midiNoteName(int note);

// The library's "Samples" folder as a text with forward slashes, as the extraction and statistics tools use.
juce::String libraryPathText();
} // namespace Tarq::Tools
