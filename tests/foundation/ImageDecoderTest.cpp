// Pictures from outside: whole PNG and JPEG files decode, damaged ones are refused without harm.
#include "content/samples/UserSampleLibrary.h"
#include "foundation/Paths.h"
#include "foundation/platform/ImageDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace Tarq;

namespace
{
juce::MemoryBlock encode(const juce::Image& image, bool jpeg)
{
    juce::MemoryOutputStream out;
    if (jpeg)
    {
        juce::JPEGImageFormat format;
        format.setQuality(0.9f);
        EXPECT_TRUE(format.writeImageToStream(image, out));
    }
    else
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    return out.getMemoryBlock();
}

// Draws a gradient in which red depends only on x and green only on y, so swapped axes or channels
// show up in the comparison. The factors keep values within a byte: red ends at 39 * 6 = 234,
// green at 23 * 10 = 230 and alpha at 50 + 39 * 5 = 245.
juce::Image testImage(juce::Image::PixelFormat format)
{
    juce::Image image(format, 40, 24, true);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixelAt(x, y, juce::Colour(juce::uint8(x * 6), juce::uint8(y * 10), 200,
                                                format == juce::Image::ARGB ? juce::uint8(50 + x * 5) : juce::uint8(255)));
    return image;
}

juce::Image decode(const juce::MemoryBlock& bytes)
{
    return ImageDecoder::decode(bytes.getData(), bytes.getSize(), "test picture");
}
} // namespace

TEST(ImageDecoder, WholePicturesDecodeWithTheirPixels)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        bool jpeg;
        int tolerance;
    } cases[] = {{juce::Image::RGB, false, 0}, {juce::Image::ARGB, false, 3}, {juce::Image::RGB, true, 24}};
    // Plain PNG must match exactly and JPEG is lossy, hence 0 and 24. ARGB needs 3 because JUCE
    // stores colours multiplied by alpha: at x = 0 alpha is 50, one stored step spans about 255 /
    // 50 = 5 colour levels, and rounding can move a channel by half of that.
    for (const auto& c : cases)
    {
        const auto original = testImage(c.format);
        const auto image = decode(encode(original, c.jpeg));
        ASSERT_TRUE(image.isValid()) << c.jpeg;
        EXPECT_EQ(image.getWidth(), 40);
        EXPECT_EQ(image.getHeight(), 24);
        EXPECT_EQ(image.hasAlphaChannel(), c.format == juce::Image::ARGB);
        for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {20, 12}, {39, 23}})
        {
            const auto a = original.getPixelAt(x, y), b = image.getPixelAt(x, y);
            EXPECT_NEAR(a.getRed(), b.getRed(), c.tolerance) << x << "," << y;
            EXPECT_NEAR(a.getGreen(), b.getGreen(), c.tolerance) << x << "," << y;
            EXPECT_NEAR(a.getBlue(), b.getBlue(), c.tolerance) << x << "," << y;
            // JPEG has no alpha, so that case must come back fully opaque despite its wide colour
            // tolerance.
            EXPECT_NEAR(a.getAlpha(), b.getAlpha(), c.tolerance == 24 ? 0 : c.tolerance) << x << "," << y;
        }
    }
}

TEST(ImageDecoder, DamagedPicturesAreRefusedAndNeverCrash)
{
    // The cut lengths used below follow the PNG layout: 8 bytes are the signature alone, and 33
    // end exactly after the header chunk (8 + 4 length + 4 type + 13 data + 4 CRC).
    const auto png = encode(testImage(juce::Image::ARGB), false);
    const auto jpeg = encode(testImage(juce::Image::RGB), true);
    // Takes the bytes by value, so each damaged copy starts from the intact file.
    const auto with = [](juce::MemoryBlock bytes, size_t at, juce::uint8 mask)
    {
        static_cast<juce::uint8*>(bytes.getData())[at] ^= mask;
        return bytes;
    };
    // Cut short, a flipped header check sum and a flipped signature byte are refused outright.
    for (const size_t n : {size_t(0), size_t(7), size_t(8), size_t(33), size_t(60), png.getSize() / 2, png.getSize() - 20})
        EXPECT_FALSE(ImageDecoder::decode(png.getData(), n, "cut").isValid()) << n;
    EXPECT_FALSE(decode(with(png, 30, 0x01)).isValid()); // the IHDR chunk's CRC
    EXPECT_FALSE(decode(with(png, 1, 0x20)).isValid());  // "PNG" becomes "pNG"
    // A JPEG starts with FF D8; flipping the lowest bit of the second byte gives FF D9, the end
    // marker.
    EXPECT_FALSE(decode(with(jpeg, 1, 0x01)).isValid()); // no start-of-image marker
    for (const size_t n : {size_t(2), size_t(20), size_t(200)})
        EXPECT_FALSE(ImageDecoder::decode(jpeg.getData(), n, "cut").isValid()) << n;
    // The length is passed explicitly because the data contains zero bytes: 6 for the signature
    // and 4 more.
    EXPECT_FALSE(ImageDecoder::decode("GIF89a\x01\x00\x01\x00", 10, "other").isValid());
    EXPECT_FALSE(ImageDecoder::decode(nullptr, 0, "nothing").isValid());

    // Every single flipped byte of either file: a picture or nothing, never a crash or a jump.
    for (const auto* file : {&png, &jpeg})
        for (size_t at = 0; at < file->getSize(); ++at)
            for (const juce::uint8 mask : {juce::uint8(0x01), juce::uint8(0x80), juce::uint8(0xff)})
            {
                const auto image = decode(with(*file, at, mask));
                // Validity itself is not required either way, since some flips, for example in
                // JPEG picture data, still leave something that decodes. A picture that does come
                // back must have a real size.
                if (image.isValid())
                {
                    EXPECT_EQ(image.getWidth() * image.getHeight() > 0, true);
                }
            }

    // A small file whose (check-summed) header claims 8000 x 8000 pixels is refused before allocation.
    auto claims = png;
    auto* b = static_cast<juce::uint8*>(claims.getData());
    // Width and height are big-endian 32-bit numbers at offsets 16 and 20: 00 00 1F 40 is 31 * 256
    // + 64 = 8000.
    for (const int at : {16, 20})
        b[at] = 0, b[at + 1] = 0, b[at + 2] = 0x1f, b[at + 3] = 0x40;
    // The CRC covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12. Without a
    // matching one the file would be refused for its check sum and the size limit would go
    // untested.
    const auto crc = juce::uint32(crc32(0, b + 12, 17));
    // Stores the CRC with the highest byte first, at offsets 29 to 32: k = 0 shifts by 24, k = 3
    // by 0.
    for (int k = 0; k < 4; ++k)
        b[29 + k] = juce::uint8(crc >> (24 - 8 * k));
    EXPECT_FALSE(decode(claims).isValid());

    // Sides above the bound are refused before anything is allocated.
    juce::Image wide(juce::Image::RGB, 300, 2, true);
    // The width of 300 exceeds the limit of 256 given as last argument while the height of 2 does
    // not, so one side too long is enough. The temporary blocks live until the whole expression
    // ends, which keeps the data pointer valid during the call.
    EXPECT_FALSE(ImageDecoder::decode(encode(wide, false).getData(), encode(wide, false).getSize(), "wide", 256).isValid());
    EXPECT_FALSE(ImageDecoder::decode(encode(wide, true).getData(), encode(wide, true).getSize(), "wide", 256).isValid());
}

TEST(ImageDecoder, TheImageImportRefusesADamagedPicture)
{
    // Picks a folder name that is not taken yet, so leftovers of another run cannot satisfy or
    // spoil the checks.
    const auto folder = Paths::cacheFolder().getNonexistentChildFile("picture-import", "");
    ASSERT_TRUE(folder.createDirectory());
    const auto png = encode(testImage(juce::Image::RGB), false);
    const auto cut = folder.getChildFile("Cut.png");
    // Dropping 20 bytes removes the 12-byte end chunk and the last 8 bytes of the chunk before it,
    // while the header stays intact.
    ASSERT_TRUE(cut.replaceWithData(png.getData(), png.getSize() - 20));
    const auto wav = folder.getChildFile("Cut.wav");
    EXPECT_FALSE(OSHelpers::Samples::convertImageToWav(cut, wav));
    // A refused picture must not leave an empty or partly written WAV file behind.
    EXPECT_FALSE(wav.existsAsFile());
    folder.deleteRecursively();
}
