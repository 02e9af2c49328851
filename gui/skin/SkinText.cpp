/*
 * Turns commented, loosely punctuated JSON into text for a parser by copying the input to a new
 * string and leaving out what must go.
 */
#include "gui/skin/SkinText.h"

namespace Tarq
{
std::string stripSkinComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    // Once a search for an end has failed, no later start can find one either.
    bool blockEndMissing = false, lineEndMissing = false;
    size_t i = 0;
    while (i < n)
    {
        if (text[i] == '/' && i + 1 < n)
        {
            if (text[i + 1] == '*' && !blockEndMissing)
            {
                const size_t end = text.find("*/", i + 2);
                if (end != std::string::npos)
                {
                    i = end + 2;
                    continue;
                }
                blockEndMissing = true;
            }
            else if (text[i + 1] == '/' && !lineEndMissing)
            {
                const size_t end = text.find_first_of("\n\r", i + 2);
                if (end != std::string::npos)
                {
                    // Only one character of the line end goes, so "\r\n" leaves its '\n' in the
                    // output.
                    i = end + 1;
                    continue;
                }
                lineEndMissing = true;
            }
        }
        out += text[i++];
    }
    return out;
}

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

std::string removeTrailingCommas(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (text[i] == ',')
        {
            size_t j = i + 1;
            bool lineEnd = false;
            while (j < n && isBlank(text[j]))
                lineEnd |= text[j] == '\n' || text[j] == '\r', ++j;
            // For ",\n  ]" the comma is dropped, but i moves on by one only, so the whitespace is
            // still copied.
            if (lineEnd && j < n && (text[j] == ']' || text[j] == '}')) continue;
        }
        out += text[i];
    }
    return out;
}
} // namespace Tarq
