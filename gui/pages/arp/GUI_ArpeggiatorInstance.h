#pragma once

#include "gui/pages/arp/ArpPageHost.h"
#include "gui/editor/GUI_FocusRect.h"
#include "gui/pages/arp/AsyncEngineUpdater.h"
#include "gui/pages/arp/GUI_ArpPatternEditorGroup.h"
#include "gui/pages/arp/GUI_SeqPatternEditorGroup.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_ModSlider.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/GUI_ModulationValue.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_PowerButton.h"
#include "gui/widgets/GUI_TabFrame.h"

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
// announces it; the edits of both grids reach the engine through one coalescing updater. The instance itself
// takes the gate's live modulation too. Its children are placed by page_arp.json.
class GUI_ArpeggiatorInstance : public GUI_Disabler, public GUI_ModulationValue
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
    bool isSequencerShown() const { return seqGroup.isVisible(); }
    int getLayer() const { return layer; }
    const ARP_PRESET& getSettings() const { return settings; }

    // Steps with a fraction, -1 when idle; scrolls the view along while "follow" is on.
    void setPlayPosition(float steps);

    bool exportMidiFile(const juce::File& file);
    bool importMidiFile(const juce::File& file);
    void savePreset(const juce::String& name);
    bool loadPreset(const juce::File& file);
    juce::File dragOutFile() const;
    // Opens the preset list beside the "Preset" button (the library's "Arp Presets" and the user presets), or
    // hides it when it shows: a pick loads into this target, Save stores the target under the typed name.
    void showArpPresetsMenu();
    GUI_PresetListboxFrame* getPresetList() const { return presetList.get(); }

    GUI_ArpPatternEditorGroup& getArpGroup() { return arpGroup; }
    GUI_SeqPatternEditorGroup& getSeqGroup() { return seqGroup; }
    GUI_ArpPatternEditor& getArpGrid() { return arpGroup.getGrid(); }
    GUI_SeqPatternEditor& getSeqGrid() { return seqGroup.getGrid(); }
    GUI_VelocityLane& getArpVelocityLane() { return arpGroup.getVelocityLane(); }
    GUI_VelocityLane& getSeqVelocityLane() { return seqGroup.getVelocityLane(); }
    NoteSequenceModel& getSequenceModel() { return seqGroup.getModel(); }
    AsyncEngineUpdater& getEngineUpdater() { return updater; }
    juce::Component* findControl(const juce::String& name) const;
    // Of the shown value controls (sliders, menus, switches), how many are bound to their engine field.
    std::pair<int, int> countBoundControls() const;

    bool setModulationValue(float value) override;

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
    void connectGroups();
    // Both editors, the sequencer's first: its zoom buttons and the fit act on both.
    template <typename Fn>
    void forBothGroups(Fn&& fn)
    {
        fn(static_cast<GUI_PatternEditorGroup&>(seqGroup));
        fn(static_cast<GUI_PatternEditorGroup&>(arpGroup));
    }
    void showExportDialog();
    void showImportDialog();
    void startDragOut();

    ArpPageHost& host;
    ARP_PRESET& settings;
    ARP_PATTERN_PRESET& pattern;
    SEQUENCE_PRESET& sequence;
    const int layer;
    bool firstRefresh = true;
    bool announcing = false; // our own edit is being announced
    AsyncEngineUpdater updater;
    GUI_FocusRect focusRect; // holds both editors, laid out by page_arp.json
    GUI_ArpPatternEditorGroup arpGroup;
    GUI_SeqPatternEditorGroup seqGroup;
    LayoutSupport layout{*this};

    GUI_PowerButton arpToggle{"arpToggle", false, false};
    Header header{"arpeggiator", "arpeggiator"};
    Disabler disabler{"disabler"};
    // The panels behind the controls: the page card, the frame whose tab carries the title, the editors' card and
    // the toolbar's strip.
    GUI_Card outer{"outer", findSkinColourId("containerBG"), 3.0f, 1.0f};
    juce::TextButton dummy{"dummy"};
    GUI_TabFrame inner{"inner"};
    GUI_Card patternCard{"pattern", findSkinColourId("containerBG"), 3.0f, 1.0f};
    GUI_Card toolbarCard{"bk1", findSkinColourId("textbox"), 3.0f, 1.0f};
    GUI_DropdownMenu mode{"mode"}, speed{"speed"}, filter{"filter"};
    GUI_ModBar speedMod{"speedMod"}; // the speed with its live modulation, under the menu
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
    std::unique_ptr<GUI_PresetListboxFrame> presetList;
};
} // namespace Tarq
