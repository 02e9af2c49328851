/*
 * Connects an impulse import to the editor. start creates a shared host and hands it to the
 * importer, which calls back to put, rename or take back the impulse name in a group's record, to
 * show progress and to ask whether to keep the result. Each name edit goes through the engine and
 * is followed by a change notice to the record's watchers. The editor is held by a safe pointer,
 * since it may close while an import runs.
 */
#include "gui/pages/fx/ImpulseImportDialogs.h"

#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/usersamples/GUI_ImportImpulse.h"
#include "gui/pages/usersamples/SampleImportDialogs.h"
#include "gui/skin/SkinSupport.h"

namespace Tarq
{
namespace
{
// Returns null for a closed editor or a group outside 0..kMainFxGroup, with the upper end
// included. The callers use this as their guard before they touch the editor.
IMPULSE_PRESET* recordOf(OrvelEditor* editor, int group)
{
    if (editor == nullptr || group < 0 || group > kMainFxGroup) return nullptr;
    return &editor->engine->currentPreset->fxGroups[group].chain.impulse;
}
} // namespace

ImpulseImportDialogs::ImpulseImportDialogs(OrvelEditor& e) : editor(&e) {}

ImpulseImportDialogs::~ImpulseImportDialogs()
{
    if (progressDialog != nullptr && progressDialog->isOpen()) progressDialog->close();
}

std::shared_ptr<ImpulseImportDialogs> ImpulseImportDialogs::start(OrvelEditor& editor, const juce::File& file,
                                                                  int group)
{
    auto host = std::make_shared<ImpulseImportDialogs>(editor);
    OS* os = editor.engine;
    // The note-name function captures the engine pointer rather than the editor, so it does not
    // depend on the window being open.
    ImpulseImport::importImpulse(host, file, group, [os](int key) { return os->getNoteName(key); });
    return host;
}

void ImpulseImportDialogs::putImportedImpulse(int group, const juce::String& name)
{
    if (recordOf(editor, group) == nullptr) return;
    // Each put gets a fresh string, so an edit that still holds the previous one cannot write into
    // this one.
    replaced = std::make_shared<juce::String>();
    OSHelpers::FX::putImportedImpulse(*editor->engine, group, name, replaced);
    nameChanged(group);
}

// Leaves replaced untouched, so a later take-back still returns to the name from before the put:
// with A replaced by B and then moved to C, taking back C brings A.
void ImpulseImportDialogs::moveImportedImpulse(int group, const juce::String& from, const juce::String& to)
{
    if (recordOf(editor, group) == nullptr) return;
    OSHelpers::FX::replaceImportedImpulse(*editor->engine, group, from, std::make_shared<const juce::String>(to));
    nameChanged(group);
}

// Does nothing without an earlier put. The shared string itself is passed, not a copy of its text,
// because the put's edit may not have filled it in yet.
void ImpulseImportDialogs::takeBackImportedImpulse(int group, const juce::String& name)
{
    if (recordOf(editor, group) == nullptr || replaced == nullptr) return;
    OSHelpers::FX::replaceImportedImpulse(*editor->engine, group, name, replaced);
    nameChanged(group);
}

void ImpulseImportDialogs::nameChanged(int group)
{
    if (auto* r = recordOf(editor, group)) editor->directMemory.fieldChanged(r->name);
}

void ImpulseImportDialogs::showImpulseDialog(SampleEditorEngine& engine, const juce::File& file, int group,
                                             std::function<void(bool)> choice)
{
    auto* parent = editor != nullptr ? editor->getSkinSupport() : nullptr;
    if (parent == nullptr)
    {
        // Answers no when there is nothing to show the dialog on, so the importer still gets its
        // decision.
        choice(false);
        return;
    }
    // The dialog writes its choices into the new sample as they are made, so the reverb plays them at once.
    auto self = std::make_shared<std::shared_ptr<ModalDialog>>();
    question = GUI_ImportImpulse::showDialog(*editor, engine, file, group,
                                             [this, self, choice = std::move(choice)](bool import)
                                             {
                                                 choice(import);
                                                 if (question == *self) question.reset();
                                             });
    *self = question;
}

// A closed editor leads to a null parent here. The dialog is a member so that the destructor can
// close it if it is still open.
void ImpulseImportDialogs::showProgress(double value)
{
    showImportProgress(progressDialog, editor != nullptr ? editor->getSkinSupport() : nullptr, "Import Sample",
                       "Processing...", value);
}
} // namespace Tarq
