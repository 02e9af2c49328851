/*
 * Forwards the layer page's requests to the editor and its engine, and turns the voice state
 * published by the audio thread into plain values for drawing. The voice queries read atomics only
 * and give an empty result while a preset loads, so the views can poll them without stopping the
 * audio. toVoiceStage() translates the engine's envelope stages into the scale the envelope
 * picture uses.
 */
#include "gui/pages/layer/EditorLayerHost.h"

#include "engine/OS.h"
#include "foundation/Settings.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"

#include <bit>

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
    // The view passes screen coordinates; a null source makes getLocalArea() convert from the
    // screen into the editor's space.
    editor.showValueBubble(editor.getLocalArea(nullptr, screenArea), text);
}

void EditorLayerHost::hideValueBubble()
{
    editor.hideValueBubble();
}

// A filter of -1 means the amplifier envelope, 0 and 1 the layer's filters; adding 1 gives the
// index into a voice's envelopes. A filter that is switched off yields no stages.
std::vector<Tarq::LayerPageHost::VoiceStage> EditorLayerHost::getVoiceStages(int layer, int filter)
{
    std::vector<VoiceStage> stages;
    auto& engine = *editor.engine;
    if (layer < 0 || layer >= Tarq::kNumLayers || filter > 1 || engine.isBusyLoading() || editor.getFront().isPresetLoading())
        return stages;
    if (filter >= 0 && engine.currentPreset->layers[layer].filters[filter].enable == 0) return stages;
    // What the audio thread published at its last control tick: a voice that ends meanwhile shows for one more tick.
    for (size_t word = 0; word < engine.soundingVoices.size(); ++word)
    {
        // The acquire load keeps the relaxed reads of the voices from moving ahead of it.
        auto bits = engine.soundingVoices[word].load(std::memory_order_acquire);
        // Clearing the lowest set bit makes one pass per sounding voice. In word 1 the bits
        // 0b101000 give voice 64 + 3 = 67, then 64 + 5 = 69.
        for (; bits != 0; bits &= bits - 1)
        {
            const auto& voice = engine.publishedVoices[word * 64 + size_t(std::countr_zero(bits))];
            if (voice.layer.load(std::memory_order_relaxed) != layer) continue;
            const auto& e = voice.envelopes[size_t(filter + 1)];
            VoiceStage s;
            if (toVoiceStage(e.stage.load(std::memory_order_relaxed), e.progress.load(std::memory_order_relaxed),
                             e.level.load(std::memory_order_relaxed), s)) // idle, or not started yet
                stages.push_back(s);
        }
    }
    return stages;
}

bool EditorLayerHost::toVoiceStage(int stage, float progress, float level, VoiceStage& s)
{
    using Env = Tarq::CModSource_DAHDSR;
    // Stage and progress are meant to be added: 1.5 is halfway through the decay. Delay counts as
    // the attack's start, and hold's 0 + 1 equals the start of the decay.
    switch (stage)
    {
    case Env::kDelay: s = {0.0f, 0.0f, level}; return true;
    case Env::kAttack: s = {0.0f, progress, level}; return true;
    case Env::kHold: s = {0.0f, 1.0f, level}; return true;
    case Env::kDecay: s = {1.0f, progress, level}; return true;
    case Env::kSustain: s = {2.0f, 0.0f, level}; return true;
    case Env::kRelease: s = {3.0f, progress, level}; return true;
    default: return false;
    }
}

// Settings are optional; without them animations aren't limited.
bool EditorLayerHost::animationsLimited() const
{
    const auto& settings = editor.engine->settings;
    return settings != nullptr && settings->limitAnimations;
}

int EditorLayerHost::findNewestVoice(int layer)
{
    return newestVoice(editor, layer);
}

int EditorLayerHost::newestVoice(OrvelEditor& owner, int layer)
{
    auto& engine = *owner.engine;
    const bool limited = engine.settings != nullptr && engine.settings->limitAnimations;
    // The layer is checked before it serves as an index at the end.
    if (layer < 0 || layer >= Tarq::kNumLayers || limited || engine.isBusyLoading()
        || owner.getFront().isPresetLoading())
        return -1;
    // Published by the audio thread at each control tick; before the first tick nothing has been published.
    if (engine.getShownVoiceCount() <= 0) return -1;
    return engine.newestLayerVoice[size_t(layer)].load(std::memory_order_relaxed);
}

OS* EditorLayerHost::getEngine()
{
    return editor.engine;
}
