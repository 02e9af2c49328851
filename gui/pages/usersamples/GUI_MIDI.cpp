#include "gui/pages/usersamples/GUI_MIDI.h"

#include "content/samples/SampleEditorEngine.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportDestination.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/dialogs/FileDialog.h"

namespace Tarq
{
GUI_MIDI::GUI_MIDI(OrvelEditor& e, SampleEditorEngine& model) : GUI_LCD_Group("midi", 0x200000D), editor(e), engine(model)
{
    setSize(400, 200);
    const auto notes = editor.engine->getNoteNamesMenuString();
    low.addItems(notes);
    high.addItems(notes);
    auto& m = engine.getMidiExport();
    auto& memory = editor.directMemory;
    memory.bind(low, &m.firstKey, 0x20000);
    memory.bind(high, &m.lastKey, 0x20000);
    // The box and the slider beside it share their field, so they move together.
    const auto pair = [&](GUI_NumberSlider& box, GUI_MultiSlider& slider, i8* field, int maximum)
    {
        box.setRange(1.0, double(maximum), 1.0);
        slider.setRange(1.0, double(maximum), 1.0);
        memory.bind(box, field, 0x20000);
        memory.bind(slider, field, 0x20000);
    };
    pair(step, stepSlider, reinterpret_cast<i8*>(&m.keyStep), 12);
    pair(vel, velSlider, reinterpret_cast<i8*>(&m.velocity), 127);
    pair(len, lenSlider, &m.noteLength, 12);
    pair(gap, gapSlider, &m.gap, 64);
    for (auto* c : std::initializer_list<juce::Component*>{&low, &high, &step, &stepSlider, &vel, &velSlider, &len,
                                                            &lenSlider, &gap, &gapSlider})
        addAndMakeVisible(c);
    for (const auto* caption : {"low", "high", "step", "len", "gap", "vel"})
        addNamedLabel(juce::String(caption) + "L", caption);
    layout.setLayout({"constants.json", "usersamples_midi.json"});
}

GUI_MIDI::~GUI_MIDI()
{
    for (auto* c : std::initializer_list<juce::Component*>{&low, &high, &step, &stepSlider, &vel, &velSlider, &len,
                                                            &lenSlider, &gap, &gapSlider})
        editor.directMemory.unbind(c);
}

void GUI_MIDI::skinChanged()
{
    GUI_LCD_Group::skinChanged();
    ImportDestination::applyColours(*this);
}

void GUI_MIDI::showDialog(OrvelEditor& editor, SampleEditorEngine& engine)
{
    auto shown = std::make_shared<juce::Component::SafePointer<GUI_MIDI>>();
    ImportDestination::showDialog(
        editor, "Export MIDI", [&] { return (*shown = new GUI_MIDI(editor, engine)).getComponent(); },
        [shown](bool accepted)
        {
            // The dialog closes itself before this runs and keeps its content until it goes.
            if (accepted && *shown != nullptr) (*shown)->exportNow();
        },
        false, "Export");
}

void GUI_MIDI::exportNow()
{
    // Over the editor: this panel's dialog has closed and goes on the next turn of the message loop.
    // The panel may be gone with its dialog by then: the answer goes to the editor's model while the editor is up.
    FileDialog::open(editor,
                     {"Export",
                      {},
                      "*.midi",
                      juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                      true,
                      editor.getTopLevelComponent()},
                     [model = &engine](const juce::Array<juce::File>& files) { model->exportMidi(files.getFirst()); });
}

void GUI_MIDI::exportTo(const juce::File& file)
{
    engine.exportMidi(file);
}
} // namespace Tarq
