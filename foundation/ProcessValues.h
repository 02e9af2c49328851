#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// Values every engine instance of the process shares. The folders are empty until the first engine
// instance sets them from the settings; they are read from other threads, hence the accessors.
inline constexpr const char* productCode = "o5";
inline constexpr const char* productName = "Orvel";
inline constexpr const char* productVersion = "5.2.18";

juce::File getUserFolder();
void setUserFolder(const juce::File& folder);
juce::File getLibraryFolder();
void setLibraryFolder(const juce::File& folder);

// Engines are built and destroyed under this lock; the count changes only while it is held.
juce::CriticalSection& engineSetupLock();
extern int engineInstanceCount;
} // namespace Tarq
