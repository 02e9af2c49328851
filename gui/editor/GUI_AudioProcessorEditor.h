#pragma once

#include "gui/editor/MidiLearnHighlighter.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/dialogs/PopupComponent.h"
#include "gui/toolkit/drawing/ViewportEx.h"
#include "gui/toolkit/lookandfeel/ComponentBoundsConstrainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>

namespace Tarq
{
class Tolven;
class SkinSupport;

using PlaceholderMap = std::map<juce::String, juce::String>;

// The framework side of every product editor: the widget-to-field registry, the one message dialog with
// texts from the message table, window scaling, keyboard focus memory and the MIDI-learn overlay.
class GUI_AudioProcessorEditor : public juce::AudioProcessorEditor, public juce::FocusChangeListener
{
public:
    GUI_AudioProcessorEditor(juce::AudioProcessor& processor, Tolven* engine);
    ~GUI_AudioProcessorEditor() override;

    // The product editor's skin and confirmation policy.
    virtual juce::StringArray getSkinNames() = 0;
    virtual juce::String getCurrentSkinName() = 0;
    virtual void selectSkin(const juce::String& name) = 0;
    virtual bool confirmsFileOperations() = 0;
    // The user menu's skin browser, which the product editor owns.
    virtual void toggleSkinBrowser() {}
    virtual bool isSkinBrowserOpen() const { return false; }

    void setSkinSupport(SkinSupport* host);
    SkinSupport* getSkinSupport() const { return skinSupport; }

    // Dialogs are posted, never queued: a newer one replaces an open one and the replaced callback never
    // runs. Buttons are labels separated by "|"; the callback gets the pressed index. With skip set no
    // dialog shows and the callback gets the last index at once (when the call runs).
    void showDialog(const juce::String& title, const juce::String& body, const juce::String& buttons,
                    std::function<void(int)> callback, bool skip = false, const PlaceholderMap& values = {});
    void showMessage(const juce::String& id, const juce::String& buttons, std::function<void(int)> callback,
                     bool skip = false, const PlaceholderMap& values = {});
    void showErrorDialog(const juce::String& title, const juce::String& body, const juce::String& buttons,
                         std::function<void(int)> callback, bool skip = false, const PlaceholderMap& values = {});
    void showErrorMessage(const juce::String& id, const juce::String& buttons, std::function<void(int)> callback,
                          bool skip = false, const PlaceholderMap& values = {});
    void showLastError();
    void clearLastError();
    bool hasLastError() const { return lastError.id.isNotEmpty() || lastError.title.isNotEmpty(); }

    // Fills "{key}" from the map and "{plugin}" with the product name, pass after pass while the text
    // changes, but never more than maxPasses (a value may hold its own placeholder).
    static juce::String fillPlaceholders(juce::String text, const PlaceholderMap& values, int maxPasses = 8);
    static juce::StringArray splitButtons(const juce::String& buttons);

    // Window size for a UI scale: base width x s by (base height - reduction) x s; s <= 0 counts as 1.
    void resizeToScale(float scale);
    // The user menu's size choice: resize, then remember the host-neutral scale.
    void setUserScale(float scale);
    virtual void storeScaleSetting(float) {}
    juce::Point<int> sizeForScale(float scale) const;
    // The scale of the current size: the one last asked for when the size is what it gave, so that rounding to
    // whole pixels never lets the scale drift from one resize to the next; else the one measured.
    float scaleOfSize(float measured) const;
    int getHeightReduction() const { return heightReduction ? heightReduction() : 0; }
    // Host-dependent shrink of the stored scale (the stored scale is host-neutral).
    static float hostScaleFactor(int hostCode);
    float applyHostScaleFactor(float scale) const;

    // The screen rectangle the window may use: the display under it less a margin at top and bottom.
    juce::Rectangle<int> getUsableScreenArea() const;
    // The scale at which a W x H skin fits 95 % of the usable area, in 5 % steps; the current scale when it fits.
    static float fitScale(juce::Rectangle<int> usable, int width, int height, float current);
    // Keeps a window grown by the keyboard inside the usable area. A window of our own (the Standalone's) moves
    // up, and is scaled down only when even the whole screen is too short for it; a host's window, which only
    // the host moves, is scaled down to the room below its top, but never below the scale at which it would fit
    // the whole screen. The scale it had before comes back with restoreScaleAfterKeyboard.
    void keepWithinScreen();
    // The scale the user chose: the one before a shrink for the keyboard while that lasts, else the current.
    float getChosenScale() const;
    bool isShrunkForKeyboard() const { return scaleBeforeKeyboard > 0.0f; }
    // Back to the scale from before the keyboard's shrink, if there was one.
    void restoreScaleAfterKeyboard();
    // Another scale is chosen: the keyboard's shrink is forgotten.
    void forgetKeyboardShrink() { scaleBeforeKeyboard = 0.0f; }
    // The window the editor sits in when it is ours to move (the Standalone's), else null: a host's window is
    // the host's.
    juce::Component* getOwnWindow() const;
    // Moves a window of our own so that all of it, title bar included, lies in the usable area of its screen.
    void placeOwnWindowOnScreen();

    // The zoom readout while the pointer is on the resize corner.
    static juce::String zoomText(float scale);
    PopupComponent* getZoomBubble() const { return zoomBubble.get(); }
    // A value next to a point being edited; the area is in this editor's coordinates.
    void showValueBubble(juce::Rectangle<int> area, const juce::String& text);
    PopupComponent* getValueBubble() const { return valueBubble.get(); }
    void hideValueBubble() { valueBubble.reset(); }
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;

    void parentHierarchyChanged() override;
    void resized() override;
    void broughtToFront() override;
    void globalFocusChanged(juce::Component* focused) override;

    juce::Component* getLastFocusedComponent() const { return lastFocused.get(); }
    void setComponentToRefocus(juce::Component* c) { lastFocused = c; }
    ModalDialog& getMessageDialog() { return messageDialog; }
    MidiLearnHighlighter& getMidiLearnHighlighter() { return midiLearnHighlighter; }
    // The frame that shows which widget has the keyboard focus (null once the editor has begun to close).
    FocusHighlighter* getFocusHighlighter() const { return focusHighlighter.get(); }
    // Product editors call it first when they close, before their pages go.
    void releaseFocusHighlighter() { focusHighlighter.reset(); }
    Tolven* getTolven() const { return tolven; }

    TolvenDirectMemory directMemory;
    std::function<int()> heightReduction;
    // The engine's own user-menu items (the MIDI-learn section).
    std::function<void(juce::PopupMenu&)> fillEngineMenuItems;
    // Keeps host and corner-resizer sizes within the limits and ratio, and records the design size.
    ComponentBoundsConstrainer constrainer;
    int hostCode = 0;

private:
    struct LastError
    {
        juce::String id, title, body, buttons;
        PlaceholderMap values;
    };

    void presentDialog(const juce::String& title, const juce::String& body, const juce::StringArray& labels,
                       std::function<void(int)> callback);
    void remember(const juce::String& id, const juce::String& title, const juce::String& body,
                  const juce::String& buttons, const PlaceholderMap& values);

    Tolven* tolven;
    MidiLearnHighlighter midiLearnHighlighter;
    ModalDialog messageDialog;
    juce::Component spinner;
    LastError lastError;
    SkinSupport* skinSupport = nullptr;
    juce::WeakReference<juce::Component> lastFocused;
    bool fitted = false;
    float scaleBeforeKeyboard = 0.0f;
    float requestedScale = 0.0f;
    float scaleAtHover = 1.0f;
    std::unique_ptr<PopupComponent> zoomBubble, valueBubble;
    std::unique_ptr<FocusHighlighter> focusHighlighter = std::make_unique<FocusHighlighter>();
    void updateZoomBubble();
    bool isResizeCorner(const juce::MouseEvent& e) const
    {
        return resizableCorner != nullptr && e.eventComponent == resizableCorner.get();
    }
};
} // namespace Tarq
