/*
 * Turns a layer's held notes into a playing order and walks through it, either directly or under a
 * looping step pattern. buildNoteOrder fills order from the tracker and pick reads only that copy,
 * so a change of held keys is heard after the next build. nextNoteWith picks the note, applies the
 * step's offset, velocity and length, then moves the step on. noteIndex and octave keep the place
 * in the order, step the place in the pattern; restart rewinds all three.
 */
#include "engine/ArpNoteOrder.h"

#include <algorithm>

using namespace Tarq;

namespace
{
constexpr int kSpecialEntries = int(sizeof(TolvenChannel::presetKeys) / sizeof(NoteKey));

int limitNote(int note) noexcept
{
    return std::clamp(note, 0, 127);
}
} // namespace

void ArpNoteOrder::init() noexcept
{
    // The assignment below also clears heldNotes, so the pointer is carried across it.
    const auto* tracker = heldNotes;
    *this = ArpNoteOrder{};
    heldNotes = tracker;
    octaveRange = 1;
    stepLength[0] = 64;
    stepVelocity[0] = 127;
    velocity = 127;
    gateLength = 1.0f;
    holdValue = -1.0f;
    mode = kUp;
}

void ArpNoteOrder::reset() noexcept
{
    restart();
    orderCount = 0;
}

void ArpNoteOrder::restart() noexcept
{
    noteIndex = 0;
    octave = 0;
    step = 0;
    previousStep = 0;
    velocity = 127;
    gateLength = 1.0f;
}

void ArpNoteOrder::loadPattern(const ARP_PATTERN_STEP* steps) noexcept
{
    if (steps == nullptr)
        return;
    const int n = std::clamp(int(patternLength), 0, kMaxSteps);
    for (int i = 0; i < n; ++i)
    {
        stepLength[i] = steps[i].length;
        stepOffset[i] = static_cast<i8>(steps[i].octave * 12 + steps[i].semitone);
        stepVelocity[i] = steps[i].velocity;
    }
}

int ArpNoteOrder::heldCount() const noexcept
{
    return heldNotes == nullptr ? 0 : std::clamp(int(heldNotes->heldCount), 0, TolvenChannel::kMaxHeld);
}

void ArpNoteOrder::buildNoteOrder() noexcept
{
    const int n = heldCount();
    orderCount = n;
    if (n == 0)
        return;
    const NoteKey* held = heldNotes->heldList;

    if (fixedEntry != 0 && mode <= kRandom)
    {
        // An entry number the tracker does not have leaves the held notes in charge.
        if (fixedEntry > 0 && fixedEntry < kSpecialEntries)
        {
            order[0] = heldNotes->presetKeys[fixedEntry];
            orderCount = 1;
            return;
        }
    }

    order[0] = held[0];
    if (mode > kPoly)
        return;

    if (mode == kUp || mode == kPoly || mode == kAlter || mode == kDown)
    {
        const bool descending = mode == kDown;
        for (int k = 1; k < n; ++k)
        {
            const NoteKey e = held[k];
            int j = 0;
            // A new entry precedes the entries equal to it.
            while (j < k && (descending ? e < order[j] : order[j] < e))
                ++j;
            std::copy_backward(order + j, order + k, order + k + 1);
            order[j] = e;
        }
        if (mode == kAlter && n >= 3)
        {
            int count = n;
            // Appends the inner notes backwards: 60 64 67 72 becomes 60 64 67 72 67 64, so neither
            // end sounds twice at the turn.
            for (int k = n - 2; k >= 1 && count < kMaxOrder; --k)
                order[count++] = order[k];
            orderCount = count;
        }
        return;
    }
    if (mode == kOrder || mode == kRandom)
        std::copy(held, held + n, order);
}

int ArpNoteOrder::currentStep() const noexcept
{
    return step >= 0 && step < kMaxSteps ? step : 0;
}

bool ArpNoteOrder::drawsRandom() const noexcept
{
    if (mode != kRandom || orderCount <= 0)
        return false;
    // Must agree with nextNoteWith, which picks no note on a rest.
    return patternLength <= 0 || stepLength[currentStep()] != 0;
}

int ArpNoteOrder::pick(u32 randomValue) noexcept
{
    const int c = std::clamp(int(orderCount), 0, kMaxOrder);
    const int range = std::max(int(octaveRange), 1);
    int i = std::max(int(noteIndex), 0);
    // Note and octave advance together here: 60 64 67 over two octaves gives 60 76 67 72 64 79. In
    // kUp the octave rises only after a full pass: 60 64 67 72 76 79.
    if (mode == kPoly)
    {
        if (i >= c)
            i = 0;
        const int note = order[i].note + octave * 12;
        noteIndex = i + 1;
        if (++octave >= range)
            octave = 0;
        return note;
    }
    if (i >= c)
    {
        i = 0;
        if (++octave >= range)
            octave = 0;
    }
    // The modulo needs c above 0: nextNoteWith calls pick on an empty order only in kPoly, which
    // has returned by now.
    const int index = mode == kRandom ? int((randomValue >> 17) % u32(c)) : i;
    noteIndex = i + 1;
    return order[index].note + octave * 12;
}

i8 ArpNoteOrder::nextNoteWith(u32 randomValue) noexcept
{
    const bool canPick = orderCount > 0 || mode == kPoly;
    if (patternLength <= 0)
    {
        if (!canPick)
            return 0;
        return static_cast<i8>(limitNote(pick(randomValue)));
    }

    const int length = std::min(int(patternLength), kMaxSteps);
    const int s = currentStep();
    int result = -1;
    if (stepLength[s] != 0)
    {
        velocity = stepVelocity[s];
        const int p = canPick ? limitNote(pick(randomValue)) : 0;
        // The pick is limited before the offset as well as after it: 130 with offset -12 gives
        // 115, not 118.
        result = limitNote(p + stepOffset[s]);
    }

    // A step that would reach past the end of the pattern is cut there.
    const int span = stepLength[s] / 32;
    // With 16 steps, a length of 128 at step 14 spans 4 and would end at 18, so it becomes 32 * 2
    // = 64 and the gate 2.0.
    const int l = s + span < length ? stepLength[s] : 32 * std::max(length - s, 1);
    gateLength = float(l) / 32.0f;

    // The step stays where it is, so the next call plays it again.
    if (heldCount() == 0 && holdValue < 0.0f)
        return static_cast<i8>(result);

    previousStep = s;
    step = s + 1;
    if (step >= length)
        step = loopStart >= 0 && loopStart < length ? loopStart : 0;
    return static_cast<i8>(result);
}
