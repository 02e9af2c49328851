#pragma once

#include "gui/pages/layer/LayerPageHost.h"


class OrvelEditor;

// The layer page's views reach the editor and the engine through this.
class EditorLayerHost : public Tarq::LayerPageHost
{
  public:
    explicit EditorLayerHost(OrvelEditor& editor);
    ~EditorLayerHost() override;

    Tarq::TolvenDirectMemory& getRegistry() override;
    void updateFromPreset() override;
    void scheduleUndoSnapshot(bool pointList) override;
    void showMessage(const juce::String& id, const juce::StringPairArray& values) override;
    void showValueBubble(const juce::String& text, juce::Rectangle<int> screenArea) override;
    void hideValueBubble() override;
    // Every sounding voice of the layer in its amplifier or filter envelope, read without a lock.
    std::vector<VoiceStage> getVoiceStages(int layer, int filter) override;
    bool animationsLimited() const override;
    int findNewestVoice(int layer) override;
    // A voice's place in a DAHDSR envelope from the envelope's stage number; false while idle or not started.
    static bool toVoiceStage(int stage, float progress, float level, VoiceStage& out);
    OS* getEngine() override;
    // The layer's newest sounding voice as the audio thread last published it; -1 without one, while a preset
    // loads, or with animations limited.
    static int newestVoice(OrvelEditor& owner, int layer);

  private:
    OrvelEditor& editor;
};
