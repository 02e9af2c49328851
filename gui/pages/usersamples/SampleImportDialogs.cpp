/*
 * Answers the questions of an audio import on the editor's behalf: which dialog asks for options,
 * how far the work is, what to report at the end. The choice callback is either handed on to one
 * dialog or called at once, and a single progress dialog is reused until a negative value closes
 * it. The editor is held through a SafePointer, so it is tested for null before it is used.
 */
#include "gui/pages/usersamples/SampleImportDialogs.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_Import.h"
#include "gui/pages/usersamples/GUI_ImportSimple.h"
#include "gui/skin/SkinSupport.h"

namespace Tarq
{
SampleImportDialogs::SampleImportDialogs(OrvelEditor& e) : editor(&e) {}

SampleImportDialogs::~SampleImportDialogs()
{
    // Covers an import that ends without sending its closing negative value.
    if (progressDialog != nullptr && progressDialog->isOpen()) progressDialog->close();
}

void SampleImportDialogs::showImportDialog(SampleEditorEngine& engine, const juce::Array<juce::File>& files,
                                           bool simple, std::function<void(bool)> choice)
{
    // Files added to an existing sample without options: nothing is left to ask.
    if (simple && engine.hasFile())
    {
        choice(true);
        return;
    }
    // With the editor gone nobody can be asked, so the import gets a plain false instead of
    // waiting for a reply.
    if (editor == nullptr)
    {
        choice(false);
        return;
    }
    // Without options only a new sample's destination is asked.
    if (simple)
    {
        GUI_ImportSimple::showDialog(*editor, engine, std::move(choice));
        return;
    }
    GUI_Import::showDialog(*editor, engine, files.size(), std::move(choice));
}

void showImportProgress(std::shared_ptr<ModalDialog>& dialog, juce::Component* parent, const juce::String& title,
                        const juce::String& text, double value)
{
    if (value < 0.0)
    {
        if (dialog != nullptr && dialog->isOpen()) dialog->close();
        dialog.reset();
        return;
    }
    // Dropping the pointer on close is what lets a later import open a new dialog here.
    if (dialog == nullptr)
    {
        // The dialog stays null without a parent, so the next value tries again.
        if (parent == nullptr) return;
        dialog = std::make_shared<ModalDialog>(title, text, juce::StringArray());
        dialog->addProgressBar("import");
        dialog->show(*parent, [](int) {});
    }
    if (auto* bar = dialog->getProgressBar("import")) bar->progress = value;
}

void SampleImportDialogs::showProgress(double value)
{
    showImportProgress(progressDialog, editor != nullptr ? editor->getSkinSupport() : nullptr, "Import Audio",
                       "Importing", value);
}

void SampleImportDialogs::showNotices(const juce::StringArray& notices)
{
    if (editor == nullptr || notices.isEmpty()) return;
    editor->showDialog("Import summary", "The audio was imported.\n- " + notices.joinIntoString("\n- "), "OK",
                       [](int) {});
}

IMPORT_PRESET& SampleImportDialogs::getRememberedOptions()
{
    // The fallback is a member because callers receive a reference that has to outlive this call.
    return editor != nullptr ? editor->engine->instance.import : fallbackOptions;
}
} // namespace Tarq
