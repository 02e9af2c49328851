/*
 * Writes containers with OvsContainerWriter, reads them back with OvsContainerReader and compares
 * records, audio and status. sampleZones supplies the usual input and readBytes runs the reader
 * with a version and name. The damage tests alter a good container first: putU32 overwrites a
 * stored word as it is, while editRecords unmasks the records, lets the test change them and masks
 * them again. Version and name have to match between writing, editing and reading, since the
 * version selects the record layout and the name keys the mask.
 */
#include "content/samples/OvsContainerReader.h"
#include "content/samples/OvsNameMask.h"
#include "OvsContainerTestSupport.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <functional>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
const juce::String kName = "Factory Pack/Grand Piano";

struct VersionCase
{
    u32 version;
    OvsGeneration generation;
    std::size_t recordSize;
};

// The last two versions are neighbours: between 0x05020B and 0x05020C the record grows from 104 to
// 116 bytes, so an off-by-one in the version comparison shows up here.
const VersionCase kVersions[] = {
    {0x020100, OvsGeneration::legacyPlain, 28}, {0x020300, OvsGeneration::legacyMasked, 28},
    {0x030000, OvsGeneration::v25, 28},         {0x040505, OvsGeneration::v45, 104},
    {0x05020B, OvsGeneration::v45, 104},        {0x05020C, OvsGeneration::v52, 116},
};

std::vector<TestZone> sampleZones()
{
    std::vector<TestZone> z;
    // The three zones differ on purpose: long stereo with a loop, mono without one, and short
    // stereo whose extra fields are set below. Their key ranges 0-54, 55-66 and 67-127 meet
    // without gap or overlap.
    z.push_back(makeTestZone(20000, true, 48, 0, 54, 12000));
    z.push_back(makeTestZone(3000, false, 60, 55, 66));
    z.push_back(makeTestZone(700, true, 72, 67, 127, 100, 0.2));
    z.back().record.fineTune = -12;
    z.back().record.crossfadeLength = 50;
    z.back().record.crossfadeCurve = 64;
    z.back().record.lowVelocity = 10;
    z.back().record.volume = -20;
    z.back().record.pan = 30;
    return z;
}

OvsReadResult readBytes(const std::vector<u8>& bytes, u32 version, const juce::String& name = kName)
{
    OvsReadOptions o;
    o.contentVersion = version;
    o.sampleName = name;
    return OvsContainerReader::read(bytes.data(), bytes.size(), o);
}

// Edits the records of the first variation of a one-variation container as stored on disk.
void editRecords(std::vector<u8>& bytes, u32 version, u32 count, const std::function<void(OvsZoneRecord*)>& edit)
{
    const auto f = OvsFormat::forContentVersion(version);
    // With a magic, 16 bytes of text and a 4-byte variation count come first, then the 4-byte zone
    // count, so the records start at 24. Without a magic only the zone count precedes them, and
    // they start at 4.
    const std::size_t at = (f.magic != nullptr ? 20 : 0) + 4;
    const OvsNameMask mask(kName);
    u8* p = bytes.data() + at;
    // The same scramble call removes the mask here and puts it back at the end, so it has to cover
    // the same start and the same number of bytes both times.
    if (f.masked) mask.scramble(p, count * f.recordSize);
    // Only recordSize bytes are copied into each record. For the shorter old layouts the remaining
    // fields keep their initial values, and changes to them are not written back.
    std::vector<OvsZoneRecord> records(count);
    for (u32 i = 0; i < count; ++i)
        std::memcpy(&records[i], p + i * f.recordSize, f.recordSize);
    edit(records.data());
    for (u32 i = 0; i < count; ++i)
        std::memcpy(p + i * f.recordSize, &records[i], f.recordSize);
    if (f.masked) mask.scramble(p, count * f.recordSize);
}

void putU32(std::vector<u8>& b, std::size_t at, u32 v)
{
    // Lowest byte first: 128 is stored as 80 00 00 00. The four bytes must already exist, as the
    // vector is not grown.
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = u8(v >> (8 * i));
}
} // namespace

TEST(OvsContainer, RoundTripsEveryGeneration)
{
    const auto zones = sampleZones();
    for (const auto& c : kVersions)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        const auto bytes = OvsContainerWriter::writeContainer(c.version, kName, {writerZones(zones)});
        const auto format = OvsFormat::forContentVersion(c.version);
        EXPECT_EQ(format.generation, c.generation);
        EXPECT_EQ(format.recordSize, c.recordSize);
        // Single-variation containers of some older versions have no magic and start directly with
        // the zone count.
        if (format.magic != nullptr)
        {
            EXPECT_EQ(std::memcmp(bytes.data(), format.magic, 16), 0);
        }

        const auto result = readBytes(bytes, c.version);
        ASSERT_EQ(result.status, OvsReadStatus::ok);
        EXPECT_EQ(result.container.generation, c.generation);
        ASSERT_EQ(result.container.variations.size(), 1u);
        const auto& v = result.container.variations[0];
        ASSERT_EQ(v.records.size(), zones.size());
        for (std::size_t z = 0; z < zones.size(); ++z)
        {
            const auto& in = zones[z].record;
            const auto& out = v.records[z];
            EXPECT_EQ(out.sampleRate, in.sampleRate);
            EXPECT_EQ(out.length, in.length);
            EXPECT_EQ(out.loopStart, in.loopStart);
            EXPECT_EQ(out.rootKey, in.rootKey);
            EXPECT_EQ(out.lowKey, in.lowKey);
            EXPECT_EQ(out.highKey, in.highKey);
            EXPECT_EQ(out.flags, in.flags);
            if (c.recordSize == 28)
            {
                // Old records carry no name or velocity: the note name of the root and the full range.
                EXPECT_EQ(out.getName(), juce::MidiMessage::getMidiNoteName(in.rootKey, true, true, 2));
                // The 28-byte record does not bring back a loop end of its own: a looped zone is
                // expected to loop to its last sample, and a zone without a loop gets 0.
                EXPECT_EQ(out.loopEnd, in.loops() ? in.length : 0u);
                EXPECT_EQ(out.highVelocity, 127);
                EXPECT_EQ(out.lowVelocity, 0);
            }
            else
            {
                EXPECT_EQ(out.getName(), in.getName());
                EXPECT_EQ(out.lowVelocity, in.lowVelocity);
                EXPECT_EQ(out.fineTune, in.fineTune);
                EXPECT_EQ(out.crossfadeLength, in.crossfadeLength);
                // Volume and pan survive only in the 116-byte record. The third zone is written
                // with -20 and 30, and the 104-byte layout gives 0 for both.
                EXPECT_EQ(out.volume, c.recordSize == 116 ? in.volume : 0);
                EXPECT_EQ(out.pan, c.recordSize == 116 ? in.pan : 0);
            }
            const i16* left = v.channel(z, 0);
            ASSERT_NE(left, nullptr);
            EXPECT_TRUE(std::equal(zones[z].left.begin(), zones[z].left.end(), left));
            const i16* right = v.channel(z, 1);
            if (in.isStereo())
            {
                ASSERT_NE(right, nullptr);
                EXPECT_TRUE(std::equal(zones[z].right.begin(), zones[z].right.end(), right));
            }
            else
                EXPECT_EQ(right, nullptr);
        }
    }
}

TEST(OvsContainer, GuardSamplesFollowTheLoop)
{
    const auto zones = sampleZones();
    const auto bytes = OvsContainerWriter::writeContainer(0x050300, kName, {writerZones(zones)});
    const auto result = readBytes(bytes, 0x050300);
    ASSERT_TRUE(result.ok());
    const auto& v = result.container.variations[0];
    for (std::size_t z = 0; z < zones.size(); ++z)
        for (int c = 0; c < (zones[z].record.isStereo() ? 2 : 1); ++c)
        {
            const auto& x = c == 0 ? zones[z].left : zones[z].right;
            const i16* p = v.channel(z, c);
            const auto n = std::ptrdiff_t(x.size());
            const auto r = zones[z].record;
            if (r.loops())
            {
                // Playback around the loop can read past either edge without a special case. For
                // the first zone, 20000 samples long with its loop at 12000, p[-2] and p[-1] equal
                // samples 19998 and 19999, while p[20000] and p[20001] equal samples 12000 and
                // 12001.
                EXPECT_EQ(p[-2], x[std::size_t(n - 2)]);
                EXPECT_EQ(p[-1], x[std::size_t(n - 1)]);
                EXPECT_EQ(p[n], x[r.loopStart]);
                EXPECT_EQ(p[n + 1], x[r.loopStart + 1]);
            }
            else
            {
                // Without a loop the edge samples are repeated: the first one twice in front, the
                // last one twice behind.
                EXPECT_EQ(p[-2], x[0]);
                EXPECT_EQ(p[-1], x[0]);
                EXPECT_EQ(p[n], x.back());
                EXPECT_EQ(p[n + 1], x.back());
            }
        }
    const auto zone = OvsContainerReader::makeSampleZone(v, 0);
    EXPECT_EQ(zone.loopEnd, zone.length);
    EXPECT_TRUE(zone.loops());
    EXPECT_TRUE(zone.isStereo());
    // The zone points into the variation's audio instead of owning a copy, so it can be used only
    // as long as that audio exists.
    EXPECT_EQ(zone.data[0], v.channel(0, 0));
}

TEST(OvsContainer, VariationsRoundTripAndLegacyGetsAHeader)
{
    auto a = sampleZones();
    std::vector<TestZone> b{makeTestZone(5000, false, 40, 0, 127)};
    for (const u32 version : {0x020300u, 0x050300u})
    {
        // The middle variation has one mono zone and its neighbours have three zones each, so a
        // reader that loses its place between variations gets the counts or the audio wrong.
        const auto bytes =
            OvsContainerWriter::writeContainer(version, kName, {writerZones(a), writerZones(b), writerZones(a)});
        // Several variations need a stored count, so even 0x020300 is written with a header here.
        // The comparison of 16 bytes takes in the terminating zero of the 15-character text.
        EXPECT_EQ(std::memcmp(bytes.data(), version < 0x020500 ? "ORVEL2.5 Sample" : "ORVEL5.2 Sample", 16), 0);
        const auto result = readBytes(bytes, version);
        ASSERT_TRUE(result.ok());
        ASSERT_EQ(result.container.variations.size(), 3u);
        EXPECT_EQ(result.container.variations[1].records.size(), 1u);
        EXPECT_TRUE(std::equal(b[0].left.begin(), b[0].left.end(), result.container.variations[1].channel(0, 0)));
        EXPECT_EQ(result.container.variations[2].records.size(), 3u);
    }
}

TEST(OvsContainer, OldestFilesWithoutZoneCount)
{
    // 21 records of 28 bytes from byte 0; the first word is the first record's sample rate.
    std::vector<TestZone> zones;
    // Lengths run from 100 to 120 and keys from 30 to 50, so each record can be told apart; the
    // last one must come back with 120 samples.
    for (int i = 0; i < 21; ++i)
        zones.push_back(makeTestZone(100 + u32(i), false, i8(30 + i), i8(30 + i), i8(30 + i)));
    auto bytes = OvsContainerWriter::writeContainer(0x020000, kName, {writerZones(zones)});
    bytes.erase(bytes.begin(), bytes.begin() + 4); // drop the zone count
    // Confirms that the sample rate now comes first: 44100 is 0xAC44, stored as 44 AC.
    ASSERT_EQ(bytes[0] | bytes[1] << 8, 44100);

    const auto result = readBytes(bytes, 0x020000);
    ASSERT_TRUE(result.ok());
    const auto& v = result.container.variations[0];
    ASSERT_EQ(v.records.size(), 21u);
    EXPECT_EQ(v.records[20].length, 120u);
    EXPECT_TRUE(std::equal(zones[20].left.begin(), zones[20].left.end(), v.channel(20, 0)));

    // From 2.2.1 the same first word is a masked count.
    EXPECT_EQ(readBytes(bytes, 0x020201).status, OvsReadStatus::corrupt);
}

TEST(OvsContainer, EmptyRecordEndsTheZoneList)
{
    auto zones = sampleZones();
    auto bytes = OvsContainerWriter::writeContainer(0x050300, kName, {writerZones(zones)});
    // The stored zone count stays 3. A rate of 0 in the second record ends the list there, so one
    // zone remains and the third is not looked for, although its record is intact.
    editRecords(bytes, 0x050300, 3, [](OvsZoneRecord* r) { r[1].sampleRate = 0; });
    const auto result = readBytes(bytes, 0x050300);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.container.variations[0].records.size(), 1u);

    // A length of 0 ends the list just as a rate of 0 does. In the first record it leaves an empty
    // variation, which still counts as a successful read.
    editRecords(bytes, 0x050300, 3, [](OvsZoneRecord* r) { r[0].length = 0; });
    const auto empty = readBytes(bytes, 0x050300);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.container.variations[0].records.empty());
}

TEST(OvsContainer, DamagedContainersAreRefused)
{
    const u32 version = 0x050300;
    const auto good = OvsContainerWriter::writeContainer(version, kName, {writerZones(sampleZones())});
    // The records follow 16 bytes of magic, the variation count at 16 and the zone count at 20.
    // Three records of 116 bytes put the first audio block at 24 + 348 = 372.
    const std::size_t records = 24, audio = records + 3 * 116;

    struct Case
    {
        const char* what;
        std::function<void(std::vector<u8>&)> damage;
        OvsReadStatus expected;
        const char* logged;
    };
    // Each case damages one thing and names the status it must lead to. A null in logged means
    // that the message is not checked, not that nothing is logged.
    const Case cases[] = {
        {"31 bytes", [](auto& b) { b.resize(31); }, OvsReadStatus::tooShort, nullptr},
        {"no variations", [](auto& b) { putU32(b, 16, 0); }, OvsReadStatus::corrupt, nullptr},
        {"128 variations", [](auto& b) { putU32(b, 16, 128); }, OvsReadStatus::corrupt, nullptr},
        {"huge variation count", [](auto& b) { putU32(b, 16, 0xFFFFFFF0u); }, OvsReadStatus::corrupt, nullptr},
        {"stored zone count 0", [](auto& b) { putU32(b, 20, 0); }, OvsReadStatus::corrupt, nullptr},
        {"zone count 129", [](auto& b) { putU32(b, 20, OvsNameMask(kName).maskCount(129)); }, OvsReadStatus::corrupt,
         nullptr},
        {"records cut", [&](auto& b) { b.resize(records + 2 * 116); }, OvsReadStatus::corrupt, nullptr},
        {"audio cut", [&](auto& b) { b.resize(b.size() - 1); }, OvsReadStatus::blockOutsideFile, nullptr},
        {"block damaged", [&](auto& b) { b[audio] = 'X'; }, OvsReadStatus::decodeFailed, nullptr},
        {"second variation missing", [](auto& b) { putU32(b, 16, 2); }, OvsReadStatus::corrupt, nullptr},
        {"invalid flag", [](auto& b) { editRecords(b, 0x050300, 3, [](OvsZoneRecord* r) { r[1].flags |= 0x40; }); },
         OvsReadStatus::corrupt, "Flags invalid"},
        {"rate", [](auto& b) { editRecords(b, 0x050300, 3, [](OvsZoneRecord* r) { r[2].sampleRate = 7999; }); },
         OvsReadStatus::corrupt, "Sample rate invalid 7999"},
        {"length beyond the limit",
         [](auto& b) { editRecords(b, 0x050300, 3, [](OvsZoneRecord* r) { r[1].length = 0xD00001; }); },
         OvsReadStatus::corrupt, "Length seems way off"},
        {"huge zone from a tiny block",
         [](auto& b)
         {
             editRecords(b, 0x050300, 3,
                         [](OvsZoneRecord* r)
                         {
                             // 15999 is just below the 16000 samples from which compressed lengths
                             // are checked, so the record passes validation and the 40-byte block
                             // has to be refused by the decoder.
                             r[1].length = 15999;
                             r[1].leftCompressedLength = 40;
                         });
         },
         OvsReadStatus::decodeFailed, nullptr},
        {"compressed length past the file",
         [](auto& b) { editRecords(b, 0x050300, 3, [](OvsZoneRecord* r) { r[2].rightCompressedLength = ~0u >> 1; }); },
         OvsReadStatus::blockOutsideFile, nullptr},
        {"block of another length",
         [](auto& b) { editRecords(b, 0x050300, 3, [](OvsZoneRecord* r) { r[1].length = 2999; }); },
         OvsReadStatus::decodeFailed, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Damage is done to a copy, so the cases do not add up and good stays readable for the
        // name checks after the loop.
        auto bytes = good;
        c.damage(bytes);
        LogCapture log;
        const auto result = readBytes(bytes, version);
        EXPECT_EQ(result.status, c.expected);
        EXPECT_TRUE(result.container.variations.empty()) << "nothing of a corrupt file is kept";
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.count(kName + ": " + c.logged), 1);
        }
    }

    // The masking belongs to the name: another name does not read.
    EXPECT_FALSE(readBytes(good, version, "Factory Pack/Upright").ok());
    // The folder part is not hashed.
    EXPECT_TRUE(readBytes(good, version, "Other Folder/grand piano").ok());
}

TEST(OvsContainer, ValidationLimits)
{
    // A record without rate and length is valid as a header, because the reader takes it as the
    // end of the zone list.
    OvsZoneRecord zero;
    EXPECT_TRUE(validateSampleHeader(zero, "x"));

    OvsZoneRecord r;
    r.sampleRate = 44100;
    r.length = 15999;
    r.leftCompressedLength = 1;
    EXPECT_TRUE(validateSampleHeader(r, "x")) << "short zones keep any compressed length";
    r.length = 16000;
    // 16000 samples of 16 bits are 32000 bytes, and the left channel must keep at least a tenth of
    // that: 3199 is refused, 3200 is accepted.
    r.leftCompressedLength = 3199;
    {
        LogCapture log;
        EXPECT_FALSE(validateSampleHeader(r, "Pack/S"));
        EXPECT_EQ(log.count("Pack/S: Left compressed length invalid 3199 vs 32000"), 1);
    }
    r.leftCompressedLength = 3200;
    EXPECT_TRUE(validateSampleHeader(r, "x"));
    r.flags = OvsZoneRecord::kStereo;
    // The right channel may be far smaller, down to a hundredth of the 32000 bytes: 319 is refused
    // and 320 is accepted.
    r.rightCompressedLength = 319;
    EXPECT_FALSE(validateSampleHeader(r, "x"));
    r.rightCompressedLength = 320;
    EXPECT_TRUE(validateSampleHeader(r, "x"));

    // Several fields are wrong at once, and six entries are expected: validation goes on after the
    // first fault and reports the others too.
    OvsZoneRecord bad;
    bad.sampleRate = 200000;
    bad.length = 3;
    bad.loopStart = 5;
    bad.rootKey = -2;
    bad.lowKey = -1;
    bad.flags = 0xC0;
    LogCapture log;
    EXPECT_FALSE(validateSampleHeader(bad, "n"));
    EXPECT_EQ(log.entries().size(), 6);
    // The flags print as FFFFFFC0 rather than C0, because the 8-bit value is widened with its sign
    // before it is formatted. The message text depends on that.
    EXPECT_EQ(log.count("n: Flags invalid FFFFFFC0"), 1);
    EXPECT_EQ(log.count("n: Key range invalid -1 0"), 1);
}

TEST(OvsContainer, StopRequestKeepsTheZonesDecoded)
{
    std::vector<TestZone> zones;
    for (int i = 0; i < 4; ++i)
        zones.push_back(makeTestZone(1000, false, i8(40 + i), i8(40 + i), i8(40 + i)));
    const auto bytes = OvsContainerWriter::writeContainer(0x050300, kName, {writerZones(zones)});
    OvsReadOptions o;
    o.contentVersion = 0x050300;
    o.sampleName = kName;
    int asked = 0;
    // The first two questions let the read go on and the third stops it. Two of the four zones are
    // decoded by then, and the variation must list just those two.
    o.shouldStop = [&] { return ++asked == 3; };
    const auto result = OvsContainerReader::read(bytes.data(), bytes.size(), o);
    EXPECT_EQ(result.status, OvsReadStatus::stopped);
    ASSERT_EQ(result.container.variations.size(), 1u);
    EXPECT_EQ(result.container.variations[0].records.size(), 2u);
}

TEST(OvsContainer, TruncatedVariationCountOnlyForExemptSamples)
{
    const auto one = sampleZones();
    auto bytes = OvsContainerWriter::writeContainer(0x050300, kName, {writerZones(one), writerZones(one)});
    putU32(bytes, 16, 3); // claims a third variation the file does not hold
    EXPECT_EQ(readBytes(bytes, 0x050300).status, OvsReadStatus::corrupt);
    OvsReadOptions o;
    o.contentVersion = 0x050300;
    o.sampleName = kName;
    // With this option the missing third variation ends the list instead of failing the read, and
    // the two complete ones are kept.
    o.acceptTruncatedVariations = true;
    const auto result = OvsContainerReader::read(bytes.data(), bytes.size(), o);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.container.variations.size(), 2u);
}

TEST(OvsContainer, ShortLoopIsDroppedWhenLoaded)
{
    // A loop from 999 to the end at 1000 is one sample long.
    auto z = makeTestZone(1000, false, 60, 0, 127, 999);
    const auto bytes = OvsContainerWriter::writeContainer(0x050300, kName, {writerZones({z})});
    const auto result = readBytes(bytes, 0x050300);
    ASSERT_TRUE(result.ok());
    // Created after the read, so the entry counted below can only come from makeSampleZone. The
    // reader itself accepts the short loop.
    LogCapture log;
    const auto zone = OvsContainerReader::makeSampleZone(result.container.variations[0], 0);
    EXPECT_FALSE(zone.loops());
    EXPECT_EQ(zone.flags & SampleZone::kLoop, 0);
    EXPECT_EQ(log.count("Looping disabled, too short: zone 60 = 1 samples"), 1);
}

TEST(OvsContainer, WavetableRoundTrip)
{
    const u32 frame = 256, frames = 8;
    // Eight frames of 256 samples make 2048. The loop starts at 1792 and so spans exactly the last
    // frame, and the frequency gives one sine cycle per frame.
    auto z = makeTestZone(frame * frames, false, 60, 0, 127, frame * (frames - 1), 2 * M_PI / frame);
    z.record.flags = OvsZoneRecord::kLoop | OvsZoneRecord::kWavetable;
    const juce::String name = "Tables/&Saw Stack";
    for (const u32 version : {0x020300u, 0x050300u})
    {
        const auto bytes = OvsContainerWriter::writeWavetable(version, name, {z.record, z.left.data(), nullptr});
        // Unlike sample containers, wavetables carry the 2.5 text even at version 0x050300.
        EXPECT_EQ(std::memcmp(bytes.data(), "ORVEL2.5 Sample", 16), 0);
        OvsReadOptions o;
        o.contentVersion = version;
        o.sampleName = name;
        const auto result = OvsContainerReader::readWavetable(bytes.data(), bytes.size(), o);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.frameLength, frame);
        EXPECT_EQ(result.frameCount, frames);
        EXPECT_EQ(result.samples, z.left);
    }
    // Written plain below 2.2.1, which the wavetable reader cannot read.
    const auto plain = OvsContainerWriter::writeWavetable(0x020000, name, {z.record, z.left.data(), nullptr});
    OvsReadOptions o;
    o.sampleName = name;
    EXPECT_FALSE(OvsContainerReader::readWavetable(plain.data(), plain.size(), o).ok());

    // No audio in the first record: nothing to load, and that is fine.
    auto silent = z.record;
    const auto empty = OvsContainerWriter::writeWavetable(0x050300, name, {silent, nullptr, nullptr});
    const auto r = OvsContainerReader::readWavetable(empty.data(), empty.size(), o);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.samples.empty());
}
