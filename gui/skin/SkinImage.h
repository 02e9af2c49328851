#pragma once

#include <juce_graphics/juce_graphics.h>

#include <variant>

namespace Tarq
{
// One picture of a skin: a file, bytes read from an archive or embedded data, decoded when first drawn.
class SkinImage
{
  public:
    struct Embedded
    {
        const void* data = nullptr;
        size_t size = 0;
    };
    using Source = std::variant<juce::File, juce::MemoryBlock, Embedded>;

    SkinImage() = default;
    SkinImage(const void* data, size_t size) : source(Embedded{data, size}) {}
    explicit SkinImage(Source s) : source(std::move(s)) {}

    bool isAvailable() const;
    // Decodes on first use; a picture that does not decode stays empty.
    const juce::Image& getImage();

    Source source{juce::File()};
    juce::Image image;
    bool refused = false;
    float opacity = 1.0f;

    // Pictures above these are refused, so a hostile skin can't make us read or allocate gigabytes.
    static constexpr juce::int64 kMaxFileSize = 64LL << 20;
    static constexpr int kMaxDimension = 8192;

    // False for PNG, JPEG or GIF data whose header declares a side above kMaxDimension, or a header
    // cut short; other data is left to the decoders, which refuse what they can't read.
    static bool hasAcceptableDimensions(const void* data, size_t size);
};
} // namespace Tarq
