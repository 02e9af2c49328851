#pragma once

#include <string>

namespace Tarq
{
// Cleaning of a skin document before it is parsed as JSON. Both run in linear time without
// recursion, so a huge comment or a hostile file cannot exhaust the stack (std::regex would).

// Removes block comments (also across lines) and line comments with their line end. An unterminated
// block comment and a line comment on the last line without a line end stay; strings are not
// looked at, so "//" inside one goes with the rest of its line.
std::string stripSkinComments(const std::string& text);
// Drops a ',' whose following whitespace holds a line end and then meets ']' or '}'; a comma
// followed by its bracket on the same line stays.
std::string removeTrailingCommas(const std::string& text);
} // namespace Tarq
