#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace Tarq::ImageDecoder
{
// Pictures from outside the program (skins, imports, avatars) are decoded here, over libpng's simplified
// API and TurboJPEG: both report damaged data as an error instead of jumping out of the decoder, which
// JUCE's own loaders (built against the system libraries) cannot do safely. Pictures built into the binary
// may still go through JUCE.
constexpr int kMaxDimension = 8192;
constexpr juce::int64 kMaxFileSize = 64LL << 20;

enum class Kind
{
    unknown,
    png,
    jpeg
};
Kind kindOf(const void* data, size_t size) noexcept;

// An invalid image, and one logged line naming what, for anything that is not a whole PNG or JPEG no
// larger than maxDimension a side.
juce::Image decode(const void* data, size_t size, const juce::String& what, int maxDimension = kMaxDimension);
// The same for a file, which is not read when larger than kMaxFileSize.
juce::Image decodeFile(const juce::File& file, int maxDimension = kMaxDimension);
} // namespace Tarq::ImageDecoder
