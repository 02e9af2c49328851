#pragma once

#include "gui/pages/librarian/GUI_PresetListbox.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/text/NameField.h"

#include <memory>

namespace Tarq
{
class FilenameCachePool;

// The floating panel in which a page picks, saves, renames or deletes presets of one component. It only
// lists files and reports the user's choices; its owner reacts to onClose, onSave and onLoad.
class GUI_PresetListboxFrame : public juce::Component,
                               public GUI_ListboxListener,
                               public juce::ActionListener,
                               public juce::AsyncUpdater
{
public:
    // Clicks anywhere in the content component (the editor's) outside the popup dismiss it.
    GUI_PresetListboxFrame(FilenameCache& cache, const juce::String& title, int panelHeight,
                           juce::Component* contentComponent = nullptr);
    ~GUI_PresetListboxFrame() override;

    void showAt(juce::Component& anchor, bool above, bool alignLeft);
    void showInArea(juce::Component& parent, juce::Rectangle<int> area);
    void selectPreset(const juce::String& name);

    std::function<void()> onClose;
    std::function<void(const juce::String&)> onSave;
    std::function<void(const juce::File&)> onLoad;

    void mouseDown(const juce::MouseEvent&) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void handleAsyncUpdate() override;
    void listboxActivated(GUI_Listbox&, int row) override;
    void actionListenerCallback(const juce::String& message) override;

    juce::TextEditor& getNameField() { return nameField; }
    juce::Button& getSaveButton() { return saveButton; }
    juce::Button& getCloseButton() { return closeButton; }

    static constexpr int panelWidth = 250, margin = 20;

private:
    void close();
    void applyLook();

    FilenameCache& cache;
    // The process's cache pool: a rescan anywhere (another page, another instance's save) refreshes the list.
    std::shared_ptr<FilenameCachePool> pool;
    juce::Component* content;
    juce::Component::SafePointer<juce::Component> anchor;
    juce::Component panel;
    Tarq::NameField nameField;
    Tarq::GUI_Button saveButton{"Save"};

public:
    GUI_PresetListbox list;

private:
    juce::String title;
    Tarq::PathButton closeButton{"close", "fx/light_times.svg", 1, 0.2f};
};
} // namespace Tarq
