#pragma once

#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/keyboard/MidiKeyboard.h"
#include "state/records/OscillatorRecords.h"

#include <atomic>
#include <functional>

class OrvelEditor;

namespace Tarq
{
// Which edge of a range a point grabs: the low and high edges of the full-level range, or the outer ends of
// its fade-in and fade-out.
enum ZoneRangePart
{
    zoneNone = 0,
    zoneLow = 1,
    zoneHigh = 2,
    zoneFadeIn = 3,
    zoneFadeOut = 4
};

// The keyboard under the key-range picture: it draws the shade and the edge handles over its keys and turns
// drags on the edges into new range values. Clicks never play notes; held notes still show.
class GUI_KeyZoneKeyboard : public MidiKeyboard
{
  public:
    explicit GUI_KeyZoneKeyboard(juce::MidiKeyboardState& keys);

    int getPartAt(juce::Point<float> p) const;

    void mouseMove(const juce::MouseEvent&) override {}
    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseExit(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics&) override;

    int fadeIn = 0, low = 0, high = 127, fadeOut = 0;
    float keyCoverage[128] = {};
    // Fade-in, low, high, fade-out as the drag makes them, before any limit.
    std::function<void(int, int, int, int)> onRangeChanged;

  private:
    float keyStart(int note) const;
    float keyEnd(int note) const;
    int noteUnder(float x, int rightMargin);

    bool dragging = false;
    int noteAtDown = -1;
    int partAtDown = zoneNone;
    int atDown[4] = {};
};

// The key range of one oscillator slot over a full 128-key keyboard: keys outside the range darkened, keys in
// the fades partly, the edges dragged with the mouse (range edges snap to octaves unless shift is held).
class GUI_KeyZoneVis : public SkinnedComponent
{
  public:
    GUI_KeyZoneVis(OrvelEditor& editor, int oscillator);
    ~GUI_KeyZoneVis() override;

    // Re-reads the four key fields.
    void update();
    void refresh() { repaint(); }
    GUI_KeyZoneKeyboard& getKeyboard() { return keyboard; }

    void resized() override;
    void skinChanged() override;

  private:
    void store(int fadeIn, int low, int high, int fadeOut);

    OrvelEditor& editor;
    int oscillator;
    OSC_PRESET* record;
    GUI_KeyZoneKeyboard keyboard;
};

// The velocity range of one oscillator slot as a bar over 1..127, the fades as side pieces, and a thin mark at
// the velocity of each held note. The edges are dragged as on the key picture; range edges snap to steps of 16.
class GUI_VelZoneVis : public SkinnedComponent, public juce::MidiKeyboardState::Listener
{
  public:
    GUI_VelZoneVis(OrvelEditor& editor, int oscillator);
    ~GUI_VelZoneVis() override;

    int getPartAt(juce::Point<float> p) const;
    // The oscillator item's tick: repaints once notes came or went.
    void repaintIfNotesChanged();
    void refresh() { repaint(); }
    int getHeldVelocity(int note) const { return heldVelocity[note & 127]; }

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics&) override;
    void enablementChanged() override { acceptsNotes = isEnabled(); }
    void parentHierarchyChanged() override
    {
        SkinnedComponent::parentHierarchyChanged();
        acceptsNotes = isEnabled();
    }
    // May come from the audio thread: they only store a byte and raise the flag.
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;

  private:
    int velocityAt(float x) const;

    OrvelEditor& editor;
    OSC_PRESET* record;
    int oscillator;
    bool dragging = false;
    int partAtDown = zoneNone;
    int velocityAtDown = 1;
    OSC_PRESET atDown{};
    std::atomic<bool> notesChanged{false};
    // Mirrors isEnabled() for the note callbacks, which must not walk the component tree off the message thread.
    std::atomic<bool> acceptsNotes{true};
    std::atomic<unsigned char> heldVelocity[128];
};
} // namespace Tarq
