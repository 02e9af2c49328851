/*
 * Builds the front panel and carries user actions and preset messages between its pages, the
 * librarian, the engine and the preset thread. A table of page rows gives each page its factory,
 * refresh and tick; pages other than the librarian are made on demand, and those not showing are
 * marked stale and refreshed when shown. The stored start page decides which page is current. A 60
 * Hz tick updates the showing page, but leaves the engine alone while a load rewrites it. Loads
 * and saves are queued asynchronously, and their results come back as text messages to
 * actionListenerCallback.
 */
#include "gui/editor/PluginEditor_Front.h"
#include "gui/editor/RecordsPaintGate.h"

#include "content/library/ExpansionExport.h"
#include "content/library/PresetNameCache.h"
#include "content/library/PresetPreviews.h"
#include "engine/AsyncPresetIO.h"
#include "engine/OS.h"
#include "engine/OfflineProcessor.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/Preferences.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/Front_ModulationOverlay.h"
#include "gui/pages/layer/GUI_Layer.h"
#include "gui/pages/mod/GUI_Modulation.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/editor/LibrarianViewRecord.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PresetMenu.h"
#include "gui/pages/arp/GUI_Arpeggiator.h"
#include "gui/pages/instance/GUI_Instance.h"
#include "gui/pages/librarian/GUI_LibrarianFrame.h"
#include "gui/pages/usersamples/GUI_UserSamples.h"
#include "gui/retro/GUI_Retro.h"
#include "gui/retro/GUI_RetroWrapper.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/GUI_Lib_History.h"
#include "gui/widgets/GUI_DecorativeLine.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/toolkit/dialogs/FileDialog.h"
#include "tools/ToolSupport.h"
#include "foundation/TextUtilities.h"

#include <cstring>

using namespace Tarq;

namespace
{
constexpr u32 byteField = 0x30000;

// The characters a preset name may not hold, as the dialog lists them.
const juce::String& illegalNameCharacters()
{
    // Text for the dialog only. The test itself is in checkPresetName, so a change here does not
    // change which names are refused.
    static const juce::String text = "\" , ; : < > * ^ | ? \\ /";
    return text;
}

juce::File libraryPresetsFolder()
{
    return getLibraryFolder().getChildFile("Presets");
}

// The processor keeps the librarian's back/next history across editor windows.
GUI_Lib_History& historyOf(OrvelAudioProcessor& processor)
{
    // The history is made on first use, with the argument 100. The cast back is unchecked, so
    // nothing but a GUI_Lib_History may be stored in that member.
    if (processor.librarianHistory == nullptr) processor.librarianHistory = std::make_shared<GUI_Lib_History>(100);
    return *static_cast<GUI_Lib_History*>(processor.librarianHistory.get());
}

} // namespace

// Nothing here keeps the new component, so the caller has to take it over. The flag is true for
// the filler pieces and false for the line; a name that matches no piece gives a null pointer.
std::pair<juce::Component*, bool> createLayoutDecoration(const juce::String& name)
{
    if (name == "line") return {new GUI_DecorativeLine({}, findSkinColourId("text"), 1.0f), false};
    const std::pair<const char*, std::pair<const char*, int>> fillers[] = {
        {"bk", {"textbox", 12}}, {"visBack", {"display", 0}}, {"divider", {"containerBG", 0}}};
    for (const auto& [piece, look] : fillers)
        if (name == piece) return {new GUI_Filler({}, findSkinColourId(look.first), look.second, 15, 1.0f), true};
    return {nullptr, false};
}

// The names are indexed by page id, so their order must match it. They also name the pages in the
// container, and their hash is what gets stored as the start page: after a rename, stored values
// no longer match and the librarian opens instead. An id out of range gives an empty string.
const juce::String& PluginEditor_Front::getPageName(int pageId)
{
    static const juce::String names[numPages] = {"librarian", "routing", "modulation", "arpeggiator",
                                                 "instance",  "layers",  "retro"};
    static const juce::String none;
    return pageId >= 0 && pageId < numPages ? names[pageId] : none;
}

// The order matters here: the librarian exists before its settings are touched, the page table
// before the pages are added, and the layout before the background panels read their bounds. The
// listeners and field callbacks added here are taken away again in the destructor.
PluginEditor_Front::PluginEditor_Front(OrvelEditor& e)
    : Front_ModulationManager(e), editor(e), presetNames(PresetNameCache::getInstance()), ui(e.engine->instance.ui),
      header(e), footer(e), keyboard(e)
{
    pageContainer.setName("pageContainer");
    // The pages' widgets read the records as they paint: while a host's load rewrites them, the picture stays.
    pageContainer.setCachedComponentImage(new RecordsPaintGate(pageContainer,
                                                               [engine = editor.engine](const std::function<void()>& paint)
                                                               {
                                                                   // Only a try, so painting does not wait for a
                                                                   // loading thread. The lock is held until the paint
                                                                   // is done, and false tells the gate that nothing was
                                                                   // drawn.
                                                                   const auto loads = engine->tryLockStateLoads();
                                                                   if (!loads.ownsLock()) return false;
                                                                   paint();
                                                                   return true;
                                                               }));
    // The colour is looked up at each call, so it follows a change of skin; black is the fallback.
    overlay.frameColour = [this] { return Tarq::findSkinColour(*this, "frame", juce::Colours::black); };

    librarian = std::make_unique<GUI_LibrarianFrame>(getLibrarianSettings(), *presetNames, &editor, &editor);
    librarian->setName(getPageName(librarianPage));
    if (auto& prefs = editor.engine->preferences) getMainLibrarian().defaultPresetKey = prefs->defaultPreset;
    // Must come before the loop that adds the pages, which reads the names and ids from this
    // table.
    buildPageTable();

    setSize(OrvelEditor::designWidth, OrvelEditor::designHeight);
    setOpaque(true);

    presetNames->addActionListener(this);
    editor.orvelProcessor.getPresetIO().addActionListener(this);
    header.addActionListener(this);

    auto& sound = editor.engine->instance.sound;
    // Registered with this panel as owner, so the one removeOwner call in the destructor drops it
    // with the others. It also runs when onSettingsChanged reports the preview field.
    editor.directMemory.addCallback([this, &sound] { getMainLibrarian().setPreviewEnabled(sound.previewOn != 0); },
                                    this, &sound.previewOn, byteField, false);
    header.onLikeClicked = [this] { likeCurrentPreset(); };
    onModulationAssigned = [this] { footer.getMacros().updateMacroHighlights(); };
    onDragStarted = [this](juce::Component&) { showModulationOverlay(); };
    connectLibrarianDialogs();

    addAndMakeVisible(header);
    addAndMakeVisible(footer);
    addAndMakeVisible(keyboard);
    // The id is copied into each lambda because the loop variable is gone when the page is made.
    // The container receives a plain pointer: the page stays owned by otherPages or, for the
    // librarian, by its own member.
    for (const auto& page : pages)
        pageContainer.addPage(page.name, [this, id = page.id] { return makePage(id); });
    addAndMakeVisible(pageContainer);
    addAndMakeVisible(overlay);
    // The librarian is shown first whatever page is stored. updateAllNow compares the container
    // with the stored page and switches when they differ.
    pageContainer.showPage(getPageName(librarianPage));

    layout = std::make_unique<LayoutSupport>(*this);
    layout->setLayout({"constants.json", "main_front.json"});

    // The panels take the bounds as they are at this moment, so the layout has to be set before
    // this block.
    if (auto* skin = editor.getSkinSupport())
    {
        skin->clearBackgroundPanels();
        skin->addBackgroundPanel(0, &header, header.getBounds(), findSkinColourId("headerBackground"), -1, 0, -1, 15, 1.0f);
        skin->addBackgroundPanel(0, &pageContainer, pageContainer.getBounds(), findSkinColourId("themeBackground"), -1, 5,
                                 -1, 15, 1.0f);
    }
    // The message arrives through the message loop, not as a direct call. It leads to
    // showPropertiesInHeader, which fills in the header's preset text, provided the panel is
    // showing by then.
    presetNames->sendActionMessage("propertiesReady");
}

// Takes things down in dependency order. The timer stops first so that no tick meets a
// half-removed panel. The retro wrapper refers to the retro panel and so goes before it. Listeners
// and field callbacks that point to this object are removed while their broadcasters can still be
// reached.
PluginEditor_Front::~PluginEditor_Front()
{
    stopTimer();
    // It saves its sample and unbinds from the registry while the editor is whole.
    sampleEditor.reset();
    // The retro librarian leaves the editor's broadcasters and the registry while they are whole.
    otherPages[size_t(retroPage)].reset();
    // The wrapper was owned by the page slot just reset, so this plain pointer would otherwise
    // dangle.
    retroWrapper = nullptr;
    retroPanel.reset();
    header.removeActionListener(this);
    editor.orvelProcessor.getPresetIO().removeActionListener(this);
    presetNames->removeActionListener(this);
    editor.directMemory.removeOwner(this);
    layout.reset();
    closeToolDialogs();
}

// Each row holds the id, the name, the factory, the refresh, the tick and a flag that tells the
// engine whether the page needs visualiser data. Other methods index the table by page id, so a
// row in the wrong place would run another page's functions. Refresh and tick look the page up at
// each call instead of keeping a pointer, and do nothing while it does not exist.
void PluginEditor_Front::buildPageTable()
{
    // Rows in PageId order.
    pages = {{
        {librarianPage, getPageName(librarianPage), [this] { return static_cast<juce::Component*>(librarian.get()); },
         [this] { librarian->refresh(false); }, [this] { librarian->updateIndicators(); }, true},
        {routingPage, getPageName(routingPage), [this] { return static_cast<juce::Component*>(new GUI_Routing(editor)); },
         [this] { if (auto* r = dynamic_cast<GUI_Routing*>(getPage(routingPage))) r->refresh(); },
         [this] { if (auto* r = dynamic_cast<GUI_Routing*>(getPage(routingPage))) r->tick(); }, true},
        {modulationPage, getPageName(modulationPage),
         [this]() -> juce::Component*
         {
             auto* page = new GUI_Modulation(editor);
             page->setComponentID(getPageName(modulationPage));
             return page;
         },
         [this] { if (auto* page = dynamic_cast<GUI_Modulation*>(getPage(modulationPage))) page->refresh(); },
         [this] { if (auto* page = dynamic_cast<GUI_Modulation*>(getPage(modulationPage))) page->tick(); }, false},
        {arpeggiatorPage, getPageName(arpeggiatorPage),
         [this]() -> juce::Component* { return new GUI_ArpeggiatorWrapper(editor); },
         [this] { if (auto* p = arpeggiatorWrapper()) p->refresh(); },
         [this]
         {
             if (auto* p = arpeggiatorWrapper())
             {
                 p->getArpeggiator().updatePlayPositions();
                 p->updateIndicators();
             }
         },
         true},
        {instancePage, getPageName(instancePage), [this] { return static_cast<juce::Component*>(new GUI_Instance(editor)); },
         [this] { if (auto* page = dynamic_cast<GUI_Instance*>(getPage(instancePage))) page->refresh(); }, {}, false},
        {layersPage, getPageName(layersPage),
         [this] {
             // A new layer page gets the engine's current layer and its contents before it is
             // handed over, so it is right at first show even without a refresh.
             auto* page = new GUI_Layer(editor);
             page->setLayer(currentLayerOfEngine());
             page->updateAll();
             return static_cast<juce::Component*>(page);
         },
         [this] {
             if (auto* page = dynamic_cast<GUI_Layer*>(getPage(layersPage)))
             {
                 page->setLayer(currentLayerOfEngine());
                 page->updateAll();
             }
         },
         [this] {
             if (auto* page = dynamic_cast<GUI_Layer*>(getPage(layersPage))) page->timerTick();
         },
         true},
        {retroPage, getPageName(retroPage),
         [this]() -> juce::Component*
         {
             // getRetro puts the wrapper into the same slot that makePage is about to fill. It has
             // to be released from there first: resetting the slot with a pointer it still owned
             // would delete the wrapper while storing it.
             getRetro();
             return otherPages[size_t(retroPage)].release();
         },
         [this] { if (retroPanel != nullptr) retroPanel->refresh(); },
         [this] { if (retroPanel != nullptr) retroPanel->updateDisplay(); }, false},
    }};
}

// The dialogs answer later, when the window may already be closed. The callbacks therefore hold a
// safe pointer to the editor and do nothing once it is gone.
void PluginEditor_Front::connectLibrarianDialogs()
{
    auto& main = getMainLibrarian();
    juce::Component::SafePointer<OrvelEditor> safe(&editor);
    main.getFolderGrid().showDialog = [safe](const juce::String& title, const juce::String& body,
                                             const juce::String& buttons, std::function<void(int)> done)
    {
        if (safe != nullptr) safe->showDialog(title, body, buttons, std::move(done));
    };
    main.getFolderGrid().openProgress = [safe](const juce::String& title) -> std::function<void(float)>
    {
        auto* host = safe != nullptr ? safe->getSkinSupport() : nullptr;
        // Without a skin host no dialog can be shown; the caller gets an empty function and must
        // test it before calling.
        if (host == nullptr) return {};
        auto dialog = std::make_shared<ModalDialog>(title, "Processing", juce::StringArray());
        dialog->addProgressBar("prog");
        dialog->show(*host, [](int) {});
        // The returned function shares ownership of the dialog, which therefore lives at least as
        // long as the caller can report progress. A value of 0.4 moves the bar; 1.0 or more closes
        // the dialog.
        return [dialog](float p)
        {
            if (p >= 1.0f)
                dialog->close();
            else if (auto* bar = dialog->getProgressBar("prog"))
                bar->progress = p;
        };
    };
    auto& table = main.getResultTable();
    table.showMessage = [safe](const juce::String& key, const juce::StringPairArray& values, std::function<void(int)> done)
    {
        if (safe == nullptr) return;
        // The table names its placeholders with their braces; the dialog fills them by name.
        PlaceholderMap map;
        for (const auto& name : values.getAllKeys())
            map[name.removeCharacters("{}")] = values[name];
        safe->showMessage(key, "button_delete", std::move(done), false, map);
    };
    table.onNameRefused = [safe](const juce::String& title, const juce::String& body)
    {
        if (safe != nullptr) safe->showDialog(title, body, "OK", nullptr);
    };
    if (auto& prefs = editor.engine->preferences)
    {
        // The table works on the preference itself through this pointer, so the change callback
        // has nothing to copy and only saves. The preferences must outlive the table's use of
        // both.
        table.defaultPreset = &prefs->defaultPreset;
        table.onDefaultPresetChanged = [prefs = prefs.get()] { prefs->save(); };
    }
}

// Null while the arpeggiator page has not been made; this does not create it.
GUI_ArpeggiatorWrapper* PluginEditor_Front::arpeggiatorWrapper() const
{
    return dynamic_cast<GUI_ArpeggiatorWrapper*>(getPage(arpeggiatorPage));
}

GUI_Librarian& PluginEditor_Front::getMainLibrarian()
{
    return librarian->getLibrarian();
}

// The retro page has a librarian of its own. Stepping through presets and folders goes through
// here so that it moves the list the user is looking at.
GUI_LibrarianBase* PluginEditor_Front::getCurrentLibrarian()
{
    if (getCurrentPageId() == retroPage) return &getRetro().getLibrarian();
    return &getMainLibrarian();
}

// Builds the panel and its wrapper on first use and returns the same panel afterwards. The wrapper
// goes into the page slot, so a later makePage finds the page already there.
GUI_Retro& PluginEditor_Front::getRetro()
{
    if (retroPanel != nullptr) return *retroPanel;
    retroPanel = std::make_unique<GUI_Retro>(editor);
    auto wrapper = std::make_unique<GUI_RetroWrapper>(*retroPanel);
    retroWrapper = wrapper.get();
    wrapper->setWatcher(editor.engine->watcher.get());
    wrapper->loadSkin(EditorText::readField(ui.retroSkin, sizeof(ui.retroSkin)));
    editor.directMemory.addCallback(
        [this]
        {
            const auto name = EditorText::readField(ui.retroSkin, sizeof(ui.retroSkin));
            // The field can be reported without a change of its text, so the skin is loaded again
            // only when the name differs from the one in force.
            if (retroWrapper != nullptr && name != retroWrapper->getSkinName()) retroWrapper->loadSkin(name);
        },
        this, ui.retroSkin, 0x70040, true);
    // The move hands over ownership but leaves the wrapper where it is in memory, so the plain
    // pointer taken above stays valid.
    otherPages[size_t(retroPage)] = std::move(wrapper);
    return *retroPanel;
}

GUI_RetroWrapper& PluginEditor_Front::getRetroWrapper()
{
    // The call is made for its side effect: it guarantees that the wrapper exists before it is
    // dereferenced.
    getRetro();
    return *retroWrapper;
}

// ---- pages ----

juce::Component* PluginEditor_Front::makePage(int pageId)
{
    // The librarian has its own owner, so its entry in otherPages is not used.
    if (pageId == librarianPage) return librarian.get();
    auto& slot = otherPages[size_t(pageId)];
    if (slot == nullptr)
    {
        const auto& factory = pages[size_t(pageId)].factory;
        try
        {
            slot.reset(factory ? factory() : nullptr);
        }
        catch (const std::exception& e)
        {
            // A page that throws while it is built leaves its slot empty. The next request tries
            // again, and showInContainer falls back to the librarian.
            Logging::logMessage("page " + getPageName(pageId) + " could not be built: " + e.what(), LogLevel::error);
            slot.reset();
        }
    }
    return slot.get();
}

// Only looks the page up. The result is null for an id out of range or a page not made yet, which
// is why the table's functions test it.
juce::Component* PluginEditor_Front::getPage(int pageId) const
{
    if (pageId == librarianPage) return librarian.get();
    return isPageCreated(pageId) ? otherPages[size_t(pageId)].get() : nullptr;
}

// Goes through the container, so a routing page that does not exist yet is made first. The result
// is still null when the page could not be built.
GUI_Routing* PluginEditor_Front::getRouting()
{
    pageContainer.createPage(getPageName(routingPage));
    return dynamic_cast<GUI_Routing*>(getPage(routingPage));
}

// Accepts any number: the range is tested before the slot is read.
bool PluginEditor_Front::isPageCreated(int pageId) const
{
    if (pageId == librarianPage) return librarian != nullptr;
    return pageId > 0 && pageId < numPages && otherPages[size_t(pageId)] != nullptr;
}

// The stored hash, not the container, says which page is current; the two can differ until
// showInContainer has run. A hash that matches no page name counts as the librarian.
int PluginEditor_Front::getCurrentPageId() const
{
    for (int id = 0; id < numPages; ++id)
        if (ui.startPage == getStringHash(getPageName(id))) return id;
    return librarianPage;
}

void PluginEditor_Front::showInContainer(int pageId)
{
    pageContainer.createPage(getPageName(pageId));
    if (!isPageCreated(pageId))
    {
        // A page that can't be made must not leave the window blank: the librarian stands in, and the stored
        // page follows so the next window opens there too.
        Logging::logMessage("page " + getPageName(pageId) + " not available, showing the librarian", LogLevel::warn);
        pageId = librarianPage;
        ui.startPage = getStringHash(getPageName(pageId));
        editor.directMemory.fieldChanged(&ui.startPage);
    }
    // Comparing an index with a page id works because the constructor adds the pages in table
    // order, which is id order. A page that is already showing is not shown again.
    if (pageContainer.getCurrentIndex() != pageId)
    {
        pageContainer.showPageIndex(pageId);
        Logging::logMessage("page shown: " + getPageName(pageId), LogLevel::debug);
    }
    // The id may have become the librarian's above, so the name is that of the page really shown.
    editor.screenshotName = getPageName(pageId);
}

// The retro page keeps a separate view record, so the steps into and out of it run while the
// stored page is still the old one. An id out of range changes nothing: it does not leave the
// retro page, close the sample editor or touch the stored page.
void PluginEditor_Front::showPage(int pageId)
{
    const int current = getCurrentPageId();
    if (pageId == retroPage && current != retroPage) enterRetro();
    if (pageId != retroPage && current == retroPage && pageId >= 0 && pageId < numPages) leaveRetro();
    if (pageId < 0 || pageId >= numPages) return;
    // An open sample editor keeps the page container hidden, so it is closed before another page
    // is shown.
    closeSampleEditor();

    ui.startPage = getStringHash(getPageName(pageId));
    editor.directMemory.fieldChanged(&ui.startPage);
    showInContainer(pageId);
    // Comes after the page was made, since refreshPage skips pages that do not exist. It reads the
    // current id again and so also suits a fallback to the librarian.
    refreshCurrentPageIfStale();
}

void PluginEditor_Front::enterRetro()
{
    auto& main = getMainLibrarian();
    // The copy below reads the stored record, not the widgets, so the main librarian writes its
    // state first.
    main.storeState();
    auto& instance = editor.engine->instance;
    LibrarianViewRecord::copySharedView(instance.librarian, instance.retroLibrarian);
    auto& retro = getRetro();
    retro.updateLibrarianSettings();
    auto& lib = retro.getLibrarian();
    // With nothing selected the row is -1; the limit makes the list go to its first row instead.
    lib.getFolders().scrollToEnsureRowIsOnscreen(std::max(0, lib.getFolders().getSelectedRow()));
    lib.getResults().scrollToEnsureRowIsOnscreen(std::max(0, lib.getResults().getSelectedRow()));
}

// The way back from enterRetro: the retro librarian saves its view, the shared part is copied to
// the main record, and the main librarian is set up from that record. In another order it would
// show the view from before the retro page was opened.
void PluginEditor_Front::leaveRetro()
{
    auto& instance = editor.engine->instance;
    if (retroPanel != nullptr) retroPanel->getLibrarian().saveViewState();
    LibrarianViewRecord::copySharedView(instance.retroLibrarian, instance.librarian);
    updateLibrarianSettings();
}

void PluginEditor_Front::refreshCurrentPageIfStale()
{
    const int current = getCurrentPageId();
    // The erase tests the mark and clears it in one step, so the page is refreshed once for
    // however many changes marked it.
    if (stale.erase(current) > 0) refreshPage(current);
}

void PluginEditor_Front::refreshPage(int pageId)
{
    if (!isPageCreated(pageId)) return;
    ++refreshCounts[size_t(pageId)];
    if (const auto& refresh = pages[size_t(pageId)].refresh) refresh();
}

void PluginEditor_Front::updateAll()
{
    // The pages read the records: while a host's load rewrites them, every page reads them again once it has let go.
    editor.readRecords([this] { updateAllNow(); });
}

// Must run inside readRecords, as updateAll does it. The header, footer, keyboard and current page
// are read again now; the other pages are only marked and catch up when they are shown, which
// keeps a load from refreshing pages nobody sees.
void PluginEditor_Front::updateAllNow()
{
    ++updateCount;
    header.update();
    footer.update();
    keyboard.update();
    const int current = getCurrentPageId();
    pageContainer.createPage(getPageName(current));
    for (int id = 0; id < numPages; ++id)
    {
        if (id == current)
            refreshPage(id);
        else
            stale.insert(id);
    }
    // A load can bring another stored start page, so the container may have to switch. If that
    // page cannot be made, the librarian becomes current; the loop above has marked it stale, so
    // the call below refreshes it.
    if (pageContainer.getCurrentPage() == nullptr || pageContainer.getCurrentIndex() != current)
    {
        showInContainer(current);
        refreshCurrentPageIfStale();
    }
    // The state after a load is recorded too.
    if (sampleEditor != nullptr && sampleEditor->isVisible()) sampleEditor->refresh();
    // Asks for the short delay. The snapshot timer gathers changes that follow each other closely
    // into one undo step.
    editor.scheduleUndoSnapshot(false);
    repaint();
}

// A mark on the current page is used up at once by a refresh; on another page it waits until that
// page is shown.
void PluginEditor_Front::markPageStale(int pageId)
{
    if (pageId < 0 || pageId >= numPages) return;
    stale.insert(pageId);
    refreshCurrentPageIfStale();
}

int PluginEditor_Front::currentLayerOfEngine() const
{
    // Stored as layer + 1, 0 meaning the main part: the layer page then shows layer 0.
    const auto stored = editor.engine->instance.arpSeqUi.currentLayer;
    // Stored 0 and 1 both give layer 0, 5 gives layer 4, and anything above 16 is limited to 16
    // and gives layer 15.
    return stored < 2 ? 0 : int(juce::jmin(stored, 16u)) - 1;
}

void PluginEditor_Front::setCurrentLayer(int layer)
{
    // Takes -1 for the main part and 0 to 15 for a layer, stored as 0 to 16. Other values are
    // ignored, so the stored number stays in the range that currentLayerOfEngine expects.
    if (layer < -1 || layer > 15) return;
    editor.engine->instance.arpSeqUi.currentLayer = u32(layer + 1);
    // A page that does not exist needs no mark: the layer page, for one, asks for the current
    // layer when it is made.
    for (int id : {arpeggiatorPage, layersPage})
        if (isPageCreated(id)) markPageStale(id);
}

void PluginEditor_Front::layoutKeyboard()
{
    keyboard.setVisible(editor.isKeyboardShown());
    keyboard.resized();
    keyboard.update();
}

// ---- librarian ----

juce::File PluginEditor_Front::playingPresetFile() const
{
    // The path is empty when the sound did not come from a file. A juce::File needs an absolute
    // path, so anything else gives an empty file.
    const auto path = editor.orvelProcessor.getPresetIO().getPresetPath();
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

// Collects the librarian's settings from the preferences and the instance's records, together with
// the callbacks that write the user's changes back. The confirm and single-click settings are
// passed as pointers, so a change in the preferences takes effect without new settings. Both
// pointers are left alone when there are no preferences.
GUI_LibrarianSettings PluginEditor_Front::getLibrarianSettings()
{
    GUI_LibrarianSettings s;
    auto& engine = *editor.engine;
    if (auto& prefs = engine.preferences)
    {
        s.splitMetaData = prefs->splitMetaData ? 1 : 0;
        s.confirmFileOps = &prefs->confirmFileOps;
        s.singleClickPresetLoad = &prefs->singleClickPresetLoad;
    }
    // Starting values, set before the stored view is read into the same settings.
    s.sortColumnId = 4;
    s.sortForwards = true;
    s.expansionMenus = true;
    LibrarianViewRecord::read(s, engine.instance.librarian, engine.instance.sound);
    // The undo steps keep the selection with the sound they record (taken on the preset thread too).
    editor.setSelectedPresetId(s.selectedPresetId);
    if (auto& prefs = engine.preferences) LibrarianViewRecord::readSortText(s, prefs->librarianHeaderOrder);
    // The history belongs to the processor and so outlives this window; the settings only point to
    // it.
    s.history = &historyOf(editor.orvelProcessor);

    // The callbacks read the librarian's own record, which is where the user's changes are.
    s.onLoadPreset = [this](const juce::File& file) { loadPresetFile(file); };
    s.onPreviewStart = [this](const juce::String& key) { editor.engine->nksPreview.play(key); };
    s.onPreviewStop = [this] { editor.engine->nksPreview.stop(); };
    s.onSortChanged = [this] { editor.sendActionMessage("sortOrder_changed"); };
    s.onExpansionPopupMenu = [this](juce::PopupMenu& menu) { fillFolderMenu(menu); };
    s.onSettingsChanged = [this]
    {
        const auto& current = getMainLibrarian().getSettings();
        auto& instance = editor.engine->instance;
        // The instance keeps the user's choice for this sound; the row height and preview switch
        // also go to the settings and preferences as later defaults.
        LibrarianViewRecord::writeSettings(current, instance.librarian, instance.sound);
        if (auto& settings = editor.engine->settings)
        {
            settings->defaultFontSize = u8(current.resultRowHeight);
            settings->save();
        }
        if (auto& prefs = editor.engine->preferences)
        {
            prefs->defaultPreview = current.previewEnabled;
            prefs->save();
        }
        // Reported last, when the record holds the new value. This runs the callback from the
        // constructor that switches the preview on or off.
        editor.directMemory.fieldChanged(&instance.sound.previewOn);
    };
    s.onViewChanged = [this]
    {
        const auto& current = getMainLibrarian().getSettings();
        LibrarianViewRecord::writeView(current, editor.engine->instance.librarian);
        // Undo steps carry the selected preset, so the editor has to hear of a new selection as
        // soon as the view changes.
        editor.setSelectedPresetId(current.selectedPresetId);
        if (auto& prefs = editor.engine->preferences)
        {
            // The table header's own state is preferred; while it is empty, a text made from the
            // sort settings is saved in its place.
            prefs->librarianHeaderOrder =
                current.headerState.isNotEmpty() ? current.headerState : LibrarianViewRecord::sortText(current);
            prefs->save();
        }
    };
    s.playingPresetFile = [this] { return playingPresetFile(); };
    s.onSetDefaultPreviewVolume = [this]
    {
        const auto& current = getMainLibrarian().getSettings();
        editor.engine->instance.sound.previewVolume = u8(current.previewVolume);
        if (auto& prefs = editor.engine->preferences)
        {
            prefs->defaultPreviewVolume = u8(current.previewVolume);
            prefs->save();
        }
    };
    return s;
}

// Replaces the settings as a whole, then sets the group look, builds the lists and restores the
// selection. Building comes after the settings because it works from them, and the restore comes
// last because it needs the rows.
void PluginEditor_Front::updateLibrarianSettings()
{
    auto& main = getMainLibrarian();
    main.getSettings() = getLibrarianSettings();
    // The folder groups' look is kept with the instance; the user's last choice is the default of new ones.
    auto& grid = main.getFolderGrid();
    auto& record = editor.engine->instance.librarian;
    grid.groups.accessibleKeyboard = editor.engine->preferences ? &editor.engine->preferences->accessibleKeyboard : nullptr;
    // The callback reads the grid again when it runs, not the values of this moment. It writes to
    // the instance record and, where there are preferences, to the defaults as well.
    grid.groups.onChanged = [this]
    {
        const auto& groups = getMainLibrarian().getFolderGrid().groups;
        auto& r = editor.engine->instance.librarian;
        r.groupsExpanded = groups.expanded;
        r.groupIcons = groups.icons;
        if (auto& prefs = editor.engine->preferences)
        {
            prefs->defaultGroupExpanded = groups.expanded;
            prefs->defaultGroupIcons = groups.icons;
            prefs->save();
        }
    };
    grid.setGroupMasks(record.groupsExpanded, record.groupIcons);
    main.build();
    // The stored folder selection comes back even when the folder rows themselves did not change.
    main.restoreState();
}

void PluginEditor_Front::refreshLibrarianSettings()
{
    updateLibrarianSettings();
}

void PluginEditor_Front::stepPreset(int direction)
{
    // A step is dropped, not queued, while the preset thread has a job, so quick key presses do
    // not pile up loads.
    if (editor.orvelProcessor.getPresetIO().isBusy()) return;
    if (auto* l = getCurrentLibrarian()) l->loadPresetByOffset(direction);
}

void PluginEditor_Front::randomPreset()
{
    if (editor.orvelProcessor.getPresetIO().isBusy()) return;
    if (auto* l = getCurrentLibrarian()) l->loadRandomPreset();
}

void PluginEditor_Front::stepFolder(int direction)
{
    if (editor.orvelProcessor.getPresetIO().isBusy()) return;
    if (auto* l = getCurrentLibrarian()) l->selectFolderByOffset(direction);
}

// With several folders selected the first one counts. The row is checked against the present rows,
// because a selection can refer to rows that are no longer there; the result is then an empty
// path.
PresetPath PluginEditor_Front::getSelectedFolderPath()
{
    auto& main = getMainLibrarian();
    const auto& selected = main.getSelectedFolderRows();
    if (selected.isEmpty() || !juce::isPositiveAndBelow(selected.getFirst(), main.getFolderRows().size())) return {};
    const auto& key = main.getFolderRows().getReference(selected.getFirst()).key;
    return {key, makeSearchMask(key)};
}

// No folder and several folders both give "dir/None", since neither names one folder.
juce::String PluginEditor_Front::getSelectedFolderKey()
{
    if (getMainLibrarian().getSelectedFolderRows().size() != 1) return "dir/None";
    return getSelectedFolderPath().path;
}

bool PluginEditor_Front::isSelectedFolderInLibrary()
{
    return getMainLibrarian().getSelectedFolderRows().size() == 1
           && getSelectedFolderPath().path.startsWith(PresetKeys::library);
}

bool PluginEditor_Front::isSelectedFolderUserFolder()
{
    // A folder in the library counts as the user's own when the preset cache does not place it
    // inside an expansion.
    return isSelectedFolderInLibrary() && !presetNames->isInExpansionFolder(getSelectedFolderPath().path);
}

// Adds the folder commands and decides from the selected rows which are enabled. The facts are
// gathered once, as the menu is built, and copied into the callbacks, so a later change of
// selection does not alter what a chosen item acts on.
void PluginEditor_Front::fillFolderMenu(juce::PopupMenu& menu)
{
    auto& main = getMainLibrarian();
    const auto& rows = main.getFolderRows();
    auto selected = main.getSelectedFolderRows();
    // Sorting this copy makes the topmost selected row the first one, whatever order the user
    // clicked in.
    selected.sort();
    juce::StringArray names, paths;
    bool allWithPresets = !selected.isEmpty();
    int hidden = 0;
    bool allLibrary = true;
    for (int row : selected)
    {
        if (!juce::isPositiveAndBelow(row, rows.size())) continue;
        const auto& r = rows.getReference(row);
        const bool own = r.key.startsWith(PresetKeys::user) || r.key.startsWith(PresetKeys::library);
        // Leaves out the four-character key prefix. Only user and library folders get a name while
        // every valid row gets a path, so the two lists can differ in length.
        if (own) names.add(r.key.substring(4));
        paths.add(r.key);
        // One empty folder, or one that is neither the user's nor the library's, turns this off
        // for the whole selection.
        allWithPresets = allWithPresets && own && r.count > 0;
        if (presetNames->isFolderHidden(r.key)) ++hidden;
        allLibrary = allLibrary && r.key.startsWith(PresetKeys::library);
    }
    const juce::String firstKey =
        !selected.isEmpty() && juce::isPositiveAndBelow(selected.getFirst(), rows.size()) ? rows.getReference(selected.getFirst()).key
                                                                                          : juce::String();
    const bool firstOwn = firstKey.startsWith(PresetKeys::user) || firstKey.startsWith(PresetKeys::library);
    // The item offers to unhide when more than half of the rows, with the half rounded down, are
    // hidden. Of three folders two hidden are enough, as 2 > 1; of two folders both must be, as 1
    // > 1 fails.
    const bool unhide = hidden > paths.size() / 2;
    juce::Component::SafePointer<PluginEditor_Front> safe(this);

    menu.addSeparator();
    menu.addItem(unhide ? "Unhide" : "Hide", allLibrary, false, [safe, paths, unhide]
    {
        if (safe == nullptr) return;
        // The key press may move the selection. The loop below uses the paths copied earlier, so
        // it still changes the folders the menu was opened for.
        safe->getMainLibrarian().getFolderGrid().keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        for (const auto& p : paths)
            safe->presetNames->setFolderHidden(p, !unhide);
    });
    menu.addSeparator();
    // With exactly one name and the first row being the user's or the library's, names[0] is sure
    // to belong to that first row.
    const bool oneOwn = names.size() == 1 && firstOwn;
    const bool user = firstKey.startsWith(PresetKeys::user);
    const auto folderName = names.isEmpty() ? juce::String() : names[0];
    menu.addItem("Reveal Presets", oneOwn, false, [user, folderName]
    {
        (user ? AsyncPresetIO::userPresetFolder() : libraryPresetsFolder().getChildFile(folderName)).revealToUser();
    });
    menu.addItem("Reveal Samples", oneOwn, false, [safe, user, folderName]
    {
        if (safe == nullptr) return;
        const auto samples = getLibraryFolder().getChildFile("Samples");
        if (user)
        {
            getUserFolder().getChildFile("User Samples").revealToUser();
            return;
        }
        // A pack can name a sample folder that differs from its preset folder. Without a pack, or
        // with that entry empty, the preset folder's name is used.
        const auto pack = safe->presetNames->getContentName(folderName);
        samples.getChildFile(pack.has_value() && pack->sampleFolder.isNotEmpty() ? pack->sampleFolder : folderName)
            .revealToUser();
    });
    menu.addItem("Generate Previews", !names.isEmpty() && allWithPresets, false, [safe, names]
    {
        if (safe != nullptr) safe->generatePreviews(names);
    });
    menu.addSeparator();
    menu.addItem(juce::translate("lib_exp_import"), [safe]
    {
        if (safe != nullptr) safe->importExpansionArchives();
    });
    const bool exportable = names.size() == 1 && firstKey.startsWith(PresetKeys::library)
                            && !presetNames->isInExpansionFolder(firstKey);
    menu.addItem("Export Expansion...", exportable, false, [safe, folderName]
    {
        if (safe != nullptr) safe->showExportOptions(folderName);
    });
    // Stricter than the items above: exactly one row may be selected, and its name must be a known
    // content folder.
    const bool oneExpansion = selected.size() == 1 && names.size() == 1 && presetNames->getContentFolders().contains(names[0]);
    menu.addSeparator();
    menu.addItem("Batch Process Expansion", oneExpansion, false, [safe, folderName]
    {
        if (safe != nullptr) safe->showBatchOptions(folderName);
    });
    menu.addItem("Check Presets for Errors", allWithPresets, false, [safe, names]
    {
        if (safe != nullptr) safe->showCheckOptions(names);
    });
    menu.addItem("Extract OVS", [safe, names]
    {
        if (safe != nullptr) safe->showExportOVS(names);
    });
    menu.addItem("Generate XP Stats", [safe, names]
    {
        if (safe != nullptr) safe->generateXpStats(names);
    });
    menu.addItem("Generate OVS Stats", [safe, names]
    {
        if (safe != nullptr) safe->generateOvsStats(names);
    });
}

// ---- preset I/O ----

bool PluginEditor_Front::isPresetLoading() const
{
    return editor.orvelProcessor.getPresetIO().isLoading();
}

void PluginEditor_Front::showLoadingOverlay()
{
    // If another thread's load holds the records, the overlay is not shown, because readRecords
    // does not run the function then.
    editor.readRecords([this] { overlay.show(); });
}

void PluginEditor_Front::loadPresetFile(const juce::File& file)
{
    // The overlay comes first: once the load is queued, the preset thread may start on the records
    // at once.
    showLoadingOverlay();
    editor.orvelProcessor.getPresetIO().loadPresetAsync(file.getFullPathName());
}

juce::String PluginEditor_Front::currentPresetName() const
{
    const auto& p = editor.engine->currentPreset->properties;
    return EditorText::readField(p.name, sizeof(p.name));
}

// Compares the name with what JUCE would make of it. "A/B" would become "AB" and is refused; so
// are an empty name, one with spaces at either end, "." and "..". The dialog answers later, so
// false is returned while it is still open, and the caller must stop there.
bool PluginEditor_Front::checkPresetName(const juce::String& name, const juce::String& title)
{
    // Legal as it stands: nothing removed, not shortened, and something left that names a file of its own.
    if (name.isNotEmpty() && name.trim() == name && juce::File::createLegalFileName(name) == name && name != "."
        && name != "..")
        return true;
    editor.showDialog(title, "Preset names can not contain any of the following characters:\n\n" + illegalNameCharacters(),
                      "OK", nullptr, false);
    return false;
}

// A save goes either to the user's folder, where an existing file is confirmed first, or to the
// selected library folder, where it is written without a question. The bank choice counts only for
// the library. The file is written asynchronously; lastSaveTarget remembers it until savedPreset
// hears the result.
void PluginEditor_Front::savePreset(bool toLibraryFolder, bool asBank)
{
    auto& io = editor.orvelProcessor.getPresetIO();
    if (!toLibraryFolder)
    {
        const auto name = currentPresetName();
        if (!checkPresetName(name, "Preset Name")) return;
        const auto target = presetFileForName(AsyncPresetIO::userPresetFolder(), name);
        if (target.existsAsFile())
        {
            juce::Component::SafePointer<PluginEditor_Front> safe(this);
            // The question is left out only when preferences exist and say so; without preferences
            // it is asked.
            const bool skip = editor.engine->preferences != nullptr && !editor.engine->preferences->confirmFileOps;
            editor.showMessage("prs_overwrite", "button_overwrite", [safe, target](int result)
            {
                // Only result 1, the overwrite button, saves. The target is remembered here and
                // not earlier, so a cancelled save leaves no trace of it.
                if (safe == nullptr || result != 1) return;
                safe->lastSaveTarget = target;
                safe->editor.orvelProcessor.getPresetIO().savePresetAsync(target.getFullPathName());
            }, skip, {{"name", name}});
            // The callback does the saving from here on; going on would write the file before the
            // user has answered.
            return;
        }
        lastSaveTarget = target;
        io.savePresetAsync(target.getFullPathName());
        return;
    }

    const auto key = getSelectedFolderPath().path;
    const auto folderName = key.substring(4);
    auto& props = editor.engine->currentPreset->properties;
    // Written into the preset itself before the save is queued, because the preset is what gets
    // saved. The copy is limited to the size of the field.
    EditorText::copyUtf8Bounded(props.collection, sizeof(props.collection), getPresetFolderDisplayName(key));
    const auto name = currentPresetName();
    if (!checkPresetName(name, "Preset Name")) return;
    // Only a folder of the library's own "Presets" folder, one level down, takes a save.
    if (!key.startsWith(PresetKeys::library) || !isFolderName(folderName)) return;
    const auto target = presetFileForName(libraryPresetsFolder().getChildFile(folderName), name);
    lastSaveTarget = target;
    if (asBank)
        io.saveBankAsync(target.getFullPathName());
    else
        io.savePresetAsync(target.getFullPathName());
}

void PluginEditor_Front::revertPreset()
{
    auto& io = editor.orvelProcessor.getPresetIO();
    // A sound loaded from a file is reverted by loading that file again.
    const auto path = io.getPresetPath();
    if (path.isNotEmpty())
    {
        loadPresetFile(juce::File(path));
        return;
    }
    // Never from a file: the initial sound, applied and announced like a load.
    PresetMenu::resetToInitSound(editor);
}

// Suggests a name on the desktop made from the preset's: "Lead" gives "LeadO4.wav". The callback
// captures the preset alone and not this panel, so it does not depend on the window still being
// open.
void PluginEditor_Front::renderPreset(const juce::File& preset)
{
    const auto suggestion =
        Paths::desktopFolder().getChildFile(preset.getFileNameWithoutExtension() + "O4").withFileExtension("wav");
    FileDialog::open(*this,
                     {"Wav File", suggestion, "*.wav",
                      juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles},
                     [preset](const juce::Array<juce::File>& files)
                     {
                         const auto target = files.getFirst();
                         auto* previews = PresetPreviews::getInstance();
                         // A cancelled dialog gives no files, and getFirst then returns an empty
                         // file.
                         if (target == juce::File() || previews == nullptr) return;
                         target.deleteFile();
                         previews->renderPresetPreview(
                             preset, target, juce::File(),
                             [](const juce::File& f) { return createOfflineProcessor(f); }, "wav");
                     });
}

// The name follows the first colon, and "_error:" marks a failure: "preset_save_error:Lead"
// reports that Lead was not written. After a success the preset cache is told about the file only
// if lastSaveTarget exists and has that name, since a newer save may have replaced it.
void PluginEditor_Front::savedPreset(const juce::String& message)
{
    const bool failed = message.contains("_error:");
    const auto name = message.fromFirstOccurrenceOf(":", false, false);
    if (failed)
    {
        Logging::logMessage("couldn't save preset \"" + name + "\"", LogLevel::error);
        // The user must not believe a preset is on disk that is not.
        editor.showErrorDialog("Preset not saved", "The preset *" + name + "* could not be written; the file that was there is unchanged.",
                               "OK", nullptr);
        return;
    }
    // The librarian shows the new preset at once, without waiting for the folder watcher.
    if (lastSaveTarget.existsAsFile() && lastSaveTarget.getFileNameWithoutExtension() == name)
        presetNames->fileChanged(lastSaveTarget, FileSystemWatcher::fileCreated);
}

// The text after the first colon is split at its last bar, so a bar inside the preset name
// survives: "preset_load_error:A|B|not found" gives the name "A|B" and the reason "not found".
void PluginEditor_Front::loadFailed(const juce::String& message)
{
    const auto detail = message.fromFirstOccurrenceOf(":", false, false);
    const auto name = detail.upToLastOccurrenceOf("|", false, false);
    const auto reason = detail.fromLastOccurrenceOf("|", false, false);
    editor.showErrorDialog("Preset not loaded",
                           "*" + name + "* could not be loaded: " + reason + ".\nThe current sound keeps playing.", "OK",
                           nullptr);
}

void PluginEditor_Front::likeCurrentPreset()
{
    const auto relative = header.getLikeKey();
    // An empty key means there is no preset that could be liked.
    if (relative.isEmpty()) return;
    presetNames->toggleLike(relative);
    getMainLibrarian().updateResults();
    // The button takes its state from the cache after the change. It is set without a
    // notification, so this does not count as another click.
    header.getLikeButton().setToggleState(presetNames->isLiked(relative), juce::dontSendNotification);
}

// Copies the texts out of the preset under the lock and lets go before it looks up the pack and
// updates the header, so a load is held off only briefly.
void PluginEditor_Front::showPropertiesInHeader()
{
    auto& engine = *editor.engine;
    auto lock = engine.tryLockStateLoads();
    // A load is being decoded: its own "presetLoaded" asks again once it is done.
    if (!lock.ownsLock()) return;
    const auto& p = engine.currentPreset->properties;
    const auto name = EditorText::readField(p.name, sizeof(p.name));
    const auto author = EditorText::readField(p.author, sizeof(p.author));
    const auto content = EditorText::readField(p.collection, sizeof(p.collection));
    const auto alternate = EditorText::readField(p.displayName, sizeof(p.displayName));
    lock.unlock();

    // A preset that names its content is looked up by that name; otherwise the expansion the
    // engine requires and the preset's name are used.
    const auto pack = content.isNotEmpty() ? presetNames->getContentName(content)
                                           : presetNames->getContentProperty(engine.getRequiredExpansionName(), name, {});
    auto& icon = header.getExpansionIcon();
    juce::String info;
    if (pack.has_value())
    {
        icon.setTooltip(pack->name);
        icon.setExpansion(pack->name);
        info = pack->name + "\n";
    }
    else if (content.isNotEmpty())
    {
        // The content name is shown as it stands when no pack is known for it, so the user still
        // sees what the preset belongs to.
        icon.setTooltip(content);
        icon.setExpansion(content);
        info = content + "\n";
    }
    else
    {
        icon.setTooltip({});
        icon.clearIcon();
    }
    auto text = name;
    if (author.isNotEmpty()) text << "\n" << author;
    // The alternate name is added only if the text does not contain it yet. For "Warm Pad" the
    // alternate "Pad" is left out, while "Strings" adds the line "#Strings".
    if (alternate.isNotEmpty() && !text.contains(alternate)) text << "\n#" << alternate;
    header.getCategory().setTooltip(info + text);
    header.setPresetInfo(info + text);
}

void PluginEditor_Front::actionListenerCallback(const juce::String& message)
{
    // Messages that arrive while the panel is not showing are dropped and not kept for later.
    if (!isShowing()) return;
    if (message == "showProgress")
    {
        auto& progress = header.getLoadProgress();
        progress.setProgress(0.0f);
        // Alpha and visibility are both set again here because hideProgress fades the bar out.
        progress.setAlpha(1.0f);
        progress.setVisible(true);
        if (retroPanel != nullptr)
        {
            // The job may have ended before this message is read: it is the job's kind that counts, not whether
            // a load runs now.
            if (editor.orvelProcessor.getPresetIO().lastJobWasLoad())
            {
                retroPanel->showLoadIcon();
                retroPanel->getInfoArea().showLoading();
            }
            else
                retroPanel->showSaveIcon();
        }
    }
    else if (message == "hideProgress")
    {
        auto& progress = header.getLoadProgress();
        progress.setProgress(1.0f);
        juce::Desktop::getInstance().getAnimator().fadeOut(&progress, 100);
        if (retroPanel != nullptr)
        {
            retroPanel->startIconFade();
            retroPanel->getInfoArea().hideLoading();
            retroPanel->getInfoArea().refresh();
        }
        repaint();
    }
    else if (message == "likeChanged")
        header.update();
    else if (message == "tagsLoaded")
    {
        if (auto* l = getCurrentLibrarian()) l->updateResults();
    }
    else if (message == "propertiesReady")
        showPropertiesInHeader();
    else if (message == "save_preset")
        savePreset(false, false);
    else if (message == "save_exp_preset")
        savePreset(true, false);
    else if (message == "save_exp_bank")
        savePreset(true, true);
    else if (message == "revert_preset")
        revertPreset();
    else if (message.startsWith("preset_save_") || message.startsWith("exp_preset_save_"))
        savedPreset(message);
    else if (message.startsWith("preset_load_error:"))
        loadFailed(message);
    else if (message.startsWith("renderPreset:"))
        renderPreset(juce::File(message.fromFirstOccurrenceOf(":", false, false)));
}

// ---- the panel ----

void PluginEditor_Front::visibilityChanged()
{
    // The tick runs only while the panel is visible, so a hidden front costs no updates.
    if (isVisible())
        startTimerHz(60);
    else
        stopTimer();
}

void PluginEditor_Front::paint(juce::Graphics& g)
{
    g.fillAll(Tarq::findSkinColour(*this, "frame"));
}

void PluginEditor_Front::skinChanged()
{
    const auto background = Tarq::findSkinColour(*this, "background");
    const auto label = Tarq::findSkinColour(*this, "label");
    // Icons at rest lie halfway between the label and background colours; under the mouse the icon
    // takes the background colour on a label-coloured ground.
    setColour(PathButton::iconColourId, label.interpolatedWith(background, 0.5f));
    setColour(PathButton::iconHoverColourId, background);
    setColour(PathButton::backgroundHoverColourId, label);
    visibilityChanged();
}

void PluginEditor_Front::timerCallback()
{
    tick();
}

// Returns true only when the full pass was made. Header and footer are updated even during a load;
// the rest needs the engine's records and is left out for this tick when they are not free.
bool PluginEditor_Front::tick()
{
    header.tick();
    footer.tick();
    // While a preset loads the engine is half-written: leave it alone, but the retro LCD shows the progress.
    if (isPresetLoading())
    {
        if (retroPanel != nullptr && getCurrentPageId() == retroPage)
        {
            // The visualisers stay off during the load; the next full tick sets them again from
            // the page's flag.
            editor.engine->visualisersEnabled = false;
            retroPanel->updateDisplay();
        }
        return false;
    }
    auto& engine = *editor.engine;
    // Tried, not waited for, and held to the end of the tick, so no other thread's load can
    // rewrite the records while the page reads them.
    const auto lock = engine.tryLockStateLoads();
    if (!lock.ownsLock()) return false;

    // The watchdog adds to this from its own thread.
    engine.watchdog.messageCounter.exchange(0);
    // Finished tasks are cleared before each step, and once even when there is no step to run. The
    // loop ends when runStep reports false.
    do
        engine.coopQueue.removeFinishedTasks();
    while (engine.coopQueue.runStep(0));

    const int current = getCurrentPageId();
    updateModulationDisplay(current);
    // While a source is dragged the controls show whether they take it.
    if (isModulationDragActive()) repaintAllTargets();
    const auto& page = pages[size_t(current)];
    // Set on each tick, so a change of page needs no code of its own to switch the engine's
    // display data.
    engine.visualisersEnabled = page.displayData;
    if (page.tick && isPageCreated(current)) page.tick();
    if (sampleEditor != nullptr) sampleEditor->followPlayback();
    return true;
}

void PluginEditor_Front::showModulationOverlay()
{
    // A new drag gets a new cable; the last one may still be fading.
    modulationOverlay = std::make_unique<Front_ModulationOverlay>(editor);
    modulationOverlay->setAlwaysOnTop(true);
    modulationOverlay->setBounds(getLocalBounds());
    modulationOverlay->onFinished = [this] { modulationOverlay.reset(); };
    addAndMakeVisible(*modulationOverlay);
}

void PluginEditor_Front::showSampleEditor(int layer, int oscillator)
{
    // Checked before the name is read, because the number indexes the preset's name array. The
    // overload below checks again, since it can be called directly.
    if (oscillator < 0 || oscillator >= Tarq::kNumOscillators) return;
    showSampleEditor(layer, oscillator, Tarq::textFromField(editor.engine->currentPreset->oscNames[oscillator].name));
}

void PluginEditor_Front::showSampleEditor(int layer, int oscillator, const juce::String& sampleName)
{
    if (oscillator < 0 || oscillator >= Tarq::kNumOscillators) return;
    // Made on first use and kept hidden afterwards, so opening it again reuses the same editor.
    if (sampleEditor == nullptr)
    {
        sampleEditor = std::make_unique<Tarq::GUI_UserSamples>(editor);
        sampleEditor->onClose = [this] { closeSampleEditor(); };
        addChildComponent(*sampleEditor);
    }
    sampleEditor->setBounds(pageContainer.getBounds());
    // Keeps the loading overlay in front of the sample editor, which was added as a child after
    // it.
    sampleEditor->toBehind(&overlay);
    sampleEditor->openSample(oscillator, sampleName);
    sampleEditor->setVisible(true);
    sampleEditor->setLayerAndOscillator(layer, oscillator);
    sampleEditor->setActive(true);
    sampleEditor->refresh();
    // The sample editor takes the place of the pages, with the same bounds. closeSampleEditor must
    // show the container again, or the area would stay empty.
    pageContainer.setVisible(false);
}

void PluginEditor_Front::closeSampleEditor()
{
    // Does nothing when the editor is absent or already hidden, so showPage can call it at each
    // change of page.
    if (sampleEditor == nullptr || !sampleEditor->isVisible()) return;
    sampleEditor->setVisible(false);
    sampleEditor->detachOscillator();
    sampleEditor->setActive(false);
    pageContainer.setVisible(true);
    Logging::logMessage("sample editor closed", LogLevel::debug);
}

void PluginEditor_Front::importExpansionArchives()
{
    getMainLibrarian().getFolderGrid().importExpansion();
}
