#include "gui/editor/PluginEditor_Front.h"

#include "content/library/PresetNameCache.h"
#include "engine/AsyncPresetIO.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/librarian/GUI_LibrarianFrame.h"

#include <cstring>

namespace
{
// Plain panel for a page whose own class has not joined the front panel yet.
juce::Component* makePlaceholderPage(const juce::String& name)
{
    auto* page = new juce::Component(name);
    page->setComponentID(name);
    return page;
}
} // namespace

const juce::String& PluginEditor_Front::getPageName(int pageId)
{
    static const juce::String names[numPages] = {"librarian", "routing", "modulation", "arpeggiator",
                                                 "instance",  "layers",  "retro"};
    static const juce::String none;
    return pageId >= 0 && pageId < numPages ? names[pageId] : none;
}

PluginEditor_Front::PluginEditor_Front(OrvelEditor& e)
    : editor(e), presetNames(Tarq::PresetNameCache::getInstance()), ui(e.engine->instance.ui)
{
    setComponentID("front");
    header.setName("hdr");
    header.setInterceptsMouseClicks(false, false);
    pageContainer.setName("pageContainer");
    overlay.frameColour = [this] { return editor.getSkinColour("frame"); };

    librarian = std::make_unique<GUI_LibrarianFrame>(GUI_LibrarianSettings{}, *presetNames, &editor);
    librarian->setName(getPageName(librarianPage));
    for (int id = 0; id < numPages; ++id)
        pageContainer.addPage(getPageName(id), [this, id] { return makePage(id); });

    setSize(OrvelEditor::designWidth, OrvelEditor::designHeight);
    setOpaque(true);
    addAndMakeVisible(header);
    addAndMakeVisible(pageContainer);
    addAndMakeVisible(overlay);
    layout = std::make_unique<Tarq::LayoutSupport>(*this);
    layout->setLayout({"constants.json", "main_front.json"});
}

PluginEditor_Front::~PluginEditor_Front()
{
    stopTimer();
    layout.reset();
}

juce::Component* PluginEditor_Front::makePage(int pageId)
{
    if (pageId == librarianPage) return librarian.get();
    auto& slot = otherPages[static_cast<size_t>(pageId)];
    if (slot == nullptr)
    {
        juce::Component* page = pageFactory ? pageFactory(pageId) : nullptr;
        slot.reset(page != nullptr ? page : makePlaceholderPage(getPageName(pageId)));
    }
    return slot.get();
}

juce::Component* PluginEditor_Front::getPage(int pageId) const
{
    if (pageId == librarianPage) return librarian.get();
    return isPageCreated(pageId) ? otherPages[static_cast<size_t>(pageId)].get() : nullptr;
}

bool PluginEditor_Front::isPageCreated(int pageId) const
{
    if (pageId == librarianPage) return librarian != nullptr;
    return pageId > 0 && pageId < numPages && otherPages[static_cast<size_t>(pageId)] != nullptr;
}

int PluginEditor_Front::getCurrentPageId() const
{
    for (int id = 0; id < numPages; ++id)
        if (ui.startPage == Tarq::getStringHash(getPageName(id))) return id;
    return librarianPage;
}

void PluginEditor_Front::showPage(int pageId)
{
    if (pageId < 0 || pageId >= numPages) return;
    const auto hash = Tarq::getStringHash(getPageName(pageId));
    const bool already = ui.startPage == hash && pageContainer.getCurrentIndex() == pageId;
    ui.startPage = hash;
    editor.screenshotName = getPageName(pageId);
    if (!already) pageContainer.showPageIndex(pageId);
    if (stale.erase(pageId) > 0) refreshPage(pageId);
}

void PluginEditor_Front::updateAll()
{
    ++updateCount;
    const int current = getCurrentPageId();
    for (int id = 0; id < numPages; ++id)
        if (id != current && isPageCreated(id)) stale.insert(id);
    if (pageContainer.getCurrentIndex() != current) pageContainer.showPageIndex(current);
    stale.erase(current);
    refreshPage(current);
    // The state after a load is recorded too.
    editor.scheduleUndoSnapshot(false);
}

void PluginEditor_Front::markPageStale(int pageId)
{
    if (pageId < 0 || pageId >= numPages) return;
    stale.insert(pageId);
    const int current = getCurrentPageId();
    if (stale.erase(current) > 0) refreshPage(current);
}

void PluginEditor_Front::refreshPage(int pageId)
{
    ++refreshCounts[static_cast<size_t>(pageId)];
    if (pageId == librarianPage) librarian->refresh(false);
}

void PluginEditor_Front::setCurrentLayer(int layer)
{
    if (layer < -1 || layer > 15) return;
    editor.engine->instance.arpSeqUi.currentLayer = static_cast<Tarq::u32>(layer + 1);
    for (int id : {arpeggiatorPage, layersPage})
        if (isPageCreated(id)) markPageStale(id);
}

bool PluginEditor_Front::isPresetLoading() const
{
    return editor.processor.getPresetIO().isLoading();
}

void PluginEditor_Front::updateUndoState(bool canUndo, bool canRedo)
{
    undoEnabled = canUndo;
    redoEnabled = canRedo;
}

void PluginEditor_Front::visibilityChanged()
{
    if (isVisible())
        startTimerHz(60);
    else
        stopTimer();
}

void PluginEditor_Front::paint(juce::Graphics& g)
{
    g.fillAll(editor.getSkinColour("frame"));
}

void PluginEditor_Front::timerCallback()
{
    tick();
}

bool PluginEditor_Front::tick()
{
    // While a preset loads the engine is half-written: leave it alone.
    if (isPresetLoading()) return false;
    auto& engine = *editor.engine;
    const juce::ScopedTryLock lock(engine.stateLock);
    if (!lock.isLocked()) return false;

    // The watchdog adds to this from its own thread.
    engine.watchdog.messageCounter.exchange(0);
    do
        engine.coopQueue.removeFinishedTasks();
    while (engine.coopQueue.runStep(0));

    if (getCurrentPageId() == librarianPage) librarian->updateIndicators();
    return true;
}
