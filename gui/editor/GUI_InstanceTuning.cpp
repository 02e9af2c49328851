/*
 * Fills the tuning menu from the built-in scales and the engine's current microtuning, and turns a
 * choice in it into a call on the processor. refreshTuning has to run once before the menu reacts,
 * since it installs the change handler. A choice then goes through onMicrotuningChanged, for a
 * scale file by way of the file chooser and onScaleFileChosen, and ends in refreshTuning, which
 * reads the engine again.
 */
#include "gui/editor/GUI_InstanceTuning.h"

#include "BinaryData.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/EditorText.h"
#include "gui/toolkit/dialogs/FileDialog.h"
#include "foundation/TextUtilities.h"

GUI_InstanceTuning::GUI_InstanceTuning(juce::ComboBox& m, OrvelAudioProcessor& p) : menu(m), processor(p) {}

const std::vector<GUI_InstanceTuning::BuiltInScale>& GUI_InstanceTuning::getBuiltInScales()
{
    // Built on the first call and unchanged afterwards. Menu ids are positions in this list plus
    // one, so its order must stay fixed while a menu is filled.
    static const std::vector<BuiltInScale> scales = []
    {
        std::vector<BuiltInScale> list;
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String file(BinaryData::originalFilenames[i]);
            if (!file.endsWith(".scl")) continue;
            int size = 0;
            const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
            if (data == nullptr) continue;
            // The text ends at the resource's NUL or its size, whichever comes first.
            const auto text = Tarq::textFromField(data, size_t(size));
            list.push_back({file.upToLastOccurrenceOf(".scl", false, false), juce::StringArray::fromLines(text)});
        }
        // Natural order compares digits as numbers: "Scale 2" comes before "Scale 10".
        std::sort(list.begin(), list.end(),
                  [](const auto& a, const auto& b) { return a.name.compareNatural(b.name, false) < 0; });
        return list;
    }();
    return scales;
}

void GUI_InstanceTuning::refreshTuning()
{
    const auto& tuning = processor.getEngine().instance.microtuning;
    const auto name = Tarq::EditorText::readField(tuning.name, sizeof(tuning.name));
    const bool fromFile = tuning.source != 0;
    // Silent, as is the selection below: a notification would run onMicrotuningChanged, which
    // itself calls this method.
    menu.clear(juce::dontSendNotification);
    menu.addItem("---", noTuningId);
    menu.addSeparator();
    int matching = 0;
    const auto& scales = getBuiltInScales();
    for (size_t i = 0; i < scales.size(); ++i)
    {
        menu.addItem(scales[i].name, int(i) + 1);
        // The third scale, i = 2, gets id 3. A file that shares a built-in scale's name does not
        // select that scale.
        if (!fromFile && scales[i].name == name) matching = int(i) + 1;
    }
    menu.addSeparator();
    menu.addItem(fromFile ? "custom: " + name : juce::String("custom..."), customId);
    // An empty name wins over the source. A name that matches no built-in scale leaves 0, which
    // selects nothing.
    const int selected = name.isEmpty() ? noTuningId : (fromFile ? customId : matching);
    menu.setSelectedId(selected, juce::dontSendNotification);
    menu.onChange = [this] { onMicrotuningChanged(); };
}

void GUI_InstanceTuning::onMicrotuningChanged()
{
    const int id = menu.getSelectedId();
    if (id == customId)
    {
        // Cancelled, the menu shows the tuning in use again.
        Tarq::FileDialog::open(
            menu, {"Load Microtuning", {}, "*.scl"},
            [this](const juce::Array<juce::File>& files) { onScaleFileChosen(files.getFirst()); },
            [this] { refreshTuning(); });
        return;
    }
    if (id == noTuningId)
    {
        processor.setMicrotuning({}, 0, {}, 60);
        refreshTuning();
        return;
    }
    // The combo box reports 0 when no item is selected.
    if (id < 1) return;
    const auto& scales = getBuiltInScales();
    if (size_t(id - 1) >= scales.size()) return;
    processor.setMicrotuning(scales[size_t(id - 1)].name, 0, scales[size_t(id - 1)].lines, 60);
    refreshTuning();
}

void GUI_InstanceTuning::onScaleFileChosen(const juce::File& file)
{
    if (file.existsAsFile())
    {
        juce::StringArray lines;
        file.readLines(lines);
        // The 1 marks the tuning as coming from a file, so refreshTuning lists it as "custom: "
        // and the name. If the file does not exist, this call is skipped and the menu returns to
        // the tuning in use.
        processor.setMicrotuning(file.getFileNameWithoutExtension(), 1, lines, 60);
    }
    refreshTuning();
}
