#pragma once

#include "gui/pages/arp/GUI_PatternOverview.h"
#include "gui/pages/arp/GUI_SeqPatternEditor.h"
#include "gui/pages/arp/GUI_VelocityLane.h"
#include "gui/pages/arp/PatternGridCommands.h"

#include <juce_audio_utils/juce_audio_utils.h>

struct INSTANCE_UI_ARP_SEQ_PRESET;

namespace Tarq
{
// The keys beside the sequencer's rows, note 127 at the top to note 0 at the bottom over the grid's height:
// pressing one plays the instrument through the on-screen keyboard, so the row's note can be heard; the C keys
// carry their note names.
class GUI_SeqKeyboard : public GUI_PatternEditorItem
{
public:
    struct Keyboard : juce::MidiKeyboardComponent
    {
        Keyboard(juce::MidiKeyboardState& state, std::function<juce::String(int)> noteName);
        // The group zooms and scrolls; the keyboard's own wheel scrolling would move it apart from the rows.
        void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
        {
            juce::Component::mouseWheelMove(e, w);
        }
        void drawWhiteNote(int note, juce::Graphics&, juce::Rectangle<float> area, bool down, bool over,
                           juce::Colour line, juce::Colour text) override;
        void drawBlackNote(int note, juce::Graphics&, juce::Rectangle<float> area, bool down, bool over,
                           juce::Colour fill) override;
        juce::String getWhiteNoteText(int note) override;
        // Lets go of a key held with the mouse, which would otherwise sound on once the keys are gone.
        void letGo() { focusLost(focusChangedDirectly); }
        std::function<juce::String(int)> noteName;
    };

    GUI_SeqKeyboard(GUI_PatternEditorGroup& group, juce::MidiKeyboardState& state,
                    std::function<juce::String(int)> noteName);
    ~GUI_SeqKeyboard() override;
    // The keys exist only while the strip is on screen: a keyboard polls its keys on a timer of its own, and the
    // page holds a sequencer for each of its 17 targets. Null while hidden.
    Keyboard* getKeyboard() { return keyboard.get(); }
    bool scrollsHorizontally() const override { return false; }
    void resized() override;

private:
    struct ShowingWatcher : juce::ComponentMovementWatcher
    {
        ShowingWatcher(GUI_SeqKeyboard& o) : juce::ComponentMovementWatcher(&o), owner(o) {}
        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;
        void componentMovedOrResized(bool, bool) override {}
        void componentPeerChanged() override {}
        void componentVisibilityChanged() override { owner.showingChanged(); }
        GUI_SeqKeyboard& owner;
    };
    void showingChanged();

    juce::MidiKeyboardState& state;
    std::function<juce::String(int)> noteName;
    std::unique_ptr<Keyboard> keyboard;
    ShowingWatcher watcher{*this};
};

// The small handle beside the time bar: dragging it up makes the rows taller, around the row at the centre.
class GUI_SeqZoom : public juce::Component
{
public:
    explicit GUI_SeqZoom(GUI_PatternEditorGroup& group);
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

private:
    GUI_PatternEditorGroup& group;
    float pressRowHeight = 0.0f, centreRows = 0.0f, centreInView = 0.0f;
};

// The note-sequencer editor of one target: overview, time bar, keyboard, grid, velocity lane and row zoom, laid
// out by page_arp.json inside "seqGroup". It owns the working note list, and keeps the target's step width, row
// height and both scroll positions in the instance record.
class GUI_SeqPatternEditorGroup : public GUI_PatternEditorGroup
{
public:
    GUI_SeqPatternEditorGroup(TolvenDirectMemory& registry, INSTANCE_UI_ARP_SEQ_PRESET& view,
                              juce::MidiKeyboardState& keys, std::function<juce::String(int)> noteName,
                              ARP_PRESET& settings, SEQUENCE_PRESET& sequence, int layer);
    ~GUI_SeqPatternEditorGroup() override;

    NoteSequenceModel& getModel() { return model; }
    GUI_SeqPatternEditor& getGrid() { return grid; }
    GUI_VelocityLane& getVelocityLane() { return lane; }
    GUI_SeqPatternOverview& getOverview() { return overview; }
    GUI_ArpTimeBar& getTimeBar() { return timeBar; }
    GUI_SeqKeyboard& getKeyboard() { return keyboard; }
    GUI_SeqZoom& getZoomHandle() { return zoomHandle; }
    const GUI_PatternEditorItem& getGridItem() const { return gridItem; }
    PatternGridCommands& getCommands() { return commands; }

    // The layout has placed the children: fit a fresh view, then lay the strips out.
    void childrenPlaced();
    // Scrolls so that the selected notes (with a step and a row around them) are in view.
    void ensureSelectionVisible();

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override { childrenPlaced(); }
    void presetChanged() override;
    void updateViewports() override;
    void zoomToFit() override;
    void verticalZoomIn() override { zoomRowsAroundCentre(1.5f); }
    void verticalZoomOut() override { zoomRowsAroundCentre(2.0f / 3.0f); }
    void updateLayout() override;

protected:
    int getContentHeight() const override { return int(128.0f * getZoomY()); }

private:
    void connectLane();
    void zoomRowsAroundCentre(float factor);
    // Every note, or every note not selected now.
    void selectNotes(bool invert);

    INSTANCE_UI_ARP_SEQ_PRESET& view;
    ARP_PRESET& settings;
    SEQUENCE_PRESET& sequence;
    const int layer;
    NoteSequenceModel model;
    GUI_SeqPatternOverview overview;
    GUI_SeqKeyboard keyboard;
    GUI_ArpTimeBar timeBar;
    GUI_SeqPatternEditor grid;
    GUI_HostedPatternItem gridItem;
    GUI_VelocityLane lane{GUI_VelocityLane::Hits::allItems};
    GUI_HostedPatternItem laneItem;
    GUI_SeqZoom zoomHandle;
    PatternGridCommands commands;
};
} // namespace Tarq
