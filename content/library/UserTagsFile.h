#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace Tarq::UserTags
{
using Map = std::map<juce::String, juce::String>;

// "user_tags.csv" in the content root; an empty file when no content root is set.
juce::File file();
// The same in the given content root.
juce::File file(const juce::File& contentRoot);
// Key: the unquoted text before a line's last comma; value: the text after it, as it stands.
Map read(const juce::File& tagsFile);
// One line per entry, the key in double quotes; written aside and renamed.
bool write(const juce::File& tagsFile, const Map& tags);
// Loads the user's tag file, lets the callback change it and writes it back.
void edit(const std::function<void(Map&)>& change);
// A tag line's key and value must not carry quotes, commas or line breaks of their own (they would add lines).
bool isStorableKey(const juce::String& key);
bool isStorableValue(const juce::String& value);
} // namespace Tarq::UserTags
