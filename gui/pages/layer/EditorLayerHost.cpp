#include "gui/pages/layer/EditorLayerHost.h"

#include "engine/OS.h"
#include "foundation/Settings.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"

EditorLayerHost::EditorLayerHost(OrvelEditor& e) : editor(e) {}

EditorLayerHost::~EditorLayerHost() = default;

Tarq::TolvenDirectMemory& EditorLayerHost::getRegistry()
{
    return editor.directMemory;
}

void EditorLayerHost::updateFromPreset()
{
    editor.engine->updateFromPreset();
}

void EditorLayerHost::scheduleUndoSnapshot(bool pointList)
{
    editor.scheduleUndoSnapshot(pointList);
}

void EditorLayerHost::showMessage(const juce::String& id, const juce::StringPairArray& values)
{
    Tarq::PlaceholderMap map;
    for (const auto& key : values.getAllKeys())
        map[key] = values[key];
    editor.showMessage(id, "OK", nullptr, false, map);
}

void EditorLayerHost::showValueBubble(const juce::String& text, juce::Rectangle<int> screenArea)
{
    if (bubble == nullptr)
    {
        bubble = std::make_unique<juce::Label>("valueBubble");
        bubble->setJustificationType(juce::Justification::centred);
        bubble->setInterceptsMouseClicks(false, false);
        bubble->setColour(juce::Label::backgroundColourId, juce::Colours::black.withAlpha(0.8f));
        bubble->setColour(juce::Label::textColourId, juce::Colours::white);
        editor.addChildComponent(*bubble);
    }
    bubble->setText(text, juce::dontSendNotification);
    const auto area = editor.getLocalArea(nullptr, screenArea);
    const int w = juce::jmax(40, bubble->getFont().getStringWidth(text) + 12);
    bubble->setBounds(area.getCentreX() - w / 2, area.getY() - 22, w, 20);
    bubble->setAlwaysOnTop(true);
    bubble->setVisible(true);
}

void EditorLayerHost::hideValueBubble()
{
    if (bubble != nullptr) bubble->setVisible(false);
}

std::vector<Tarq::LayerPageHost::VoiceStage> EditorLayerHost::getVoiceStages(int, int)
{
    return {};
}

bool EditorLayerHost::animationsLimited() const
{
    const auto& settings = editor.engine->settings;
    return settings != nullptr && settings->limitAnimations;
}

int EditorLayerHost::findNewestVoice(int layer)
{
    auto& engine = *editor.engine;
    if (layer < 0 || layer >= Tarq::kNumLayers || animationsLimited() || engine.isBusyLoading()
        || editor.getFront().isPresetLoading())
        return -1;
    // Published by the audio thread at each control tick; before the first tick nothing has been published.
    if (engine.activeVoiceCount() <= 0) return -1;
    return engine.newestLayerVoice[size_t(layer)].load(std::memory_order_relaxed);
}

OS* EditorLayerHost::getEngine()
{
    return editor.engine;
}
