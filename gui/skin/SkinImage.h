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
    // Decodes on first use (a picture that does not decode is tried again next time).
    const juce::Image& getImage();

    Source source{juce::File()};
    juce::Image image;
    float opacity = 1.0f;

    // Pictures above this are refused, so a hostile skin can't make us read gigabytes.
    static constexpr juce::int64 kMaxFileSize = 64LL << 20;
};
} // namespace Tarq
