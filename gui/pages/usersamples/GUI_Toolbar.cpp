/*
 * Turns clicks on the sample editor's tool strip into changes of the shared sample model. The
 * constructor wires the controls either to a method here or, through `editor.directMemory`,
 * straight to a field of the engine's props. The zone methods start from `currentVariation` and
 * `currentZone` in those props, write the model and then call `fieldChanged`. The file label hangs
 * on the same props through callbacks, so it follows a selection reported by other views too.
 * Importing is left to the owner of `onImport`, while exporting runs here from save to result
 * dialog.
 */
#include "gui/pages/usersamples/GUI_Toolbar.h"
#include "foundation/TextUtilities.h"

#include "content/samples/SampleEditorEngine.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_MIDI.h"
#include "gui/pages/usersamples/GUI_UserSamplesTree.h"
#include "gui/pages/usersamples/ImportDestination.h"
#include "gui/pages/usersamples/SampleEditorFields.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/dialogs/FileDialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tarq
{
GUI_Toolbar::GUI_Toolbar(OrvelEditor& e, SampleEditorEngine& model) : editor(e), engine(model)
{
    setName("toolbar");
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    setTitle("toolbar");
    exportButton.setButtonText("Export");
    for (auto* c : std::initializer_list<juce::Component*>{&file, &prev, &next, &octDown, &octUp, &import,
                                                                &exportButton, &dest, &fullKeyboard, &createMidi, &beats,
                                                                &follow, &lockCrossfade})
        addAndMakeVisible(c);
    file.setJustificationType(juce::Justification::centredLeft);
    prev.onClick = [this] { selectZone(-1); };
    next.onClick = [this] { selectZone(1); };
    octDown.onClick = [this] { shiftOctave(-12); };
    octUp.onClick = [this] { shiftOctave(12); };
    exportButton.onClick = [this] { exportSampleSet(); };
    import.onClick = [this]
    {
        FileDialog::open(*this,
                         {"Import", {}, engine.getFormatManager().getWildcardForAllFormats(),
                          juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::canSelectMultipleItems},
                         [this](const juce::Array<juce::File>& files)
                         {
                             // Without a handler the chosen files are dropped. The page's handler
                             // turns them into paths and starts the import, so nothing in the
                             // model changes here.
                             if (onImport) onImport(files);
                         });
    };

    ImportDestination::fillLibraries(dest);
    editor.directMemory.bind(dest, engine.getProps().libraryName, 0x70040);
    beats.setRange(0.0, 100.0, 1.0);
    beats.setTooltip("Beat slicing sensitivity");
    beats.onValueChange = [this] { resliceBeats(beats.getValue()); };
    createMidi.setButtonText("Create Midi");
    createMidi.onClick = [this] { GUI_MIDI::showDialog(editor, engine); };
    fullKeyboard.setButtonText("Full Keyboard");
    fullKeyboard.setClickingTogglesState(true);
    editor.directMemory.bind(fullKeyboard, &fullKeyboardFlag(engine.getProps()), 0x20000);
    follow.setTooltip("View follows playhead");
    lockCrossfade.setTooltip("Apply same crossfade to all samples");
    for (auto* toggle : {&follow, &lockCrossfade})
        toggle->setClickingTogglesState(true);
    editor.directMemory.bind(follow, &followPlayheadFlag(engine.getProps()), TolvenDirectMemory::typeBool);
    editor.directMemory.bind(lockCrossfade, &lockCrossfadeFlag(engine.getProps()), TolvenDirectMemory::typeBool);
    // The label depends on these three fields: the variation and zone pick the record, and a
    // selected source takes precedence over both. The callbacks capture `this` and are registered
    // with it as owner, which is how the destructor finds them.
    auto& props = engine.getProps();
    for (void* field : {static_cast<void*>(&props.currentVariation), static_cast<void*>(&props.selectedSource),
                        static_cast<void*>(&props.currentZone)})
        editor.directMemory.addCallbackObject([this] { updateFileLabel(); }, this, field, 1, true);
}

// Each `bind` of the constructor has its `unbind` here, and `removeOwner` drops the label
// callbacks. A new binding needs the same, since the editor's `directMemory` is not owned by the
// toolbar and would keep pointing at a destroyed control.
GUI_Toolbar::~GUI_Toolbar()
{
    editor.directMemory.unbind(dest);
    editor.directMemory.unbind(fullKeyboard);
    editor.directMemory.unbind(follow);
    editor.directMemory.unbind(lockCrossfade);
    editor.directMemory.removeOwner(this);
}

void GUI_Toolbar::refresh()
{
    updateFileLabel();
    // Set silently, because a notification would run `resliceBeats` and cut the zone again on
    // every refresh of the page.
    beats.setValue(engine.getImport().beatSensitivity, juce::dontSendNotification);
}

// Stores the sensitivity, cuts the zone, repairs the selection and only then reports the changes,
// so that listeners find a zone index that fits the new count.
void GUI_Toolbar::resliceBeats(double sensitivity)
{
    auto& props = engine.getProps();
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    engine.getImport().beatSensitivity = float(sensitivity);
    // The sensitivity is already stored at this point, so it is kept even when the variation has
    // no current zone to cut.
    if (props.currentZone >= engine.getVariation(v).prop.zoneCount) return;
    engine.resliceByBeats(v, props.currentZone);
    const int count = engine.getVariation(v).prop.zoneCount;
    // The cut may leave fewer zones than before. With `currentZone` 7 and 5 zones left, the
    // selection becomes 4; with none left, `jmax` turns -1 into 0 before the cast to unsigned.
    if (props.currentZone >= count) props.currentZone = u16(juce::jmax(0, count - 1));
    props.selectedSource = -1;
    // Every zone of the variation may have changed: the sound is rebuilt once from the first.
    editor.directMemory.fieldChanged(&engine.getVariation(v).prop.zoneCount);
    editor.directMemory.fieldChanged(&engine.getZone(v, 0));
    editor.directMemory.fieldChanged(&props.currentZone);
    editor.directMemory.updateAll();
}

void GUI_Toolbar::updateFileLabel()
{
    const auto& props = engine.getProps();
    juce::String text;
    // A selected source file wins over the zone. An index past the end of the source list leaves
    // the label empty.
    if (props.selectedSource >= 0)
    {
        const auto files = engine.getSourceFiles();
        if (props.selectedSource < files.size()) text = files[props.selectedSource].getFileName();
    }
    else
    {
        const int v = juce::jlimit(0, 15, int(props.currentVariation));
        // The remainder keeps the lookup inside the zone records even if `currentZone` is out of
        // range.
        const auto& zone = engine.getZone(v, props.currentZone % UserSampleRecords::kMaxZones);
        text = textFromField(zone.displayName, sizeof(zone.displayName));
        // The source name stands in for a missing display name only for zones that count; a record
        // past `zoneCount` does not lend its source name to the label.
        if (text.isEmpty() && props.currentZone < engine.getVariation(v).prop.zoneCount) text = zone.getSourceName();
    }
    file.setText(text, juce::dontSendNotification);
}

void GUI_Toolbar::selectZone(int step)
{
    auto& props = engine.getProps();
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    std::vector<int> enabled;
    for (int z = 0; z < engine.getVariation(v).prop.zoneCount; ++z)
        if (engine.getZone(v, z).enabled != 0) enabled.push_back(z);
    // Zones are stepped through by position in the audio, not by index. The stable sort keeps
    // zones with equal starts in index order, so repeated steps visit them all.
    std::stable_sort(enabled.begin(), enabled.end(),
                     [&](int a, int b) { return engine.getZone(v, a).start < engine.getZone(v, b).start; });
    int chosen = 0;
    if (!enabled.empty())
    {
        const auto at = std::find(enabled.begin(), enabled.end(), int(props.currentZone));
        const int n = int(enabled.size());
        // A current zone that is disabled is not in the list, and the step then counts from the
        // first entry: +1 gives the second, -1 the last.
        const int position = at != enabled.end() ? int(at - enabled.begin()) : 0;
        // C++ remainders can be negative, hence the added `n`. With 4 zones, position 0 and step
        // -1: -1 % 4 is -1, plus 4 is 3, the last zone.
        chosen = enabled[size_t(((position + step) % n + n) % n)];
    }
    props.currentZone = u16(chosen);
    // Clears a selected source, which would otherwise keep its name in the label.
    props.selectedSource = -1;
    editor.directMemory.fieldChanged(&props.currentZone);
    zoomToZone(editor, engine, engine.getZone(v, chosen));
}

void GUI_Toolbar::shiftOctave(int semitones)
{
    const int v = juce::jlimit(0, 15, int(engine.getProps().currentVariation));
    const int count = engine.getVariation(v).prop.zoneCount;
    // All roots are tested before any is written, so the shift is all or nothing. With roots 60
    // and 120, +12 would give 132 for the second, and neither moves. Disabled zones neither block
    // the shift nor take part in it.
    for (int z = 0; z < count; ++z)
    {
        const auto& zone = engine.getZone(v, z);
        if (zone.enabled != 0 && (zone.rootKey + semitones < 0 || zone.rootKey + semitones > 127)) return;
    }
    for (int z = 0; z < count; ++z)
        if (auto& zone = engine.getZone(v, z); zone.enabled != 0)
        {
            zone.rootKey += semitones;
            editor.directMemory.fieldChanged(&zone.rootKey);
        }
    // Runs once after the loop, since it derives the key ranges from the finished roots and may
    // re-sort the zones, which would upset the indices while the loop still walks them.
    engine.updateKeyRanges(v);
    editor.directMemory.updateAll();
}

// Both checks cover all variations, not just the current one, and each returns before rendering.
// Duplicate roots are tested first, so a set failing both reports only those.
void GUI_Toolbar::exportSampleSet()
{
    engine.save();
    const auto name = engine.getFile().getFileNameWithoutExtension();
    const auto check = engine.checkZones(SampleEditorEngine::kAllVariations);
    if (check.duplicateRoots)
    {
        editor.showErrorDialog("Export Failed", "*{name}* can not be exported. There are duplicate root notes.", "ok",
                               nullptr, false, {{"name", name}});
        return;
    }
    if (check.tooManyZones)
    {
        editor.showErrorDialog("Export Failed",
                               "*{name}* can not be exported. There are more than *{samp}* samples per variation.",
                               "ok", nullptr, false,
                               {{"name", name}, {"samp", juce::String(UserSampleRecords::kMaxRenderedZones)}});
        return;
    }
    if (engine.renderSample().ok)
        editor.showDialog("Export Complete", "*{name}* sample set exported successfully.", "ok", nullptr, false,
                          {{"name", name}});
    else
        editor.showErrorDialog("Export Failed", "*{name}* sample set failed to export.", "ok", nullptr, false,
                               {{"name", name}});
}

void GUI_Toolbar::paint(juce::Graphics& g)
{
    g.setColour(findSkinColour(*this, "containerFG", juce::Colour(0xff2a323d)));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
}

void GUI_Toolbar::resized()
{
    // The tools chain from the left, each placed from its neighbour's right edge, so a changed
    // width moves all that follow. The export button and library menu hang on the right edge
    // instead. The left chain ends at 883 and the menu starts at width - 238, so the groups
    // overlap below a width of 1121.
    const int h = getHeight() - 6;
    prev.setBounds(3, 3, 35, h);
    next.setBounds(prev.getRight() + 1, 3, 35, h);
    file.setBounds(next.getRight() + 8, 3, 200, h);
    octDown.setBounds(file.getRight() + 8, 3, 78, h);
    octUp.setBounds(octDown.getRight() + 1, 3, 78, h);
    import.setBounds(octUp.getRight() + 2, 3, 74, h);
    fullKeyboard.setBounds(import.getRight() + 2, 3, 110, h);
    createMidi.setBounds(fullKeyboard.getRight() + 2, 3, 100, h);
    // The slider has a fixed height of 18 and is centred in the row: with `h` 30 its top is 3 + 6
    // = 9.
    beats.setBounds(createMidi.getRight() + 6, 3 + (h - 18) / 2, 44, 18);
    follow.setBounds(beats.getRight() + 10, 3, 56, h);
    lockCrossfade.setBounds(follow.getRight() + 1, 3, 29, h);
    exportButton.setBounds(getWidth() - 3 - 74, 3, 74, h);
    dest.setBounds(exportButton.getX() - 1 - 160, 3, 160, h);
}
} // namespace Tarq
