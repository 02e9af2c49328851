#pragma once

#include "gui/pages/oscillator/GUI_OscSection.h"
#include "foundation/BackgroundThreads.h"
#include "gui/pages/osc/SampleBrowserLists.h"
#include "gui/pages/oscillator/GUI_FMViews.h"
#include "gui/pages/oscillator/GUI_SampleEditButton.h"
#include "gui/pages/oscillator/GUI_SampleInfoPanel.h"
#include "gui/pages/oscillator/GUI_SampleSelector.h"
#include "gui/toolkit/controls/GUI_RadioSelector.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/BufferRenderer.h"
#include "gui/toolkit/lists/GUI_Listbox.h"
#include "gui/toolkit/text/SearchEditor.h"
#include "gui/pages/usersamples/GUI_SamplesTarget.h"
#include "gui/widgets/GUI_TagButton.h"

#include <array>
#include <memory>
#include <optional>

namespace Tarq
{
class GUI_DropdownMenu;
class SampleEditorEngine;
}

// What the slot holds, drawn from its loaded data: the sample zone's waveform with its loop points, the
// wavetable frame at the position dial, or the virtual-analog shape. A failed load says why.
class GUI_OSCViewer : public juce::Component, public Tarq::GUI_SamplesTarget
{
  public:
    // Laid over the wavetable drawing: a drag moves the table's position, a click switches between the shown
    // frame and all frames.
    class InvisibleDial : public juce::Slider
    {
      public:
        InvisibleDial();
        void paint(juce::Graphics&) override {}
        void mouseUp(const juce::MouseEvent&) override;
        std::function<void()> onClick;
    };

    enum class View
    {
        none,
        sample,
        wavetable,
        virtualAnalog,
        fm,
        message
    };

    GUI_OSCViewer(OrvelEditor& editor, int osc);
    ~GUI_OSCViewer() override;
    // The per-tick refresh: re-reads the slot only when what it shows changed.
    void updateDisplay();
    void updateVisibleViewer();
    void setLayer(int layer)
    {
        currentLayer = layer;
        fmView.setLayer(layer);
    }
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    // Audio files dropped on the left half become the slot's sample, on the right half its wavetable; one PNG
    // image anywhere a wavetable. While they are dragged over it the view shows where they would go.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    bool isWavetableDrop(const juce::StringArray& files, int x, int y) override;
    // The zones of the drop overlay: the whole view, or the sample (left) and wavetable (right) halves.
    std::vector<std::pair<juce::Rectangle<int>, juce::String>> dropZones() const;

    View getView() const { return view; }
    // A line about the slot (an import's progress, or why it failed) until the slot changes: another kind,
    // another sample or a new load. Over what the slot plays it is a strip along the top; where the slot shows
    // nothing (or a message) it is the message. Empty to clear.
    void setNotice(const juce::String& text);
    const juce::String& getNotice() const { return notice; }
    // The strip the notice is drawn in over the slot's drawing; empty while there is none.
    juce::Rectangle<int> noticeArea() const;
    // The strip under a sample zone's waveform; hidden for the other views.
    GUI_SampleInfoPanel& getInfoPanel() { return info; }
    // 1: a small preview (a layer button's strip) that draws the curve alone, without the info strip and the
    // zone pickers; 0 (the default) shows them.
    void setDisplayOption(int option);
    // The whole FM voice's waveform; shown for an FM slot.
    GUI_FMWaveform& getFMView() { return fmView; }
    const juce::String& getMessage() const { return message; }
    // The drawn curve (waveform, frame or shape) and the x of the loop start marker (a looping zone of the sample
    // and time-stretch kinds only), in local coordinates.
    const juce::Path& getCurve() const { return curve; }
    const std::vector<float>& getMarkers() const { return markers; }
    // The x positions of the play heads of the layer's newest voice over the shown zone; empty while no voice
    // plays it.
    const std::vector<float>& getPlayPositions() const { return playPositions; }
    // The cloud and grain kinds' sounding grains of that voice instead: x in local coordinates, window level
    // and pan offset (the bar's height in the view).
    const std::vector<Tarq::BufferRenderer::GrainMarker>& getGrains() const { return grains; }
    // What the virtual-analog picture last took from the layer's newest voice: its pitch as a note (-1 without a
    // sounding voice), the live drive (-1), the pulse-width and sync modulation (0) and the polygon's rotation
    // phase (-1 for the other shapes).
    struct LiveShape
    {
        float pulseWidth = 0.0f, drive = -1.0f, note = -1.0f, polygonPhase = -1.0f, syncModulation = 0.0f;
    };
    float getLiveNote() const { return live.note; }
    const LiveShape& getLiveShape() const { return live; }
    // The virtual-analog picture's rendered stretch or the wavetable frame at the position (left channel),
    // empty for the other views.
    const std::vector<float>& getShapeSamples() const { return shapeSamples; }

    // While a phase dial is dragged the view shows the range a new note starts in: over a sample the start
    // positions, over a virtual-analog shape the start phases within the period in the middle. It fades in and
    // out by 0.08 a tick.
    void beginPhaseDrag();
    void endPhaseDrag();
    float getHoverFade() const { return hoverFade; }
    // The shown start range's two edges in local x (equal for a fixed start), or nothing while it is faded out
    // or the view has no start to show.
    std::optional<std::pair<float, float>> getStartRange() const;
    int getZone() const { return zone; }
    int getVariation() const { return variation; }
    // The variation and zone pickers of a sample; each hidden while there is only one to pick.
    GUI_ValuePicker& getVariationPicker() { return variationPicker; }
    GUI_ValuePicker& getZonePicker() { return zonePicker; }
    InvisibleDial& getPositionDial() { return positionDial; }
    // Whether the wavetable drawing is the stack of its frames (the one at the position highlighted) rather than
    // that frame alone, a few periods of it.
    bool showsAllFrames() const { return allFrames; }
    // What the wavetable drawing plays each frame with: the position (the newest voice's, else the stored one)
    // and the voice's sync, bend and formant modulation (0 without a voice).
    struct LiveTable
    {
        float position = -1.0f, sync = 0.0f, bend = 0.0f, formant = 0.0f;
    };
    const LiveTable& getLiveTable() const { return liveTable; }
    // The stacked frames behind the highlighted one (empty in the single-frame view).
    const juce::Path& getStackedFrames() const { return otherFrames; }
    // As many stacked frames as the height has room for (32..128), and their line width factor.
    int sliceCount() const;
    float lineScale() const;

  protected:
    void dropStateChanged() override { repaint(); }

  private:
    // What the slot holds: its kind, its sample and its loaded data.
    juce::String slotKey() const;
    juce::String stateKey() const;
    void rebuild();
    void buildView();
    void paintDropZones(juce::Graphics&);
    juce::TextLayout noticeLayout(float width) const;
    void buildSample();
    void buildWavetable();
    void buildVirtualAnalog();
    // The highlighted (or only) wavetable frame at the live position.
    void buildWavetableFrame();
    // The newest voice's table position and modulation: a new position draws the highlighted frame again, new
    // modulation the whole stack.
    void followWavetable();
    void paintWavetable(juce::Graphics&);
    // Moves to the zone the newest voice plays and marks where its heads or grains are, as the engine published
    // them at its last control tick (the generators themselves belong to the audio thread).
    void followVoice();
    // The virtual-analog picture is drawn again when the newest voice's pitch, drive, pulse width, sync
    // modulation or polygon phase moves.
    void followVoicePitch();
    juce::Rectangle<float> sampleArea() const { return getLocalBounds().toFloat().reduced(2.0f); }
    // The slot's fields the sample and virtual-analog drawings are shaped by, with their storage types.
    std::vector<std::pair<void*, std::uint32_t>> shapeFields() const;
    std::array<void*, 3> startFields() const;
    // One tick of the start range's fade.
    void fadeHover();
    void paintStartRange(juce::Graphics&);

    OrvelEditor& editor;
    int osc;
    void refreshPickers();
    void pick(int newVariation, int newZone);

    int currentLayer = -1, zone = 0, variation = 0, displayOption = 0;
    bool allFrames = true;
    LiveTable liveTable, shownTable;
    bool pngDrop = false;
    juce::Point<int> dragPosition;
    juce::Path otherFrames;
    View view = View::none;
    juce::String lastKey, message, notice, noticeSlot;
    juce::Path curve;
    std::vector<float> markers, playPositions;
    std::vector<Tarq::BufferRenderer::GrainMarker> grains;
    // The virtual-analog curves closed on themselves, filled under the stroke.
    juce::Path shapeFill;
    LiveShape live;
    std::vector<float> shapeSamples;
    // Width of one period of the virtual-analog picture.
    float pixelsPerPeriod = 0.0f;
    bool hover = false;
    float hoverFade = 0.0f;
    GUI_SampleInfoPanel info;
    GUI_FMWaveform fmView;
    GUI_ValuePicker variationPicker, zonePicker;
    InvisibleDial positionDial;
};

// The browser of the slot's samples (wavetables for a wavetable slot): content rows, a search field and the
// sorted entries. Choosing an entry loads it into the slot.
class GUI_SampleBrowser : public juce::Component, private juce::TextEditor::Listener
{
  public:
    // The shown entries; its header names the chosen content rows and how many entries they hold.
    class EntryList : public Tarq::GUI_Listbox
    {
      public:
        explicit EntryList(GUI_SampleBrowser& owner);
        ~EntryList() override;
        int getNumRows() override { return browser.shown.size(); }
        juce::String getNameForRow(int row) override;
        void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
        void listBoxItemClicked(int row, const juce::MouseEvent&) override;

      private:
        GUI_SampleBrowser& browser;
    };

    GUI_SampleBrowser(OrvelEditor& editor, int osc, std::function<void(const juce::String& path)> onChosen);
    ~GUI_SampleBrowser() override;
    void refresh();
    void resized() override;
    void paint(juce::Graphics&) override;
    // Only the panel takes presses: the margin around it holds its shadow.
    bool hitTest(int x, int y) override;
    // The search field takes its colours from the skin of wherever the browser is shown.
    void parentHierarchyChanged() override { styleSearch(); }
    void lookAndFeelChanged() override { styleSearch(); }

    void selectRow(const juce::String& row);
    void setSearchText(const juce::String& text);
    const juce::StringArray& getEntries() const { return shown; }
    const juce::StringArray& getRows() const { return rows; }
    // The shown entry of the current path, or empty when it is not shown.
    juce::String getSelectedEntry() const;
    // Picks an entry as a click on it does; a search that led to it goes into the search history.
    void chooseEntry(int index);
    EntryList& getEntryList() { return entryList; }
    juce::ListBox& getRowList() { return rowList; }
    // Filters the content rows ("/" and a word) and the entries; offers the earlier searches while it has focus.
    Tarq::SearchEditor& getSearchBox() { return searchBox; }
    // Off, only favourite samples, no favourite samples; remembered for the next browser.
    GUI_TagButton& getLikeButton() { return like; }
    bool showsAllSamples() const { return rowList.isRowSelected(0); }
    // From now on a press anywhere in the editor outside the browser and `anchor` (what opened it) closes it.
    void closeOnPressOutside(juce::Component& anchor);
    void mouseDown(const juce::MouseEvent&) override;

  private:
    class RowModel;
    void textEditorTextChanged(juce::TextEditor&) override { refilter(); }
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    // The content rows again for a new search text, keeping the chosen row where it is still shown.
    void refilter();
    void filter();
    void updateHeader();
    void styleSearch();

  protected:
    // A browser of that kind of names, starting from the stored path `currentPath` gives; the caller refreshes.
    GUI_SampleBrowser(OrvelEditor& editor, Tarq::SampleBrowserLists::Kind kind,
                      std::function<juce::String()> currentPath, std::function<void(const juce::String& path)> onChosen);

    // The close button's press, or a press outside; the oscillator's browser just hides (it is deleted when the
    // next one opens, never inside the click).
    virtual void closeRequested() { setVisible(false); }

    OrvelEditor& editor;
    Tarq::SearchEditor searchBox{"inline:search"};
    Tarq::TextEditorEx& search = searchBox.editor;

  private:
    int osc = -1;
    std::optional<Tarq::SampleBrowserLists::Kind> fixedKind;
    Tarq::SampleBrowserLists::Kind kind = Tarq::SampleBrowserLists::Kind::oscillator;
    std::function<juce::String()> currentPath;
    std::function<void(const juce::String&)> onChosen;
    std::unique_ptr<Tarq::SampleBrowserLists> lists;
    std::unique_ptr<RowModel> rowModel;
    juce::StringArray allRows, rows, entries, shown;
    // Set while the rows are rebuilt for a search, so that their selection changes filter once at the end.
    bool updating = false;
    juce::ListBox rowList;
    EntryList entryList{*this};
    Tarq::PathButton close{"close", "fx/light_times.svg", 1, 0.2f};
    GUI_TagButton like{"like"};
    bool listensToEditor = false;
    juce::Component::SafePointer<juce::Component> anchor;
};

// The sample section: the selector that names the slot's content and opens the browser, the virtual-analog
// waveform menu, and the viewer.
class GUI_OscSampleDisplay : public GUI_OscSection
{
  public:
    GUI_OscSampleDisplay(int osc, OrvelEditor& editor);
    ~GUI_OscSampleDisplay() override;
    void updateValues() override;
    void skinChanged() override;
    void updateDisplay();
    void setLayer(int layer) { viewer->setLayer(layer); }
    void resized() override;

    void showBrowser();
    void hideBrowser();
    GUI_SampleBrowser* getBrowser() const { return browser.get(); }
    GUI_SampleSelector& getSelector() { return *selector; }
    Tarq::GUI_DropdownMenu& getWaveformMenu() { return *waveform; }
    GUI_OSCViewer& getViewer() { return *viewer; }
    // Loads a sample, wavetable or waveform name into the slot through the engine's slot load.
    void loadIntoSlot(const juce::String& name);
    // The previous (-1) or next (+1) entry of the slot's folder, wrapping at either end: wavetables for a
    // wavetable slot, plain samples otherwise, in natural order.
    void stepSample(int direction);
    juce::Button& getPreviousButton() { return *previous; }
    juce::Button& getNextButton() { return *next; }
    juce::Button& getEditButton() { return *edit; }
    Tarq::GUI_DropdownMenu& getModeMenu() { return *mode; }
    Tarq::GUI_DropdownMenu& getVariationMenu() { return *variation; }
    juce::Button& getImportButton() { return *import; }
    // The import button: a wavetable slot imports an audio file, any other kind opens the sample editor on a new
    // user sample.
    void importOrCreate();
    // Asks for an audio file and imports it as the slot's wavetable.
    void importWavetable();
    // The sample editor over the page, on the named user sample (a new one when the name is empty).
    void openSampleEditor(const juce::String& sampleName);
    // Makes a user wavetable of the file off the message thread, then loads it into the slot and asks with the
    // "Import Wavetable" dialog whether to keep it; the viewer says meanwhile that it imports, and afterwards why
    // when it could not.
    void importWavetableFile(const juce::File& file);
    bool isImporting() const { return importing; }
    // A sample-based slot playing one of the user's own samples.
    bool isUserSample() const;
    // Whether the slot's sample has variations to choose between: a user sample whose file holds two or more,
    // a content sample whose name starts with "+". Other kinds have none.
    bool hasVariations() const;

    // Keeps the info strip's text clear of the menus and the editor button over the viewer's bottom; the item
    // calls it after every layout pass, which moves them.
    void updateInfoInsets();

  private:
    void finishImport(bool ok, const juce::String& name, const juce::File& file,
                      std::shared_ptr<Tarq::SampleEditorEngine> model);

    juce::Button* previous = nullptr;
    juce::Button* next = nullptr;
    GUI_SampleEditButton* edit = nullptr;
    Tarq::GUI_DropdownMenu* mode = nullptr;
    Tarq::GUI_DropdownMenu* variation = nullptr;
    GUI_SampleSelector* selector = nullptr;
    Tarq::GUI_DropdownMenu* waveform = nullptr;
    GUI_OSCViewer* viewer = nullptr;
    juce::Button* import = nullptr;
    std::unique_ptr<GUI_SampleBrowser> browser;
    // This slot's import worker. Closing the editor asks it to stop and waits this long at most: it stops at its
    // next step, which is far shorter.
    static constexpr int kImportStopWaitMs = 500;
    Tarq::BackgroundThreads importer;
    // The import's hold on the sound while it runs, released on the message thread.
    std::shared_ptr<void> importClaim;
    bool importing = false;
};
