#pragma once

#include "engine/OS.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <cstring>

// What every sample-slot loading route shares: its messages and how it gives up or hands over frames.
namespace Tarq::SampleLoad
{
// The loading messages end with the stored name in double quotes.
inline void logError(const char* message, const juce::String& name)
{
    Logging::logMessage(message + ("\"" + name + "\""), LogLevel::error);
}

// The applying thread compares the names of earlier slots while their jobs run: written only on change.
inline void setSlotName(ORVEL_OSCILLATOR& slot, const juce::String& name)
{
    if (std::strncmp(slot.sampleName, name.toRawUTF8(), ORVEL_OSCILLATOR::kNameSize) != 0)
        copyStringZeroed(slot.sampleName, name.toRawUTF8(), ORVEL_OSCILLATOR::kNameSize);
}

inline bool failOutOfMemory(ORVEL_OSCILLATOR& slot, const juce::String& name)
{
    OS::freeSampleZones(slot);
    logError("Out of memory: Can't load ", name);
    slot.loadStatus = OS::kLoadOutOfMemory;
    return false;
}

// Gives the frames to the slot's wavetable generator and shares its table with the second one.
inline bool installWavetable(ORVEL_OSCILLATOR& slot, OS::SampleRead& read, const float* data, int frameLength,
                             int frameCount)
{
    if (slot.wavetableMain == nullptr || frameLength < 1 ||
        !slot.wavetableMain->loadWavetable(data, frameLength, frameCount))
    {
        slot.loadStatus = OS::kLoadCorrupt;
        return false;
    }
    read.memoryUsed += i64(slot.wavetableMain->getWavetableMemorySize());
    if (slot.wavetableOctave != nullptr) slot.wavetableOctave->setWavetable(slot.wavetableMain->getWavetable());
    return true;
}
} // namespace Tarq::SampleLoad
