/*
 * Moves text between JUCE strings and fixed-size char fields, and picks the file manager wording
 * by platform at compile time.
 */
#include "gui/editor/EditorText.h"
#include "foundation/TextUtilities.h"

#include <cstring>

namespace Tarq::EditorText
{
void copyUtf8Bounded(char* destination, size_t size, const juce::String& text)
{
    if (size == 0) return;
    std::memset(destination, 0, size);
    const char* utf8 = text.toRawUTF8();
    // One byte is kept for the NUL. With size 4, "ab" plus a two-byte character gives 3, and the
    // step back then lowers it to 2, leaving "ab".
    size_t length = std::min(std::strlen(utf8), size - 1);
    // Step back over continuation bytes (10xxxxxx) so the cut lands before a lead byte.
    if (length < std::strlen(utf8))
        while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(destination, utf8, length);
}

juce::String readField(const char* field, size_t size)
{
    return textFromField(field, size);
}
juce::String showInFileManagerText()
{
#if JUCE_MAC
    return "Reveal in Finder...";
#elif JUCE_WINDOWS
    return "Show in Explorer...";
#else
    return "Show in File Manager...";
#endif
}
} // namespace Tarq::EditorText
