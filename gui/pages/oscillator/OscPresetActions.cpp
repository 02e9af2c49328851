/*
 * Saves an oscillator slot to a preset file and loads one back. save plans the file name first,
 * then writes at once or, if the plan asks for it, after the user confirms; both ways end in
 * writeNow, which rescans the cached preset names after a successful write. load goes through the
 * engine and then refreshes the widgets.
 */
#include "gui/pages/oscillator/OscPresetActions.h"

#include "engine/OS.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "foundation/ContentNameCaches.h"
#include "gui/editor/OrvelEditor.h"
#include "state/presets/OscillatorPresets.h"

using namespace Tarq;

namespace OscPresetActions
{
namespace
{
void writeNow(OrvelEditor& editor, int slot, const juce::File& file)
{
    if (!OscillatorPresets::write(editor.engine->preset, slot, file))
    {
        editor.showMessage("fx_save_error", "button_ok", nullptr, false, {{"name", file.getFileName()}});
        return;
    }
    if (editor.engine->oscPresetNames != nullptr) editor.engine->oscPresetNames->scan();
}
} // namespace

void save(OrvelEditor& editor, int slot, const juce::String& name)
{
    if (slot < 0 || slot >= kNumOscillators) return;
    const auto extension = OscillatorPresets::typePrefix(editor.engine->preset.osc[slot].type).toLowerCase();
    const auto plan = ComponentPresetIO::planSave(name, extension);
    // An empty file means the name gave nothing to write to. The plan may carry no message for
    // that, and the save then ends silently.
    if (plan.file == juce::File())
    {
        if (plan.messageKey.isNotEmpty())
            editor.showMessage(plan.messageKey, "button_ok", nullptr, false, {{"name", name}});
        return;
    }
    if (!plan.asksOverwrite)
    {
        writeNow(editor, slot, plan.file);
        return;
    }
    // The answer can come after the editor has been deleted, so the callback holds a pointer that
    // turns null instead of a reference.
    juce::Component::SafePointer<OrvelEditor> safe(&editor);
    editor.showMessage(
        "prs_overwrite", "button_overwrite",
        [safe, slot, file = plan.file](int button)
        {
            if (button == 1 && safe != nullptr) writeNow(*safe, slot, file);
        },
        !editor.confirmsFileOperations(), {{"name", name}});
}

bool load(OrvelEditor& editor, int slot, const juce::File& file)
{
    const auto result = OscillatorPresets::load(*editor.engine, slot, file);
    if (!result.ok)
    {
        editor.showMessage(result.messageKey, "button_ok", nullptr, false, {{"name", file.getFileName()}});
        return false;
    }
    // Reached only after a successful load; on failure the widgets are left as they were.
    editor.directMemory.updateAll();
    editor.getFront().updateAll();
    return true;
}
} // namespace OscPresetActions
