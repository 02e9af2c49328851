#pragma once

#include "gui/pages/arp/ArpPageHost.h"
#include "gui/pages/arp/AsyncEngineUpdater.h"
#include "gui/pages/arp/GUI_ArpPatternEditor.h"
#include "gui/pages/arp/GUI_PatternOverview.h"
#include "gui/pages/arp/GUI_SeqPatternEditor.h"
#include "gui/pages/arp/GUI_VelocityLane.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct INSTANCE_UI_ARP_SEQ_PRESET;

namespace Tarq
{
// An icon-and-text toolbar button; the text alone where no icon of that name exists.
class GUI_ToggleToolbarButton : public juce::Button
{
public:
    GUI_ToggleToolbarButton(const juce::String& name, const juce::String& icon, float iconSide);
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    float iconSide;
};

// The controls and editors of one arpeggiator target (-1 preset level, else a layer): the switch, the settings,
// the toolbar (presets, MIDI import and export, edit tools, follow and preview switches, zoom), the step grid in
// the arpeggiator modes and the note sequencer in sequencer mode. Every control writes its record in place and
// announces it; the edits of both grids reach the engine through one coalescing updater.
class GUI_ArpeggiatorInstance : public GUI_Disabler
{
public:
    static constexpr int kSequencerMode = 6;

    GUI_ArpeggiatorInstance(ArpPageHost& host, ARP_PRESET& settings, ARP_PATTERN_PRESET& pattern,
                            SEQUENCE_PRESET& sequence, int layer);
    ~GUI_ArpeggiatorInstance() override;

    // Re-reads all three records (after a load, an undo or a change from elsewhere); the first call keeps the
    // view stored in the instance record, later ones fit both editors to the pattern.
    void refreshAll();
    // Enables the controls from the switch, the mode and the speed.
    void updateControlEnablement();
    void setTool(int tool);
    bool isSequencerShown() const { return seqGrid.isVisible(); }
    int getLayer() const { return layer; }
    const ARP_PRESET& getSettings() const { return settings; }

    // Steps with a fraction, -1 when idle; scrolls the view along while "follow" is on.
    void setPlayPosition(float steps);
    void zoomToFit();
    void zoom(float factor);

    bool exportMidiFile(const juce::File& file);
    bool importMidiFile(const juce::File& file);
    void savePreset(const juce::String& name);
    bool loadPreset(const juce::File& file);
    juce::File dragOutFile() const;
    // The ".ova" files the "Preset" menu lists (the library's "Arp Presets" and the user presets, by name).
    juce::Array<juce::File> listPresetFiles() const;
    void showArpPresetsMenu();

    GUI_ArpPatternEditor& getArpGrid() { return arpGrid; }
    GUI_SeqPatternEditor& getSeqGrid() { return seqGrid; }
    GUI_VelocityLane& getArpVelocityLane() { return arpVelocity; }
    GUI_VelocityLane& getSeqVelocityLane() { return seqVelocity; }
    GUI_PatternRulerGroup& getArpRuler() { return arpRuler; }
    GUI_PatternRulerGroup& getSeqRuler() { return seqRuler; }
    NoteSequenceModel& getSequenceModel() { return sequenceModel; }
    AsyncEngineUpdater& getEngineUpdater() { return updater; }
    juce::Component* findControl(const juce::String& name) const;

    void resized() override;

private:
    // Starts a file drag-out once the pointer moved 7 px; a click opens the save dialog instead.
    struct ExportButton : GUI_ToggleToolbarButton
    {
        explicit ExportButton(GUI_ArpeggiatorInstance& o) : GUI_ToggleToolbarButton("Export", "arpExport", 12.0f), owner(o) {}
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        using juce::Button::clicked;
        void clicked() override;
        GUI_ArpeggiatorInstance& owner;
        bool dragging = false;
    };
    // Tells when the user or the follow switch scrolled it, so the velocity lanes scroll along.
    struct ScrollView : juce::Viewport
    {
        void visibleAreaChanged(const juce::Rectangle<int>&) override
        {
            if (onScroll) onScroll();
        }
        void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
        {
            if (onWheel)
                onWheel(e, wheel);
            else
                juce::Viewport::mouseWheelMove(e, wheel);
        }
        std::function<void()> onScroll;
        std::function<void(const juce::MouseEvent&, const juce::MouseWheelDetails&)> onWheel;
    };
    struct Header : juce::Label
    {
        using juce::Label::Label;
        void mouseUp(const juce::MouseEvent& e) override
        {
            if (onClick && !e.mouseWasDraggedSinceMouseDown()) onClick();
        }
        std::function<void()> onClick;
    };

    INSTANCE_UI_ARP_SEQ_PRESET& view() const;
    u8& patternLock() const;
    void announce(const void* field);
    void bindControls();
    void updatePlayers();
    void showToolState();
    void showMode();
    void layoutGrids();
    void connectVelocityLanes();
    void connectRulers();
    // Command zooms around the pointer, a sideways wheel scrolls (and stops following the playhead); in the
    // sequencer the plain wheel scrolls the keys.
    void wheelOver(bool sequencer, const juce::MouseEvent&, const juce::MouseWheelDetails&);
    void syncRulers();
    void storeView();
    int storedScroll(int offset) const;
    void storeScroll();
    void restoreStoredScroll();
    void showExportDialog();
    void showImportDialog();
    void startDragOut();

    ArpPageHost& host;
    ARP_PRESET& settings;
    ARP_PATTERN_PRESET& pattern;
    SEQUENCE_PRESET& sequence;
    const int layer;
    bool firstRefresh = true;
    bool restoreScroll = false; // the stored scroll waits for the first layout with a size
    bool announcing = false; // our own edit is being announced
    float arpStepWidth = 0.0f, seqStepWidth = 0.0f;
    PatternSelection stepSelection, noteSelection;
    NoteSequenceModel sequenceModel;
    AsyncEngineUpdater updater;
    GUI_ArpPatternEditor arpGrid;
    GUI_SeqPatternEditor seqGrid;
    ScrollView arpView, seqView;
    GUI_VelocityLane arpVelocity, seqVelocity;
    GUI_PatternRulerGroup arpRuler, seqRuler; // overview and time bar above each grid
    std::vector<int> laneSteps; // the step of each bar of the arpeggiator's lane

    GUI_PowerButton arpToggle{"arpToggle", false, false};
    Header header{"arpeggiator", "arpeggiator"};
    Disabler disabler{"disabler"};
    GUI_DropdownMenu mode{"mode"}, speed{"speed"}, filter{"filter"};
    GUI_NumberSlider octaves{"octaves"}, length{"length"};
    GUI_Dial gate{"gate", "editor"}, strum{"strum", "editorNonMod"}, shuffle{"shuffle", "editor"};
    juce::OwnedArray<juce::Label> labels;
    juce::Label* octavesLabel = nullptr;
    GUI_ToggleToolbarButton pencil{"pencil", "arpPencil", 12.0f}, brush{"brush", "arpPaint", 12.0f},
        select{"select", "arpSelect", 12.0f}, erase{"delete", "arpDelete", 12.0f};
    GUI_ToggleToolbarButton presetButton{"Preset", "ombrel_solid_dice-d6", 12.0f}, importButton{"Import", "arpImport", 12.0f};
    ExportButton exportButton{*this};
    GUI_ToggleToolbarButton follow{"follow", "arpFollow", 12.0f}, preview{"preview", "arpPreview", 12.0f};
    // Keeps the preset-level pattern when another sound is loaded; on the preset level only.
    GUI_ToggleToolbarButton lock{"Lock Pattern", "arpLock", 12.0f};
    GUI_ToggleToolbarButton zoomIn{"zoomIn", "arpZoomIn", 15.0f}, zoomOut{"zoomOut", "arpZoomOut", 15.0f},
        zoomAll{"zoomAll", "arpZoomFit", 15.0f};
    std::shared_ptr<juce::FileChooser> chooser;
};
} // namespace Tarq
