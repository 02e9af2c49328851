#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class OS;

namespace Tarq
{
class TolvenDirectMemory;

// What the layer page's views need of the editor shell and the engine. The shell implements it; tests use a
// small stand-in. Message thread only.
class LayerPageHost
{
  public:
    // Where a playing voice is in a DAHDSR envelope: stage 0 attack, 1 decay, 2 sustain, 3 or more release;
    // phase 0..1 within the stage; level is |left| + |right| of the voice.
    struct VoiceStage
    {
        float stage = 0.0f;
        float phase = 0.0f;
        float level = 0.0f;
    };

    virtual ~LayerPageHost() = default;

    virtual TolvenDirectMemory& getRegistry() = 0;
    // The engine takes the edited preset over.
    virtual void updateFromPreset() = 0;
    // An undo step after a quiet time (the longer one for envelope point lists).
    virtual void scheduleUndoSnapshot(bool pointList) = 0;
    // A dialog from the message table (title id + "_h", body id + "_b"), placeholders filled from values.
    virtual void showMessage(const juce::String& id, const juce::StringPairArray& values) = 0;
    virtual void showValueBubble(const juce::String& text, juce::Rectangle<int> screenArea) = 0;
    virtual void hideValueBubble() = 0;
    // Playing voices of a layer in its amplifier envelope (filter < 0) or a filter's envelope; a disabled
    // filter gives none. Read from what the audio thread published at its last control tick: no lock, and the
    // engine's own voice list is never walked from here.
    virtual std::vector<VoiceStage> getVoiceStages(int layer, int filter) = 0;
    virtual bool animationsLimited() const = 0;
    // The engine's voice index (0..127) of the layer's youngest sounding voice; -1 when none sounds, while a
    // preset loads or while animations are limited. Read without a lock, once per tick.
    virtual int findNewestVoice(int /*layer*/) { return -1; }
    // The engine the play positions are read from; null for stand-ins without one.
    virtual OS* getEngine() { return nullptr; }
};
} // namespace Tarq
