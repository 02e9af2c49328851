/*
 * Builds the popup menu for saving, resetting and loading presets and carries out several of its
 * actions. An entry either sends an action message through the header or calls a function on the
 * editor, and both go through safe pointers because a click can come after the component has been
 * deleted. Resetting and loading a template replace the engine's sound first, then relabel the
 * current preset, and announce "presetLoaded" once its state is complete. The default preset is
 * instead handed to the front panel as a file.
 */
#include "gui/editor/PresetMenu.h"

#include "content/library/PresetPath.h"
#include "engine/AsyncPresetIO.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/Preferences.h"
#include "foundation/ProcessValues.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/GUI_Header.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/InstrumentImportDialogs.h"


#include <cstring>

namespace PresetMenu
{
namespace
{
// Labels whichever preset is current at the time of the call, so both callers use it after the new
// sound is in place. The copy is limited to the size of the fixed collection array.
void markAsUserPreset(OS& engine)
{
    auto& properties = engine.currentPreset->properties;
    Tarq::EditorText::copyUtf8Bounded(properties.collection, sizeof(properties.collection), "User Preset");
}
} // namespace

const std::vector<Template>& templates()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<Template> list{{"1 OSC", "LD 1OSC.fxp"},
                                            {"2 OSC", "LD 2OSC.fxp"},
                                            {"2 OSC X", "LD 2OSC X.fxp"},
                                            {"3 OSC", "LD 3OSC.fxp"},
                                            {"3 OSC + Layers", "LD 3OSC Layers.fxp"},
                                            {"", ""},
                                            {"1 WT", "LD 1WT.fxp"},
                                            {"2 WT", "LD 2WT.fxp"},
                                            {"2 OSC + 2 WT", "LD 2OSC + 2WT.fxp"},
                                            {"3 WT + OSC", "LD 3WT + OSC.fxp"}};
    return list;
}

juce::PopupMenu build(OrvelEditor& editor, GUI_Header& header)
{
    juce::Component::SafePointer<OrvelEditor> safe(&editor);
    juce::Component::SafePointer<GUI_Header> safeHeader(&header);
    // Makes a menu action that sends the given message. Only the pointer is captured, so the text
    // must outlive the menu, as string literals do.
    auto send = [safeHeader](const char* message)
    {
        return [safeHeader, message]
        {
            if (safeHeader != nullptr) safeHeader->sendActionMessage(message);
        };
    };
    auto& front = editor.getFront();
    // Read once while the menu is built: it decides whether the two expansion save entries are
    // enabled, and a later change of folder does not update an open menu.
    const bool inLibrary = front.isSelectedFolderInLibrary();

    juce::PopupMenu menu;
    menu.setLookAndFeel(&header.getLookAndFeel());
    menu.addItem("Save user preset", send("save_preset"));
    menu.addItem("Save preset to '" + getPresetFolderDisplayName(front.getSelectedFolderKey()) + "'", inLibrary, false,
                 send("save_exp_preset"));
    menu.addSeparator();
    menu.addItem("Save expansion bank", inLibrary, false, send("save_exp_bank"));
    menu.addSeparator();
    menu.addItem("Reset to saw init", [safe]
    {
        if (safe != nullptr) resetToInitSound(*safe);
    });
    // The entry is greyed out when no usable default file exists now; loadDefaultPreset looks the
    // file up again on the click.
    menu.addItem("Reset to default preset", findDefaultPresetFile(editor).existsAsFile(), false, [safe]
    {
        if (safe != nullptr) loadDefaultPreset(*safe);
    });
    juce::PopupMenu templateMenu;
    for (const auto& t : templates())
    {
        // An entry without text stands for a separator and gets no action.
        if (juce::String(t.text).isEmpty())
        {
            templateMenu.addSeparator();
            continue;
        }
        templateMenu.addItem(t.text, [safe, resource = juce::String(t.resource)]
        {
            if (safe != nullptr) loadTemplate(*safe, resource);
        });
    }
    menu.addSubMenu("Load preset template", templateMenu);
    menu.addItem("Import SFZ...", [safe]
    {
        if (safe != nullptr) Tarq::InstrumentImportDialogs::chooseAndImport(*safe);
    });
    menu.addSeparator();
    menu.addItem("Reload preset", send("revert_preset"));
    return menu;
}

void resetToInitSound(OrvelEditor& editor)
{
    auto& io = editor.orvelProcessor.getPresetIO();
    io.setPresetPath({});
    editor.engine->resetToInitSound();
    markAsUserPreset(*editor.engine);
    // Sent last, so listeners find the path cleared and the new sound already labelled.
    io.sendActionMessage("presetLoaded");
}

// Returns an empty File when there are no preferences, no default is set, or the file is missing
// or lies outside the preset folders, so callers need only test existsAsFile().
juce::File findDefaultPresetFile(OrvelEditor& editor)
{
    const auto& prefs = editor.engine->preferences;
    if (prefs == nullptr || prefs->defaultPreset.isEmpty()) return {};
    const auto key = prefs->defaultPreset;
    const auto file = getUnderlyingPresetPath(Tarq::PresetPath(key, makeSearchMask(key)).path);
    // The preference is a text file the user can edit: it must not lead outside the preset folders.
    const bool inside = file.isAChildOf(Tarq::getUserFolder()) || file.isAChildOf(Tarq::getLibraryFolder().getChildFile("Presets"));
    return inside && file.existsAsFile() ? file : juce::File();
}

void loadDefaultPreset(OrvelEditor& editor)
{
    const auto file = findDefaultPresetFile(editor);
    if (!file.existsAsFile()) return;
    editor.getFront().loadPresetFile(file);
}

bool loadTemplate(OrvelEditor& editor, const juce::String& resource)
{
    const auto block = Tarq::getEmbeddedBlock(resource);
    // An unknown resource gives an empty block, and the engine is then not asked to load it.
    const bool loaded = !block.isEmpty() && editor.engine->loadFXPData(block);
    if (loaded)
    {
        auto& properties = editor.engine->currentPreset->properties;
        // Clears the whole fixed-size name buffer, so the name stored in the template does not
        // show as the preset's own.
        std::memset(properties.displayName, 0, sizeof(properties.displayName));
        markAsUserPreset(*editor.engine);
        editor.orvelProcessor.getPresetIO().setPresetPath({});
        editor.orvelProcessor.updateHostDisplayFunc.call();
        editor.orvelProcessor.sendActionMessage("presetLoaded");
    }
    // Comes after the label and path changes, so a loaded template is complete when the snapshot
    // is taken.
    editor.engine->undoManager.addSnapshot(true);
    return loaded;
}

} // namespace PresetMenu
