/*
 * Edits the engine's import options in place through bound controls, so a choice reaches the
 * options as it is made and not when the dialog is accepted. The constructor prepares menus and
 * ranges, ties most controls to their fields and then runs sliceChanged, which picks the field for
 * the start slider and finishes with updateEnablement. Later edits come back through callbacks on
 * the options' memory: a change anywhere in them runs updateEnablement, and a new slice mode also
 * runs sliceChanged. The engine must outlive the dialog, because the options are held by
 * reference.
 */
#include "gui/pages/usersamples/GUI_Import.h"

#include "content/samples/SampleEditorEngine.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportDestination.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"

namespace Tarq
{
namespace
{
// Numbered in the order of the slice control's items, "Off | Note | Beat", so Beat is stored as 2.
// Reordering one list means reordering the other.
enum Slice
{
    sliceOff,
    sliceNote,
    sliceBeat
};
// Follows the item order of the mode control in the same way, so Note First is stored as 2.
enum Mode
{
    modeDetect,
    modeVariationFirst,
    modeNoteFirst
};
} // namespace

GUI_Import::GUI_Import(OrvelEditor& e, SampleEditorEngine& engine, int fileCount)
    : GUI_LCD_Group("import", findSkinColourId("groupBackground")), editor(e), options(engine.getImport()),
      files(fileCount)
{
    drawBackground = false;
    setSize(970, 576);
    for (auto* card : {&bk1, &bk2, &bk3, &bk4, &bk5})
        addAndMakeVisible(card);

    ImportDestination::fill(destination, engine);
    variations.setItems("No | Round Robin | Velocity");
    mode.setItems("Detect | Var First | Note First");
    count.setRange(1.0, 127.0, 1.0);
    slice.setItems("Off | Note | Beat");
    loop.setItems("Off | Detect | Metadata");
    const auto percent = [](double v) { return juce::String(int(v)) + "%"; };
    for (auto* s : {&startSensitivity, &endSensitivity})
        s->setRange(0.0, 100.0, 1.0);
    for (auto* s : {&loopAttack, &xfadeLength})
        s->setRange(1.0, 99.0, 1.0);
    for (auto* s : {&startSensitivity, &endSensitivity, &loopAttack, &xfadeLength})
        s->textFromValueFunction = percent;
    firstRoot.addItems(editor.engine->getNoteNamesMenuString());
    for (int step = 1; step <= 12; ++step)
        rootStep.addItem(juce::String(step), step);
    for (auto* c : boundControls())
        addAndMakeVisible(c);

    for (const auto* heading : {"Import Audio", "Slicing", "Looping", "Root Notes"})
    {
        auto* label = addNamedLabel(juce::String(heading) + "L", heading);
        label->fontWeight = 600;
        label->fontHeight = 18.0f;
    }
    auto* variationsHeading = addNamedLabel("VariationsHL", "Variations");
    variationsHeading->fontWeight = 600;
    variationsHeading->fontHeight = 18.0f;
    for (const auto* field : {"Destination", "Variations", "Mode", "Normalize", "Slice", "Loop", "Loop Attack", "Xfade",
                              "Xfade Length", "Detect Root", "First Root", "Root Step"})
        addNamedLabel(juce::String(field) + "L", field);
    // These two labels are kept because they share one place: updateEnablement shows the one that
    // tells what the count slider counts.
    noteCountLabel = addNamedLabel("Note CountL", "Note Count");
    variationCountLabel = addNamedLabel("Variation CountL", "Variation Count");
    addNamedLabel("se sensitivityL", "Start / End Sensitivity");
    layout.setLayout({"constants.json", "usersamples_import.json"});

    // The start sensitivity is missing from these bindings because its field depends on the slice
    // mode; sliceChanged binds it.
    auto& fields = editor.directMemory;
    fields.bind(destination, options.destination, 0x70040);
    fields.bind(variations, &options.variations, TolvenDirectMemory::typeInt8);
    fields.bind(mode, &options.variationMode, TolvenDirectMemory::typeInt8);
    fields.bind(count, &options.count, TolvenDirectMemory::typeInt8);
    fields.bind(normalize, &options.normalize, TolvenDirectMemory::typeBool);
    fields.bind(slice, &options.sliceMode, TolvenDirectMemory::typeInt8);
    fields.bind(endSensitivity, &options.endSensitivity, TolvenDirectMemory::typeFloat);
    fields.bind(loop, &options.loopMode, TolvenDirectMemory::typeInt8);
    fields.bind(loopAttack, &options.loopAttack, TolvenDirectMemory::typeFloat);
    fields.bind(xfade, &options.crossfade, TolvenDirectMemory::typeBool);
    fields.bind(xfadeLength, &options.crossfadePercent, TolvenDirectMemory::typeInt32);
    fields.bind(detectRoot, &options.detectRoot, TolvenDirectMemory::typeBool);
    fields.bind(firstRoot, &options.firstRoot, TolvenDirectMemory::typeInt8);
    fields.bind(rootStep, &options.rootStep, TolvenDirectMemory::typeInt8);
    // The watched range spans the whole options record, so a new option needs no callback of its
    // own to refresh the enabled states. The owner given here lets the destructor drop both
    // callbacks with one call.
    fields.addCallbackObject([this] { updateEnablement(); }, this, &options, i32(sizeof options), false);
    fields.addCallback([this] { sliceChanged(); }, this, &options.sliceMode, TolvenDirectMemory::typeInt8, false);
    // Run once by hand for the stored slice mode; until then the start slider has no field and the
    // loop items may not suit the mode.
    sliceChanged();
}

GUI_Import::~GUI_Import()
{
    // The callbacks capture this and the bindings refer to member controls, so both have to go
    // before the members are destroyed.
    editor.directMemory.removeOwner(this);
    for (auto* c : boundControls())
        editor.directMemory.unbind(c);
}

// The constructor shows these controls and the destructor unbinds them, so a newly bound control
// belongs here too, with the array size raised to match. The start slider is included whichever
// field it edits at the time.
std::array<juce::Component*, 15> GUI_Import::boundControls()
{
    return {&destination, &variations,   &mode, &count,      &normalize,  &slice,    &startSensitivity, &endSensitivity,
            &loop,        &loopAttack, &xfade, &xfadeLength, &detectRoot, &firstRoot, &rootStep};
}

// Brings the options in line with the slice mode, then the controls in line with the options. It
// writes to the options even while the dialog is being built: opening it with Beat stored clears
// looping and root detection.
void GUI_Import::sliceChanged()
{
    auto& fields = editor.directMemory;
    // One slider edits the sensitivity of the slicing chosen: note onsets or beats.
    fields.unbind(startSensitivity);
    if (options.sliceMode == sliceBeat)
    {
        fields.bind(startSensitivity, &options.beatSensitivity, TolvenDirectMemory::typeFloat);
        // Beats are cut where they fall: no loops and no pitch detection, one key after the other.
        options.loopMode = 0;
        options.detectRoot = 0;
        options.rootStep = 0;
        // The fields were written directly, so each change is reported for the bound controls and
        // callbacks to follow.
        fields.fieldChanged(&options.loopMode);
        fields.fieldChanged(&options.detectRoot);
        fields.fieldChanged(&options.rootStep);
    }
    else
        fields.bind(startSensitivity, &options.startSensitivity, TolvenDirectMemory::typeFloat);
    // Slices carry no loop of the file's own.
    if (options.sliceMode == sliceOff)
        loop.setItems("Off | Detect | Metadata");
    else
    {
        loop.setItems("Off | Detect");
        // Metadata is choice 2 and the shortened list ends at 1, so a stored 2 falls back to
        // Detect.
        if (options.loopMode == 2)
        {
            options.loopMode = 1;
            fields.fieldChanged(&options.loopMode);
        }
    }
    // The items were just replaced, so the control is refreshed even when the stored loop mode
    // stayed the same.
    fields.updateComponent(&loop);
    updateEnablement();
}

void GUI_Import::updateEnablement()
{
    const int s = options.sliceMode;
    startSensitivity.setEnabled(s == sliceNote || s == sliceBeat);
    endSensitivity.setEnabled(s == sliceNote);
    loop.setEnabled(s != sliceBeat);
    detectRoot.setEnabled(s != sliceBeat);

    // Variations need more than one sample to arrange: two files, or one that is sliced. A single
    // file with slicing off disables variations, mode and count together.
    const bool several = files >= 2 || s != sliceOff;
    variations.setEnabled(several);
    mode.setEnabled(several && options.variations != 0);
    // Reads the state set on the line before, so the order matters. Detect leaves the count
    // disabled because it is not given by hand.
    count.setEnabled(mode.isEnabled() && options.variationMode != modeDetect);
    const bool variationFirst = options.variationMode == modeVariationFirst;
    // Var First counts notes, up to 127; Note First counts variations, up to 16.
    count.setRange(1.0, options.variationMode == modeNoteFirst ? 16.0 : 127.0, 1.0);
    noteCountLabel->setVisible(variationFirst);
    variationCountLabel->setVisible(!variationFirst);

    // The attack goes with detected loops only, while the crossfade goes with both kinds. With
    // Metadata (2) and crossfade on, the attack is disabled and the crossfade length enabled.
    loopAttack.setEnabled(options.loopMode == 1);
    xfade.setEnabled(options.loopMode != 0);
    xfadeLength.setEnabled(options.loopMode != 0 && options.crossfade != 0);
    firstRoot.setEnabled(options.detectRoot == 0);
    rootStep.setEnabled(options.detectRoot == 0);
}

void GUI_Import::skinChanged()
{
    GUI_LCD_Group::skinChanged();
    ImportDestination::applyColours(*this);
}

void GUI_Import::showDialog(OrvelEditor& editor, SampleEditorEngine& engine, int fileCount, std::function<void(bool)> done)
{
    auto& options = engine.getImport();
    // The first lambda is used during this call and may capture by reference. The answer comes
    // later, so it owns its copies and refers only to the engine's options. Its correction applies
    // on Cancel too: one unsliced file with Velocity (2) ends with variations at 0.
    ImportDestination::showDialog(
        editor, "Import Audio", [&] { return new GUI_Import(editor, engine, fileCount); },
        [&options, fileCount, done = std::move(done)](bool accepted)
        {
            // One file cut into nothing: variations have nothing to spread over.
            if (fileCount < 2 && options.sliceMode == sliceOff) options.variations = 0;
            done(accepted);
        });
}
} // namespace Tarq
