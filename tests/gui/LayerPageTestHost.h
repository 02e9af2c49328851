#pragma once

#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/layer/LayerPageHost.h"

namespace GuiTest
{
// Records what the layer page's views ask of the editor shell.
struct LayerHost : Tarq::LayerPageHost
{
    Tarq::TolvenDirectMemory registry;
    int updates = 0, undoRequests = 0, bubbles = 0;
    juce::StringArray messages;
    juce::String lastBubble;
    std::vector<VoiceStage> voices;
    bool limited = false;

    Tarq::TolvenDirectMemory& getRegistry() override { return registry; }
    void updateFromPreset() override { ++updates; }
    void scheduleUndoSnapshot(bool) override { ++undoRequests; }
    void showMessage(const juce::String& id, const juce::StringPairArray& values) override
    {
        messages.add(id + ":" + values["name"]);
    }
    void showValueBubble(const juce::String& text, juce::Rectangle<int>) override
    {
        ++bubbles;
        lastBubble = text;
    }
    void hideValueBubble() override {}
    std::vector<VoiceStage> getVoiceStages(int, int) override { return voices; }
    bool animationsLimited() const override { return limited; }
};

// True when no pixel of the image is a NaN-born artefact: JUCE renders such paths as nothing, so the test is
// on the path data the views build, and painting must simply not fail.
inline bool finiteBounds(const juce::Path& p)
{
    const auto b = p.getBounds();
    return std::isfinite(b.getX()) && std::isfinite(b.getY()) && std::isfinite(b.getWidth()) && std::isfinite(b.getHeight());
}
} // namespace GuiTest
