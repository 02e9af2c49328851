#pragma once

#include "framework/TolvenTypes.h"
#include "gui/pages/oscillator/GUI_WaveformDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The loaded impulse drawn as the waveform display's min/max outline, tinted by the gain, pitch and wet level,
// with the gain and pitch settings beside it. An audio file dropped on it is offered for import as a new impulse.
class GUI_ImpulseWaveformDisplay : public GUI_WaveformDisplay, public juce::FileDragAndDropTarget
{
  public:
    enum DropState
    {
        noDrop,
        acceptDrop,
        rejectDrop
    };

    // 16-bit samples (the second channel may be null), copied. Null clears.
    void setData(const Tarq::i16* left, const Tarq::i16* right, int frames);
    void setPosition(float position);

    // True when the files are exactly one audio file of a format the instrument reads.
    static bool isSupportedDrop(const juce::StringArray& files);

    void paint(juce::Graphics&) override;
    bool isInterestedInFileDrag(const juce::StringArray&) override { return true; }
    void fileDragEnter(const juce::StringArray& files, int, int) override;
    void fileDragExit(const juce::StringArray&) override;
    void filesDropped(const juce::StringArray& files, int, int) override;

    int getDropState() const { return dropState; }
    bool hasData() const { return hasSamples(); }

    std::function<void(const juce::File&)> onFileDropped;

  private:
    float position = 0.0f;
    int dropState = noDrop;
};
