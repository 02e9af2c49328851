/*
 * Reads and writes small text files, handles the quotes around their items, and hashes files.
 * writeText() hands its bytes to writeData(), which fills a temporary file and then puts it in the
 * target's place.
 */
#include "content/library/ListFiles.h"

#include <juce_cryptography/juce_cryptography.h>

namespace Tarq::ListFiles
{
juce::StringArray readLines(const juce::File& file)
{
    juce::StringArray lines;
    lines.addTokens(file.loadFileAsString(), "\r\n", "");
    // Runs backwards, so a removal does not shift lines still to be checked. A CR LF pair leaves
    // an empty line, which goes here too.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trim().isEmpty())
            lines.remove(i);
    return lines;
}

juce::String doubleQuoted(const juce::String& text)
{
    juce::String quoted = text;
    if (!quoted.startsWithChar('"'))
        quoted = "\"" + quoted;
    // The length test catches a lone quote, which would otherwise count as both ends; it becomes a
    // pair.
    if (quoted.length() < 2 || !quoted.endsWithChar('"'))
        quoted << "\"";
    return quoted;
}

juce::String unquoted(const juce::String& text)
{
    if (!(text.startsWithChar('"') || text.startsWithChar('\'')))
        return text;
    auto inner = text.substring(1);
    if (inner.endsWithChar('"') || inner.endsWithChar('\''))
        inner = inner.dropLastCharacters(1);
    return inner;
}

bool writeData(const juce::File& file, const void* data, size_t size)
{
    if (file == juce::File() || !file.getParentDirectory().isDirectory())
        return false;
    // Removes its hidden file on the early returns below.
    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (out.failedToOpen())
            return false;
        if (size > 0 && !out.write(data, size))
            return false;
        // Writes are buffered, so a full disk may not show until this flush.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // The stream is closed by now; Windows would not replace a file that is still open.
    return temporary.overwriteTargetFileWithTemporary();
}

bool writeText(const juce::File& file, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes() counts the closing zero, which stays out of the file.
    return writeData(file, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

juce::String md5OfFile(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return juce::String::repeatedString("0", 32);
    return juce::MD5(in).toHexString();
}
} // namespace Tarq::ListFiles
