/*
 * Turns PNG or JPEG bytes into juce images, choosing the decoder by the leading bytes and not by a
 * file name. A file is checked for size, loaded whole and passed to decode, which hands the bytes
 * to the PNG or JPEG path. Both paths read the header first and hold its dimensions to the
 * caller's limit before allocating pixels. A refusal is logged as a warning and gives a null
 * image; a file that does not exist gives one silently.
 */
#include "foundation/platform/ImageDecoder.h"

#include "foundation/Logging.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <limits>
#include <memory>

namespace Tarq::ImageDecoder
{
namespace
{
void refuse(const juce::String& what, const juce::String& reason)
{
    Logging::logMessage("picture refused: " + what + " (" + reason + ")", LogLevel::warn);
}

// Takes 64-bit values so that libpng's unsigned 32-bit dimensions cannot turn negative on the way
// in. The limit is inclusive: with 4096, a side of 4096 passes and 4097 does not. What passes also
// fits an int, which the later casts rely on.
bool fits(juce::int64 width, juce::int64 height, int maxDimension) noexcept
{
    return width > 0 && height > 0 && width <= maxDimension && height <= maxDimension;
}

juce::Image decodePng(const void* data, size_t size, const juce::String& what, int maxDimension)
{
    png_image png;
    // libpng's simplified interface needs the struct cleared and its version set before the first
    // call.
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
    {
        refuse(what, png.message);
        return {};
    }
    if (!fits(png.width, png.height, maxDimension))
    {
        // A begun read holds memory until it is freed. png_image_finish_read frees it whether it
        // succeeds or fails, so only the exits before that call do it by hand.
        png_image_free(&png);
        refuse(what, "too large");
        return {};
    }
    // Deflate packs at most 1032 bytes into one and a pixel takes at least one bit: a header that claims more
    // pixels than the data could hold is refused before a buffer of that size is allocated.
    if (double(png.width) * double(png.height) > double(size) * 1032.0 * 8.0)
    {
        // For example, 100 bytes allow at most 825,600 pixels, so a header stating 1000 x 1000
        // ends here.
        png_image_free(&png);
        refuse(what, "more pixels than the data can hold");
        return {};
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Setting the format before finishing the read makes libpng convert palette, grey and 16-bit
    // sources to these 8-bit layouts.
    png.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, int(png.width), int(png.height), false);
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        // One 8-bit component is one byte, so the stride in components is the line stride in bytes.
        if (png_image_finish_read(&png, nullptr, pixels.data, pixels.lineStride, nullptr) == 0)
        {
            refuse(what, png.message);
            return {};
        }
        if (alpha)
            for (int y = 0; y < pixels.height; ++y)
            {
                // PNG stores straight alpha while PixelARGB holds premultiplied colour: red 200 at
                // alpha 128 becomes 100.
                auto* p = reinterpret_cast<juce::PixelARGB*>(pixels.getLinePointer(y));
                for (int x = 0; x < pixels.width; ++x)
                    p[x].premultiply();
            }
    }
    return image;
}

juce::Image decodeJpeg(const void* data, size_t size, const juce::String& what, int maxDimension)
{
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    // The size is passed on as unsigned long, which a larger size_t would not survive on platforms
    // where that type is narrower.
    if (handle == nullptr || size > size_t(std::numeric_limits<unsigned long>::max()))
    {
        refuse(what, "no decoder");
        return {};
    }
    auto* bytes = static_cast<const unsigned char*>(data);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes, (unsigned long) size, &width, &height, &subsampling, &colourspace) != 0)
    {
        refuse(what, tjGetErrorStr2(handle.get()));
        return {};
    }
    if (!fits(width, height, maxDimension))
    {
        refuse(what, "too large");
        return {};
    }
    juce::Image image(juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    // Progressive files with thousands of scans would take minutes: those are refused.
    if (tjDecompress2(handle.get(), bytes, (unsigned long) size, pixels.data, width, pixels.lineStride, height,
                      TJPF_BGR, TJFLAG_LIMITSCANS)
            != 0
        && tjGetErrorCode(handle.get()) != TJERR_WARNING)
    {
        // A warning, as for data that ends early, does not come here: the picture is kept with
        // whatever was decoded.
        refuse(what, tjGetErrorStr2(handle.get()));
        return {};
    }
    return image;
}
} // namespace

Kind kindOf(const void* data, size_t size) noexcept
{
    const auto* b = static_cast<const unsigned char*>(data);
    if (b == nullptr) return Kind::unknown;
    // Each length test precedes the byte comparison, so short data is never read past its end.
    if (size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return Kind::png;
    if (size >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return Kind::jpeg;
    return Kind::unknown;
}

juce::Image decode(const void* data, size_t size, const juce::String& what, int maxDimension)
{
    switch (kindOf(data, size))
    {
        case Kind::png: return decodePng(data, size, what, maxDimension);
        case Kind::jpeg: return decodeJpeg(data, size, what, maxDimension);
        case Kind::unknown: break;
    }
    refuse(what, "neither PNG nor JPEG");
    return {};
}

juce::Image decodeFile(const juce::File& file, int maxDimension)
{
    const auto what = file.getFullPathName();
    if (!file.existsAsFile()) return {};
    // Tested before loading, so an oversized file is not brought into memory; exactly kMaxFileSize
    // is still accepted.
    if (file.getSize() > kMaxFileSize)
    {
        refuse(what, "file too large");
        return {};
    }
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
    {
        refuse(what, "can't be read");
        return {};
    }
    return decode(bytes.getData(), bytes.getSize(), what, maxDimension);
}
} // namespace Tarq::ImageDecoder
