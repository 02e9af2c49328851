#pragma once

#include <juce_core/juce_core.h>

// Where user samples live: "Library/Sample" names the document Library's folder/Sample/Sample.sample.
namespace OSHelpers::Samples
{
// "User Samples" (any letter case) is the user's own library in the content root; any other name is a
// sample folder of the factory library.
juce::File getSampleFolder(const juce::String& library);
juce::File getUserSampleFile(const juce::String& sampleName);
bool userSampleExists(const juce::String& sampleName);
} // namespace OSHelpers::Samples
