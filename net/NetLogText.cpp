#include "net/NetLogText.h"

namespace Tarq
{
juce::String loggableAddress(const juce::URL& url)
{
    auto text = url.toString(false);
    const int schemeEnd = text.indexOf("://");
    if (schemeEnd < 0) return text;
    const int hostStart = schemeEnd + 3;
    int hostEnd = text.indexOfChar(hostStart, '/');
    if (hostEnd < 0) hostEnd = text.length();
    const int at = text.substring(hostStart, hostEnd).lastIndexOfChar('@');
    if (at >= 0) text = text.substring(0, hostStart) + text.substring(hostStart + at + 1);
    return text;
}
} // namespace Tarq
