/*
 * Builds zeroed presets and compares records byte by byte, for tests that care about the stored
 * layout and not just about field values.
 */
#pragma once

#include "state/records/InstanceRecords.h"
#include "state/records/PresetRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The preset is a megabyte: tests keep it on the heap.
inline std::unique_ptr<OS_PRESET> makeZeroPreset()
{
    auto preset = std::make_unique<OS_PRESET>();
    Tarq::zeroRecord(*preset);
    return preset;
}

// Expected stored bytes at an offset of a record; text cases give the zero-terminated text.
struct ByteCase
{
    const char* what;
    size_t offset;
    std::vector<int> bytes;
    const char* text = nullptr;
};

// A case that does not fit the record ends this function through ASSERT, skipping the cases after
// it, while the calling test runs on. Expected bytes are masked, so -1 stands for 255.
inline void expectBytes(const void* record, size_t recordSize, const std::vector<ByteCase>& cases)
{
    const auto* base = static_cast<const Tarq::u8*>(record);
    for (const auto& c : cases)
    {
        if (c.text != nullptr)
        {
            // Counts the terminator, so a longer stored text that merely begins alike fails.
            const size_t n = std::strlen(c.text) + 1;
            ASSERT_LE(c.offset + n, recordSize) << c.what;
            EXPECT_EQ(std::memcmp(base + c.offset, c.text, n), 0) << c.what;
            continue;
        }
        ASSERT_LE(c.offset + c.bytes.size(), recordSize) << c.what;
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(int(base[c.offset + i]), c.bytes[i] & 0xFF) << c.what << " byte " << (c.offset + i);
    }
}

inline std::vector<int> floatBytes(float v)
{
    Tarq::u8 b[4];
    std::memcpy(b, &v, 4);
    return {b[0], b[1], b[2], b[3]};
}

// Padding is compared too, so records with equal fields can still differ.
template <typename Record>
bool sameBytes(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}
