/*
 * Compares a loaded file with the size and checksum in its product's manifest, which is cached
 * until another product's is read. Without a usable manifest or a matching entry the file is
 * accepted.
 */
#include "content/library/ContentManifest.h"

#include "foundation/Crc32c.h"
#include "foundation/Paths.h"

namespace Tarq
{
juce::File ContentManifest::manifestFile(std::uint32_t productId)
{
    return Paths::applicationDataFolder()
        .getChildFile("Tarq/cloud/cache/products")
        .getChildFile(juce::String(juce::uint64(productId)) + ".json");
}

bool ContentManifest::check(std::uint32_t productId, const juce::String& fileName, const juce::MemoryBlock& bytes)
{
    // Held for the whole check, because the entries are read in place from the shared manifest.
    const std::lock_guard<std::mutex> guard(lock);
    if (productId != manifestProductId)
    {
        const auto file = manifestFile(productId);
        if (!file.existsAsFile())
            return true;
        // Parses without exceptions and allows comments; broken text comes back as a discarded
        // value.
        auto parsed = nlohmann::json::parse(file.loadFileAsString().toStdString(), nullptr, false, true);
        if (parsed.is_discarded())
        {
            // Nothing to compare with, as without a manifest; another product's entries must not stand in
            // for it, and the next file of this product reads the manifest again.
            manifest = nullptr;
            manifestProductId = kNoProduct;
            return true;
        }
        else
        {
            manifest = std::move(parsed);
            manifestProductId = productId;
        }
    }
    if (!manifest.is_object())
        return true;
    const auto files = manifest.find("files");
    if (files == manifest.end() || !(files->is_array() || files->is_object()))
        return true;
    const auto wanted = fileName.toStdString();
    // The first entry with the wanted name decides. If "files" is an object, its values are
    // visited and its keys ignored.
    for (const auto& entry : *files)
    {
        if (!entry.is_object())
            continue;
        const auto name = entry.find("NAME");
        if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>() != wanted)
            continue;
        // A missing, negative or non-integer field counts as 0.
        const auto number = [&](const char* key) -> std::uint64_t {
            const auto it = entry.find(key);
            return it != entry.end() && it->is_number_unsigned() ? it->get<std::uint64_t>()
                   : it != entry.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0
                       ? std::uint64_t(it->get<std::int64_t>())
                       : 0;
        };
        // Leaves out the extra zero byte: a buffer of 101 bytes is compared as a file of 100.
        const std::uint64_t length = bytes.getSize() > 0 ? bytes.getSize() - 1 : 0;
        if (number("SIZE") != length)
            return false;
        // The checksum function takes a 32-bit length, so a longer file would be cut by the cast.
        if (length > 0xFFFFFFFFull)
            return false;
        return crc32c(bytes.getData(), std::uint32_t(length)) == std::uint32_t(number("CRC32C"));
    }
    return true;
}
} // namespace Tarq
