#pragma once

#include "content/library/ExpansionExport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/text/TextEditorEx.h"

#include <memory>

class Preferences;

// Asks for the author and notes of an expansion before it is exported. "Export" (1) remembers the author in
// the preferences ("/user/author") and fills the dialog's copy of the options; "Cancel" (0) changes nothing.
class GUI_ExpansionExportDialog : public Tarq::ModalDialog
{
  public:
    static constexpr int maxAuthorLength = 16;

    GUI_ExpansionExportDialog(const Tarq::ExpansionExportOpts& options, std::shared_ptr<Preferences> preferences);
    ~GUI_ExpansionExportDialog() override;

    void resized() override;
    void layout() override;
    void buttonClicked(int index) override;

    const Tarq::ExpansionExportOpts& getOptions() const { return options; }
    Tarq::TextEditorEx& getAuthorField() { return author; }
    Tarq::TextEditorEx& getNotesField() { return notes; }

  private:
    Tarq::ExpansionExportOpts options;
    std::shared_ptr<Preferences> preferences;
    Tarq::TextEditorEx author, notes;
    bool authorFilled = false;
};
