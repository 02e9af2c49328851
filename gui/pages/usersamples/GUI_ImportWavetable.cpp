/*
 * Lets a wavetable import be heard and seen in an oscillator slot while its settings are edited.
 * The constructor takes the first cycle length and count from the source file, binds the controls
 * to the engine's wavetable settings and watches those fields. A new cycle length first works out
 * the number of cycles; this and the other edits then request one asynchronous update, which saves
 * the sample, has the slot read it again, refreshes the preview and sends the speed once more. A
 * timer redraws the preview in between. The dialog may outlive the editor, so the timer, the
 * update and the destructor check editorAlive before using it.
 */
#include "gui/pages/usersamples/GUI_ImportWavetable.h"

#include "engine/OS.h"
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/SamplesWatcher.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportDestination.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"

namespace Tarq
{
GUI_ImportWavetable::GUI_ImportWavetable(OrvelEditor& e, int slot, SampleEditorEngine& model, const juce::File& audio)
    : GUI_LCD_Group("import", 0x200000D), preview(e, slot), editor(e), editorAlive(&e), engine(model), oscillator(slot), source(audio)
{
    drawBackground = false;
    setSize(890, 282);
    addAndMakeVisible(bk1);
    addAndMakeVisible(bk2);
    // The new sample is moved to the chosen library when it is kept, so the choice stays open here.
    ImportDestination::fillLibraries(destination);

    shape = readWavetableSourceShape(engine.getFormatManager(), source);
    auto& wt = engine.getWavetable();
    // The field has 16 bits, so a longer cycle is held at 32767 where a plain cast would wrap to a
    // negative length.
    wt.cycleLength = i16(juce::jlimit(0, 0x7fff, shape.cycleLength));
    wt.outputCycles = i16(shape.frames());
    // Only a stereo source offers a choice of channel. A channel count of 0 leaves the control as
    // it is.
    if (shape.channels > 0) stereoToMono.setEnabled(shape.channels == 2);

    cycleLength.setRange(256.0, 4096.0, 1.0);
    outputCycles.setRange(1.0, 256.0, 1.0);
    stereoToMono.setItems("Left | Right | Mix");
    smoothing.setItems("None | Zero | Bend");
    normalization.setItems("None | Global | Single");
    pos.setNameAndLabel("pos", "Pos");
    speed.setNameAndLabel("speed", "Speed");
    pos.setRange(-127.0, 127.0, 1.0);
    speed.setRange(0.0, 100.0, 0.1);
    // The speed has no field in the sample or the preset; it goes straight to the slot's
    // generators and so needs its own handler.
    speed.onValueChange = [this] { speedChanged(); };
    // The preview shows what plays; files dropped on it would start another import under this one.
    preview.setAcceptingDrops(false);
    preview.setName("osc");

    for (auto* c : std::initializer_list<juce::Component*>{&preview, &destination, &cycleLength, &outputCycles,
                                                            &stereoToMono, &smoothing, &normalization, &pos, &speed})
        addAndMakeVisible(c);
    auto* heading = addNamedLabel("Import WavetableL", "Import Wavetable");
    heading->fontWeight = 600;
    heading->fontHeight = 18.0f;
    addNamedLabel("destinationL", "Destination");
    addNamedLabel("Cycle LengthL", "Cycle Length");
    addNamedLabel("Output CyclesL", "Output Cycles");
    addNamedLabel("Stereo To MonoL", "Stereo To Mono");
    addNamedLabel("SmoothingL", "Smoothing");
    addNamedLabel("NormalizationL", "Normalization");
    layout.setLayout({"constants.json", "usersamples_import_wavetable.json"});

    auto& memory = editor.directMemory;
    memory.bind(destination, engine.getImport().destination, 0x70040);
    memory.bind(cycleLength, &wt.cycleLength, TolvenDirectMemory::typeInt16);
    memory.bind(outputCycles, &wt.outputCycles, TolvenDirectMemory::typeInt16);
    memory.bind(stereoToMono, &wt.stereoToMono, TolvenDirectMemory::typeInt8);
    memory.bind(smoothing, &wt.smoothing, TolvenDirectMemory::typeInt8);
    memory.bind(normalization, &wt.normalization, TolvenDirectMemory::typeInt8);
    // The position belongs to the preset's oscillator and not to the wavetable settings, so moving
    // it causes no save here.
    memory.bind(pos, &editor.engine->currentPreset->osc[oscillator].wavetablePosition, TolvenDirectMemory::typeInt8);
    // The cycle length has a callback of its own because the number of cycles must be worked out
    // before the save; the fields below go straight to the update.
    memory.addCallback([this] { cycleLengthChanged(); }, this, &wt.cycleLength, TolvenDirectMemory::typeInt16, false);
    for (void* field : {static_cast<void*>(&wt.outputCycles), static_cast<void*>(&wt.stereoToMono),
                        static_cast<void*>(&wt.smoothing), static_cast<void*>(&wt.normalization)})
        memory.addCallback([this] { triggerAsyncUpdate(); }, this, field, TolvenDirectMemory::typeInt8, false);

    // A single cycle leaves no position to travel to, so the speed is disabled. The update repeats
    // this test whenever the count may have changed.
    speed.setEnabled(wt.outputCycles > 1);
    startTimer(30);
}

GUI_ImportWavetable::~GUI_ImportWavetable()
{
    // The timer and any pending update are stopped first, with or without an editor, so neither
    // can call into an object being destroyed.
    stopTimer();
    cancelPendingUpdate();
    // Everything below reaches through the editor, so nothing is left to do once it has gone.
    if (editorAlive == nullptr) return;
    editor.directMemory.removeOwner(this);
    for (auto* c : boundControls())
        editor.directMemory.unbind(c);
    speed.onValueChange = nullptr;
    // The preview's motion stops with the dialog.
    auto& slot = editor.engine->oscillators[size_t(oscillator)];
    // This is the parameter speedChanged sets. Either generator may be absent.
    for (auto* generator : {slot.wavetableMain.get(), slot.wavetableOctave.get()})
        if (generator != nullptr) generator->setParameter(17, 0.0f);
}

// The speed and the preview are left out because neither is bound to a field here.
std::array<juce::Component*, 7> GUI_ImportWavetable::boundControls()
{
    return {&destination, &cycleLength, &outputCycles, &stereoToMono, &smoothing, &normalization, &pos};
}

std::shared_ptr<ModalDialog> GUI_ImportWavetable::showDialog(OrvelEditor& editor, int oscillator,
                                                             SampleEditorEngine& engine, const juce::File& source,
                                                             std::function<void(bool)> done)
{
    // The content goes before the answer is handled, so that its preview stops before the caller keeps or
    // replaces the sample.
    return ImportDestination::showDialog(
        editor, "Import Wavetable", [&] { return new GUI_ImportWavetable(editor, oscillator, engine, source); },
        std::move(done), true);
}

void GUI_ImportWavetable::cycleLengthChanged()
{
    auto& wt = engine.getWavetable();
    // A length of 0 or less counts as 1, which keeps the division below valid.
    const int length = juce::jmax(1, int(wt.cycleLength));
    // Only whole cycles count: 100000 frames at a length of 2048 give 48 cycles, and the last 1696
    // frames do not make another. The cap keeps the result within 16 bits.
    const auto frames = i16(std::min<juce::int64>(shape.totalLength / length, 0x7fff));
    wt.inputCycles = wt.outputCycles = frames;
    // Reported by hand because the field was written directly; the bound slider follows from this.
    editor.directMemory.fieldChanged(&wt.outputCycles);
    // Requests merge while one is pending, so this is harmless if the report above has already led
    // to one, and a quick run of edits does not save at each step.
    triggerAsyncUpdate();
}

void GUI_ImportWavetable::timerCallback()
{
    if (editorAlive == nullptr)
        stopTimer();
    else
        preview.updateDisplay();
}

void GUI_ImportWavetable::handleAsyncUpdate()
{
    if (editorAlive == nullptr) return;
    // Our own save is no outside change: the watcher must not reload the slot behind the preview.
    SamplesWatcher::getShared()->ignoreChangesFor(engine.getFile(), 5.0);
    speed.setEnabled(engine.getWavetable().outputCycles > 1);
    // Saving comes before the reload because the slot reads the sample's saved state, not the
    // settings held by the engine.
    engine.save();
    // The slot reads its own sample again, by the name it has when the edit runs.
    editor.engine->reloadOscillatorSample(oscillator);
    preview.updateVisibleViewer();
    // The speed is held by the generators and not by the sample, so it is sent again after the
    // reload.
    speedChanged();
}

// Both generators get the same speed so that they move alike. It is also called after each update,
// when the slider itself has not moved.
void GUI_ImportWavetable::speedChanged()
{
    auto& slot = editor.engine->oscillators[size_t(oscillator)];
    for (auto* generator : {slot.wavetableMain.get(), slot.wavetableOctave.get()})
        if (generator != nullptr) generator->setParameter(17, float(speed.getValue()));
}

void GUI_ImportWavetable::skinChanged()
{
    GUI_LCD_Group::skinChanged();
    ImportDestination::applyColours(*this);
}
} // namespace Tarq
