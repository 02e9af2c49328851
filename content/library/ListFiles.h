#pragma once

#include <juce_core/juce_core.h>

namespace Tarq::ListFiles
{
// The small text files of the preset library: one item per line, UTF-8 without a byte-order mark.

// Lines split at line feeds and carriage returns; lines holding only white space are dropped.
juce::StringArray readLines(const juce::File& file);
// Adds a double quote at either end unless the text already has one there.
juce::String doubleQuoted(const juce::String& text);
// Removes a leading double or single quote, and a trailing one when there was a leading one.
juce::String unquoted(const juce::String& text);
// Written aside and renamed over the file, so that a reader (another instance) never sees half a file and a
// failed write leaves the old one. An empty text leaves an empty file.
bool writeText(const juce::File& file, const juce::String& text);
bool writeData(const juce::File& file, const void* data, size_t size);
// The 32 lower-case hex digits of the file's MD5; 32 zeros when it cannot be read.
juce::String md5OfFile(const juce::File& file);
} // namespace Tarq::ListFiles
