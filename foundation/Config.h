#pragma once

#include "foundation/JsonFile.h"

namespace Tarq
{
// "config_o5.json" in the content root: read only, so an unreadable one is left where it is.
class Config : public JsonFile
{
public:
    Config() : JsonFile(Unreadable::leave) {}

    void load(const juce::File& folder) override;
    void read() override;

    static juce::String fileNameFor(const juce::String& code);
    static const char* const defaultCrashUrl;

    juce::String crashUrl, adsImage, adsTarget, adsMd5, adsDescription, adsTooltip;
};
} // namespace Tarq
