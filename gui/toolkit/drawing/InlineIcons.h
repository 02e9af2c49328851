#pragma once

#include <juce_core/juce_core.h>

namespace Tarq::InlineIcons
{
// Icons compiled into the program as SVG text, each "inline:" + key + "/" + SVG document. Widgets may
// name one by "inline:" + key alone; the icon loader finds the document here.
const juce::String& find(const juce::String& key);
// Every key, in table order.
juce::StringArray getKeys();
// The whole inline text of a key ("inline:" + key + "/" + SVG); empty for an unknown key.
juce::String get(const juce::String& key);
} // namespace Tarq::InlineIcons
