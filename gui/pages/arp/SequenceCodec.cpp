/*
 * Converts a note list with absolute start times to the fixed-size record, where each start is the
 * distance from the previous note, and back. storeNotes filters and sorts, clears the record and
 * refills it, deriving the loop fields from the settings; readNotes sums the differences up again.
 */
#include "gui/pages/arp/SequenceCodec.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace Tarq::SequenceCodec
{
namespace
{
constexpr u16 kNone = 0xFFFF;
}

void clearRecord(SEQUENCE_PRESET& record)
{
    std::memset(&record, 0, sizeof(record));
    for (auto& e : record.events) e.velocity = 127;
    record.firstLoopEvent = kNone;
    record.lastEvent = kNone;
}

SeqNote clampNote(SeqNote n)
{
    n.start = juce::jlimit(0, kMaxStart, n.start);
    n.length = juce::jlimit(1, 32767, n.length);
    n.key = juce::jlimit(-48, 79, n.key);
    n.velocity = juce::jlimit(0, 127, n.velocity);
    return n;
}

bool storeNotes(const std::vector<SeqNote>& notes, const ARP_PRESET& settings, SEQUENCE_PRESET& record)
{
    const auto before = record;

    std::vector<SeqNote> sorted;
    sorted.reserve(notes.size());
    for (const auto& n : notes)
        if (n.start >= 0 && n.start <= kMaxStart) sorted.push_back(n);
    // Differences need ascending starts. Notes with equal start and key keep their list order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const SeqNote& a, const SeqNote& b)
                     { return a.start != b.start ? a.start < b.start : a.key < b.key; });

    // Clearing first leaves nothing of a longer earlier sequence in the slots past the new count.
    clearRecord(record);
    const int end = int(settings.length) * kUnitsPerStep;
    const int loopStart = int(settings.loopStart) * kUnitsPerStep;
    const int count = std::min(int(sorted.size()), kMaxNotes);
    int loopIndex = -1, lastIndex = -1, previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& n = sorted[size_t(i)];
        auto& e = record.events[i];
        // Starts 0, 32 and 48 are stored as 0, 32 and 16.
        e.start = u16(i16(n.start - previous));
        e.length = u16(i16(juce::jlimit(-32768, 32767, n.length)));
        e.note = u8(i8(n.key));
        e.velocity = u8(n.velocity);
        previous = n.start;
        if (loopIndex < 0 && n.start >= loopStart) loopIndex = i;
        if (lastIndex < 0 && i >= 1 && n.start >= end) lastIndex = i - 1;
    }
    // No later note reached the pattern end, so the final stored note is the last one played.
    if (lastIndex < 0 && count > 0) lastIndex = count - 1;
    record.eventCount = u16(count);
    if (lastIndex >= 0) record.lastEvent = u16(lastIndex);
    if (loopIndex >= 0)
    {
        record.firstLoopEvent = u16(loopIndex);
        // Time from the last note over the loop seam to the first looped one. With length 16 and
        // loop step 4, end is 512 and loopStart 128; notes at 480 and 130 give 32 + 2 = 34.
        const int wrap = (end - sorted[size_t(lastIndex)].start) + (sorted[size_t(loopIndex)].start - loopStart);
        record.wrapGap = u16(i16(wrap));
    }
    return std::memcmp(&before, &record, sizeof(record)) != 0;
}

std::vector<SeqNote> readNotes(const SEQUENCE_PRESET& record)
{
    // Read as signed, a count of 0xFFFF becomes -1 and yields an empty list.
    const int count = std::min(int(i16(record.eventCount)), kMaxNotes);
    std::vector<SeqNote> out;
    if (count < 1) return out;
    out.reserve(size_t(count));
    int start = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& e = record.events[i];
        start += int(i16(e.start));
        out.push_back({start, int(i16(e.length)), int(i8(e.note)), int(i8(e.velocity))});
    }
    return out;
}
} // namespace Tarq::SequenceCodec
