#include "foundation/Config.h"

#include "foundation/ProcessValues.h"

namespace Tarq
{
const char* const Config::defaultCrashUrl = "https://crash.tarq.example/crash/";

juce::String Config::fileNameFor(const juce::String& code)
{
    return "config_" + code.replace("_editor", "") + ".json";
}

void Config::load(const juce::File& folder)
{
    JsonFile::load(folder == juce::File() ? juce::File() : folder.getChildFile(fileNameFor(productCode)));
}

void Config::read()
{
    JsonFile::read();
    crashUrl = getText("/crash/url", defaultCrashUrl);
    // Crash reports carry user data: never send them in clear or to a local file.
    if (!crashUrl.startsWithIgnoreCase("https://"))
        crashUrl = defaultCrashUrl;
    adsTarget = getText("/ads/target", {});
    adsImage = getText("/ads/image", {});
    adsMd5 = getText("/ads/md5", {});
    adsDescription = getText("/ads/description", {});
    adsTooltip = getText("/ads/tooltip", {});
}
} // namespace Tarq
