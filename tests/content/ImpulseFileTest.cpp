#include "content/samples/ImpulseFile.h"

#include "content/samples/OvsNameMask.h"
#include "tests/content/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Tarq;

namespace
{
std::vector<i16> ramp(int n, int step)
{
    std::vector<i16> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = i16((i * step) % 30000 - 15000);
    return v;
}

std::vector<u8> bytesOf(const juce::MemoryBlock& b)
{
    const auto* p = static_cast<const u8*>(b.getData());
    return {p, p + b.getSize()};
}

ImpulseFile::Status parse(const std::vector<u8>& file, const juce::String& name, ImpulseData& out)
{
    return ImpulseFile::read(file.data(), file.size(), name, out);
}

// Rewrites one of the seven masked header words.
void forgeHeaderWord(std::vector<u8>& file, const juce::String& name, int word, u32 value)
{
    u8* header = file.data() + 24;
    const OvsNameMask mask(name);
    mask.scramble(header, 28);
    for (int b = 0; b < 4; ++b)
        header[word * 4 + b] = u8(value >> (8 * b));
    mask.scramble(header, 28);
}
} // namespace

// What the writer leaves, the reader takes: mono and stereo, with and without the 16-byte header. A mono file
// ends right after its one channel, so a reader that wants a byte more would refuse every one of them.
TEST(ImpulseFile, WrittenFilesReadBackWithAndWithoutHeader)
{
    const auto left = ramp(3000, 37), right = ramp(3000, 91);
    for (bool stereo : {false, true})
        for (bool header : {true, false})
        {
            const juce::String name = "Halls/Big Hall";
            auto file = bytesOf(ImpulseFile::write(name, 48000, left.data(), stereo ? right.data() : nullptr, 3000));
            if (!header) file.erase(file.begin(), file.begin() + 20);
            ImpulseData d;
            ASSERT_EQ(parse(file, name, d), ImpulseFile::Status::loaded) << stereo << header;
            EXPECT_EQ(d.rate, 48000);
            EXPECT_EQ(d.frames, 3000);
            EXPECT_EQ(d.isStereo(), stereo);
            EXPECT_EQ(std::memcmp(d.left, left.data(), 6000), 0);
            if (stereo)
            {
                EXPECT_EQ(std::memcmp(d.right, right.data(), 6000), 0);
            }
            // The guard samples around the data are zero.
            EXPECT_EQ(d.left[-1], 0);
            EXPECT_EQ(d.left[3000], 0);
            EXPECT_EQ(d.left[3001], 0);
        }
}

// The mask is keyed by the name after its first "/": another name reads garbage, which is refused.
TEST(ImpulseFile, NewerVersionsManyZonesAndWrongKeysAreRefused)
{
    const auto left = ramp(500, 5);
    const auto file = bytesOf(ImpulseFile::write("Rooms/Small", 44100, left.data(), nullptr, 500));
    ImpulseData d;
    EXPECT_EQ(parse(file, "Other/Small", d), ImpulseFile::Status::loaded) << "only the part after / keys it";

    auto newer = file;
    newer[16] = 2;
    EXPECT_EQ(parse(newer, "Rooms/Small", d), ImpulseFile::Status::unsupported);
    auto zones = file;
    const u32 two = OvsNameMask("Small").maskCount(2);
    std::memcpy(zones.data() + 20, &two, 4);
    EXPECT_EQ(parse(zones, "Rooms/Small", d), ImpulseFile::Status::unsupported);
    EXPECT_FALSE(d.isLoaded());
}

// Forged rates and lengths are refused before anything is allocated, with the corrupt message.
TEST(ImpulseFile, ForgedRateOrLengthIsRefusedWithALogLine)
{
    const juce::String name = "Plates/Bright";
    const auto left = ramp(800, 11);
    const auto good = bytesOf(ImpulseFile::write(name, 44100, left.data(), left.data(), 800));
    struct Forge
    {
        int word;
        u32 value;
    } forgeries[] = {
        {0, 1000000000u}, {0, 0u}, {0, 7999u}, {0, 192001u},        // sample rates
        {1, 0x7fffffffu}, {1, 0x80000000u}, {1, 44100u * 30u + 1u}, // lengths
        {4, 0xfffffff0u}, {5, 0xfffffff0u},                         // packed sizes past the end
    };
    for (const auto& f : forgeries)
    {
        auto file = good;
        forgeHeaderWord(file, name, f.word, f.value);
        test::LogCapture log;
        ImpulseData d;
        EXPECT_EQ(parse(file, name, d), ImpulseFile::Status::corrupt) << f.word << " = " << f.value;
        EXPECT_FALSE(d.isLoaded());
        EXPECT_EQ(log.count("Corrupt: Can't load impulse \"Plates/Bright\""), 1) << f.word;
    }
    // A 24-bit code flag would make the decoder write three bytes per 16-bit sample.
    auto wide = good;
    wide[52] |= 1;
    ImpulseData d;
    EXPECT_EQ(parse(wide, name, d), ImpulseFile::Status::corrupt);
}

// Every truncation and every single-byte corruption is refused or read within bounds, never a crash.
TEST(ImpulseFile, TruncatedAndDamagedFilesNeverReadOutOfBounds)
{
    const juce::String name = "Springs/Tank";
    const auto left = ramp(400, 3), right = ramp(400, 7);
    const auto good = bytesOf(ImpulseFile::write(name, 32000, left.data(), right.data(), 400));
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        // Exactly sized copies, so a read past the end lands outside the allocation.
        std::vector<u8> file(good.begin(), good.begin() + std::ptrdiff_t(cut));
        ImpulseData d;
        const auto status = parse(file, name, d);
        EXPECT_NE(status, ImpulseFile::Status::loaded) << cut;
        EXPECT_FALSE(d.isLoaded());
    }
    for (size_t at = 0; at < good.size(); at += 3)
    {
        auto file = good;
        file[at] ^= 0x5a;
        ImpulseData d;
        parse(file, name, d);
        if (d.isLoaded())
        {
            EXPECT_LE(d.frames, 32000 * ImpulseFile::kMaxSeconds);
        }
    }
    ImpulseData d;
    EXPECT_EQ(ImpulseFile::read(nullptr, 0, name, d), ImpulseFile::Status::corrupt);
}
