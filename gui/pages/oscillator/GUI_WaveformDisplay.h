#pragma once

#include "framework/TolvenTypes.h"
#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <vector>

// A buffer of 16-bit samples, mono or stereo, drawn as its filled min/max outline per pixel column over a centre
// line. The gain (marker A, in dB) scales the outline's height and its tint's saturation, the pitch amount
// (marker B) turns the tint's hue, and the level brightens it from the dry colour.
class GUI_WaveformDisplay : public GUI_FX_Visualisation
{
  public:
    GUI_WaveformDisplay();

    // Takes a copy of the samples (the second channel may be null; null or a count of 0 clears): the engine may
    // release or replace its buffers while the picture is on screen.
    void setSamples(const Tarq::i16* first, const Tarq::i16* second, Tarq::u32 count);
    void setMarkerA(float gainDb);
    void setMarkerB(float pitch);
    void setLevel(float level);

    void paint(juce::Graphics&) override;
    void resized() override;

    bool hasSamples() const { return !firstChannel.empty(); }
    float getMarkerA() const { return markerA; }
    float getMarkerB() const { return markerB; }
    float getLevel() const { return intensity; }
    // The outline in unit coordinates: x 0..1 (with a four-column overhang each side), y around 0.
    const juce::Path& getOutline() const { return outline; }

  private:
    void rebuildOutline();

    std::vector<Tarq::i16> firstChannel, secondChannel;
    float markerA = 0.0f, markerB = 0.0f;
    juce::Path outline;
};
