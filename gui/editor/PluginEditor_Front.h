#pragma once

#include "gui/editor/LoadingOverlay.h"
#include "gui/framework/TolvenComponentPages.h"
#include "gui/skin/LayoutSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <set>

class OrvelEditor;
class GUI_LibrarianFrame;
struct INSTANCE_UI_PRESET;
namespace Tarq
{
class PresetNameCache;
}

// The front panel: header, pages, footer and keyboard. The librarian page is made with the panel, every other
// page the first time it is shown; the current page travels with the instance record as a hash of its name.
class PluginEditor_Front : public juce::Component, public juce::Timer
{
  public:
    enum PageId
    {
        librarianPage,
        routingPage,
        modulationPage,
        arpeggiatorPage,
        instancePage,
        layersPage,
        retroPage,
        numPages
    };

    explicit PluginEditor_Front(OrvelEditor& editor);
    ~PluginEditor_Front() override;

    void showPage(int pageId);
    // Refreshes the current page after an engine change; the others are marked stale.
    virtual void updateAll();
    void markPageStale(int pageId);
    // -1 (Main) .. 15; anything else is ignored.
    void setCurrentLayer(int layer);
    int getCurrentPageId() const;
    bool isPageCreated(int pageId) const;
    virtual bool isPageLoaded(int pageId) const { return isPageCreated(pageId); }
    bool isPresetLoading() const;

    virtual void refreshLibrarianSettings() {}
    virtual void showLoadingOverlay() { overlay.show(); }
    virtual void hideLoadingOverlay() { overlay.hide(); }
    virtual void updateUndoState(bool canUndo, bool canRedo);
    virtual void layoutKeyboard() {}

    GUI_LibrarianFrame& getLibrarianFrame() { return *librarian; }
    Tarq::TolvenComponentPages& getPageContainer() { return pageContainer; }
    LoadingOverlay& getLoadingOverlay() { return overlay; }
    juce::Component* getPage(int pageId) const;

    // Makes the pages that are not built yet; a plain panel stands in until a page has its own factory.
    std::function<juce::Component*(int pageId)> pageFactory;

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void timerCallback() override;
    // One tick of the timer; false when the engine's state lock was busy and the engine was left alone.
    bool tick();

    int getUpdateCount() const { return updateCount; }
    int getRefreshCount(int pageId) const { return refreshCounts[static_cast<size_t>(pageId)]; }
    bool undoEnabled = false, redoEnabled = false;

    static const juce::String& getPageName(int pageId);

  protected:
    OrvelEditor& editor;

  private:
    void refreshPage(int pageId);
    juce::Component* makePage(int pageId);

    std::shared_ptr<Tarq::PresetNameCache> presetNames;
    INSTANCE_UI_PRESET& ui;
    juce::Component header;
    Tarq::TolvenComponentPages pageContainer{true};
    LoadingOverlay overlay{pageContainer};
    std::unique_ptr<GUI_LibrarianFrame> librarian;
    std::array<std::unique_ptr<juce::Component>, numPages> otherPages;
    std::set<int> stale;
    std::array<int, numPages> refreshCounts{};
    std::unique_ptr<Tarq::LayoutSupport> layout;
    int updateCount = 0;
};
