/*
 * Feeds damaged containers to OvsContainerReader and checks that it neither reads outside its
 * input nor returns pointers outside its own audio. The tests start from valid containers of
 * several versions, then cut them, flip bits or set single bits; a further loop uses random bytes.
 * Every damaged input goes through readChecked, which accepts success and failure alike but checks
 * the promises of each.
 */
#include "content/samples/OvsContainerReader.h"
#include "OvsContainerTestSupport.h"
#include "support/GuardedMemory.h"

#include <gtest/gtest.h>

#include <random>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
const juce::String kName = "Pack/Fuzz";

// Reads bytes placed against an inaccessible page and checks what a successful read promises.
void readChecked(const std::vector<u8>& bytes, u32 version)
{
    orvel::test::GuardedMemory guarded(bytes.data(), bytes.size());
    OvsReadOptions o;
    o.contentVersion = version;
    o.sampleName = kName;
    const auto result = OvsContainerReader::read(guarded.data, bytes.size(), o);
    if (result.ok())
        for (const auto& v : result.container.variations)
        {
            ASSERT_EQ(v.channelStart.size(), v.records.size());
            for (std::size_t z = 0; z < v.records.size(); ++z)
                for (int c = 0; c < 2; ++c)
                    if (const i16* p = v.channel(z, c))
                    {
                        // A returned channel has two guard samples before its first sample and two
                        // after its last, and all of them must lie inside the variation's audio.
                        ASSERT_GE(p - 2, v.audio.data());
                        ASSERT_LE(p + v.records[z].length + 2, v.audio.data() + v.audio.size());
                    }
        }
    else
        ASSERT_TRUE(result.status == OvsReadStatus::stopped || result.container.variations.empty());
    // The result is ignored: the call is here to run the wavetable reader over the same guarded
    // bytes.
    OvsContainerReader::readWavetable(guarded.data, bytes.size(), o);
}
} // namespace

TEST(OvsContainerFuzz, TruncatedAndGarbledContainersNeverReadOutOfBounds)
{
    // The fixed seed makes each run produce the same damage, so a failure can be repeated.
    std::mt19937 rng(20240611);
    for (const u32 version : {0x020100u, 0x020300u, 0x030000u, 0x040600u, 0x050300u})
    {
        SCOPED_TRACE(testing::Message() << std::hex << version);
        std::vector<TestZone> zones{makeTestZone(1200, true, 50, 0, 60, 300), makeTestZone(800, false, 70, 61, 127)};
        const auto good = OvsContainerWriter::writeContainer(version, kName, {writerZones(zones), writerZones(zones)});
        ASSERT_TRUE(OvsContainerReader::read(good.data(), good.size(), {version, kName, 2, false, nullptr}).ok());

        // Tries every length below 700, where the header and records lie, then every 13th to keep
        // the run short.
        for (std::size_t n = 0; n < good.size(); n += (n < 700 ? 1 : 13))
        {
            const std::vector<u8> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
            readChecked(cut, version);
        }
        for (int round = 0; round < 1500; ++round)
        {
            auto bytes = good;
            const int flips = 1 + int(rng() % 6);
            for (int f = 0; f < flips; ++f)
            {
                // Mostly in the header and records, where the sizes live.
                const std::size_t limit = (rng() % 4 == 0) ? bytes.size() : std::min<std::size_t>(bytes.size(), 600);
                // Flips exactly one bit. Two flips may hit the same bit and cancel out, which
                // readChecked tolerates because it also accepts a good container.
                bytes[rng() % limit] ^= u8(1u << (rng() % 8));
            }
            if (rng() % 5 == 0) bytes.resize(rng() % bytes.size());
            readChecked(bytes, version);
        }
    }
    for (int round = 0; round < 500; ++round)
    {
        std::vector<u8> garbage(rng() % 2000);
        for (auto& b : garbage)
            b = u8(rng());
        if (garbage.size() >= 20 && rng() % 2 == 0)
        {
            // The text has 15 characters, so copying 16 bytes includes its terminating zero. With
            // a count of 1 to 3 in the next four bytes, the reader gets past the header and into
            // the random data.
            std::memcpy(garbage.data(), "ORVEL2.5 Sample", 16);
            garbage[16] = u8(1 + rng() % 3);
            garbage[17] = garbage[18] = garbage[19] = 0;
        }
        readChecked(garbage, u32(rng() % 0x060000));
    }
}

TEST(OvsContainerFuzz, A24BitFlagOnAnOldCodecBlockIsRefused)
{
    // The older codec's first byte selects 24-bit output, three bytes a sample, which 16-bit zones can't
    // hold: a container whose block says so must be refused, not decoded past the zone.
    for (const u32 version : {0x020300u, 0x030000u, 0x040505u})
    {
        SCOPED_TRACE(testing::Message() << std::hex << version);
        std::vector<TestZone> zones{makeTestZone(600, true, 60, 0, 127)};
        const auto good = OvsContainerWriter::writeContainer(version, kName, {writerZones(zones)});
        ASSERT_TRUE(OvsContainerReader::read(good.data(), good.size(), {version, kName, 2, false, nullptr}).ok());
        int refused = 0;
        for (std::size_t at = 0; at < good.size(); ++at)
        {
            // Setting a low bit that is already set would leave the container unchanged.
            if ((good[at] & 1) != 0) continue;
            auto bytes = good;
            bytes[at] |= 1;
            readChecked(bytes, version);
            refused += OvsContainerReader::read(bytes.data(), bytes.size(), {version, kName, 2, false, nullptr})
                               .status == OvsReadStatus::decodeFailed
                           ? 1
                           : 0;
        }
        // The test does not work out where the block starts. It tries every byte and needs at
        // least one of them to end in decodeFailed.
        EXPECT_GT(refused, 0);
    }
}
