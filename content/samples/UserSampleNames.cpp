/*
 * Turns a sample name into its place on disk and tests whether its document is there. The library
 * part picks a folder, and the sample part names both the subfolder and the document in it. When
 * the factory library folder is unset, the empty file is passed up and the existence test answers
 * false.
 */
#include "content/samples/UserSampleNames.h"

#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"

namespace OSHelpers::Samples
{
namespace
{
// Without a slash the whole name is the library, and samplePart returns it too, so "Bass" leads to
// Bass/Bass/Bass.sample.
juce::String libraryPart(const juce::String& name)
{
    const int slash = name.indexOfChar('/');
    return slash < 0 ? name : name.substring(0, slash);
}

juce::String samplePart(const juce::String& name)
{
    const int slash = name.lastIndexOfChar('/');
    return slash < 0 ? name : name.substring(slash + 1);
}
} // namespace

juce::File getSampleFolder(const juce::String& library)
{
    if (library.equalsIgnoreCase("User Samples"))
    {
        auto root = Tarq::getUserFolder();
        if (root == juce::File()) root = Tarq::Paths::contentRootFolder();
        return root.getChildFile("User Samples");
    }
    const auto factory = Tarq::getLibraryFolder();
    return factory == juce::File() ? juce::File() : factory.getChildFile("Samples").getChildFile(library);
}

juce::File getUserSampleFile(const juce::String& sampleName)
{
    const auto folder = getSampleFolder(libraryPart(sampleName));
    const auto sample = samplePart(sampleName);
    return folder == juce::File() ? juce::File() : folder.getChildFile(sample).getChildFile(sample + ".sample");
}

bool userSampleExists(const juce::String& sampleName)
{
    // "Pads/" has an empty sample part and would otherwise be looked up as ".sample".
    if (libraryPart(sampleName).isEmpty() || samplePart(sampleName).isEmpty()) return false;
    const auto file = getUserSampleFile(sampleName);
    return file != juce::File() && file.existsAsFile();
}
} // namespace OSHelpers::Samples
