/*
 * Registers callbacks on the editor's direct-memory registry, so that a reported change of a
 * watched field leads to an engine update, a save, or a side effect on the editor. The constructor
 * does the registration under this object as owner, and the destructor takes it back by that
 * owner. Fields of the preferences and the settings are watched only if the engine has those
 * objects at construction. arpSyncChanged and latencyModeChanged are not registered here: they are
 * called directly and copy a value from the sound into the preferences before saving.
 */
#include "gui/editor/GUI_InstanceReactions.h"

#include "engine/OS.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "gui/editor/OrvelEditor.h"

namespace
{
constexpr Tarq::u32 boolType = 0x60000, byteType = 0x20000, wordType = 0x40000, intType = 0x50000;
} // namespace

GUI_InstanceReactions::GUI_InstanceReactions(OrvelEditor& e, Controls c) : editor(e), controls(c)
{
    auto& registry = editor.directMemory;
    auto* engine = editor.engine;
    auto& sound = engine->instance.sound;
    // Captures the engine pointer rather than this object; the owner passed at registration serves
    // for the removal.
    const auto update = [engine] { engine->updateFromPreset(); };
    registry.addCallback(update, this, &sound.tuning, wordType, false);
    registry.addCallback(update, this, &sound.octave, byteType, false);
    registry.addCallback(update, this, &sound.fineTune, byteType, false);
    registry.addCallback(update, this, &sound.tempoMode, byteType, false);

    if (auto* prefs = engine->preferences.get())
    {
        const auto save = [this] { savePreferences(); };
        // The casts give the braced list one element type, whatever types the fields are declared
        // with.
        for (void* field : {static_cast<void*>(&prefs->startRetro), static_cast<void*>(&prefs->unboundedMouse),
                            static_cast<void*>(&prefs->midiPresetSelect), static_cast<void*>(&prefs->midiVolumeExpression),
                            static_cast<void*>(&prefs->confirmFileOps), static_cast<void*>(&prefs->splitMetaData)})
            registry.addCallback(save, this, field, boolType, false);
        registry.addCallback(save, this, &prefs->midiMiddleC, intType, false);
        registry.addCallback(
            [this]
            {
                savePreferences();
                editor.sendActionMessage("singleClickPresetLoad_changed");
            },
            this, &prefs->singleClickPresetLoad, boolType, false);
        registry.addCallback(
            [this, prefs]
            {
                // Both controls follow the MIDI CC option and are disabled while it is off; a
                // control passed as null is skipped.
                for (auto* control : {controls.midiPresetSelect, controls.midiVolumeExpression})
                    if (control != nullptr) control->setEnabled(prefs->midiCC);
                savePreferences();
            },
            this, &prefs->midiCC, boolType, false);
        registry.addCallback(
            [this]
            {
                editor.setUpKeyMappings();
                savePreferences();
            },
            this, &prefs->keyHookMode, byteType, false);
        registry.addCallback(
            [this]
            {
                savePreferences();
                // Skinned components re-apply their skin; some may go while others react.
                juce::Array<juce::Component::SafePointer<juce::Component>> all;
                // A std::function, because the lambda has to call itself by name. It lists a
                // parent before its children, and the editor itself is not in the list.
                std::function<void(juce::Component&)> collect = [&](juce::Component& parent)
                {
                    for (auto* child : parent.getChildren())
                    {
                        all.add(child);
                        collect(*child);
                    }
                };
                collect(editor);
                for (auto& comp : all)
                    if (comp != nullptr) comp->sendLookAndFeelChange();
            },
            this, &prefs->accessibleKeyboard, boolType, false);
    }
    if (auto* settings = engine->settings.get())
    {
        registry.addCallback([this] { saveSettings(); }, this, &settings->limitAnimations, boolType, false);
        registry.addCallback([this] { saveSettings(); }, this, &settings->hardwareAcceleration, boolType, false);
    }
}

GUI_InstanceReactions::~GUI_InstanceReactions()
{
    // The callbacks hold this object's address, so they have to go before it does.
    editor.directMemory.removeOwner(this);
}

void GUI_InstanceReactions::savePreferences()
{
    // Counts requests: the number rises even when there are no preferences to write. saveSettings
    // shares the counter.
    ++saves;
    if (auto& prefs = editor.engine->preferences) prefs->save();
}

void GUI_InstanceReactions::saveSettings()
{
    ++saves;
    if (auto& settings = editor.engine->settings) settings->save();
}

void GUI_InstanceReactions::arpSyncChanged()
{
    // The copy comes before the save, or the saved preferences would still hold the previous mode.
    if (auto& prefs = editor.engine->preferences) prefs->arpMode = editor.engine->instance.sound.arpMode;
    savePreferences();
}

void GUI_InstanceReactions::latencyModeChanged()
{
    if (auto& prefs = editor.engine->preferences) prefs->pdcMode = editor.engine->instance.sound.latencyMode;
    savePreferences();
    // The installed function takes the place of the engine update, so one call runs exactly one of
    // the two.
    if (updateLatencyCompensation)
        updateLatencyCompensation();
    else
        editor.engine->updateFromPreset();
}
