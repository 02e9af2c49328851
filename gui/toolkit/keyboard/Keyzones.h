/*
 * Keeps the zones of a keyboard strip in two tables: one gives each of the 128 keys its palette
 * index for painting, the other gives each zone its range for dragging. setZoneRange writes both
 * and clearZones empties both. The listener callbacks and the timer share only an atomic flag,
 * because a keyboard state may call its listeners on a thread other than the message thread. The
 * strip refers to the keyboard and state it is given and owns neither, so both must outlive it.
 */
#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

namespace Tarq
{
// A strip above a keyboard that colours every key by its zone, shows held keys and lets zone edges
// be dragged when a callback is set.
class Keyzones : public juce::Component, public juce::MidiKeyboardState::Listener, private juce::Timer
{
  public:
    // Last palette index, painted like the others on keys without a zone.
    static constexpr int noZone = 17;
    static constexpr int numZones = 18;

    struct Edge
    {
        signed char zone, key;
        bool lowEdge;
    };

    Keyzones(juce::MidiKeyboardComponent& keyboard, juce::MidiKeyboardState& state);
    ~Keyzones() override;

    // Keys and zone are limited to the table: keys 0 … 127, zones 0 … 17.
    void setZoneRange(int zone, int low, int high, int value);
    void clearZones();
    void setRounding(int cornerMask, float radius);
    int getZoneOfKey(int key) const { return juce::isPositiveAndBelow(key, 128) ? zoneOfKey[size_t(key)] : noZone; }
    std::vector<Edge> findEdges(float x) const;
    int keyUnder(float x) const;
    const juce::BigInteger& getHeldKeys() const { return heldKeys; }
    void pollHeldKeys() { timerCallback(); }

    void handleNoteOn(juce::MidiKeyboardState*, int, int, float) override { dirty = true; }
    void handleNoteOff(juce::MidiKeyboardState*, int, int, float) override { dirty = true; }
    virtual void drawZones(juce::Graphics&);
    virtual void drawRoundedZones(juce::Graphics&);

    void paint(juce::Graphics&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    std::function<void(signed char zone, signed char key, bool lowEdge)> onEdgeMoved;

  protected:
    void timerCallback() override;
    void computeSegments();
    void fillZoneAreas();

    juce::MidiKeyboardComponent& keyboard;
    juce::MidiKeyboardState& state;
    std::atomic<bool> dirty{false};
    juce::BigInteger heldKeys;
    // Zero-filled, which matches the starting range of zone 0 over all keys.
    std::array<signed char, 128> zoneOfKey{};
    std::array<juce::Rectangle<float>, 128> segments;
    std::array<juce::RectangleList<float>, numZones> zoneAreas;
    float cornerRadius = 0.0f;
    int cornerMask = 0;
    std::map<signed char, std::pair<int, int>> zoneRanges;
    // Edges as they stood at the mouse press; the drag distance is added to these keys.
    std::vector<Edge> grabbed;
    int dragStartKey = 0;
    bool dragging = false;
};
} // namespace Tarq
