#pragma once

#include "gui/pages/arp/ArpPageHost.h"
#include "gui/pages/arp/GUI_ArpPatternEditor.h"
#include "gui/pages/arp/GUI_SeqPatternEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// The editors and toolbar of one arpeggiator target (-1 preset level, else a layer): the step grid in the
// arpeggiator modes, the note sequencer in sequencer mode, the edit tools, MIDI import and export (dialogs and
// drag-out) and the preset file hooks. Every write is announced through the host's registry.
class GUI_ArpeggiatorInstance : public juce::Component
{
public:
    GUI_ArpeggiatorInstance(ArpPageHost& host, ARP_PRESET& settings, ARP_PATTERN_PRESET& pattern,
                            SEQUENCE_PRESET& sequence, int layer);
    ~GUI_ArpeggiatorInstance() override;

    // Re-reads all three records (after a load, an undo or a change from elsewhere).
    void refreshAll();
    void setTool(int tool);
    bool isSequencerShown() const { return seqGrid.isVisible(); }

    bool exportMidiFile(const juce::File& file);
    bool importMidiFile(const juce::File& file);
    void savePreset(const juce::String& name);
    bool loadPreset(const juce::File& file);
    juce::File dragOutFile() const;

    GUI_ArpPatternEditor& getArpGrid() { return arpGrid; }
    GUI_SeqPatternEditor& getSeqGrid() { return seqGrid; }
    NoteSequenceModel& getSequenceModel() { return sequenceModel; }

    void resized() override;

private:
    // Starts a file drag-out once the pointer moved 7 px; a click opens the save dialog instead.
    struct ExportButton : juce::TextButton
    {
        explicit ExportButton(GUI_ArpeggiatorInstance& o) : juce::TextButton("Export"), owner(o) {}
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        using juce::TextButton::clicked;
        void clicked() override;
        GUI_ArpeggiatorInstance& owner;
        bool dragging = false;
    };

    void announce(const void* field);
    void showExportDialog();
    void showImportDialog();
    void startDragOut();

    ArpPageHost& host;
    ARP_PRESET& settings;
    ARP_PATTERN_PRESET& pattern;
    SEQUENCE_PRESET& sequence;
    const int layer;
    PatternSelection stepSelection, noteSelection;
    NoteSequenceModel sequenceModel;
    GUI_ArpPatternEditor arpGrid;
    GUI_SeqPatternEditor seqGrid;
    juce::TextButton pencil{"pencil"}, brush{"brush"}, select{"select"}, erase{"delete"};
    juce::TextButton importButton{"Import"};
    ExportButton exportButton{*this};
    std::shared_ptr<juce::FileChooser> chooser;
};
} // namespace Tarq
