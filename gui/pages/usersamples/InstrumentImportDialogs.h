#pragma once

#include "content/samples/InstrumentImport.h"
#include "gui/pages/usersamples/ImportGate.h"
#include "gui/toolkit/dialogs/ModalDialog.h"

class OrvelEditor;

namespace Tarq
{
// The editor's side of the SFZ and SF2 import: the instrument question, then a progress dialog (which can
// stop the import) while the samples are written on a thread of their own, then the new sound, or a message
// when the file gave nothing to play.
class InstrumentImportDialogs : public InstrumentDialogHost
{
  public:
    explicit InstrumentImportDialogs(OrvelEditor& editor, const juce::File& file);
    ~InstrumentImportDialogs() override;

    void showInstrumentDialog(SampleEditorEngine& engine, const juce::File& file, const juce::StringArray& instruments,
                              std::function<void(bool, int)> done) override;
    void importStarted(std::shared_ptr<InstrumentImportProgress> progress) override;
    void importEnded(bool imported, const juce::StringArray& leftOut) override;

    bool isRunning() const noexcept { return running; }
    // The summary the last finished import showed, empty when the file used nothing the sound leaves out.
    const juce::String& getSummary() const noexcept { return lastSummary; }
    // The progress dialog while an import runs, else null.
    ModalDialog* getProgressDialog() const { return progressDialog.get(); }

    // Starts the import of one file into the editor's sound; null (after saying so) while another import
    // into it runs.
    static std::shared_ptr<InstrumentImportDialogs> importFile(OrvelEditor& editor, const juce::File& file);
    // "Import SFZ...": asks for an SFZ or SF2 file, then imports it.
    static void chooseAndImport(OrvelEditor& editor);
    // Called with every flow that starts (tests follow the dialogs through it).
    static inline std::function<void(InstrumentImportDialogs&)> onStarted;

  private:
    struct ProgressTimer;

    juce::Component::SafePointer<OrvelEditor> editor;
    juce::File file;
    std::shared_ptr<ModalDialog> progressDialog;
    std::shared_ptr<InstrumentImportProgress> progress;
    std::unique_ptr<juce::Timer> timer;
    ImportGate::Claim claim;
    juce::String lastSummary;
    bool running = false;
};
} // namespace Tarq
