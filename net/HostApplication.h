#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Tarq
{
// Which application loaded the plug-in, from the path of the process's executable.
int detectHostApplication();
int detectHostApplication(const juce::File& hostExecutable);
// Codes 1 to 49 have names; any other code gives the executable's file name without extension.
juce::String getHostApplicationName(int hostCode);
juce::String getHostApplicationName(int hostCode, const juce::File& hostExecutable);
juce::String getHostVersionString();
// The version of the executable, or of the first enclosing bundle (which wins).
juce::String getHostVersionString(const juce::File& hostExecutable,
                                  const std::function<juce::String(const juce::File&)>& versionOf,
                                  const std::function<bool(const juce::File&)>& isBundle);
int getHostMajorVersion();
int getMajorVersion(const juce::String& versionText);
} // namespace Tarq
