/*
 * Serves the tool workers: progress travels from a worker to the message thread, the stop question
 * is answered from a flag kept per thread, and paths and note names are formatted. A worker sees a
 * stop only while a ScopedStopSignal lives on its own thread.
 */
#include "tools/ToolSupport.h"

#include "foundation/ProcessValues.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cstdarg>
#include <cstdio>

namespace Tarq::Tools
{
void postProgress(const ProgressFunction& progress, float value)
{
    if (!progress)
        return;
    // Both captures are copies, because this returns before the callback runs.
    juce::MessageManager::callAsync([progress, value] { progress(value); });
}

namespace
{
thread_local const std::atomic<bool>* stopSignal = nullptr;
} // namespace

bool stopRequested() noexcept
{
    // The engine whose threads run the tool asks them to end when it goes: a tool stops then as on "Stop".
    return stopSignal != nullptr && (stopSignal->load() || juce::Thread::currentThreadShouldExit());
}

ScopedStopSignal::ScopedStopSignal(const std::atomic<bool>& flag) noexcept : previous(stopSignal)
{
    // Held by address, so the flag must outlive this object; nested signals must end in reverse
    // order.
    stopSignal = &flag;
}

ScopedStopSignal::~ScopedStopSignal()
{
    stopSignal = previous;
}

void debugTrace(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
}

bool formatPathV(char (&buffer)[1024], const char* format, va_list args)
{
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    // vsnprintf returns the full length needed: 1,023 characters fit beside the terminator, 1,024
    // are refused.
    if (written < 0 || written >= int(sizeof(buffer)))
    {
        buffer[0] = 0;
        return false;
    }
    for (char* c = buffer; *c != 0; ++c)
        if (*c == '\\')
            *c = '/';
    return true;
}

bool formatPath(char (&buffer)[1024], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool ok = formatPathV(buffer, format, args);
    va_end(args);
    return ok;
}

const char* keyNoteName(int key) noexcept
{
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // The second modulo lifts negative remainders: key -1 gives -1, then 11, which is B.
    return names[((key % 12) + 12) % 12];
}

int keyOctave(int key) noexcept
{
    // Integer division rounds towards zero, so negative keys are rounded down by hand: -12 gives
    // -1 and -13 gives -2 before the shift.
    const int octave = key >= 0 ? key / 12 : -((11 - key) / 12);
    return octave - 3;
}

juce::String midiNoteName(int note)
{
    return juce::MidiMessage::getMidiNoteName(note, true, true, 4);
}

juce::String libraryPathText()
{
    return getLibraryFolder().getFullPathName().replaceCharacter('\\', '/');
}
} // namespace Tarq::Tools
