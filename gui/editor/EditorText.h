#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace Tarq::EditorText
{
// Copies a text as UTF-8 into a fixed field, zero-filled and NUL-terminated, cut only between characters
// so a stored name never ends in half a character.
void copyUtf8Bounded(char* destination, size_t size, const juce::String& text);
// Reads a fixed field that may lack its NUL.
juce::String readField(const char* field, size_t size);
// The menu text that shows a file in this platform's file manager.
juce::String showInFileManagerText();
} // namespace Tarq::EditorText
