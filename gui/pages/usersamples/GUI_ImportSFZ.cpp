/*
 * Asks where an imported instrument goes and which one of a file to take, then passes the answer
 * and the choice to the caller. The destination is bound to the engine's import options, but the
 * instrument exists only in its menu, so showDialog keeps a weak pointer to the content and reads
 * the menu when the answer arrives.
 */
#include "gui/pages/usersamples/GUI_ImportSFZ.h"

#include "content/samples/SampleEditorEngine.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportDestination.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/skin/SkinSupport.h"

namespace Tarq
{
GUI_ImportSFZ::GUI_ImportSFZ(OrvelEditor& e, SampleEditorEngine& engine, const juce::StringArray& instruments)
    : GUI_LCD_Group("import", findSkinColourId("groupBackground")), editor(e)
{
    drawBackground = false;
    addNamedLabel("destinationL", "Destination");
    addAndMakeVisible(destination);
    ImportDestination::fill(destination, engine);

    addNamedLabel("InstrumentL", "Instrument");
    addAndMakeVisible(instrument);
    // Ids start at 1 while the reported index starts at 0: the third instrument has id 3 and is
    // answered as 2. The position is what counts, so instruments with equal or empty names stay
    // distinct.
    for (int i = 0; i < instruments.size(); ++i)
        instrument.addItem(instruments[i].isEmpty() ? juce::String("Default") : instruments[i], i + 1);
    if (instrument.getNumItems() > 0) instrument.setSelectedItemIndex(0, juce::sendNotificationAsync);
    // A single instrument is shown as selected but leaves nothing to choose.
    instrument.setEnabled(instruments.size() >= 2);

    setSize(400, 80);
    layout.setLayout({"constants.json", "usersamples_import_sfz.json"});
    editor.directMemory.bind(destination, engine.getImport().destination, 0x70040);
}

GUI_ImportSFZ::~GUI_ImportSFZ()
{
    editor.directMemory.unbind(destination);
}

void GUI_ImportSFZ::skinChanged()
{
    GUI_LCD_Group::skinChanged();
    ImportDestination::applyColours(*this);
}

void GUI_ImportSFZ::showDialog(OrvelEditor& editor, SampleEditorEngine& engine, const juce::StringArray& instruments,
                               std::function<void(bool, int)> done)
{
    // The content is made inside showDialog; the answer reads its choice while the dialog still holds it.
    auto shown = std::make_shared<juce::Component::SafePointer<GUI_ImportSFZ>>();
    ImportDestination::showDialog(
        editor, title, [&] { return (*shown = new GUI_ImportSFZ(editor, engine, instruments)).getComponent(); },
        [shown, done = std::move(done)](bool accepted)
        {
            // The dialog owns the content; the weak pointer turns null once that is deleted, and
            // the answer then carries -1.
            const auto* content = shown->getComponent();
            done(accepted, content != nullptr ? content->instrument.getSelectedItemIndex() : -1);
        });
}
} // namespace Tarq
