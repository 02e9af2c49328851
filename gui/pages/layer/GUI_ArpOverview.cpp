/*
 * Draws arpeggiator steps or sequence events as thin bars, with a glow on those under the play
 * position. Binding the records stores their pointers, registers a repaint for each and measures
 * the note range of a sequence; paint then reads the records directly each time. A pattern takes
 * precedence over a sequence when both are bound. Counts go through stepCount() and eventCount(),
 * which keep the loops inside the record arrays.
 */
#include "gui/pages/layer/GUI_ArpOverview.h"

#include "gui/framework/TolvenDirectMemory.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
GUI_ArpOverview::GUI_ArpOverview(const juce::String& name, TolvenDirectMemory& r) : juce::Component(name), registry(r)
{
    setAccessible(false);
    setColour(backgroundColourId, juce::Colour(0xff202428));
    setColour(noteColourId, juce::Colours::limegreen);
    setColour(textColourId, juce::Colours::white);
}

// The registered callbacks capture this, so they must be gone before the component is.
GUI_ArpOverview::~GUI_ArpOverview() { registry.removeOwner(this); }

int GUI_ArpOverview::stepCount(const ARP_PRESET& a) noexcept { return juce::jlimit(0, kArpPatternSteps, int(a.length)); }

// A negative count ends as 0, so the loops over the events simply do not run.
int GUI_ArpOverview::eventCount(const SEQUENCE_PRESET& s) noexcept
{
    return juce::jlimit(0, kSequenceEvents, int(Tarq::i16(s.eventCount)));
}

// Works on the pointers held at the moment, so it has to run before they are replaced; afterwards
// the old records could no longer be named to the registry.
void GUI_ArpOverview::unwatch()
{
    for (void* record : {static_cast<void*>(arp), static_cast<void*>(pattern), static_cast<void*>(sequence)})
        if (record != nullptr) registry.removeCallbackObject(this, record);
}

void GUI_ArpOverview::setPresetAndPattern(ARP_PRESET* a, ARP_PATTERN_PRESET* p, SEQUENCE_PRESET* s, bool f)
{
    unwatch();
    arp = a, pattern = p, sequence = s;
    auto watch = [this](void* record, int size) {
        if (record != nullptr) registry.addCallbackObject([this] { repaint(); }, this, record, size, true);
    };
    watch(arp, int(sizeof(ARP_PRESET)));
    watch(pattern, int(sizeof(ARP_PATTERN_PRESET)));
    watch(sequence, int(sizeof(SEQUENCE_PRESET)));
    if (sequence != nullptr)
    {
        // Both start beyond any 8-bit note, so the first event sets them. With no events they stay
        // crossed, and paint then finds nothing to draw.
        lowest = 1000, highest = -1000;
        const int n = eventCount(*sequence);
        for (int i = 0; i < n; ++i)
        {
            const int note = Tarq::i8(sequence->events[i].note);
            lowest = std::min(lowest, note), highest = std::max(highest, note);
        }
        // Widens a narrow range to 12 semitones so that a few close notes do not fill the whole
        // height. Notes 0 and 5 give r = 5, so the range grows by 3 below and 4 above to -3..9.
        // The limits -48 and 79 can leave it narrower: a lone 79 gives 73..79.
        if (n >= 1 && std::abs(lowest - highest) < 12)
        {
            const int r = std::abs(lowest - highest);
            lowest = std::max(-48, lowest - ((12 - r) >> 1));
            highest = std::min(79, highest + ((13 - r) >> 1));
        }
    }
    flag = f;
    repaint();
}

void GUI_ArpOverview::setPosition(float steps)
{
    // Written as a negated >= so that a NaN is dropped as well, since every comparison with it is
    // false.
    if (!(std::abs(steps - position) >= 0.0001f)) return;
    position = steps;
    repaint();
}

void GUI_ArpOverview::paint(juce::Graphics& g)
{
    paintedNotes = playingNotes = 0;
    if (arp == nullptr || arp->enable == 0 || (pattern == nullptr && sequence == nullptr)) return;
    const float w = float(getWidth()), h = float(getHeight());
    juce::Path clip;
    clip.addRoundedRectangle(getLocalBounds().toFloat(), 2.0f);
    g.reduceClipRegion(clip);
    if (drawsBackground) g.fillAll(findColour(backgroundColourId, false));
    const auto green = findColour(noteColourId, false);
    const int s = stepCount(*arp);
    // The background is already filled here; stopping now keeps s out of the divisions below.
    if (s < 1) return;
    juce::Path idle, playing, inner, outer;
    // Sorts a bar into the batch it is filled with. A lit one also gets two larger rounded shapes,
    // which paint fills faintly beneath it as a glow.
    auto addNote = [&](float x, float y, float width, bool lit) {
        ++paintedNotes;
        if (!lit)
        {
            idle.addRectangle(x, y, width, 1.0f);
            return;
        }
        ++playingNotes;
        playing.addRectangle(x, y, width, 1.0f);
        inner.addRoundedRectangle(x - 0.5f, y - 0.5f, std::max(0.0f, width + 1.0f), 2.0f, 1.0f);
        outer.addRoundedRectangle(x - 1.0f, y - 1.0f, std::max(0.0f, width + 2.0f), 3.0f, 1.5f);
    };
    if (pattern != nullptr)
        for (int i = 0; i < s; ++i)
        {
            const auto& step = pattern->steps[i];
            if (step.length == 0) continue;
            // Step lengths count in 1/32 of a step, so 16 fills half of it. The bar loses one
            // pixel as a gap to the next but keeps at least 2.5.
            const float len = float(step.length) / 32.0f;
            const float x = float(i) * w / float(s);
            const float width = std::max(2.5f, len * w / float(s) - 1.0f);
            const int note = step.semitone + 12 * step.octave;
            // A fixed scale of 80 semitones: note -36 lies at h - 5 and note 44 at 4. With h = 49
            // a semitone is half a pixel, so note 0 lands at 26.
            const float y = (h * -0.0125f + 0.1125f) * float(note + 36) + (h - 5.0f);
            addNote(x, y, width, float(i) <= position && position < float(i) + len);
        }
    else if (highest > lowest || eventCount(*sequence) > 0)
    {
        const float u = w / float(s) / 32.0f;
        const float span = float(highest - lowest);
        float time = 0.0f;
        for (int i = 0, n = eventCount(*sequence); i < n; ++i)
        {
            const auto& e = sequence->events[i];
            // Starts are relative to the event before, so they add up: 0, 32, 32 begin at steps 0,
            // 1 and 2.
            time += float(Tarq::i16(e.start));
            const float end = time + float(Tarq::i16(e.length));
            const float x = time * u;
            const float width = std::max(2.5f, end * u - x - 1.0f);
            const float note = float(Tarq::i8(e.note));
            const float y = span != 0.0f ? (note - float(lowest)) * (9.0f - h) / span + (h - 5.0f) : h - 5.0f;
            addNote(x, y, width, time <= position * 32.0f && position * 32.0f < end);
        }
    }
    if (!idle.isEmpty())
    {
        g.setColour(findColour(textColourId, false).withAlpha(0.3f));
        g.fillPath(idle);
    }
    float strength = 0.25f;
    if (!playing.isEmpty())
    {
        g.setColour(green.withAlpha(0.06125f));
        g.fillPath(outer);
        g.setColour(green.withAlpha(0.125f));
        g.fillPath(inner);
        g.setColour(green);
        g.fillPath(playing);
        strength = 0.5f;
    }
    // A negative position, the initial state, means no play cursor.
    if (position >= 0.0f)
    {
        const float px = w * position / float(s);
        const auto faded = green.withMultipliedAlpha(strength);
        // The tail is 8 pixels wide, so stop 0.75 falls on px - 1 and 0.875 on px, where the
        // cursor is strongest.
        juce::ColourGradient gradient(faded.withAlpha(0.0f), px - 7.0f, 0.0f, faded, px + 1.0f, 0.0f, false);
        gradient.addColour(0.75, green.withAlpha(0.33f));
        gradient.addColour(0.875, faded);
        g.setGradientFill(gradient);
        g.fillRect(px - 7.0f, 0.0f, 8.0f, h);
    }
}
} // namespace Tarq
