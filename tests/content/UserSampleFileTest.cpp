/*
 * Tests the user sample file format by encoding a set of records to bytes, changing the bytes or
 * the file where the case needs it, and decoding into a second set. The rule running through the
 * tests is all or nothing: a decode that succeeds delivers the whole sound, and one that fails
 * leaves defaults behind. Counts outside the fixed limits are not treated as damage but pulled
 * into range.
 */
#include "content/samples/UserSampleFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>

using namespace Tarq;

namespace
{
// The defaults are not all zero (keyStep is 6, for one), so a set that was merely zeroed would not
// match what a failed decode leaves.
std::unique_ptr<UserSampleRecords> makeRecords()
{
    auto r = std::make_unique<UserSampleRecords>();
    r->setDefaults();
    return r;
}

} // namespace

TEST(UserSampleFile, RoundTripKeepsRecordsAndPicksMagicByVariationCount)
{
    for (int count : {1, 2})
    {
        auto r = makeRecords();
        r->props.variationCount = u8(count);
        // An older version number goes in, and the current one is expected back: writing stamps
        // the file with the version of the format written.
        r->props.version = 0x040000;
        // The second variation is filled even when the count is 1. It has to survive the round
        // trip, so variations beyond the count are stored too.
        r->variations[1].prop.zoneCount = 1;
        r->variations[1].zones[0].setSourceName("Piano C3.wav");
        r->variations[1].zones[0].end = 4096;
        r->wavetable.cycleLength = 2048;
        const auto bytes = UserSampleFile::encode(*r, "Piano");
        // Sixteen bytes are the fifteen characters of the magic and its terminating zero.
        EXPECT_EQ(0, std::memcmp(bytes.data(), count >= 2 ? "+USR_SAMPLE_1_1" : "-USR_SAMPLE_1_1", 16));
        // The body after the 48 header bytes is a whole number of four-byte words.
        EXPECT_EQ(0u, (bytes.size() - 48) % 4);

        auto copy = bytes;
        auto back = makeRecords();
        ASSERT_EQ(UserSampleFile::Status::ok, UserSampleFile::decode(copy, *back));
        EXPECT_EQ(u32(0x050212), back->props.version);
        EXPECT_EQ(count, back->props.variationCount);
        EXPECT_EQ("Piano C3.wav", back->variations[1].zones[0].getSourceName());
        EXPECT_EQ(4096, back->variations[1].zones[0].end);
        EXPECT_EQ(2048, back->wavetable.cycleLength);
        // Same records, same bytes: nothing time- or chance-dependent is written.
        EXPECT_EQ(bytes, UserSampleFile::encode(*r, "Piano"));
    }
}

TEST(UserSampleFile, OldMagicLongNamesAndRenamedFilesLoad)
{
    auto r = makeRecords();
    r->midiExport.keyStep = 3;
    auto bytes = UserSampleFile::encode(*r, juce::String::fromUTF8("A very long sample name that is cut \xc3\xa9\xc3\xa9"));
    // The older magic has only 13 characters, so the 16-byte field is cleared first; otherwise the
    // end of the newer magic would remain behind it.
    std::memset(bytes.data(), 0, 16);
    std::memcpy(bytes.data(), "USER_SAMPLE_1", 13);
    auto back = makeRecords();
    ASSERT_EQ(UserSampleFile::Status::ok, UserSampleFile::decode(bytes, *back));
    EXPECT_EQ(3, back->midiExport.keyStep);

    const auto dir = test::scratchFolder("UserSampleFile");
    ASSERT_TRUE(UserSampleFile::write(dir.getChildFile("Old.sample"), *r));
    // The name used in encoding travels inside the file. Reading must therefore work under a file
    // name that differs from the one it was written with.
    ASSERT_TRUE(dir.getChildFile("Old.sample").moveFileTo(dir.getChildFile("New.sample")));
    EXPECT_EQ(UserSampleFile::Status::ok, UserSampleFile::read(dir.getChildFile("New.sample"), *back));
    EXPECT_EQ(3, back->midiExport.keyStep);
    EXPECT_EQ(UserSampleFile::Status::missing, UserSampleFile::read(dir.getChildFile("None.sample"), *back));
    dir.deleteRecursively();
}

// A damaged body must not leave the zones before the damage in place of the sound.
TEST(UserSampleFile, DamagedOrForeignFilesLeaveDefaults)
{
    auto r = makeRecords();
    r->props.variationCount = 1;
    r->variations[0].prop.zoneCount = 1;
    r->midiExport.keyStep = 9;
    const auto good = UserSampleFile::encode(*r, "Kick");

    struct Case
    {
        const char* what;
        std::function<void(std::vector<u8>&)> damage;
        UserSampleFile::Status expected;
    };
    // Fifty bytes leave only two after the header, so the magic is recognised but the body is
    // damaged. With no bytes at all there is no magic to recognise, which makes the format
    // unknown.
    const Case cases[] = {
        {"truncated", [](auto& b) { b.resize(b.size() / 2); }, UserSampleFile::Status::damaged},
        {"header only", [](auto& b) { b.resize(50); }, UserSampleFile::Status::damaged},
        {"flipped body byte", [](auto& b) { b[b.size() / 2] ^= 0x55; }, UserSampleFile::Status::damaged},
        {"foreign magic", [](auto& b) { b[0] = 'X'; }, UserSampleFile::Status::unknownFormat},
        {"empty", [](auto& b) { b.clear(); }, UserSampleFile::Status::unknownFormat},
    };
    for (const auto& c : cases)
    {
        auto bytes = good;
        c.damage(bytes);
        auto back = makeRecords();
        // Three values tell the outcomes apart: 9 would come from the file, 1 would be left over
        // from before the call, and 6 is the default that must be there afterwards.
        back->midiExport.keyStep = 1;
        EXPECT_EQ(c.expected, UserSampleFile::decode(bytes, *back)) << c.what;
        EXPECT_EQ(6, back->midiExport.keyStep) << c.what;
        EXPECT_EQ(0, back->variations[0].prop.zoneCount) << c.what;
    }
}

// There are 16 variations with up to 192 zones each. Counts stop at those limits and current
// positions one below them, so 40 becomes 15 and 900 becomes 191.
TEST(UserSampleFile, StoredCountsAreClampedIntoRange)
{
    auto r = makeRecords();
    r->props.variationCount = 200;
    r->props.currentVariation = 40;
    r->variations[15].prop.zoneCount = 5000;
    r->props.currentZone = 900;
    auto bytes = UserSampleFile::encode(*r, "Big");
    auto back = makeRecords();
    ASSERT_EQ(UserSampleFile::Status::ok, UserSampleFile::decode(bytes, *back));
    EXPECT_EQ(16, back->props.variationCount);
    EXPECT_EQ(15, back->props.currentVariation);
    EXPECT_EQ(192, back->variations[15].prop.zoneCount);
    EXPECT_EQ(191, back->props.currentZone);
}

TEST(UserSampleFile, RandomDamageNeverYieldsAPartialSound)
{
    auto r = makeRecords();
    r->props.variationCount = 1;
    r->variations[0].prop.zoneCount = 3;
    const auto good = UserSampleFile::encode(*r, "Fuzz");
    // The fixed seed repeats the same 300 damages in each run, so a failure can be reproduced.
    juce::Random random(77);
    for (int round = 0; round < 300; ++round)
    {
        auto bytes = good;
        // Positions start after the 16 magic bytes. The value XORed in is 1 to 255 and never 0, so
        // the chosen byte really changes.
        const int at = 16 + random.nextInt(int(bytes.size()) - 16);
        bytes[std::size_t(at)] ^= u8(1 + random.nextInt(255));
        // Every fourth round also cuts the data to a random shorter length, which may be zero.
        if (round % 4 == 0) bytes.resize(std::size_t(random.nextInt(int(bytes.size()))));
        auto back = makeRecords();
        const auto status = UserSampleFile::decode(bytes, *back);
        // Damage inside the name block may still decipher to the same key; anything taken is taken whole.
        if (status == UserSampleFile::Status::ok)
            EXPECT_EQ(3, back->variations[0].prop.zoneCount);
        else
            EXPECT_EQ(0, back->variations[0].prop.zoneCount);
    }
}
