/*
 * Turns a stored note sequence into lists of note-ons and note-offs, one tick at a time. resync
 * stores the records, hashes the sequence content and finds the place to go on from, so it comes
 * before the advancing calls, which do nothing while a pointer is null. advance then counts
 * timeToNext and the sounding notes down in units of 1/32 step. advanceQuietly stands in for it
 * while nothing sounds or starts, and both move the swing phase through moveSwing, so it runs on
 * alike.
 */
#include "engine/SequencePlayer.h"

#include <xxhash.h>

#include <algorithm>
#include <cmath>

using namespace Tarq;

namespace
{
// Seven straight lengths, then the same divided by 1.5, then times 1.5: index 2 is 0.25, index 9
// about 0.167 and index 16 is 0.375.
constexpr double kRateBeats[21] = {0.0625,       0.125,       0.25,       0.5,       1.0,       2.0,       4.0,
                                   0.0625 / 1.5, 0.125 / 1.5, 0.25 / 1.5, 0.5 / 1.5, 1.0 / 1.5, 2.0 / 1.5, 4.0 / 1.5,
                                   0.09375,      0.1875,      0.375,      0.75,      1.5,       3.0,       6.0};

int lastIndexOf(const SEQUENCE_PRESET& s) noexcept
{
    // With eventCount 0 the result is at most -1, which playable turns away.
    const int count = std::min<int>(s.eventCount, kSequenceEvents);
    return std::min<int>(s.lastEvent, count - 1);
}

double deltaOf(const SEQUENCE_PRESET& s, int i) noexcept
{
    return double(i16(s.events[i].start));
}

// The delta to the note after `index`: the wrap delta at or past the last note.
double nextDelta(const SEQUENCE_PRESET& s, int index) noexcept
{
    return index >= lastIndexOf(s) ? double(i16(s.wrapGap)) : deltaOf(s, index + 1);
}

int loopIndexOf(const SEQUENCE_PRESET& s) noexcept
{
    const int loop = s.firstLoopEvent;
    return loop <= lastIndexOf(s) ? loop : 0;
}

double rateFactor(float rateModulation) noexcept
{
    // Modulation 0 gives 1, 0.5 gives 3 and 1 gives 9; -0.5 gives 0.5. The floor of 0.125 keeps
    // the factor above zero, as advance divides by it.
    return rateModulation < 0.0f ? std::max(0.125, 1.0 - std::fabs(double(rateModulation)))
                                 : double(rateModulation) * double(rateModulation) * 8.0 + 1.0;
}

// Moves the swing phase on by one advance and returns the advance in units of 1/32 step. Below 1 in size the
// remainder is the sum itself, so the library call runs only at a wrap.
double moveSwing(SequencePlayer& p, double elapsed, double tempo, double r, double b) noexcept
{
    // At tempo 120 with r 1 and b 0.25, 44100 samples give 256 units, which is 8 steps.
    const double d = elapsed * tempo * 1.2093726379440666e-5 * r / b;
    const double s = p.swingPhase + d / 64.0;
    p.swingPhase = std::fabs(s) < 1.0 ? s : std::fmod(s, 1.0);
    return d;
}

bool playable(const SequencePlayer& p) noexcept
{
    // The length has to be above 0 because resync takes the position modulo it.
    return p.settings != nullptr && p.sequence != nullptr && p.sequence->eventCount > 0 && p.settings->length > 0 &&
           lastIndexOf(*p.sequence) >= 0;
}
} // namespace

double SequencePlayer::rateBeats(int rateIndex) noexcept
{
    return kRateBeats[rateIndex >= 0 && rateIndex < 21 ? rateIndex : 2];
}

u64 SequencePlayer::hashOf(const SEQUENCE_PRESET& s) noexcept
{
    // Only the events in use are hashed: 4 events make 32 bytes, and a change behind them does not
    // count as new content.
    const size_t count = std::min<size_t>(s.eventCount, kSequenceEvents);
    return XXH64(&s, 8 + 6 * count, 0);
}

void SequencePlayer::rewind() noexcept
{
    // The sounding notes are dropped without note-offs, so resync copies them out before it calls
    // this.
    eventIndex = 0;
    timeToNext = sequence != nullptr && sequence->eventCount > 0 ? deltaOf(*sequence, 0) : 0.0;
    swingPhase = 0.0;
    soundingCount = 0;
}

bool SequencePlayer::inSync(const SequencePlayer& p, const ARP_PRESET* settings,
                            const SEQUENCE_PRESET* sequence) noexcept
{
    return p.settings == settings && p.sequence == sequence &&
           (sequence == nullptr || hashOf(*sequence) == p.sequenceHash);
}

void SequencePlayer::resync(SequencePlayerEvents& result, SequencePlayer& p, const ARP_PRESET* settings,
                            const SEQUENCE_PRESET* sequence, float position) noexcept
{
    result.clear();
    p.settings = settings;
    p.sequence = sequence;
    if (sequence == nullptr) return;
    const u64 hash = hashOf(*sequence);
    // Equal content under a new pointer keeps the position and the sounding notes.
    if (hash == p.sequenceHash) return;
    p.sequenceHash = hash;
    for (int i = 0; i < p.soundingCount && result.offCount < SequencePlayerEvents::kCapacity; ++i)
        result.off[result.offCount++] = p.sounding[i];
    p.rewind();
    if (!playable(p)) return;
    // An idle position of -1 becomes 0. Position 2.5 in a length of 16 gives 80 units; with deltas
    // 0, 32, 32, 32 the walk leaves 16 at event 3, which then waits another 16.
    double place = std::max(0.0, std::fmod(double(position), double(settings->length))) * 32.0;
    const int last = lastIndexOf(*sequence);
    for (int i = 0; i <= last; ++i)
    {
        const double d = deltaOf(*sequence, i);
        if (!(place > d))
        {
            p.eventIndex = i;
            p.timeToNext = d - place;
            return;
        }
        place -= d;
    }
    p.eventIndex = 0;
    p.timeToNext = double(i16(sequence->wrapGap)) - place;
}

bool SequencePlayer::advanceQuietly(SequencePlayer& p, i8 key, double elapsed, double tempo, float rateModulation,
                                    float silence) noexcept
{
    if (p.settings == nullptr || p.sequence == nullptr) return true;
    // In this state advance would only move the swing phase and leave timeToNext alone, so that is
    // all that happens here.
    if (p.soundingCount != 0 || !(key <= 0 && silence < 0.0f)) return false;
    moveSwing(p, elapsed, tempo, rateFactor(rateModulation), rateBeats(p.settings->speed));
    return true;
}

void SequencePlayer::advance(SequencePlayerEvents& result, SequencePlayer& p, i8 key, double elapsed, double tempo,
                             float gateModulation, float swingModulation, float rateModulation, float silence) noexcept
{
    result.clear();
    if (p.settings == nullptr || p.sequence == nullptr) return;
    const double r = rateFactor(rateModulation);
    const double b = rateBeats(p.settings->speed);
    const double d = moveSwing(p, elapsed, tempo, r, b);

    // Notes end before the key is looked at, so they run out after its release too. The last note
    // fills the freed place, hence i stays put to check that one next.
    for (int i = 0; i < p.soundingCount;)
    {
        SequencePlayerNote& n = p.sounding[i];
        n.remaining -= d;
        if (n.remaining <= 0.0 && result.offCount < SequencePlayerEvents::kCapacity)
        {
            result.off[result.offCount++] = n;
            p.sounding[i] = p.sounding[--p.soundingCount];
            continue;
        }
        ++i;
    }

    if (!playable(p) || (key <= 0 && silence < 0.0f)) return;
    p.timeToNext -= d;
    if (p.timeToNext > 0.0) return;
    const SEQUENCE_PRESET& s = *p.sequence;
    const int last = lastIndexOf(s);
    auto step = [&]
    {
        // Adding to timeToNext instead of setting it carries the overshoot over: -3 plus a delta
        // of 32 leaves 29. The delta is read before the index moves.
        p.timeToNext += nextDelta(s, p.eventIndex);
        ++p.eventIndex;
    };
    // From 0 up, silence lets the sequence run on without starting notes, so the place stays in
    // time.
    if (silence >= 0.0f)
    {
        do
        {
            if (p.eventIndex > last) p.eventIndex = loopIndexOf(s);
            step();
        } while (p.timeToNext <= 0.0);
        return;
    }

    const double swing = std::clamp(double(p.settings->shuffle) / 127.0 + double(swingModulation), 0.0, 1.0);
    // Without modulation, setting 127 plays the full length and 0 still leaves a hundredth of it.
    const double gate = (double(p.settings->gate) / 127.0 + double(gateModulation)) * 0.99 + 0.01;
    // The delay is 0 at phase 0 and peaks at half a step at phase 0.5, one step later. With b
    // 0.25, r 1, tempo 120 and full swing, that is 62 ms.
    const auto swingDelay = u8(i32((0.5 - std::fabs(p.swingPhase - 0.5)) * b * 60000.0 * swing / (r * tempo)) & 0xFF);
    do
    {
        if (p.eventIndex > last) p.eventIndex = loopIndexOf(s);
        const SEQUENCE_EVENT& e = s.events[p.eventIndex];
        // With a list full the note is left out, but step still runs and keeps the timing.
        if (p.soundingCount < kMaxSounding && result.onCount < SequencePlayerEvents::kCapacity)
        {
            const u8 k = u8(std::clamp(int(i8(e.note)) + int(key), 0, 127));
            int place = -1;
            // A key that already sounds gets a note-off for its old note, and the new one takes
            // over its place.
            for (int i = 0; i < p.soundingCount; ++i)
                if (p.sounding[i].key == k) place = i;
            if (place >= 0 && result.offCount < SequencePlayerEvents::kCapacity)
                result.off[result.offCount++] = p.sounding[place];
            else
                place = p.soundingCount++;
            SequencePlayerNote& n = p.sounding[place];
            n.remaining = double(i16(e.length)) * gate;
            n.key = k;
            n.velocity = e.velocity;
            n.swingDelay = swingDelay;
            result.on[result.onCount++] = n;
        }
        step();
    } while (p.timeToNext <= 0.0);
}
