/*
 * Carries out the edits behind the routing page, its menus and its drops. A routing edit changes
 * the engine's preset first, reports the touched field to the direct memory by its address, and
 * ends in edited(), which has the matrix and the front refreshed once the current event is over.
 * The menu builders only read the preset and put callbacks to these same edits into their items.
 * Preset files go through two shared paths: saving asks before it overwrites and rescans the name
 * list, and a successful load ends in edited() as well.
 */
#include "gui/pages/routing/RoutingActions.h"
#include "foundation/TextUtilities.h"

#include "dsp/effects/FXId.h"
#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "engine/OSHelpersFX.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "foundation/Preferences.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/toolkit/text/NameField.h"
#include "state/presets/EffectPresets.h"
#include "state/presets/TranceGatePresets.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace RoutingActions
{
namespace
{
using namespace Tarq;

OS_PRESET& preset(OrvelEditor& editor)
{
    return *editor.engine->currentPreset;
}

// A group out of range is clamped and not refused: -1 gives the record of group 0.
FX_GROUP_PRESET& groupRecord(OrvelEditor& editor, int group)
{
    return preset(editor).fxGroups[juce::jlimit(0, kNumFxGroups - 1, group)];
}

juce::String text(const char* field, size_t size)
{
    return textFromField(field, size);
}

bool skipsConfirmation(OrvelEditor& editor)
{
    // Without preferences the answer is false, so the user is asked.
    return editor.engine->preferences != nullptr && !editor.engine->preferences->confirmFileOps;
}

// "Save as" with a name: refused names are told, an existing file is overwritten only when confirmed.
// The list is the cache that lists files of the extension: it shows the new file at once.
void saveWithPlan(OrvelEditor& editor, const juce::String& name, const juce::String& extension,
                  std::function<bool(const juce::File&)> write, const char* errorKey,
                  std::shared_ptr<FilenameCache> list)
{
    // The plan has three outcomes: no file (the name was refused), a file that can be written at
    // once, or a file that needs the user's consent first.
    const auto plan = ComponentPresetIO::planSave(name, extension);
    juce::Component::SafePointer<OrvelEditor> safe(&editor);
    // Everything is captured by value because the overwrite question is answered after this
    // function has returned. The editor may be closed by then, hence the safe pointer.
    const auto writeNow = [safe, write, errorKey, list](const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        if (!write(file))
        {
            if (safe != nullptr) safe->showMessage(errorKey, "OK", nullptr, false, {{"name", file.getFileName()}});
        }
        else if (list != nullptr)
            list->scan();
    };
    if (plan.file == juce::File())
    {
        // A plan with neither a file nor a message ends without a word.
        if (plan.messageKey.isNotEmpty()) editor.showMessage(plan.messageKey, "OK", nullptr, false, {{"name", name}});
        return;
    }
    if (!plan.asksOverwrite)
    {
        writeNow(plan.file);
        return;
    }
    editor.showMessage(plan.messageKey, "button_overwrite", [writeNow, file = plan.file](int result)
                       {
                           // 1 is the overwrite button; any other result leaves the existing file
                           // as it is.
                           if (result == 1) writeNow(file);
                       },
                       skipsConfirmation(editor), {{"name", plan.file.getFileName()}});
}

// The common end of every preset load here: a failure is told and refreshes nothing, a success
// refreshes the page as an edit does.
bool reportLoad(OrvelEditor& editor, const ComponentPresetIO::LoadResult& result, const juce::File& file)
{
    if (!result.ok)
    {
        editor.showMessage(result.messageKey, "OK", nullptr, false, {{"name", file.getFileName()}});
        return false;
    }
    edited(editor);
    return true;
}

// Asks for a name inside the editor and hands it on while the editor is still open; an editor that closes meanwhile
// cancels it, so no hidden modal window stays behind.
class NameWindow : public juce::AlertWindow
{
  public:
    NameWindow(const juce::String& title, const juce::String& suggestion, juce::Component& owner)
        : juce::AlertWindow(title, "Name", juce::MessageBoxIconType::NoIcon, &owner)
    {
        field.setText(suggestion, juce::dontSendNotification);
        // The window's shortcuts answer Return and Escape.
        field.setEscapeAndReturnKeysConsumed(false);
        field.setSize(280, 25);
        // The window only shows the field and does not own it; the field is a member.
        addCustomComponent(&field);
    }
    // The member is destroyed before the base class, so it leaves the child list first.
    ~NameWindow() override { removeChildComponent(&field); }

    NameField& getField() { return field; }

    // As wide as the window's own fields are.
    void resized() override
    {
        juce::AlertWindow::resized();
        field.setSize(proportionOfWidth(0.8f), field.getHeight());
    }

    void parentHierarchyChanged() override
    {
        juce::AlertWindow::parentHierarchyChanged();
        // An editor that closes takes its children out, and the dialog then ends with 0, the
        // result of Cancel. The modal test leaves out the time before the dialog is opened, when
        // it has no parent either.
        if (getParentComponent() == nullptr && isCurrentlyModal()) exitModalState(0);
    }

  private:
    NameField field;
};

void askForName(OrvelEditor& editor, const juce::String& title, const juce::String& suggestion,
                std::function<void(OrvelEditor&, const juce::String&)> done)
{
    // No owner keeps this pointer: the last argument of enterModalState makes JUCE delete the
    // window when it is dismissed.
    auto* window = new NameWindow(title, suggestion, editor);
    // Inside the editor, in its look, as its other dialogs: a window of its own may open where the host's window
    // is not, or behind it.
    window->setLookAndFeel(&editor.getMainLookAndFeel());
    window->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    editor.addAndMakeVisible(window);
    window->centreAroundComponent(&editor, window->getWidth(), window->getHeight());
    // JUCE runs the callback before it deletes the window, so the field can still be read in it.
    // Cancel, Escape and a closing editor give 0, and `done` is then not called.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [window, done, safe = juce::Component::SafePointer<OrvelEditor>(&editor)](int result)
                                {
                                    if (result == 1 && safe != nullptr)
                                        done(*safe, window->getField().getText().trim());
                                }),
                            true);
    // What the user types goes into the field at once.
    window->getField().grabKeyboardFocus();
}

void addFileItems(juce::PopupMenu& menu, const juce::StringArray& files, std::function<void(juce::File)> load)
{
    // Each item holds its own copy of the file and the callback, since the menu is answered after
    // this function has returned.
    for (const auto& path : files)
        menu.addItem(juce::File(path).getFileNameWithoutExtension(), [file = juce::File(path), load] { load(file); });
    // A disabled entry stands in for an empty list, so the menu says why nothing can be picked.
    if (files.isEmpty()) menu.addItem("(no presets)", false, false, nullptr);
}
} // namespace

// Null until the routing page has been created, so callers have to test the result; an edit can
// come before the page was ever opened.
GUI_Routing* findPage(OrvelEditor& editor)
{
    auto& front = editor.getFront();
    return front.isPageCreated(PluginEditor_Front::routingPage)
               ? dynamic_cast<GUI_Routing*>(front.getPage(PluginEditor_Front::routingPage))
               : nullptr;
}

void edited(OrvelEditor& editor)
{
    editor.directMemory.updateAll();
    // Several edits within one event merge into a single pending update of the matrix.
    if (auto* page = findPage(editor)) page->getMatrix().triggerAsyncUpdate();
    // The refresh rebuilds the inspector's entries; it runs after the click that asked for it has returned.
    juce::Component::SafePointer<OrvelEditor> safe(&editor);
    juce::MessageManager::callAsync([safe]
                                    {
                                        if (safe != nullptr) safe->getFront().updateAll();
                                    });
}

// For records that were exchanged as a whole. Unlike edited() it refreshes the front before it
// returns, so it must not be called from a component that this refresh rebuilds.
void recordsReplaced(OrvelEditor& editor)
{
    editor.getFront().updateAll();
    editor.directMemory.updateAll();
    editor.engine->updateFromPreset();
}

// A layer out of range is ignored, as the index goes into the preset's array below.
void sendLayerToGroup(OrvelEditor& editor, int layer, int group)
{
    if (layer < 0 || layer >= kNumLayers) return;
    OSHelpers::Layer::setLayerFXGroup(*editor.engine, layer, group);
    editor.directMemory.fieldChanged(&preset(editor).layers[layer].properties.fxGroup);
    edited(editor);
}

// Returns the group that the engine's edit chose, or -1 when the layer is out of range. The group
// is picked as the edit runs, so it can differ from one shown earlier.
int sendLayerToNewGroup(OrvelEditor& editor, int layer, bool nameAfterLayer)
{
    if (layer < 0 || layer >= kNumLayers) return -1;
    const int group = OSHelpers::Layer::sendLayerToNewFXGroup(*editor.engine, layer, nameAfterLayer);
    editor.directMemory.fieldChanged(&preset(editor).layers[layer].properties.fxGroup);
    edited(editor);
    return group;
}

void setLayerSourceOscillator(OrvelEditor& editor, int layer, int oscillator, bool on)
{
    // Both indices address arrays of the preset below, so both are checked before anything
    // changes.
    if (layer < 0 || layer >= kNumLayers || oscillator < 0 || oscillator >= kNumOscillators) return;
    // The engine initialises a slot that becomes used and resets one no layer uses any more.
    editor.engine->setLayerSourceOscillator(layer, oscillator, on);
    editor.directMemory.fieldChanged(&preset(editor).layers[layer].sourceOsc.oscillators[oscillator]);
    edited(editor);
}

void buildLayerDestMenu(OrvelEditor& editor, juce::PopupMenu& menu, int layer)
{
    if (layer < 0 || layer >= kNumLayers) return;
    const auto& p = preset(editor);
    // The current group gets the tick, in the Main FX entry or in the list of groups.
    const int current = p.layers[layer].properties.fxGroup;
    menu.addItem("Main FX", true, current == kMainFxGroup,
                 [&editor, layer] { sendLayerToGroup(editor, layer, kMainFxGroup); });
    menu.addSeparator();
    const auto used = OSHelpers::Layer::collectUsedFXGroups(p);
    // The groups before Main FX are listed only if some layer uses them; an unused one is reached
    // through "New FX Group".
    for (int g = 0; g < kMainFxGroup; ++g)
        if (used.contains(g))
            menu.addItem(OSHelpers::FX::getFXGroupTitle(p, g), true, current == g,
                         [&editor, layer, g] { sendLayerToGroup(editor, layer, g); });
    if (OSHelpers::Layer::canMoveToNewFXGroup(p, layer))
    {
        menu.addSeparator();
        menu.addItem("New FX Group", [&editor, layer] { sendLayerToNewGroup(editor, layer, false); });
    }
}

// Lists the layers in their display order, each ticked if the oscillator feeds it. The index goes
// straight into the array, so the caller must pass an existing oscillator.
void buildOSCDestMenu(OrvelEditor& editor, juce::PopupMenu& menu, int oscillator)
{
    const auto& p = preset(editor);
    for (const int layer : LayerHelpers::getLayersInOrder(p))
    {
        const bool feeds = p.layers[layer].sourceOsc.oscillators[oscillator] != 0;
        menu.addItem(LayerHelpers::getLayerTitle(p, layer), true, feeds,
                     [&editor, layer, oscillator, feeds]
                     { setLayerSourceOscillator(editor, layer, oscillator, !feeds); });
    }
}

// Sorts each stretch between separators by itself, so groups stay together: B, A, separator, D, C
// becomes A, B, separator, C, D.
juce::PopupMenu sortMenuItems(const juce::PopupMenu& source)
{
    juce::PopupMenu sorted;
    std::vector<juce::PopupMenu::Item> run;
    const auto flush = [&]
    {
        // The natural comparison ignores case and reads digits as numbers: "Delay 2" comes before
        // "Delay 10". Items with equal texts keep their order.
        std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b)
                         { return a.text.compareNatural(b.text, false) < 0; });
        for (auto& item : run)
            sorted.addItem(std::move(item));
        run.clear();
    };
    for (juce::PopupMenu::MenuItemIterator it(source); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            flush();
            sorted.addSeparator();
        }
        else
            run.push_back(item);
    }
    // The last stretch has no separator after it that would flush it.
    flush();
    return sorted;
}

// An effect can be in a chain once, so those already there are greyed out. EQs share one submenu,
// an insert slot opens a submenu of the types it can hold, and the rest are plain items.
juce::PopupMenu buildAddEffectMenu(OrvelEditor& editor, int group, int position)
{
    const FX_CHAIN_PRESET& chain = groupRecord(editor, group).chain;
    juce::PopupMenu menu, eq;
    for (int id = 0; id < FXId::kCount; ++id)
    {
        const bool inChain = OSHelpers::FX::isInChain(chain, id);
        const juce::String name = FXId::name(id);
        if (OSHelpers::FX::getEQIndex(id) >= 0)
            eq.addItem(name.toUpperCase(), !inChain, false,
                       [&editor, group, id, position] { addEffect(editor, group, id, -1, position); });
        else if (OSHelpers::FX::isInsertSlot(id))
        {
            juce::PopupMenu types;
            for (int t = 0; t < OSHelpers::FX::kNumInsertEffects; ++t)
                types.addItem(OSHelpers::FX::getFXDisplayName(OSHelpers::FX::getInsertEffectName(t)),
                              [&editor, group, id, t, position] { addEffect(editor, group, id, t, position); });
            menu.addSubMenu(OSHelpers::FX::getFXDisplayName(name), sortMenuItems(types), !inChain);
        }
        else
            menu.addItem(OSHelpers::FX::getFXDisplayName(name), !inChain, false,
                         [&editor, group, id, position] { addEffect(editor, group, id, -1, position); });
    }
    // Added last, yet the sort below moves it to its place among the other names. Its own entries
    // are not sorted and stay in id order.
    menu.addSubMenu("EQ", eq, true);
    return sortMenuItems(menu);
}

void showAddEffectMenu(OrvelEditor& editor, juce::Component& clicked, int group, int position)
{
    auto menu = buildAddEffectMenu(editor, group, position);
    menu.setLookAndFeel(&editor.getMainLookAndFeel());
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withParentComponent(PopupPlacement::menuParentFor(clicked))
                           .withMousePosition()
                           .withDeletionCheck(clicked));
}

bool addEffect(OrvelEditor& editor, int group, int fxId, int insertType, int position)
{
    FX_CHAIN_PRESET& chain = groupRecord(editor, group).chain;
    // The menu greys out what is in the chain, but the chain may have changed since it was built,
    // so the test is repeated here.
    if (OSHelpers::FX::isInChain(chain, fxId) || chain.prop.count >= kMaxChainEntries)
    {
        editor.showDialog("Add effect", "This effect chain has no room for another effect.", "OK", nullptr);
        return false;
    }
    // The engine answers with the place the effect really got, which replaces the one asked for; a
    // negative value means there is no entry to scroll to.
    position = OSHelpers::FX::addNewEffect(*editor.engine, group, fxId, insertType, position);
    editor.directMemory.fieldChanged(FXId::enableByte(chain, fxId));
    edited(editor);
    if (auto* page = findPage(editor))
    {
        // The inspector must show this group's chain before it can scroll to a position in it.
        page->getInspector().showFXInspector(group);
        // Made by a load that runs meanwhile, the entry is not there yet: the inspector shows the chain as it is.
        if (position >= 0) page->getInspector().scrollToEffect(position);
    }
    return true;
}

void removeEffect(OrvelEditor& editor, int group, int fxId)
{
    FX_CHAIN_PRESET& chain = groupRecord(editor, group).chain;
    OSHelpers::FX::removeEffect(*editor.engine, group, fxId);
    if (auto* on = FXId::enableByte(chain, fxId)) editor.directMemory.fieldChanged(on);
    edited(editor);
}

void saveRackPreset(OrvelEditor& editor, int group, const juce::String& name)
{
    auto& record = groupRecord(editor, group);
    // The rack's name travels in the chain's name field.
    auto& field = reinterpret_cast<char(&)[64]>(record.chain.prop.unused0);
    // The name goes into the record before the file is written, because the writer gets only the
    // record and the file.
    setText(field, name.toRawUTF8());
    saveWithPlan(editor, name, "ovp", [&record](const juce::File& f) { return EffectPresets::writeRackPreset(record, f); },
                 "fx_save_error", editor.engine->fxRackNames);
}

bool loadRackPreset(OrvelEditor& editor, int group, const juce::File& file)
{
    // The chain remembers which rack it came from: the engine's load names it together with the rack's records.
    return reportLoad(editor, EffectPresets::loadRackPreset(*editor.engine, group, file), file);
}

juce::String getRackPresetName(OrvelEditor& editor, int group)
{
    // Reads the same 64 bytes that saveRackPreset fills.
    return text(reinterpret_cast<const char*>(groupRecord(editor, group).chain.prop.unused0), 64);
}

void saveTranceGatePreset(OrvelEditor& editor, int group, const juce::String& name)
{
    auto& record = groupRecord(editor, group);
    // Only the chain's trance-gate part is written, not the rest of the rack.
    saveWithPlan(editor, name, "ovt", [&record, group](const juce::File& f)
                 { return TranceGatePresets::write(record.chain.tranceGate, group, f); }, "tg_save_error",
                 editor.engine->tgNames);
}

bool loadEffectPreset(OrvelEditor& editor, int group, int fxId, const juce::File& file)
{
    // The trance gate has a loader of its own, which needs no effect id; both loaders give the
    // same kind of result, so the report is shared.
    const auto result = fxId == FXId::kTranceGate ? TranceGatePresets::load(*editor.engine, group, file)
                                                  : EffectPresets::loadEffectPreset(*editor.engine, group, fxId, file);
    return reportLoad(editor, result, file);
}

juce::PopupMenu buildTranceGatePresetMenu(OrvelEditor& editor, int group)
{
    juce::PopupMenu menu;
    // The factory's patterns and the user's, as the trance-gate list holds them.
    addFileItems(menu, editor.engine->tgNames != nullptr ? editor.engine->tgNames->getFiles() : juce::StringArray(),
                 [&editor, group](juce::File f) { loadEffectPreset(editor, group, FXId::kTranceGate, f); });
    menu.addSeparator();
    menu.addItem("Save Preset...",
                 [&editor, group]
                 {
                     // The name arrives later, so the inner callback uses the editor that
                     // askForName hands over after checking that it still exists.
                     askForName(editor, "Save Effect Preset", {},
                                [group](OrvelEditor& e, const juce::String& name)
                                { saveTranceGatePreset(e, group, name); });
                 });
    return menu;
}

// Placed by the clicked component, whereas showAddEffectMenu opens at the pointer. The menu closes
// if that component is deleted while it is open.
void showTranceGatePresetMenu(OrvelEditor& editor, juce::Component& clicked, int group)
{
    auto menu = buildTranceGatePresetMenu(editor, group);
    menu.setLookAndFeel(&editor.getMainLookAndFeel());
    menu.showMenuAsync(PopupPlacement::menuOptions(clicked).withDeletionCheck(clicked));
}
} // namespace RoutingActions
