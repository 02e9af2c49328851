// The note sequence's delta-coded record: ordering, loop and end indices, damaged counts, round trips.
#include "gui/pages/arp/SequenceCodec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tarq;
using SequenceCodec::SeqNote;

namespace
{
// The remaining fields stay zero; the loop start is given in steps, not in ticks.
ARP_PRESET settings(int length, int loopStep)
{
    ARP_PRESET a{};
    a.length = i16(length);
    a.loopStart = i16(loopStep);
    return a;
}
} // namespace

TEST(SequenceCodec, HeaderIndicesAndOrder)
{
    struct Case
    {
        const char* name;
        std::vector<SeqNote> notes;
        int length, loopStep;
        int count, wrap, loopIndex, lastIndex;
    };
    // A step is 32 ticks, so 16 steps end at 512. The wrap gap runs from the last event before the
    // end round to the first event at or after the loop start: for "loop and end" it is (512 -
    // 128) + (128 - 64) = 448, and the note at 512 is already outside. An index of 0xFFFF means
    // there is no such event.
    const Case cases[] = {
        {"equal starts by key", {{0, 32, 5, 100}, {64, 32, 9, 100}, {64, 32, 2, 100}}, 16, 0, 3, 512 - 64, 0, 2},
        {"loop and end", {{0, 32, 0, 127}, {128, 32, 0, 127}, {512, 32, 0, 127}}, 16, 2, 3, 448, 1, 1},
        {"nothing after loop", {{0, 32, 0, 127}, {32, 32, 0, 127}}, 16, 8, 2, 0, 0xFFFF, 1},
        {"first note past end", {{600, 32, 0, 127}, {700, 32, 0, 127}}, 16, 0, 2, 512 - 600 + 600, 0, 0},
        {"empty", {}, 16, 0, 0, 0, 0xFFFF, 0xFFFF},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SEQUENCE_PRESET rec;
        SequenceCodec::clearRecord(rec);
        SequenceCodec::storeNotes(c.notes, settings(c.length, c.loopStep), rec);
        EXPECT_EQ(rec.eventCount, c.count);
        EXPECT_EQ(i16(rec.wrapGap), c.wrap);
        EXPECT_EQ(rec.firstLoopEvent, c.loopIndex);
        EXPECT_EQ(rec.lastEvent, c.lastIndex);
    }

    SEQUENCE_PRESET rec;
    SequenceCodec::storeNotes(cases[0].notes, settings(16, 0), rec);
    // Starts are stored as the distance from the previous event: 64 after 0, then 0 for the second
    // note at 64. Key 2 comes before key 9 because equal starts are sorted by key.
    EXPECT_EQ(rec.events[1].start, 64);
    EXPECT_EQ(rec.events[1].note, 2);
    EXPECT_EQ(rec.events[2].start, 0);
    EXPECT_EQ(rec.events[2].note, 9);
    EXPECT_EQ(rec.events[3].velocity, 127); // cleared slot
}

TEST(SequenceCodec, RoundTripChangesNothingTheSecondTime)
{
    std::vector<SeqNote> notes;
    // The starts run past 8000 and wrap at i = 217 (8029 gives 29), so the input is unsorted; keys
    // span -48 to 79.
    for (int i = 0; i < 300; ++i) notes.push_back({(i * 37) % 8000, 1 + i % 90, (i % 128) - 48, i % 128});
    const auto arp = settings(256, 4);
    SEQUENCE_PRESET rec;
    SequenceCodec::clearRecord(rec);
    EXPECT_TRUE(SequenceCodec::storeNotes(notes, arp, rec));
    const auto back = SequenceCodec::readNotes(rec);
    ASSERT_EQ(back.size(), notes.size());
    for (size_t i = 1; i < back.size(); ++i) EXPECT_LE(back[i - 1].start, back[i].start);
    // storeNotes returns whether the record changed, so writing back what was just read must give
    // false.
    EXPECT_FALSE(SequenceCodec::storeNotes(back, arp, rec));
    auto sorted = notes;
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b)
                     { return a.start != b.start ? a.start < b.start : a.key < b.key; });
    EXPECT_EQ(back, sorted);
}

TEST(SequenceCodec, FarApartAndDamagedDataStayInsideTheRecord)
{
    // A start beyond the longest pattern would need a start difference wider than 16 bits.
    SEQUENCE_PRESET rec;
    SequenceCodec::storeNotes({{0, 32, 0, 100}, {40000, 32, 1, 100}, {100, 32, 2, 100}}, settings(16, 0), rec);
    const auto back = SequenceCodec::readNotes(rec);
    // The note at 40000 is dropped, not clamped, and the one at 100 moves up to index 1.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].start, 100);

    // As a signed number 0x7F7F is 32639, far above the limit, so reading must cut it to kMaxNotes
    // before it walks the events.
    std::memset(&rec, 0x7F, sizeof(rec)); // count 0x7F7F
    EXPECT_EQ(SequenceCodec::readNotes(rec).size(), size_t(SequenceCodec::kMaxNotes));
    rec.eventCount = 0x8001; // negative
    EXPECT_TRUE(SequenceCodec::readNotes(rec).empty());

    // Identical notes are not merged; the surplus is cut off at the limit.
    std::vector<SeqNote> many(1500, SeqNote{10, 32, 0, 127});
    SequenceCodec::storeNotes(many, settings(16, 0), rec);
    EXPECT_EQ(rec.eventCount, SequenceCodec::kMaxNotes);
}
