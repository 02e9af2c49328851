#pragma once

#include "content/samples/UserSampleImport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"

class OrvelEditor;

namespace Tarq
{
// The editor's side of turning a dropped audio file into an impulse: progress while the worker decodes it,
// the group's impulse name read and written through the edit buffer, then the question whether to keep it.
class ImpulseImportDialogs : public ImpulseImportHost
{
  public:
    explicit ImpulseImportDialogs(OrvelEditor& editor);
    ~ImpulseImportDialogs() override;

    void putImportedImpulse(int group, const juce::String& name) override;
    void moveImportedImpulse(int group, const juce::String& from, const juce::String& to) override;
    void takeBackImportedImpulse(int group, const juce::String& name) override;
    void showImpulseDialog(SampleEditorEngine& engine, const juce::File& file, int group,
                           std::function<void(bool)> choice) override;
    void showProgress(double value) override;

    // The "Import Impulse" dialog while it is open ("Import" keeps the impulse: button 1).
    ModalDialog* getQuestion() const { return question.get(); }

    // Starts the import of one file for the group and returns at once, with the host the import keeps.
    static std::shared_ptr<ImpulseImportDialogs> start(OrvelEditor& editor, const juce::File& file, int group);

  private:
    // The panel's watch of the name field reads the impulse it names.
    void nameChanged(int group);

    juce::Component::SafePointer<OrvelEditor> editor;
    // What the put replaced, written by its edit (on whichever thread makes it) and read by a take-back's.
    std::shared_ptr<juce::String> replaced;
    std::shared_ptr<ModalDialog> progressDialog, question;
};
} // namespace Tarq
