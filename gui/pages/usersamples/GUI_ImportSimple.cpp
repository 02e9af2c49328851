/*
 * Asks for the destination of a new user sample through a menu bound to the engine's import
 * options, and skips the question when the engine already has a file.
 */
#include "gui/pages/usersamples/GUI_ImportSimple.h"

#include "content/samples/SampleEditorEngine.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportDestination.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"

namespace Tarq
{
GUI_ImportSimple::GUI_ImportSimple(OrvelEditor& e, SampleEditorEngine& model)
    : GUI_LCD_Group("import", 0x200000D), editor(e), engine(model)
{
    drawBackground = false;
    setSize(400, 50);
    ImportDestination::fillLibraries(destination);
    // The same rule as in showDialog, kept here for a component that is created without it.
    destination.setEnabled(!engine.hasFile());
    addAndMakeVisible(destination);
    addNamedLabel("destinationL", "Destination");
    layout.setLayout({"constants.json", "usersamples_import_simple.json"});
    editor.directMemory.bind(destination, engine.getImport().destination, 0x70040);
}

GUI_ImportSimple::~GUI_ImportSimple()
{
    editor.directMemory.unbind(destination);
}

// The answer can come before this call returns or long after it, so a caller has to put what
// follows into done and capture nothing that ends with its own scope.
void GUI_ImportSimple::showDialog(OrvelEditor& editor, SampleEditorEngine& engine, std::function<void(bool)> done)
{
    if (engine.hasFile())
    {
        done(true);
        return;
    }
    ImportDestination::showDialog(
        editor, "Import Audio", [&] { return new GUI_ImportSimple(editor, engine); }, std::move(done));
}

void GUI_ImportSimple::skinChanged()
{
    GUI_LCD_Group::skinChanged();
    ImportDestination::applyColours(*this);
}
} // namespace Tarq
