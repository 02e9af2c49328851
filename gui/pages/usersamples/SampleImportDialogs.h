#pragma once

#include "content/samples/UserSampleImport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"

class OrvelEditor;

namespace Tarq
{
// Shows a value of an import's progress in the dialog, opening it over the parent at the first value and
// closing it at -1.
void showImportProgress(std::shared_ptr<ModalDialog>& dialog, juce::Component* parent, const juce::String& title,
                        const juce::String& text, double value);

// The editor's side of the audio-file import: the options question, then a progress dialog while the files
// are decoded on a thread of their own.
class SampleImportDialogs : public UserSampleImportHost
{
  public:
    explicit SampleImportDialogs(OrvelEditor& editor);
    ~SampleImportDialogs() override;

    void showImportDialog(SampleEditorEngine& engine, const juce::Array<juce::File>& files, bool simple,
                          std::function<void(bool)> choice) override;
    void showProgress(double value) override;
    // An "Import summary" with one line each.
    void showNotices(const juce::StringArray& notices) override;
    IMPORT_PRESET& getRememberedOptions() override;

    ModalDialog* getProgressDialog() const { return progressDialog.get(); }

  private:
    juce::Component::SafePointer<OrvelEditor> editor;
    IMPORT_PRESET fallbackOptions{};
    std::shared_ptr<ModalDialog> progressDialog;
};
} // namespace Tarq
