/*
 * Serialises text fields and file parts into one byte block. Both add calls only append a Part to
 * the list; the layout happens in build, which is const and draws a new boundary on each call, so
 * two builds of the same form differ in their bytes.
 */
#include "net/MultipartForm.h"

#include <algorithm>

namespace Tarq
{
void MultipartForm::addField(const juce::String& name, const juce::String& value)
{
    Part p;
    p.name = name;
    // The byte count leaves out the terminating null, so an empty value gives an empty part.
    p.data.append(value.toRawUTF8(), value.getNumBytesAsUTF8());
    parts.add(std::move(p));
}

void MultipartForm::addFile(const juce::String& name, const juce::String& fileName, const juce::String& contentType,
                            const juce::MemoryBlock& data)
{
    Part p;
    p.name = name;
    p.fileName = fileName;
    p.contentType = contentType;
    p.data = data;
    p.isFile = true;
    parts.add(std::move(p));
}

juce::String MultipartForm::quoted(const juce::String& text)
{
    // Quotes and line breaks would end the header early.
    return "\"" + text.removeCharacters("\"\r\n") + "\"";
}

juce::MemoryBlock MultipartForm::build(juce::String& contentType) const
{
    juce::Random random;
    juce::String boundary;
    const auto occursIn = [&](const juce::String& b)
    {
        // Comparing length() with byte sizes works because the boundary is plain ASCII. The size
        // test also keeps empty data blocks out of the search.
        for (const auto& p : parts)
            if (p.data.getSize() >= size_t(b.length()) &&
                std::search(static_cast<const char*>(p.data.getData()),
                            static_cast<const char*>(p.data.getData()) + p.data.getSize(), b.toRawUTF8(),
                            b.toRawUTF8() + b.length()) !=
                    static_cast<const char*>(p.data.getData()) + p.data.getSize())
                return true;
        return false;
    };
    do
        boundary = "----OrvelForm" + juce::String::toHexString(random.nextInt64()) +
                   juce::String::toHexString(random.nextInt64());
    while (occursIn(boundary));

    juce::MemoryOutputStream out;
    for (const auto& p : parts)
    {
        out << "--" << boundary << "\r\n";
        out << "Content-Disposition: form-data; name=" << quoted(p.name);
        if (p.isFile) out << "; filename=" << quoted(p.fileName);
        out << "\r\n";
        if (p.isFile && p.contentType.isNotEmpty()) out << "Content-Type: " << p.contentType << "\r\n";
        out << "\r\n";
        // Written raw, so null bytes and line breaks in a file survive.
        out.write(p.data.getData(), p.data.getSize());
        out << "\r\n";
    }
    // The trailing "--" marks the end; a form without parts consists of this line alone.
    out << "--" << boundary << "--\r\n";
    contentType = "multipart/form-data; boundary=" + boundary;
    return out.getMemoryBlock();
}
} // namespace Tarq
