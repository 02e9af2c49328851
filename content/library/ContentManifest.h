#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>

namespace Tarq
{
// The content installer's product manifests list every installed file with its size and CRC-32C. A factory
// sample container is compared with its entry before it is decoded, so that a damaged or half-downloaded file
// is refused. One manifest is cached per engine; the loading pool's threads share it under its own lock.
class ContentManifest
{
public:
    static constexpr std::uint32_t kNoProduct = 0xFFFFFFFFu;

    // The bytes hold the whole file followed by one extra zero byte, as the sample loader reads it.
    bool check(std::uint32_t productId, const juce::String& fileName, const juce::MemoryBlock& bytes);

    // "cache/products/<id>.json" under the installer's folder in the application-data folder.
    static juce::File manifestFile(std::uint32_t productId);

private:
    std::mutex lock;
    std::uint32_t manifestProductId = kNoProduct;
    nlohmann::json manifest;
};
} // namespace Tarq
