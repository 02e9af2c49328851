/*
 * Turns sounds and chunk lists into plain byte vectors and back into names, so that tests can
 * build, inspect and compare stored state. Built and parsed streams share one layout: a 16-byte
 * header of name and size, then the data padded by the engine's own rule. The helpers that report
 * failures do so through non-fatal expectations, so the calling test runs on.
 */
#pragma once

#include "engine/OrvelAudioProcessor.h"
#include "foundation/Logging.h"
#include "framework/TolvenChunkList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<Tarq::u8>;

// A chunk stream from (name, data) pairs, with the 16-byte terminator a writer adds.
inline Bytes makeStream(const std::vector<std::pair<std::string, Bytes>>& chunks, bool terminator = true)
{
    Bytes out;
    for (const auto& [name, data] : chunks)
    {
        Tarq::u8 header[16] = {};
        // A name over 12 bytes is cut; a shorter one keeps the header's zeros behind it.
        std::memcpy(header, name.data(), std::min<size_t>(name.size(), 12));
        const auto n = Tarq::u32(data.size());
        // Low byte first and without the padding: 300 data bytes are stored as 44, 1, 0, 0.
        for (int i = 0; i < 4; ++i)
            header[12 + i] = Tarq::u8(n >> (8 * i));
        out.insert(out.end(), header, header + 16);
        out.insert(out.end(), data.begin(), data.end());
        out.resize(out.size() + (Tarq::TolvenChunkList::paddedSize(n) - n), 0);
    }
    if (terminator)
        out.resize(out.size() + 16, 0);
    return out;
}

template <typename Record>
Bytes recordBytes(const Record& record)
{
    const auto* b = reinterpret_cast<const Tarq::u8*>(&record);
    return Bytes(b, b + sizeof(Record));
}

// The names of a written chunk stream, in order.
inline std::vector<std::string> chunkNames(const Bytes& stream)
{
    std::vector<std::string> names;
    size_t p = 0;
    // A zero first name byte marks the terminator; a tail shorter than a header also ends the
    // walk.
    while (p + 16 <= stream.size() && stream[p] != 0)
    {
        // A 12-character name has no closing zero, so the length is bounded.
        names.emplace_back(reinterpret_cast<const char*>(&stream[p]), strnlen(reinterpret_cast<const char*>(&stream[p]), 12));
        const Tarq::u32 n = Tarq::u32(stream[p + 12]) | (Tarq::u32(stream[p + 13]) << 8) |
                            (Tarq::u32(stream[p + 14]) << 16) | (Tarq::u32(stream[p + 15]) << 24);
        p += 16 + Tarq::TolvenChunkList::paddedSize(n);
    }
    return names;
}

inline Bytes writeList(const Tarq::TolvenChunkList& list)
{
    Bytes out(list.getSize());
    EXPECT_EQ(list.write(out), out.size());
    return out;
}

inline int countLog(const juce::String& text)
{
    int n = 0;
    for (const auto& e : Tarq::Logging::getInstance()->getEntries())
        if (e.message.contains(text))
            ++n;
    return n;
}

inline Bytes engineBlob(OS& engine, bool preset)
{
    void* data = nullptr;
    const Tarq::i32 size = engine.getChunk(&data, preset);
    EXPECT_GT(size, 0);
    // An empty result follows the failed expectation, so no bad pointer is read.
    if (size <= 0 || data == nullptr)
        return {};
    return Bytes(static_cast<const Tarq::u8*>(data), static_cast<const Tarq::u8*>(data) + size);
}

// Disabled layers are not stored, so a reloaded sound shows them at the load start state; everything else
// must come back byte for byte.
inline bool sameStoredSound(const OS_PRESET& written, const OS_PRESET& loaded)
{
    auto expected = std::make_unique<OS_PRESET>(written);
    // Taking the loaded layer makes a disabled one compare equal, whatever it holds.
    for (int l = 0; l < Tarq::kNumLayers; ++l)
        if (written.layer(l).properties.enable == 0)
            expected->layers[l] = loaded.layers[l];
    return std::memcmp(expected.get(), &loaded, sizeof(OS_PRESET)) == 0;
}
