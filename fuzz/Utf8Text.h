#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Arbitrary bytes as text that is always valid UTF-8, so that a text decoder's input gets past its encoding
// check and mutations reach its grammar.
namespace Tarq::Fuzz
{
// A byte below 0x80 stands for itself. A byte from 0x80 on, with the two bytes after it, gives one code point
// from U+0080 on: (byte & 0x7f) << 16 | next << 8 | last, folded into the code points UTF-8 holds.
inline std::vector<char> utf8Text(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size;)
    {
        const std::uint8_t b = data[i];
        if (b < 0x80)
        {
            text.push_back(char(b));
            ++i;
            continue;
        }
        std::uint32_t c = std::uint32_t(b & 0x7f) << 16;
        if (i + 1 < size) c |= std::uint32_t(data[i + 1]) << 8;
        if (i + 2 < size) c |= data[i + 2];
        i += 3;
        c %= 0x110000;
        if (c < 0x80) c += 0x80;
        if (c >= 0xd800 && c <= 0xdfff) c += 0x800;
        char out[4] = {};
        juce::CharPointer_UTF8 writer(out);
        writer.write(juce::juce_wchar(c));
        const auto n = juce::CharPointer_UTF8::getBytesRequiredFor(juce::juce_wchar(c));
        for (std::size_t k = 0; k < n; ++k) text.push_back(out[k]);
    }
    return text;
}

// The bytes that utf8Text turns into the given text (for seeds).
inline std::vector<std::uint8_t> utf8Bytes(const juce::String& text)
{
    std::vector<std::uint8_t> bytes;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = std::uint32_t(p.getAndAdvance());
        if (c < 0x80)
        {
            bytes.push_back(std::uint8_t(c));
            continue;
        }
        bytes.push_back(std::uint8_t(0x80 | (c >> 16)));
        bytes.push_back(std::uint8_t(c >> 8));
        bytes.push_back(std::uint8_t(c));
    }
    return bytes;
}
} // namespace Tarq::Fuzz
