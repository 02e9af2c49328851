/*
 * Loads a skin picture when it is first asked for, from a file, a memory block or data built into
 * the binary, and keeps the result for later calls. Bytes from files and memory blocks have their
 * header checked for size before the decoder sees them. isAvailable only asks whether the source
 * holds something, so it can say yes to a picture that getImage then fails to decode.
 */
#include "gui/skin/SkinImage.h"

#include "foundation/Logging.h"
#include "foundation/platform/ImageDecoder.h"

#include <cstring>

namespace Tarq
{
namespace
{
juce::Image decode(const void* data, size_t size, const juce::String& what)
{
    if (data == nullptr || size == 0) return {};
    if (!SkinImage::hasAcceptableDimensions(data, size))
    {
        Logging::logMessage("picture refused: " + what + " (too large or cut short)", LogLevel::warn);
        return {};
    }
    return ImageDecoder::decode(data, size, what, SkinImage::kMaxDimension);
}
} // namespace

bool SkinImage::hasAcceptableDimensions(const void* data, size_t size)
{
    const auto* b = static_cast<const juce::uint8*>(data);
    auto fits = [](juce::uint32 w, juce::uint32 h) { return w <= juce::uint32(kMaxDimension) && h <= juce::uint32(kMaxDimension); };
    auto be16 = [b](size_t i) { return juce::uint32(b[i] << 8 | b[i + 1]); };
    if (size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
    {
        // Width and height are big-endian 32-bit values at bytes 16 and 20, so 24 bytes are needed
        // to read both.
        if (size < 24) return false;
        return fits(be16(16) << 16 | be16(18), be16(20) << 16 | be16(22));
    }
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
    {
        if (size < 10) return false;
        // GIF stores its sizes as little-endian 16-bit values.
        return fits(juce::uint32(b[6] | b[7] << 8), juce::uint32(b[8] | b[9] << 8));
    }
    if (size >= 2 && b[0] == 0xff && b[1] == 0xd8)
    {
        // Walk the segments to the frame header, which holds the size.
        size_t i = 2;
        while (i + 4 <= size)
        {
            if (b[i] != 0xff) return false;
            const juce::uint8 marker = b[i + 1];
            // Extra 0xff bytes may pad the space before a marker, so this moves on by one byte
            // only.
            if (marker == 0xff) { ++i; continue; }
            if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) { i += 2; continue; }
            const size_t length = be16(i + 2);
            // These three codes lie in the range of the frame headers but mark other segments. In
            // a frame header the height comes before the width.
            const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (frame) return i + 9 <= size && fits(be16(i + 7), be16(i + 5));
            if (length < 2) return false;
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 puts the next at 20.
            i += 2 + length;
        }
        return false;
    }
    // Other formats pass unchecked here; decode still hands the decoder the same limit.
    return true;
}
bool SkinImage::isAvailable() const
{
    if (image.isValid()) return true;
    if (auto* f = std::get_if<juce::File>(&source)) return f->existsAsFile();
    if (auto* m = std::get_if<juce::MemoryBlock>(&source)) return m->getSize() != 0;
    return std::get<Embedded>(source).size != 0;
}

const juce::Image& SkinImage::getImage()
{
    if (image.isValid() || refused) return image;
    if (auto* f = std::get_if<juce::File>(&source))
    {
        juce::MemoryBlock bytes;
        if (f->existsAsFile() && f->getSize() <= kMaxFileSize && f->loadFileAsData(bytes))
            image = decode(bytes.getData(), bytes.getSize(), f->getFullPathName());
    }
    else if (auto* m = std::get_if<juce::MemoryBlock>(&source))
    {
        image = decode(m->getData(), m->getSize(), "skin picture");
    }
    else
    {
        // Built into the binary: JUCE's loaders are fine for our own pictures.
        const auto& e = std::get<Embedded>(source);
        if (e.data != nullptr && e.size != 0) image = juce::ImageFileFormat::loadFrom(e.data, e.size);
    }
    // A damaged picture is decoded (and logged) once, not on every paint.
    refused = !image.isValid();
    if (image.isValid() && opacity < 1.0f)
    {
        // Scaling the alpha needs an alpha channel, which a decoded picture may lack. The opacity
        // becomes part of the kept image, so it is applied once and not on each call.
        image = image.convertedToFormat(juce::Image::ARGB);
        image.multiplyAllAlphas(opacity);
    }
    return image;
}
} // namespace Tarq
