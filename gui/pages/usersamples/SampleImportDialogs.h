#pragma once

#include "content/samples/UserSampleImport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"

class OrvelEditor;

namespace Tarq
{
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
    IMPORT_PRESET& getRememberedOptions() override;

    ModalDialog* getProgressDialog() const { return progressDialog.get(); }

  private:
    juce::Component::SafePointer<OrvelEditor> editor;
    IMPORT_PRESET fallbackOptions{};
    std::shared_ptr<ModalDialog> progressDialog;
};
} // namespace Tarq
