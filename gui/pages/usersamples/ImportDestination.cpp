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

namespace
{
// The dialog keeps itself alive through its own callback until it is answered. When the editor's dialog
// parent goes first (the editor closed over an open question), the content goes with it, while the editor's
// field bindings still exist, and the dialog lets go of itself.
struct ParentWatch : juce::ComponentListener
{
    ParentWatch(juce::Component& p, ModalDialog& d) : parent(&p), dialog(d) { parent->addComponentListener(this); }
    ~ParentWatch() override
    {
        if (parent != nullptr) parent->removeComponentListener(this);
    }
    void componentBeingDeleted(juce::Component& c) override
    {
        c.removeComponentListener(this);
        parent = nullptr;
        if (dialog.isOpen()) dialog.close();
        dialog.clearItems();
        dialog.releaseResultCallback();
    }
    juce::Component* parent;
    ModalDialog& dialog;
};
} // namespace

std::shared_ptr<ModalDialog> showDialog(OrvelEditor& editor, const juce::String& title,
                                        const std::function<juce::Component*()>& make, std::function<void(bool)> done,
                                        bool contentFirst, const juce::String& acceptLabel)
{
    auto* parent = editor.getSkinSupport();
    if (parent == nullptr)
    {
        done(false);
        return {};
    }
    auto dialog = std::make_shared<ModalDialog>(title, "", juce::StringArray{"Cancel", acceptLabel});
    // Owned by the dialog: clearing it, or the dialog going, deletes the content.
    dialog->addItem(make(), false);
    auto watch = std::make_shared<ParentWatch>(*parent, *dialog);
    // The dialog's own callback keeps it until the answer; the copy that ran is let go on the next turn of
    // the message loop, and the content with it.
    dialog->show(*parent, [dialog, watch, done = std::move(done), contentFirst](int button) {
        if (contentFirst) dialog->clearItems();
        done(button == 1);
    });
    return dialog;
}
} // namespace Tarq::ImportDestination
