#pragma once

#include "gui/toolkit/keyboard/MidiKeyboard.h"

#include <functional>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// The sample editor's keyboard: plays the edited sample through the processor's keyboard state, shows keys
// 24..108 (or the whole MIDI range with the sample's full-keyboard flag) stretched over its width, and takes
// audio files dropped on a key, which the page imports with that key as the root.
class GUI_SampleKeyboard : public MidiKeyboard, public juce::FileDragAndDropTarget
{
  public:
    GUI_SampleKeyboard(OrvelEditor& editor, SampleEditorEngine& engine);
    ~GUI_SampleKeyboard() override;

    void setOscillator(int index) noexcept { oscillator = index; }
    int getOscillator() const noexcept { return oscillator; }
    void updateRange();

    void resized() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // The expanded files and the key under the pointer (-1 when none).
    std::function<void(const juce::StringArray& paths, int key)> onFilesDropped;

  private:
    int keyAt(int x, int y);

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    bool resizing = false;
    int oscillator = -1;
};
} // namespace Tarq
