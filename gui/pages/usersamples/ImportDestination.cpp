#include "gui/pages/usersamples/ImportDestination.h"

#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "gui/skin/SkinColourIds.h"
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
} // namespace Tarq::ImportDestination
