#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// A "multipart/form-data" request body, built here rather than by the framework so that its bytes are ours
// to test: text fields and file parts in the order added.
class MultipartForm
{
  public:
    void addField(const juce::String& name, const juce::String& value);
    void addFile(const juce::String& name, const juce::String& fileName, const juce::String& contentType,
                 const juce::MemoryBlock& data);

    // Builds the body with a boundary that occurs nowhere in the parts; contentType gets the header value.
    juce::MemoryBlock build(juce::String& contentType) const;

  private:
    struct Part
    {
        juce::String name, fileName, contentType;
        juce::MemoryBlock data;
        bool isFile = false;
    };
    static juce::String quoted(const juce::String& text);
    juce::Array<Part> parts;
};
} // namespace Tarq
