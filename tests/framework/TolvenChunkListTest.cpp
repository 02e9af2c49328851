/*
 * Pins the byte format that the chunk list writes and reads. A chunk is a 16-byte header, with 12
 * bytes of name and a little-endian size, followed by data padded to a multiple of 16; a header of
 * zeros ends the stream. Registered chunks tie a name to a record, a rule for accepting data and a
 * rule for saving. The tests compare written streams byte by byte, then hand the reader, the
 * validity check and the renamer streams built by hand, damaged or random, which must not make
 * them leave the buffer.
 */
#include "framework/TolvenChunkList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using Tarq::TolvenChunkList;
using Tarq::u32;
using Tarq::u8;
using Bytes = std::vector<u8>;

// Save rule for chunks that are always written.
auto yes()
{
    return [] { return true; };
}
// Accept rule that lets the list copy whatever data it finds.
auto acceptAll()
{
    return [](const u8*, u32) { return true; };
}

// Hand-made streams: a chunk with any name bytes and any stored size, padded as a writer would.
struct StreamBuilder
{
    Bytes bytes;

    // A negative storedSize stores the real length; another value lets the header lie about the
    // data. Names longer than 12 bytes are cut, and shorter ones are filled up with zeros.
    StreamBuilder& chunk(const std::string& name, const Bytes& data, long storedSize = -1, bool pad = true)
    {
        u8 header[16] = {};
        std::memcpy(header, name.data(), std::min<size_t>(name.size(), 12));
        const u32 size = storedSize < 0 ? u32(data.size()) : u32(storedSize);
        for (int i = 0; i < 4; ++i)
            header[12 + i] = u8(size >> (8 * i));
        bytes.insert(bytes.end(), header, header + 16);
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Padding follows the real length, not the stored one: 3 bytes of data get 13 zeros,
        // whatever size the header claims.
        if (pad)
            bytes.resize(bytes.size() + size_t(TolvenChunkList::paddedSize(data.size()) - data.size()), 0);
        return *this;
    }
    StreamBuilder& terminator()
    {
        bytes.resize(bytes.size() + 16, 0);
        return *this;
    }
    // Adds bytes without header or padding, for streams that stop in the middle of a header.
    StreamBuilder& raw(const Bytes& extra)
    {
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        return *this;
    }
};

Bytes filled(size_t n, u8 value)
{
    return Bytes(n, value);
}

// Writes into a buffer of exactly getSize() bytes, so it also checks that the announced size and
// the written size agree.
Bytes writeAll(const TolvenChunkList& list)
{
    Bytes out(list.getSize());
    EXPECT_EQ(list.write(out), out.size());
    return out;
}
} // namespace

TEST(TolvenChunkList, WriteLayoutSizesAndSaveRules)
{
    u8 one = 0xAB;
    u8 sixteen[16];
    for (int i = 0; i < 16; ++i)
        sixteen[i] = u8(i + 1);
    u8 skipped[5] = {9, 9, 9, 9, 9};
    bool saveSkipped = false;

    TolvenChunkList list;
    list.addChunk(acceptAll(), yes(), &one, 1, "ONE");
    list.addChunk(acceptAll(), [&] { return saveSkipped; }, skipped, 5, "SKIP%d", 3);
    list.addChunk(acceptAll(), yes(), sixteen, 16, "LAYF_%s%d", "FILTER", 2);
    EXPECT_EQ(list.getNumChunks(), 3);
    // Each chunk takes 16 bytes of header and 16 of padded data, even the one holding a single
    // byte. getSize leaves out the chunk whose save rule says no, while getMaxSize counts it.
    EXPECT_EQ(list.getSize(), 32u + 32u);
    EXPECT_EQ(list.getMaxSize(), 32u + 32u + 32u);

    const Bytes out = writeAll(list);
    ASSERT_EQ(out.size(), 64u);
    EXPECT_EQ(std::memcmp(out.data(), "ONE\0\0\0\0\0\0\0\0\0", 12), 0);
    EXPECT_EQ(Bytes(out.begin() + 12, out.begin() + 16), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(out[16], 0xAB);
    EXPECT_EQ(Bytes(out.begin() + 17, out.begin() + 32), filled(15, 0)) << "padding";
    // A 12-character name has no terminating zero.
    EXPECT_EQ(std::memcmp(out.data() + 32, "LAYF_FILTER2", 12), 0);
    EXPECT_EQ(Bytes(out.begin() + 44, out.begin() + 48), (Bytes{16, 0, 0, 0}));
    EXPECT_EQ(std::memcmp(out.data() + 48, sixteen, 16), 0);

    // The save rule is asked again on each call, so the size changes without registering anything
    // anew.
    saveSkipped = true;
    EXPECT_EQ(list.getSize(), 96u);

    // Too small a destination gets nothing at all.
    Bytes small(95, 0xEE);
    EXPECT_EQ(list.write(small), 0u);
    EXPECT_EQ(small, filled(95, 0xEE));
}

TEST(TolvenChunkList, NamesAreCutToTwelveAndMatchedUpToTheirFirstZero)
{
    u8 record[4] = {};
    TolvenChunkList list;
    list.addChunk(acceptAll(), yes(), record, 4, "%s", "ABCDEFGHIJKLMNOP");
    const Bytes out = writeAll(list);
    EXPECT_EQ(std::memcmp(out.data(), "ABCDEFGHIJKL", 12), 0);

    const Bytes stored = StreamBuilder().chunk("ABCDEFGHIJKL", {1, 2, 3, 4}).terminator().bytes;
    // The result counts the padded data of the chunks found, without their headers: 4 bytes count
    // as 16.
    EXPECT_EQ(list.read(stored), 16u);
    EXPECT_EQ(Bytes(record, record + 4), (Bytes{1, 2, 3, 4}));

    // Bytes after a stored name's zero do not take part in the comparison; letter case does.
    u8 other[2] = {};
    TolvenChunkList short_;
    short_.addChunk(acceptAll(), yes(), other, 2, "AB");
    EXPECT_EQ(short_.read(StreamBuilder().chunk(std::string("ab\0", 3), {7, 7}).terminator().bytes), 0u);
    EXPECT_EQ(short_.read(StreamBuilder().chunk(std::string("AB\0XYZ", 6), {5, 6}).terminator().bytes), 16u);
    EXPECT_EQ(Bytes(other, other + 2), (Bytes{5, 6}));
}

TEST(TolvenChunkList, ReadCopiesWhatBothSizesAllow)
{
    struct Case
    {
        const char* what;
        Bytes stream;
        Bytes expected; // the 16-byte record afterwards, which starts as 0xEE
        // Sum of the padded data sizes of the matched chunks. A 40-byte REC counts as 48 although
        // only 16 bytes are copied, and NEXT adds 16; a second chunk of the same name adds
        // nothing.
        u32 found;
    };
    const Bytes ten = filled(10, 1), forty = filled(40, 2);
    const Case cases[] = {
        {"shorter chunk fills the leading bytes", StreamBuilder().chunk("REC", ten).terminator().bytes,
         [] { Bytes b = filled(16, 0xEE); std::fill_n(b.begin(), 10, 1); return b; }(), 16},
        {"longer chunk is cut, and the walk steps over its rest",
         StreamBuilder().chunk("REC", forty).chunk("NEXT", {3}).terminator().bytes, filled(16, 2), 48 + 16},
        {"missing chunk keeps the defaults", StreamBuilder().chunk("OTHER", ten).terminator().bytes,
         filled(16, 0xEE), 0},
        {"order does not matter", StreamBuilder().chunk("NEXT", {4}).chunk("REC", filled(16, 5)).terminator().bytes,
         filled(16, 5), 32},
        {"first of two chunks of a name wins",
         StreamBuilder().chunk("REC", filled(16, 6)).chunk("REC", filled(16, 7)).terminator().bytes, filled(16, 6), 16},
        {"a terminator ends the stream", StreamBuilder().terminator().chunk("REC", filled(16, 8)).bytes,
         filled(16, 0xEE), 0},
        {"a lone zero byte reads nothing", Bytes{0}, filled(16, 0xEE), 0},
    };
    for (const auto& c : cases)
    {
        // Filled with 0xEE before each case, so bytes that the reader left alone can be told from
        // copied ones.
        Bytes record = filled(16, 0xEE);
        u8 next = 0;
        TolvenChunkList list;
        list.addChunk(acceptAll(), yes(), record.data(), 16, "REC");
        list.addChunk(acceptAll(), yes(), &next, 1, "NEXT");
        const u32 found = list.read(c.stream);
        EXPECT_EQ(record, c.expected) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
    }
}

TEST(TolvenChunkList, AcceptRulesAndSharedRecords)
{
    u32 value = 0;
    std::vector<u32> seenSizes;
    TolvenChunkList list;
    // A converting rule sees the data and refuses the copy.
    list.addChunk([&](const u8* data, u32 n) { seenSizes.push_back(n); return data[0] == 0xFF; }, yes(), &value, 4,
                  "OLD");
    list.addChunk(acceptAll(), yes(), &value, 4, "NEW");
    // Has no record at all, which works because its rule refuses the copy.
    list.addChunk([](const u8*, u32) { return false; }, yes(), nullptr, 0, "CONVERT");

    const Bytes stream = StreamBuilder()
                             .chunk("OLD", {1, 0, 0, 0})
                             .chunk("NEW", {2, 0, 0, 0, 9, 9})
                             .chunk("CONVERT", {1})
                             .terminator()
                             .bytes;
    list.read(stream);
    // The rule of OLD refuses data starting with 1, so the value comes from NEW, whose 6 stored
    // bytes are cut to the 4 of the record.
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(seenSizes, std::vector<u32>{4});

    // Both registrations accept: the later one wins.
    const Bytes both = StreamBuilder().chunk("NEW", {3, 0, 0, 0}).chunk("OLD", {0xFF, 0, 0, 0}).terminator().bytes;
    list.read(both);
    // Later means later in the list, not in the stream: OLD comes last in the stream, yet its 0xFF
    // is overwritten by NEW, which was registered after it.
    EXPECT_EQ(value, 3u);
}

TEST(TolvenChunkList, ValidityTable)
{
    struct Case
    {
        const char* what;
        Bytes stream;
        bool valid;
        bool validWithTerminatorRequired;
    };
    // 102,400 bytes is the largest data size that a valid chunk may have; one byte more is refused
    // even when the data is there.
    const Bytes big = filled(102400, 1);
    // Name bytes count up to the first zero and must lie from 32 to 95, which shuts out lower-case
    // letters. Sizes must fit the bytes that follow: in the case with 64, only 16 of padded data
    // and 16 of terminator are left. The final padding may be missing when no terminator is
    // required.
    const Case cases[] = {
        {"empty", {}, false, false},
        {"single zero byte", {0}, true, true},
        {"one non-zero byte", {'A'}, false, false},
        {"chunks and terminator", StreamBuilder().chunk("PRESET_NAME", {1, 2, 3}).chunk("X", {}).terminator().bytes,
         true, true},
        {"no terminator", StreamBuilder().chunk("A", {1, 2, 3}).bytes, true, false},
        {"last padding missing", StreamBuilder().chunk("A", {1, 2, 3}, -1, false).bytes, true, false},
        {"space allowed", StreamBuilder().chunk("FX GROUP", {1}).terminator().bytes, true, true},
        {"underscore and digits", StreamBuilder().chunk("LAY_15_OSC3", {1}).terminator().bytes, true, true},
        {"lower-case letter", StreamBuilder().chunk("PRESET_name", {1}).terminator().bytes, false, false},
        {"first byte below 32", StreamBuilder().chunk("\x1F" "ABC", {1}).terminator().bytes, false, false},
        {"byte 96 in the name", StreamBuilder().chunk("AB`", {1}).terminator().bytes, false, false},
        {"bytes after a zero are not checked", StreamBuilder().chunk(std::string("AB\0abc", 6), {1}).terminator().bytes,
         true, true},
        {"size 102,400 with its data", StreamBuilder().chunk("BIG", big).terminator().bytes, true, true},
        {"size 102,401", StreamBuilder().chunk("BIG", filled(102401, 1)).terminator().bytes, false, false},
        {"size beyond the data", StreamBuilder().chunk("A", {1, 2}, 64).terminator().bytes, false, false},
        {"huge size field", StreamBuilder().chunk("A", {1, 2}, 0xFFFFFFFF).bytes, false, false},
        {"name cut short", Bytes{'A', 'B', 'C'}, false, false},
        {"size field cut short", Bytes{'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0}, false, false},
        {"bad second chunk", StreamBuilder().chunk("A", {1}).chunk("b", {1}).terminator().bytes, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(TolvenChunkList::isValidStream(c.stream), c.valid) << c.what;
        EXPECT_EQ(TolvenChunkList::isValidStream(c.stream, true), c.validWithTerminatorRequired) << c.what;
    }
}

TEST(TolvenChunkList, BrokenStreamsAreNeverReadPastTheirEnd)
{
    // Each stream sits in a buffer of exactly its size, so a sanitizer build sees any read beyond it.
    struct Case
    {
        const char* what;
        Bytes stream;
        u32 found;
    };
    // A chunk that runs past the end is not read at all, while missing padding alone does no harm
    // and still counts as 16. In the wrapping case, 16 + 0xFFFFFFF8 is 8 in 32 bits, so a careless
    // walk would land back inside the first chunk.
    const Case cases[] = {
        {"no terminator, last chunk ends at the end", StreamBuilder().chunk("OTHER", {1}).chunk("REC", filled(16, 4)).bytes,
         16},
        {"no terminator and no padding", StreamBuilder().chunk("REC", {5, 5, 5}, -1, false).bytes, 16},
        {"size runs past the end", StreamBuilder().chunk("REC", {6, 6}, 4000).bytes, 0},
        {"size field wraps the position", StreamBuilder().chunk("OTHER", {1}, 0xFFFFFFF8).chunk("REC", {1}).bytes, 0},
        {"header cut short", StreamBuilder().chunk("OTHER", {1}).raw({'R', 'E', 'C', 0, 0, 0}).bytes, 0},
    };
    for (const auto& c : cases)
    {
        u8 record[16] = {};
        TolvenChunkList list;
        list.addChunk(acceptAll(), yes(), record, 16, "REC");
        const auto heap = std::make_unique<u8[]>(c.stream.size());
        std::memcpy(heap.get(), c.stream.data(), c.stream.size());
        EXPECT_EQ(list.read({heap.get(), c.stream.size()}), c.found) << c.what;

        // The renamer walks the same broken stream and writes to it, so it has to respect the end
        // as well. Its result is not compared.
        TolvenChunkList::renameChunks({heap.get(), c.stream.size()}, [](const juce::String& n) { return n + "_X"; });
    }
}

TEST(TolvenChunkList, RenameChangesNamesOnly)
{
    Bytes stream = StreamBuilder()
                       .chunk("PRESET_FX_A", filled(20, 1))
                       .chunk("KEEP", {2})
                       .chunk("OUTPUT_EQ", {3})
                       .terminator()
                       .chunk("AFTER_END", {4})
                       .bytes;
    const Bytes before = stream;
    TolvenChunkList::renameChunks(stream, [](const juce::String& name) -> juce::String {
        // An empty result leaves the chunk's name as it is.
        if (name == "KEEP")
            return {};
        // Would show up at offset 128 if the walk went on after the terminator.
        if (name == "AFTER_END")
            return "SEEN";
        return name.replace("FX_", "FX3_").replace("EQ", "EQ1") + "_LONGER";
    });
    // 14 and more characters: the first 12 are stored, without a zero.
    EXPECT_EQ(std::memcmp(stream.data(), "PRESET_FX3_A", 12), 0);
    // Offsets follow from the padded sizes: 16 + 32 puts KEEP at 48, 16 + 16 more puts OUTPUT_EQ
    // at 80, and the terminator at 112 puts AFTER_END at 128.
    EXPECT_EQ(std::memcmp(stream.data() + 48, "KEEP\0\0\0\0\0\0\0\0", 12), 0);
    EXPECT_EQ(std::memcmp(stream.data() + 80, "OUTPUT_EQ1_L", 12), 0);
    EXPECT_EQ(std::memcmp(stream.data() + 128, "AFTER_END", 9), 0) << "renamed past the terminator";
    // Sizes and data untouched.
    for (size_t chunkStart : {size_t(0), size_t(48), size_t(80)})
        EXPECT_EQ(std::memcmp(stream.data() + chunkStart + 12, before.data() + chunkStart + 12, 4), 0);
    EXPECT_EQ(Bytes(stream.begin() + 16, stream.begin() + 48), Bytes(before.begin() + 16, before.begin() + 48));

    // Renamed to something that shortens: the rest of the field is cleared.
    Bytes shortened = StreamBuilder().chunk("LONGNAME_ABC", {1}).terminator().bytes;
    TolvenChunkList::renameChunks(shortened, [](const juce::String&) { return juce::String("AB"); });
    EXPECT_EQ(std::memcmp(shortened.data(), "AB\0\0\0\0\0\0\0\0\0\0", 12), 0);
}

TEST(TolvenChunkList, WrittenStreamsAreValidAndReadBack)
{
    // A fixed seed gives the same records on each run, so a failure can be repeated.
    std::mt19937 random(99);
    for (int round = 0; round < 50; ++round)
    {
        const int count = 1 + int(random() % 20);
        // Writer and reader get pointers into these buffers, so each one must have its final size
        // before it is registered.
        std::vector<Bytes> records(static_cast<size_t>(count)), copies(static_cast<size_t>(count));
        TolvenChunkList writer, reader;
        for (int i = 0; i < count; ++i)
        {
            // About one record in four may be anything up to the limit of 102,400 bytes; the rest
            // stay below 300 to keep the rounds short. Empty records can occur in both.
            const size_t size = random() % 4 == 0 ? random() % 102401 : random() % 300;
            records[size_t(i)].resize(size);
            for (auto& b : records[size_t(i)])
                b = u8(random());
            copies[size_t(i)].assign(size, 0);
            writer.addChunk(acceptAll(), yes(), records[size_t(i)].data(), u32(size), "R%d", i);
            reader.addChunk(acceptAll(), yes(), copies[size_t(i)].data(), u32(size), "R%d", i);
        }
        // write adds no terminator, so 16 zero bytes are left behind the chunks to serve as one.
        // The check below requires it.
        Bytes stream(writer.getSize() + 16, 0);
        ASSERT_EQ(writer.write(stream), writer.getSize());
        ASSERT_TRUE(TolvenChunkList::isValidStream(stream, true));
        reader.read(stream);
        EXPECT_EQ(copies, records);
    }
}

// Random bytes and damaged copies of real streams: the test, the reader and the renamer must survive all of them.
// Run under AddressSanitizer to see reads beyond the buffers.
TEST(TolvenChunkList, FuzzRandomAndTruncatedRanges)
{
    std::mt19937 random(2026);
    u8 small[24] = {};
    Bytes large(5000);
    TolvenChunkList list;
    // The sizes differ on purpose from the stream below: 30 stored bytes are cut to 24, and 4,000
    // fill only part of 5,000.
    list.addChunk(acceptAll(), yes(), small, sizeof(small), "A");
    list.addChunk(acceptAll(), yes(), large.data(), u32(large.size()), "PRESET_LARGE");
    // Reads the last byte it is told about, so a size larger than the data present would send it
    // outside the buffer. An empty chunk is let through first, since data[n - 1] does not exist
    // there.
    list.addChunk([](const u8* data, u32 n) { return n == 0 || data[n - 1] != 0x42; }, yes(), small, 8, "B%c", 'X');

    const Bytes valid = StreamBuilder()
                            .chunk("A", filled(30, 1))
                            .chunk("PRESET_LARGE", filled(4000, 2))
                            .chunk("BX", filled(7, 3))
                            .terminator()
                            .bytes;
    int validCount = 0;
    for (int round = 0; round < 20000; ++round)
    {
        Bytes input;
        // Remainders 2 and 3 both reach the default, so half of the rounds use changed streams and
        // a quarter each use random and truncated ones.
        switch (round % 4)
        {
        case 0: // random bytes, often with name-like starts
            input.resize(random() % 200);
            for (auto& b : input)
                b = u8(random() % 3 == 0 ? 'A' : random());
            break;
        case 1: // a truncated valid stream
            // The + 1 lets the cut fall at the very end, so the whole stream also takes part.
            input.assign(valid.begin(), valid.begin() + long(random() % (valid.size() + 1)));
            break;
        default: // a valid stream with a few bytes changed, then maybe cut
            input = valid;
            for (int k = 0, n = 1 + int(random() % 6); k < n; ++k)
                input[random() % input.size()] = u8(random());
            if (random() % 2 == 0)
                input.resize(random() % (input.size() + 1));
            break;
        }
        const auto heap = std::make_unique<u8[]>(input.size() + 1);
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!input.empty()) std::memcpy(heap.get(), input.data(), input.size());
        const std::span<u8> range(heap.get(), input.size());
        if (TolvenChunkList::isValidStream(range))
            ++validCount;
        // Runs whatever the validity check said, since the reader must cope with streams that were
        // never checked.
        list.read(range);
        // Comes last because it changes the names in the range, which would alter what the check
        // and the reader see.
        TolvenChunkList::renameChunks(range, [&](const juce::String& name) {
            return random() % 2 == 0 ? juce::String() : name + "Z";
        });
    }
    // Guards the test itself: if no input were ever valid, the rounds would only exercise
    // refusals.
    EXPECT_GT(validCount, 0);
}
