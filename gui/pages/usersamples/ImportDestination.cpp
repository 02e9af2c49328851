#include "gui/pages/usersamples/ImportDestination.h"

#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

namespace Tarq::ImportDestination
{
void fillLibraries(GUI_DropdownMenu& selector)
{
    selector.clear(juce::dontSendNotification);
    selector.addItem(OSHelpers::Samples::kUserSamples, 1);
    selector.addSeparator();
    int id = 2;
    for (const auto& name : OSHelpers::Samples::getLibraryFolders())
        selector.addItem(name, id++);
}

void fill(GUI_DropdownMenu& selector, const SampleEditorEngine& engine)
{
    fillLibraries(selector);
    selector.setEnabled(!engine.hasFile());
}

void applyColours(juce::Component& dialog)
{
    const auto a = findSkinColour(dialog, "groupBackground", juce::Colour(0xff202730));
    const auto b = findSkinColour(dialog, "groupText", juce::Colours::white);
    PathButton::setBlendedColoursOf(dialog, a, b);
}

std::shared_ptr<ModalDialog> showDialog(OrvelEditor& editor, const juce::String& title,
                                        const std::function<juce::Component*()>& make, std::function<void(bool)> done,
                                        bool contentFirst)
{
    auto* parent = editor.getSkinSupport();
    if (parent == nullptr)
    {
        done(false);
        return {};
    }
    auto dialog = std::make_shared<ModalDialog>(title, "", juce::StringArray{"Cancel", "Import"});
    // Owned by the dialog: clearing it deletes the content.
    dialog->addItem(make(), false);
    // The dialog's own callback keeps it until the answer.
    dialog->show(*parent, [dialog, done = std::move(done), contentFirst](int button) {
        if (contentFirst) dialog->clearItems();
        done(button == 1);
    });
    return dialog;
}
} // namespace Tarq::ImportDestination
