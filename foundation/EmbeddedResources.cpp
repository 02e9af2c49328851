/*
 * Finds embedded files by their original name, compared exactly and with case, in a linear search.
 * The two getters copy the bytes, while findEmbeddedFile returns a pointer into the program's own
 * data, which the caller must not free.
 */
#include "foundation/EmbeddedResources.h"

#include <BinaryData.h>

namespace Tarq
{
const char* findEmbeddedFile(const juce::String& fileName, int& size)
{
    size = 0;
    // Both lists share one index.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (fileName == BinaryData::originalFilenames[i])
            return BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
    return nullptr;
}

juce::String getEmbeddedText(const juce::String& fileName)
{
    int size = 0;
    const char* data = findEmbeddedFile(fileName, size);
    return data != nullptr ? juce::String::fromUTF8(data, size) : juce::String();
}

juce::MemoryBlock getEmbeddedBlock(const juce::String& fileName)
{
    int size = 0;
    const char* data = findEmbeddedFile(fileName, size);
    return data != nullptr ? juce::MemoryBlock(data, size_t(size)) : juce::MemoryBlock();
}
} // namespace Tarq
