#pragma once

#include "gui/pages/usersamples/GUI_BufferRenderer.h"
#include "gui/skin/SkinnedComponent.h"
#include "state/records/UserSampleRecords.h"

#include <array>

class OrvelEditor;

namespace Tarq
{
class SampleEditorEngine;

// What the two close-up views share: the panes they fill from the current zone's source, their wheel zoom over
// a length and a gain field of the sample's properties (stored with the sample), and the press they drag from.
class GUI_CloseUpView : public SkinnedComponent, private juce::AsyncUpdater
{
  public:
    ~GUI_CloseUpView() override;

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::MouseCursor getMouseCursor() override;
    void skinChanged() override;

    // Refills the panes from the model now (changes otherwise do it once per message-loop pass).
    virtual void update() = 0;
    GUI_BufferRenderer& getPane(int index) { return panes[size_t(index)].renderer; }

  protected:
    GUI_CloseUpView(OrvelEditor& editor, SampleEditorEngine& engine, const juce::String& name, int paneCount,
                    f32& length, f32& gain);

    // The current zone when one is shown and its source can be read.
    SAMPLE_PRESET* shownZone(const juce::AudioBuffer<float>** source);
    SAMPLE_PRESET* currentZone();
    // n samples of one channel of the source from frame `from` (samples outside it stay silent), times the gain.
    void fill(int pane, const juce::AudioBuffer<float>& source, int channel, i64 from, int n);
    void clearPane(int pane);
    double pointerFrame(const juce::MouseEvent& e, int pane) const;

    OrvelEditor& editor;
    SampleEditorEngine& engine;
    f32& viewLength;
    f32& viewGain;
    double pressPosition = 0.0;
    // Whether the last press found a zone to drag (a press position may be negative: the loop view measures a
    // press with the other half's scale).
    bool pressed = false;
    SAMPLE_PRESET pressedZone{};

  private:
    void handleAsyncUpdate() override { update(); }

    struct Pane
    {
        GUI_BufferRenderer renderer;
        juce::AudioBuffer<float> audio;
    };
    std::array<Pane, 4> panes;
    int paneCount;
};

// The first samples of the current zone from its start; dragging the waveform sideways moves the start.
class GUI_InRenderer : public GUI_CloseUpView
{
  public:
    GUI_InRenderer(OrvelEditor& editor, SampleEditorEngine& engine);
    void update() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
};

// The loop seam: the samples up to the zone's end on the left, those after the loop start on the right;
// dragging a half moves the end or the loop start.
class GUI_LoopRenderer : public GUI_CloseUpView
{
  public:
    GUI_LoopRenderer(OrvelEditor& editor, SampleEditorEngine& engine);
    void update() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    enum Panes
    {
        right1,
        right2,
        left1,
        left2
    };

  private:
    bool pressedLeft = false;
};
} // namespace Tarq
