#pragma once

#include "gui/pages/usersamples/ImportGate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include <memory>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The rest of a wavetable import once its user sample is written (the completion of
// OSHelpers::Samples::importWavetable): the oscillator plays the new wavetable while the "Import Wavetable"
// dialog cuts it; kept, it stays and moves to the chosen library; cancelled, the previous sample comes back
// and the new one is deleted. The claim is held until the oscillator plays the result.
std::function<void(bool, const juce::String&)> wavetableImportCompletion(OrvelEditor& editor, int oscillator,
                                                                         ImportGate::Claim claim,
                                                                         std::shared_ptr<SampleEditorEngine> engine,
                                                                         const juce::File& audio);

// Files dropped on a view of one oscillator become its sound: audio files a multisample user sample (after
// the import's question), audio the host takes as a wavetable, or one PNG image a wavetable with a frame per
// pixel row. The host draws the drop state and says which drops are wavetables.
class GUI_SamplesTarget : public juce::FileDragAndDropTarget
{
  public:
    GUI_SamplesTarget(OrvelEditor& editor, int oscillator);
    ~GUI_SamplesTarget() override = default;

    bool isInterestedInFileDrag(const juce::StringArray&) override { return acceptingDrops; }
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // A view that only previews (the wavetable import's) takes no drops.
    void setAcceptingDrops(bool accepting) noexcept { acceptingDrops = accepting; }

    // 0 nothing dragged over, 1 files it takes, 2 files it refuses.
    int getDropState() const noexcept { return dropState; }

  protected:
    virtual void dropStateChanged() = 0;
    virtual bool isWavetableDrop(const juce::StringArray& paths, int x, int y) = 0;

    void importSamples(std::shared_ptr<SampleEditorEngine> engine, const juce::StringArray& paths);
    void importWavetable(std::shared_ptr<SampleEditorEngine> engine, const juce::StringArray& paths);
    void importWavetableFromPNG(std::shared_ptr<SampleEditorEngine> engine, const juce::File& png);

    OrvelEditor& targetEditor;
    int targetOscillator;
    bool acceptingDrops = true;

  private:
    std::shared_ptr<SampleEditorEngine> makeEngine() const;
    juce::StringArray expand(SampleEditorEngine& engine, const juce::StringArray& paths) const;
    int dropState = 0;
};
} // namespace Tarq
