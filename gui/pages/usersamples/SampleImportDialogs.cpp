#include "gui/pages/usersamples/SampleImportDialogs.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_Import.h"
#include "gui/skin/SkinSupport.h"

namespace Tarq
{
SampleImportDialogs::SampleImportDialogs(OrvelEditor& e) : editor(&e) {}

SampleImportDialogs::~SampleImportDialogs()
{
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
    if (editor == nullptr)
    {
        choice(false);
        return;
    }
    GUI_Import::showDialog(*editor, engine, files.size(), std::move(choice));
}

void SampleImportDialogs::showProgress(double value)
{
    if (value < 0.0)
    {
        if (progressDialog != nullptr && progressDialog->isOpen()) progressDialog->close();
        progressDialog.reset();
        return;
    }
    if (progressDialog == nullptr)
    {
        auto* parent = editor != nullptr ? editor->getSkinSupport() : nullptr;
        if (parent == nullptr) return;
        progressDialog = std::make_shared<ModalDialog>("Import Audio", "Importing", juce::StringArray());
        progressDialog->addProgressBar("import");
        progressDialog->show(*parent, [](int) {});
    }
    if (auto* bar = progressDialog->getProgressBar("import")) bar->progress = value;
}

IMPORT_PRESET& SampleImportDialogs::getRememberedOptions()
{
    return editor != nullptr ? editor->engine->instance.import : fallbackOptions;
}
} // namespace Tarq
