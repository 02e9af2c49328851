#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrvelEditor;

// The front panel: header, pages, footer and keyboard. Until the pages exist it is an empty page container
// that answers the editor's refresh calls.
class PluginEditor_Front : public juce::Component
{
public:
    explicit PluginEditor_Front(OrvelEditor& editor);
    ~PluginEditor_Front() override = default;

    // Refreshes header, footer and the current page after an engine change.
    virtual void updateAll();
    virtual bool isPageLoaded(int pageId) const;
    virtual int getCurrentPageId() const { return 0; }
    virtual void refreshLibrarianSettings() {}
    virtual void hideLoadingOverlay() {}
    virtual void updateUndoState(bool canUndo, bool canRedo);
    virtual void layoutKeyboard() {}

    int getUpdateCount() const { return updateCount; }
    bool undoEnabled = false, redoEnabled = false;

protected:
    OrvelEditor& editor;

private:
    int updateCount = 0;
};
