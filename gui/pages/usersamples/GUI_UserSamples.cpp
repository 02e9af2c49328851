#include "gui/pages/usersamples/GUI_UserSamples.h"
#include "foundation/TextUtilities.h"

#include "content/samples/OscillatorDropImport.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "engine/OscillatorHelpers.h"
#include "engine/samples/EndEditTask.h"
#include "engine/samples/SampleUpdateTask.h"
#include "foundation/FileUtilities.h"
#include "foundation/Logging.h"
#include "foundation/SampleNameCache.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportGate.h"
#include "gui/pages/usersamples/SampleImportDialogs.h"
#include "gui/skin/SkinColourIds.h"

#include <cstring>

namespace Tarq
{
namespace
{
constexpr int kLiveUpdateDelayMs = 100;
} // namespace

GUI_UserSamples::GUI_UserSamples(OrvelEditor& e)
    : editor(e), os(*e.engine), engine(e.engine->getSampleEditor()), display(e, engine), tree(e), toolbar(e, engine),
      keyboard(e, engine), variations(e, engine)
{
    setName("usersamples");
    setTitle("user samples");
    setWantsKeyboardFocus(true);

    title.setFont(juce::Font(18.0f, juce::Font::bold));
    zoneInfo.setFont(juce::Font(14.0f));
    warning.setColour(juce::Label::textColourId, juce::Colour(0xffff0000));
    audition.setName("play");
    loop.setName("loop");
    loop.setClickingTogglesState(true);
    undo.setName("undo");
    close.setName("close");
    for (auto* c : std::initializer_list<juce::Component*>{&title, &zoneInfo, &warning, &zone, &root, &loop, &audition,
                                                                &undo, &close, &display, &tree, &toolbar, &keyboard,
                                                                &zones, &variations, &info})
        addAndMakeVisible(c);
    info.onColour = [this](juce::Colour& c)
    {
        infoColour = c.withMultipliedAlpha(0.1f);
        repaint(info.getBounds().expanded(4));
    };
    // A file dropped on a key starts there.
    keyboard.onFilesDropped = [this](const juce::StringArray& paths, int key) { importAudioFiles(paths, key, true); };
    // The variation bar and the toolbar change what is shown through the record.
    for (void* field : {static_cast<void*>(&engine.getProps().currentVariation), static_cast<void*>(&engine.getProps().currentZone)})
        editor.directMemory.addCallback([this] { refresh(); }, this, field, 0x30000, false);
    toolbar.onImport = [this](const juce::Array<juce::File>& files)
    {
        juce::StringArray paths;
        for (const auto& f : files)
            paths.add(f.getFullPathName());
        importAudioFiles(paths);
    };
    tree.onChanged = [this] { refresh(); };
    // The root box follows the current zone's root whichever control moves it (the toolbar's octave buttons,
    // the information panel's menu).
    for (int v = 0; v < UserSampleRecords::kMaxVariations; ++v)
        for (int z = 0; z < UserSampleRecords::kMaxZones; ++z)
            editor.directMemory.addCallback([this] { showRoot(); }, this, &engine.getZone(v, z).rootKey,
                                            TolvenDirectMemory::typeInt32, false);

    for (int key = 0; key < 128; ++key)
        root.addItem(os.getNoteName(key), key + 1);
    zone.onChange = [this]
    {
        const int selected = zone.getSelectedId() - 1;
        auto& props = engine.getProps();
        if (selected < 0 || (selected == props.currentZone && props.selectedSource < 0)) return;
        props.currentZone = u16(selected);
        // A zone chosen here is shown whole.
        props.selectedSource = -1;
        props.viewStart = props.viewEnd = -1.0;
        editor.directMemory.fieldChanged(&engine.getProps().currentZone);
        refresh();
    };
    root.onChange = [this]
    {
        auto* z = currentZone();
        const int key = root.getSelectedId() - 1;
        if (z == nullptr || key < 0 || key == z->rootKey) return;
        rememberEdit(*z);
        z->rootKey = key;
        // The zones' key ranges follow their root keys; the re-sort may move the zone, and the current one with it.
        engine.updateKeyRanges(engine.getProps().currentVariation);
        zoneEdited(&currentZone()->rootKey);
    };
    loop.onClick = [this]
    {
        auto* z = currentZone();
        if (z == nullptr || (z->loopOn != 0) == loop.getToggleState()) return;
        rememberEdit(*z);
        z->loopOn = loop.getToggleState() ? 1 : 0;
        zoneEdited(&z->loopOn);
    };
    undo.onClick = [this] { undoLastEdit(); };
    // The zone as it stands, unpitched, through the engine's output; a second click stops it.
    audition.onClick = [this]
    {
        auto* z = currentZone();
        if (z != nullptr && !engine.isAuditioning(*z))
            engine.auditionZone(*z);
        else
            engine.stopAudition();
    };
    close.onClick = [this]
    {
        if (onClose) onClose();
    };
    display.onBeforeEdit = [this](const SAMPLE_PRESET& z) { rememberEdit(z); };
    display.header.onBeforeDelete = [this](int v, int z) { rememberDelete(v, z); };
    display.onEdited = [this] { refresh(); };
    display.header.onZonesChanged = [this]
    {
        if (engine.hasFile()) ::OSHelpers::Samples::updateSampleSlot(os, oscillator);
    };
    engine.addListener(this);
    if (os.watcher != nullptr) os.watcher->addListener(this);
}

GUI_UserSamples::~GUI_UserSamples()
{
    if (os.watcher != nullptr) os.watcher->removeListener(this);
    engine.removeListener(this);
    editor.directMemory.removeOwner(this);
    if (liveUpdate)
    {
        stopLiveUpdate();
        saveAndReload();
    }
}

void GUI_UserSamples::openSample(int osc, const juce::String& sampleName)
{
    oscillator = osc;
    edits.clear();
    engine.clear();
    if (sampleName.isNotEmpty())
    {
        const auto file = OSHelpers::Samples::getUserSampleFile(sampleName);
        if (file.existsAsFile())
        {
            engine.setFile(file);
            engine.load(true);
            initLiveUpdate();
            showEditedSampleInTree();
        }
    }
    refresh();
    Logging::logMessage("sample editor opened: " + title.getText(), LogLevel::debug);
}

void GUI_UserSamples::showEditedSampleInTree()
{
    // The sample cache learns of a sample made since its last scan here.
    if (!engine.hasFile()) return;
    if (tree.findItem(engine.getFile().getParentDirectory().getFullPathName()) == nullptr && os.sampleNames != nullptr)
    {
        os.sampleNames->requestRescan(OSHelpers::Samples::splitUserSampleFile(engine.getFile()).first);
        os.sampleNames->scan();
        tree.rebuild();
    }
    tree.revealEditedSample();
}

void GUI_UserSamples::setLayerAndOscillator(int layer, int osc)
{
    oscillator = osc;
    tree.setOscillator(layer, osc);
    toolbar.setOscillator(osc);
    keyboard.setOscillator(osc);
    engine.setLiveOscillator(&os, layer, osc);
}

void GUI_UserSamples::detachOscillator()
{
    engine.setLiveOscillator(nullptr, -1, -1);
}

void GUI_UserSamples::setActive(bool active)
{
    os.sampleEditorActive = active;
    if (!active)
    {
        engine.stopAudition();
        stopLiveUpdate();
    }
    else if (engine.hasFile())
        initLiveUpdate();
}

void GUI_UserSamples::refresh()
{
    auto& props = engine.getProps();
    const int v = juce::jlimit(0, 15, int(props.currentVariation));
    const int count = engine.getVariation(v).prop.zoneCount;
    if (count > 0 && props.currentZone >= count) props.currentZone = 0;

    title.setText(engine.hasFile() ? engine.getSampleName() : juce::String("No user sample"), juce::dontSendNotification);
    zone.clear(juce::dontSendNotification);
    for (int z = 0; z < count; ++z)
    {
        const auto& record = engine.getZone(v, z);
        const auto shown = textFromField(record.displayName, 64);
        zone.addItem(juce::String(z + 1) + "  " + (shown.isNotEmpty() ? shown : record.getSourceName()), z + 1);
    }
    auto* z = currentZone();
    zone.setSelectedId(z != nullptr ? props.currentZone + 1 : 0, juce::dontSendNotification);
    showRoot();
    loop.setToggleState(z != nullptr && z->loopOn != 0, juce::dontSendNotification);
    for (auto* c : std::initializer_list<juce::Component*>{&zone, &root, &loop, &audition})
        c->setEnabled(z != nullptr);
    // A variation that cannot play as it stands says why.
    const auto check = engine.checkZones(u32(v));
    warning.setText(check.duplicateRoots ? juce::String(check.duplicates) + " DUPLICATE ROOT NOTES!"
                    : check.tooManyZones ? juce::String("TOO MANY SAMPLES!")
                                         : juce::String(),
                    juce::dontSendNotification);
    undo.setEnabled(!edits.empty() && engine.getFile() == editedFile);

    juce::String text;
    if (z != nullptr)
    {
        text << "Zone " << (props.currentZone + 1) << " of " << count << "    keys " << os.getNoteName(z->lowKey) << " - "
             << os.getNoteName(z->highKey) << "    velocities " << int(z->lowVelocity) << " - "
             << int(z->highVelocity) << "    start " << z->start << "    end " << z->end;
        if (z->loopOn != 0) text << "    loop " << z->loopStart << " - " << z->end;
    }
    zoneInfo.setText(text, juce::dontSendNotification);
    toolbar.refresh();
    variations.refresh();
    keyboard.updateRange();
    display.refresh();
    info.refresh();
    repaint();
}

void GUI_UserSamples::showRoot()
{
    auto* z = currentZone();
    root.setSelectedId(z != nullptr ? juce::jlimit(0, 127, int(z->rootKey)) + 1 : 0, juce::dontSendNotification);
}

void GUI_UserSamples::followPlayback()
{
    // An import writes the model on its own thread until it ends; its end refreshes the page.
    if (isShowing() && !ImportGate::isBusy(os)) display.followPlayback();
}

bool GUI_UserSamples::undoLastEdit()
{
    // Steps belong to the sample they were taken on; the tree may have opened another one since.
    if (engine.getFile() != editedFile) edits.clear();
    if (edits.empty()) return false;
    const auto last = edits.back();
    edits.pop_back();
    if (last.deletes) return undoDelete(last);
    if (last.zone < 0 || last.zone >= engine.getVariation(last.variation).prop.zoneCount) return false;
    auto& z = engine.getZone(last.variation, last.zone);
    std::memcpy(&z, &last.before, sizeof(SAMPLE_PRESET));
    engine.updateKeyRanges(last.variation);
    zoneEdited(&z);
    return true;
}

bool GUI_UserSamples::undoDelete(const Edit& deleted)
{
    // The zone comes back as it was, and the steps taken on it before its delete are on it again.
    const int at = deleted.zone < 0 ? engine.insertZone(deleted.variation, deleted.before) : -1;
    for (auto& edit : edits)
        if (edit.deletion == deleted.deletion)
        {
            if (edit.zone < 0) edit.zone = at;
            edit.deletion = 0;
        }
    // A full variation has no room for it: nothing can bring its steps' zone back.
    std::erase_if(edits, [](const Edit& e) { return e.zone < 0; });
    if (at < 0)
    {
        refresh();
        return false;
    }
    zoneEdited(&engine.getZone(deleted.variation, at));
    return true;
}

void GUI_UserSamples::rememberEdit(const SAMPLE_PRESET& z)
{
    // A drag is one step however many fields it moves.
    const int v = engine.getProps().currentVariation;
    remember(v, int(&z - &engine.getZone(v, 0)));
}

GUI_UserSamples::Edit& GUI_UserSamples::remember(int variation, int index)
{
    // A long session keeps the last 100 steps.
    if (engine.getFile() != editedFile) edits.clear();
    editedFile = engine.getFile();
    Edit edit{variation, index, {}};
    std::memcpy(&edit.before, &engine.getZone(variation, index), sizeof(SAMPLE_PRESET));
    edits.push_back(edit);
    if (edits.size() > 100) edits.erase(edits.begin());
    return edits.back();
}

void GUI_UserSamples::rememberDelete(int variation, int index)
{
    // A delete is a step of its own; the zone's earlier steps wait for its undo, which brings the zone back.
    if (variation < 0 || variation >= UserSampleRecords::kMaxVariations || index < 0
        || index >= engine.getVariation(variation).prop.zoneCount)
        return;
    auto& step = remember(variation, index);
    step.deletes = true;
    step.deletion = ++deletions;
    for (auto& edit : edits)
        if (edit.variation == variation && edit.zone == index) edit.deletion = step.deletion;
}

void GUI_UserSamples::zoneEdited(void* field)
{
    editor.directMemory.fieldChanged(field);
    refresh();
}

void GUI_UserSamples::initLiveUpdate()
{
    stopLiveUpdate();
    liveUpdate = true;
    for (int v = 0; v < 16; ++v)
        for (int z = 0; z < UserSampleRecords::kMaxZones; ++z)
            editor.directMemory.addCallbackObject([this] { startTimer(kLiveUpdateDelayMs); }, this,
                                                  &engine.getZone(v, z), i32(sizeof(SAMPLE_PRESET)), false);
    startTimer(kLiveUpdateDelayMs);
}

void GUI_UserSamples::stopLiveUpdate()
{
    if (!liveUpdate) return;
    liveUpdate = false;
    stopTimer();
    for (int v = 0; v < 16; ++v)
        for (int z = 0; z < UserSampleRecords::kMaxZones; ++z)
            editor.directMemory.removeCallbackObject(this, &engine.getZone(v, z));
    ::OSHelpers::Samples::endEditing(os);
}

void GUI_UserSamples::timerCallback()
{
    stopTimer();
    if (engine.hasFile()) ::OSHelpers::Samples::updateSampleSlot(os, oscillator);
}

void GUI_UserSamples::saveAndReload()
{
    if (!engine.hasFile() || !engine.save()) return;
    const auto name = engine.getSampleName();
    if (oscillator < 0 || oscillator >= kNumOscillators) return;
    // Compared as the edit runs: a load meanwhile may have put another sample in the slot.
    os.applyEdit(
        [&sound = os, slot = oscillator, name]
        {
            if (Tarq::textFromField(sound.currentPreset->oscNames[slot].name) != name)
                sound.loadOscillatorSample(slot, name.toRawUTF8());
        });
}

void GUI_UserSamples::zonesReordered(SampleEditorEngine&, int variation, const std::vector<int>& order)
{
    // Undo steps name their zone by index: they go with it, or an undo would write over another zone. The steps
    // of a zone that went wait for the undo of its delete; without one nothing brings the zone back, and they go.
    for (auto& edit : edits)
        if (edit.variation == variation && edit.zone >= 0)
        {
            const auto at = std::find(order.begin(), order.end(), edit.zone);
            edit.zone = at != order.end() ? int(at - order.begin()) : -1;
        }
    std::erase_if(edits, [](const Edit& e) { return e.zone < 0 && e.deletion == 0; });
    // What a zone chosen in the zone box tells: every view of the current zone follows it.
    if (variation == engine.getProps().currentVariation)
        editor.directMemory.fieldChanged(&engine.getProps().currentZone);
}

void GUI_UserSamples::fileChanged(SampleEditorEngine&)
{
    // The model frees the old sample's audio as it loads the new one: nothing may paint it meanwhile.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread()) display.dropAudio();
    juce::Component::SafePointer<GUI_UserSamples> safe(this);
    juce::MessageManager::callAsync([safe]
    {
        // An import that made a new sample on its thread is still writing it: its end refreshes the page.
        if (safe == nullptr || ImportGate::isBusy(safe->os)) return;
        if (safe->os.sampleEditorActive && safe->engine.hasFile() && !safe->liveUpdate) safe->initLiveUpdate();
        safe->refresh();
    });
}

void GUI_UserSamples::fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent)
{
    if (isHiddenOrTemporary(file)) return;
    const auto users = OSHelpers::Samples::getSampleFolder("User Samples");
    const bool underUsers = users != juce::File() && file.isAChildOf(users);
    const bool underEdited = engine.hasFile() && file.isAChildOf(engine.getFile().getParentDirectory());
    if (!underUsers && !underEdited) return;
    // The sample cache lists new samples only after a scan of their folder.
    if (underUsers && os.sampleNames != nullptr) os.sampleNames->requestRescan("User Samples");
    rebuildTreeSoon();
}

void GUI_UserSamples::rebuildTreeSoon()
{
    // A copy of many files is one rebuild.
    if (treeRebuildPending) return;
    treeRebuildPending = true;
    juce::Component::SafePointer<GUI_UserSamples> safe(this);
    juce::Timer::callAfterDelay(200, [safe]
    {
        if (safe == nullptr) return;
        safe->treeRebuildPending = false;
        if (safe->os.sampleNames != nullptr) safe->os.sampleNames->scan();
        safe->tree.rebuild();
    });
}

void GUI_UserSamples::paint(juce::Graphics& g)
{
    g.fillAll(Tarq::findSkinColour(*this, "browserSelected", juce::Colour(0xff1b2129)));
    g.setColour(infoColour);
    g.fillRoundedRectangle(info.getBounds().expanded(4).toFloat(), 4.0f);
}

void GUI_UserSamples::paintOverChildren(juce::Graphics& g)
{
    if (dragState == 0) return;
    const auto colour = dragState == 1 ? juce::Colour(0xff00ff00) : juce::Colour(0xffff0000);
    g.fillAll(colour.withAlpha(0.3f));
    g.setColour(colour);
    g.setFont(juce::Font(24.0f));
    g.drawText(dragState == 1 ? "Drop here to import" : "Unsupported file type", getLocalBounds(),
               juce::Justification::centred, true);
}

void GUI_UserSamples::fileDragEnter(const juce::StringArray& paths, int, int)
{
    const auto files = OSHelpers::Samples::expandDroppedFiles(engine.getFormatManager(), paths);
    dragState = 1;
    if (!(files.size() == 1 && files[0].hasFileExtension("sample")))
        for (const auto& f : files)
            if (engine.getFormatManager().findFormatForFileExtension(f.getFileExtension()) == nullptr)
            {
                dragState = 2;
                break;
            }
    repaint();
}

void GUI_UserSamples::fileDragExit(const juce::StringArray&)
{
    dragState = 0;
    repaint();
}

void GUI_UserSamples::filesDropped(const juce::StringArray& paths, int, int)
{
    const bool accepted = dragState == 1;
    dragState = 0;
    repaint();
    if (!accepted) return;
    const auto files = OSHelpers::Samples::expandDroppedFiles(engine.getFormatManager(), paths);
    if (files.size() == 1 && files[0].hasFileExtension("sample"))
    {
        // An import writes the model on its own thread until it ends.
        if (ImportGate::claimOrRefuse(editor) == nullptr) return;
        engine.setFile(files[0]);
        engine.load(true);
        os.loadOscillatorSample(oscillator, engine.getSampleName().toRawUTF8());
        editor.directMemory.updateAll();
        refresh();
        return;
    }
    juce::StringArray expanded;
    for (const auto& f : files)
        expanded.add(f.getFullPathName());
    importAudioFiles(expanded);
}

void GUI_UserSamples::importAudioFiles(const juce::StringArray& expanded, int rootKey, bool silent)
{
    // Held until the import's result is in the sound.
    auto claim = std::make_shared<ImportGate::Claim>(ImportGate::claimOrRefuse(editor));
    if (*claim == nullptr) return;
    // The flow keeps the engine's model until its result is in, even should the engine go first.
    auto model = os.shareSampleEditor();
    juce::Component::SafePointer<GUI_UserSamples> safe(this);
    auto done = [safe, claim](const juce::Result& result, const juce::String&)
    {
        if (safe != nullptr) safe->importFinished(result);
        claim->reset();
    };
    auto dialogs = std::make_shared<SampleImportDialogs>(editor);
    if (silent)
        UserSampleImport::importFilePathsSilent(dialogs, model, expanded, rootKey, std::move(done));
    else
        UserSampleImport::importFilePaths(dialogs, model, expanded, rootKey, std::move(done));
}

void GUI_UserSamples::importFinished(const juce::Result& result)
{
    if (result.failed())
    {
        // A cancelled import says nothing; the sample stays as it was.
        if (result.getErrorMessage() != "Cancelled")
            editor.showErrorDialog("Import Failed", result.getErrorMessage(), "OK", [](int) {});
        refresh();
        return;
    }
    if (oscillator < 0 || oscillator >= kNumOscillators) return;
    OscillatorHelpers::putImportedSample(os, oscillator, engine.getSampleName(),
                                         OscillatorDropImport::variationModeFor(engine.getImport().variations));
    // The slot is built from the model the import handed over, not from what a rebuild begun earlier read.
    if (engine.hasFile()) ::OSHelpers::Samples::updateSampleSlot(os, oscillator);
    if (os.sampleEditorActive && !liveUpdate) initLiveUpdate();
    showEditedSampleInTree();
    editor.getFront().updateAll();
    refresh();
}

void GUI_UserSamples::resized()
{
    layout.setLayout({"constants.json", "page_usersamples.json"});
}

void GUI_UserSamples::visibilityChanged()
{
    if (isVisible())
        tree.revealEditedSample();
    else if (engine.hasFile())
        engine.save();
}

bool GUI_UserSamples::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0)) return undoLastEdit();
    return false;
}
} // namespace Tarq
