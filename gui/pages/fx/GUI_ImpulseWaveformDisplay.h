#pragma once

#include "framework/TolvenTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The loaded impulse drawn as its peak outline per pixel column, scaled by the wet level, with the gain and
// pitch settings beside it. An audio file dropped on it is offered for import as a new impulse.
class GUI_ImpulseWaveformDisplay : public juce::Component, public juce::FileDragAndDropTarget
{
  public:
    enum DropState
    {
        noDrop,
        acceptDrop,
        rejectDrop
    };

    // 16-bit samples (the second channel may be null); copied into per-column peaks. Null clears.
    void setData(const Tarq::i16* left, const Tarq::i16* right, int frames);
    void setMarkerA(float gainDb);
    void setMarkerB(float pitch);
    void setLevel(float level);
    void setPosition(float position);

    // True when the files are exactly one audio file of a format the instrument reads.
    static bool isSupportedDrop(const juce::StringArray& files);

    void paint(juce::Graphics&) override;
    void resized() override;
    bool isInterestedInFileDrag(const juce::StringArray&) override { return true; }
    void fileDragEnter(const juce::StringArray& files, int, int) override;
    void fileDragExit(const juce::StringArray&) override;
    void filesDropped(const juce::StringArray& files, int, int) override;

    int getDropState() const { return dropState; }
    bool hasData() const { return !samples.empty(); }
    float getLevel() const { return level; }
    float getMarkerA() const { return markerA; }
    float getMarkerB() const { return markerB; }

    std::function<void(const juce::File&)> onFileDropped;

  private:
    void rebuildPeaks();

    std::vector<float> samples; // the louder channel's magnitude per frame, 0..1
    std::vector<float> peaks;   // per pixel column
    float markerA = 0.0f, markerB = 0.0f, level = 0.0f, position = 0.0f;
    int dropState = noDrop;
};
