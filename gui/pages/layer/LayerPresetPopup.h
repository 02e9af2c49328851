#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OrvelEditor;
namespace Tarq
{
class FilenameCacheFilter;
class GUI_PresetListboxFrame;
} // namespace Tarq

// The popup list of one kind of component presets (a layer section's ".env" or ".step", an effect's own)
// among the user's component presets. One per section: it serves the page whose button opened it last.
class LayerPresetPopup
{
  public:
    LayerPresetPopup(OrvelEditor& editor, const juce::String& extension, const juce::String& title);
    ~LayerPresetPopup();

    // A click on a preset button: hides a shown popup; otherwise opens a fresh one next to the anchor. Save
    // writes the typed name through write (after asking before it replaces a file); a click on an entry loads.
    void toggle(juce::Button& anchor, std::function<bool(const juce::File&)> write,
                std::function<void(const juce::File&)> load);
    // Saves under a name as the popup's Save button does.
    void save(const juce::String& name);
    // The user's files are listed again and the open list shows them.
    void rescan();

    Tarq::GUI_PresetListboxFrame* getPopup() const { return popup.get(); }
    bool isShown() const;

    // Optional: which cached files the list offers (default: those with the extension), how a file's name is
    // shown (default: "0Default" as "Default") and the file name a typed name is saved under (default: as typed).
    std::function<bool(const juce::String& path)> accepts;
    std::function<juce::String(const juce::String&)> toDisplayName, toFileName;
    int panelHeight = 350;
    // Where toggle opens the list next to the anchor, as GUI_PresetListboxFrame::showAt takes it.
    bool above = false, alignLeft = true;

  private:
    void drop();

    OrvelEditor& editor;
    juce::String extension, title;
    std::unique_ptr<Tarq::FilenameCacheFilter> list;
    std::unique_ptr<Tarq::GUI_PresetListboxFrame> popup;
    std::function<bool(const juce::File&)> writer;
    JUCE_DECLARE_WEAK_REFERENCEABLE(LayerPresetPopup)
};
