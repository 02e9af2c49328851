#include "gui/pages/usersamples/GUI_Import.h"

#include "content/samples/SampleEditorEngine.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportDestination.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/skin/SkinSupport.h"

namespace Tarq
{
GUI_Import::GUI_Import(OrvelEditor& e, SampleEditorEngine& engine, int fileCount)
    : GUI_LCD_Group("import", findSkinColourId("groupBackground")), editor(e)
{
    drawBackground = false;
    addNamedLabel("filesL", fileCount == 1 ? juce::String("1 file") : juce::String(fileCount) + " files");
    const std::pair<const char*, juce::Component*> rows[] = {
        {"Destination", &destination}, {"Variations", &variations}, {"Slice", &slice},        {"Loop", &loop},
        {"Normalize", &normalize},     {"Detect Root", &detectRoot}, {"First Root", &firstRoot}};
    for (const auto& [label, control] : rows)
    {
        addNamedLabel(control->getName() + "L", label);
        addAndMakeVisible(control);
    }
    ImportDestination::fill(destination, engine);
    variations.addItemList({{"No", 1}, {"Round Robin", 2}, {"Velocity", 3}});
    slice.addItemList({{"Off", 1}, {"Note", 2}, {"Beat", 3}});
    loop.addItemList({{"Off", 1}, {"Detect", 2}, {"From File", 3}});
    for (int key = 0; key < 128; ++key)
        firstRoot.addItem(editor.engine->getNoteName(key), key + 1);

    setSize(400, 250);
    layout.setLayout({"constants.json", "usersamples_import.json"});
    auto& im = engine.getImport();
    auto& fields = editor.directMemory;
    fields.bind(destination, im.destination, 0x70040);
    fields.bind(variations, &im.variations, TolvenDirectMemory::typeInt8);
    fields.bind(slice, &im.sliceMode, TolvenDirectMemory::typeInt8);
    fields.bind(loop, &im.loopMode, TolvenDirectMemory::typeInt8);
    fields.bind(normalize, &im.normalize, TolvenDirectMemory::typeBool);
    fields.bind(detectRoot, &im.detectRoot, TolvenDirectMemory::typeBool);
    fields.bind(firstRoot, &im.firstRoot, TolvenDirectMemory::typeInt8);
}

GUI_Import::~GUI_Import()
{
    for (juce::Component* c : {static_cast<juce::Component*>(&destination), static_cast<juce::Component*>(&variations),
                               static_cast<juce::Component*>(&slice), static_cast<juce::Component*>(&loop),
                               static_cast<juce::Component*>(&normalize), static_cast<juce::Component*>(&detectRoot),
                               static_cast<juce::Component*>(&firstRoot)})
        editor.directMemory.unbind(c);
}

void GUI_Import::skinChanged()
{
    GUI_LCD_Group::skinChanged();
    ImportDestination::applyColours(*this);
}

void GUI_Import::showDialog(OrvelEditor& editor, SampleEditorEngine& engine, int fileCount, std::function<void(bool)> done)
{
    auto* parent = editor.getSkinSupport();
    if (parent == nullptr)
    {
        done(false);
        return;
    }
    auto dialog = std::make_shared<ModalDialog>("Import Audio", "", juce::StringArray{"Cancel", "Import"});
    dialog->addItem(new GUI_Import(editor, engine, fileCount), true);
    dialog->show(*parent, [dialog, done](int button) { done(button == 1); });
}
} // namespace Tarq
