#pragma once

#include "gui/editor/GUI_UserAvatar.h"
#include "gui/pages/librarian/GUI_PresetCategory.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/GUI_ExpansionIcon.h"
#include "gui/toolkit/text/TextEditorEx.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/visualisation/GUI_Spectrum.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_NavButton_Main.h"

#include <array>
#include <functional>
#include <memory>

class OrvelEditor;

namespace Tarq
{
class Tolven;
}

// The thin line under the preset name that shows how far a preset load has come.
class GUI_LoadProgress : public juce::Component
{
  public:
    GUI_LoadProgress();
    // Quantised to sixteenths of a pixel, so a load repaints only when the line visibly moves.
    void setProgress(float progress);
    float getProgress() const { return progress; }
    void paint(juce::Graphics&) override;

  private:
    float progress = 0.0f;
};

namespace Tarq
{
// A path button that also stands for one MIDI-learn controller slot: a right or control click opens the
// slot's MIDI-learn menu instead of clicking.
class MidiPathButton : public PathButton
{
  public:
    using PathButton::PathButton;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    Tolven* engine = nullptr;
    unsigned char* controllerSlot = nullptr;
    // Opens the MIDI-learn menu; the editor installs it.
    static inline std::function<void(juce::Component&, Tolven*, unsigned char*)> showMidiLearnMenu;

  private:
    static bool isPopupClick(const juce::MouseEvent&);
};
} // namespace Tarq

// The product logo at the left of the header; a click shows the back panel.
class GUI_ProductLogo : public Tarq::SkinnedComponent, public juce::SettableTooltipClient
{
  public:
    GUI_ProductLogo();
    void skinChanged() override;
    void paint(juce::Graphics&) override;
    void mouseUp(const juce::MouseEvent&) override;
    bool hasDrawable() const { return drawable != nullptr; }

    std::function<void()> onClick;

  private:
    std::unique_ptr<juce::Drawable> drawable;
};

// The bar across the top of the front panel: logo, the preset group (like, expansion icon, category, name,
// previous / next / random, preset menu, load progress), undo and redo, the page buttons, the output dial with
// its meter and the user menu. Preset steps go through the engine's event queue like MIDI ones.
class GUI_Header : public Tarq::SkinnedComponent, public juce::ActionBroadcaster
{
  public:
    explicit GUI_Header(OrvelEditor& editor);
    ~GUI_Header() override;

    // Page toggles and the like state from the current preset.
    void update();
    // Undo and redo are offered while the history has a step that way and the preset thread has no job.
    void updateUndoRedo();
    // 60 Hz: the meter, the load progress, and undo and redo as the preset thread starts or ends a job.
    void tick();
    // Selects the current preset's folder in the librarian on screen.
    void revealPresetFolder();
    // The preset menu as it would open now (built anew on every click).
    juce::PopupMenu buildPresetMenu();
    void showPresetMenu();

    void paint(juce::Graphics&) override;
    void resized() override;
    void skinChanged() override;

    // The page button of a page id (see PluginEditor_Front::PageId); nullptr outside 0..6.
    juce::Button* getPageButton(int pageId);
    juce::Button& getLikeButton() { return like; }
    juce::Button& getUndoButton() { return undo; }
    juce::Button& getRedoButton() { return redo; }
    Tarq::MidiPathButton& getPreviousButton() { return prev; }
    Tarq::MidiPathButton& getNextButton() { return next; }
    Tarq::MidiPathButton& getRandomButton() { return random; }
    Tarq::PathButton& getMenuButton() { return menu; }
    Tarq::TextEditorEx& getNameEditor() { return name; }
    Tarq::GUI_PresetCategory& getCategory() { return category; }
    Tarq::GUI_ExpansionIcon& getExpansionIcon() { return expansionIcon; }
    Tarq::GUI_Dial& getOutputDial() { return output; }
    Tarq::GUI_LEDMeter& getMeter() { return meter; }
    Tarq::GUI_UserAvatar& getAvatar() { return avatar; }
    GUI_LoadProgress& getLoadProgress() { return progress; }
    GUI_ProductLogo& getLogo() { return logo; }

    // The preset information the name field shows as its tooltip (set on "propertiesReady").
    void setPresetInfo(const juce::String& text);
    const juce::String& getPresetInfo() const { return presetInfo; }

    // The key the preset database keeps a like of the loaded file under ("Leads/LD Soft Lead"); empty when the
    // sound came from no file.
    juce::String getLikeKey() const;
    // The like button's action; the front panel installs it.
    std::function<void()> onLikeClicked;

  private:
    struct PageButton
    {
        const char* name;
        const char* icon;
        const char* label;
        int pageId;
    };
    static const PageButton pageButtons[7];

    void pushEvent(int code);
    bool isLiked() const;

    OrvelEditor& editor;
    GUI_ProductLogo logo;
    GUI_Filler presetGroup;
    Tarq::GUI_LikeToggle like;
    Tarq::GUI_ExpansionIcon expansionIcon;
    Tarq::GUI_PresetCategory category;
    Tarq::TextEditorEx name{"name"};
    Tarq::MidiPathButton prev{"prev", "inline:ombrel_solid_caret_left", 1, 0.0f};
    Tarq::MidiPathButton next{"next", "inline:ombrel_solid_caret_right", 1, 0.0f};
    Tarq::MidiPathButton random{"random", "inline:random", 1, 0.066f};
    Tarq::PathButton menu{"menu", "inline:ombrel_light_ellipsis_v", 1, 0.2f};
    GUI_LoadProgress progress;
    // The header's buttons click once, when the mouse is released over them: no drag-across clicking, which
    // would step undo twice, and which in a host's embedded window can land on a neighbouring page button.
    struct HeaderButton : GUI_NavButton_Main
    {
        using GUI_NavButton_Main::GUI_NavButton_Main;
        void mouseDown(const juce::MouseEvent& e) override { juce::Button::mouseDown(e); }
        void mouseDrag(const juce::MouseEvent& e) override { juce::Button::mouseDrag(e); }
    };
    GUI_Filler undoGroup;
    HeaderButton undo{"undo", "undo", {}}, redo{"redo", "redo", {}};
    bool undoRefusedShown = false; // whether the buttons show the preset thread at work
    juce::Component navGroup;
    GUI_Filler retroGroup, pageGroup;
    std::array<std::unique_ptr<HeaderButton>, 7> pages;
    Tarq::GUI_Dial output{"output", "header"};
    Tarq::GUI_LEDMeter meter;
    Tarq::GUI_UserAvatar avatar;
    juce::String presetInfo;
    Tarq::LayoutSupport layout{*this};
};
