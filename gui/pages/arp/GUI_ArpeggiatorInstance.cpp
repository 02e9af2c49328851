#include "gui/pages/arp/GUI_ArpeggiatorInstance.h"

#include "engine/OS.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/arp/ArpMidiExchange.h"
#include "gui/pages/arp/ArpPresetActions.h"

namespace Tarq
{
namespace
{
constexpr u8 kSequencerMode = 6;
}

GUI_ArpeggiatorInstance::GUI_ArpeggiatorInstance(ArpPageHost& h, ARP_PRESET& s, ARP_PATTERN_PRESET& p,
                                                 SEQUENCE_PRESET& q, int l)
    : host(h), settings(s), pattern(p), sequence(q), layer(l), sequenceModel(s, q, noteSelection),
      arpGrid(s, p, stepSelection), seqGrid(sequenceModel, noteSelection)
{
    setName(layer < 0 ? "main" : "layer" + juce::String(layer + 1));
    auto announceFn = [this](const void* field) { announce(field); };
    arpGrid.getModel().onFieldChanged = announceFn;
    sequenceModel.onFieldChanged = announceFn;
    seqGrid.onMidiFileDropped = [this](const juce::File& f) { importMidiFile(f); };
    auto& engine = host.getEngine();
    auto preview = [this, &engine](int note)
    {
        engine.stopPreviewNotes();
        engine.playPreviewNote(layer, note, 0);
    };
    arpGrid.getModel().onPreview = [preview](int pitch) { preview(60 + pitch); };
    sequenceModel.onPreview = preview;

    addChildComponent(arpGrid);
    addChildComponent(seqGrid);
    int tool = 0;
    for (auto* b : {&pencil, &brush, &select, &erase})
    {
        b->setClickingTogglesState(true);
        b->setRadioGroupId(1);
        b->onClick = [this, tool] { setTool(tool); };
        addAndMakeVisible(b);
        ++tool;
    }
    pencil.setToggleState(true, juce::dontSendNotification);
    importButton.onClick = [this] { showImportDialog(); };
    addAndMakeVisible(importButton);
    addAndMakeVisible(exportButton);

    host.getRegistry().addCallbackObject([this] { refreshAll(); }, this, &settings, i32(sizeof(ARP_PRESET)), true);
    // The grid's own writes go through storeNotes; anything else that rewrites the record reloads the list.
    host.getRegistry().addCallbackObject(
        [this]
        {
            if (!sequenceModel.isStoring()) sequenceModel.reload();
            seqGrid.repaint();
        },
        this, &sequence, i32(sizeof(SEQUENCE_PRESET)), true);
    refreshAll();
}

GUI_ArpeggiatorInstance::~GUI_ArpeggiatorInstance() { host.getRegistry().removeOwner(this); }

void GUI_ArpeggiatorInstance::announce(const void* field) { host.getRegistry().fieldChanged(field); }

void GUI_ArpeggiatorInstance::refreshAll()
{
    arpGrid.refresh();
    const bool seq = settings.mode == kSequencerMode;
    arpGrid.setVisible(!seq);
    seqGrid.setVisible(seq);
    seqGrid.repaint();
}

void GUI_ArpeggiatorInstance::setTool(int tool) { arpGrid.setTool(tool); }

bool GUI_ArpeggiatorInstance::exportMidiFile(const juce::File& file)
{
    return ArpMidiExchange::exportMidiFile(settings, pattern, sequence, file);
}

bool GUI_ArpeggiatorInstance::importMidiFile(const juce::File& file)
{
    const bool ok = ArpMidiExchange::importMidiFile(file, settings, sequenceModel,
                                                    [this](const void* field) { announce(field); });
    refreshAll();
    return ok;
}

void GUI_ArpeggiatorInstance::savePreset(const juce::String& name) { ArpPresetActions::save(host, layer, name); }

bool GUI_ArpeggiatorInstance::loadPreset(const juce::File& file)
{
    const bool ok = ArpPresetActions::load(host, layer, file);
    if (ok)
    {
        stepSelection.clear();
        sequenceModel.reload();
        refreshAll();
    }
    return ok;
}

juce::File GUI_ArpeggiatorInstance::dragOutFile() const
{
    const auto& preset = host.getEngine().preset;
    const juce::String presetName(juce::CharPointer_UTF8(preset.properties.name),
                                  strnlen(preset.properties.name, sizeof(preset.properties.name)));
    juce::String layerName = "main";
    if (layer >= 0)
    {
        const auto& n = preset.layers[layer].properties.name;
        layerName = juce::String(juce::CharPointer_UTF8(n), strnlen(n, sizeof(n)));
    }
    return PatternMidi::dragOutFile(presetName, layerName);
}

void GUI_ArpeggiatorInstance::showExportDialog()
{
    chooser = std::make_shared<juce::FileChooser>("Export MIDI File", juce::File(), "*.mid", true);
    auto keep = chooser;
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                         [this, keep](const juce::FileChooser& fc) { exportMidiFile(fc.getResult()); });
}

void GUI_ArpeggiatorInstance::showImportDialog()
{
    chooser = std::make_shared<juce::FileChooser>("Import MIDI File", juce::File(), "*.mid;*.midi", true);
    auto keep = chooser;
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [this, keep](const juce::FileChooser& fc) { importMidiFile(fc.getResult()); });
}

void GUI_ArpeggiatorInstance::startDragOut()
{
    const auto file = dragOutFile();
    if (!exportMidiFile(file)) return;
    juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false, &exportButton);
}

void GUI_ArpeggiatorInstance::ExportButton::mouseDown(const juce::MouseEvent& e)
{
    dragging = false;
    juce::TextButton::mouseDown(e);
}

void GUI_ArpeggiatorInstance::ExportButton::mouseDrag(const juce::MouseEvent& e)
{
    juce::TextButton::mouseDrag(e);
    if (dragging || e.getDistanceFromDragStart() < 7) return;
    dragging = true;
    owner.startDragOut();
}

void GUI_ArpeggiatorInstance::ExportButton::clicked()
{
    // The click that ends a drag-out is no request for the dialog.
    if (!dragging) owner.showExportDialog();
}

void GUI_ArpeggiatorInstance::resized()
{
    auto area = getLocalBounds();
    auto bar = area.removeFromTop(24);
    for (auto* b : {static_cast<juce::Button*>(&pencil), static_cast<juce::Button*>(&brush),
                    static_cast<juce::Button*>(&select), static_cast<juce::Button*>(&erase),
                    static_cast<juce::Button*>(&importButton), static_cast<juce::Button*>(&exportButton)})
        b->setBounds(bar.removeFromLeft(64).reduced(2));
    arpGrid.setBounds(area);
    seqGrid.setBounds(area);
}
} // namespace Tarq
