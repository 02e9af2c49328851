/*
 * Runs the parts of an editor window that do not depend on its pages: message dialogs, window
 * scale, the zoom and value bubbles, and the memory of the last focused widget. The dialog calls
 * end in showDialog, which posts to the message loop, where presentDialog fills the single
 * messageDialog. Scale changes go through resizeToScale, which notes the requested scale so that
 * scaleOfSize can return it unrounded. scaleBeforeKeyboard links the rest: keepWithinScreen sets
 * it when it shrinks the window, restoreScaleAfterKeyboard uses it up, and a scale chosen by the
 * user clears it. Much of the sizing needs skinSupport and does nothing until it is set.
 */
#include "gui/editor/GUI_AudioProcessorEditor.h"

#include "framework/Tolven.h"
#include "gui/skin/SkinSupport.h"

namespace Tarq
{
GUI_AudioProcessorEditor::GUI_AudioProcessorEditor(juce::AudioProcessor& p, Tolven* engine)
    : juce::AudioProcessorEditor(p), tolven(engine)
{
    spinner.setSize(90, 90);
    juce::Desktop::getInstance().addFocusChangeListener(this);
    focusHighlighter->setRoot(this);
    // The resize corner's events reach the editor through its children.
    addMouseListener(this, true);
}

GUI_AudioProcessorEditor::~GUI_AudioProcessorEditor()
{
    // Unregistered first, so focus changes during the teardown no longer reach this object.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    focusHighlighter.reset();
    if (messageDialog.isOpen()) messageDialog.close();
}

void GUI_AudioProcessorEditor::setSkinSupport(SkinSupport* host)
{
    skinSupport = host;
    midiLearnHighlighter.setRoot(host);
}

// "Yes|No|Cancel" gives three labels with the indices 0, 1 and 2 that the callback receives. An
// empty string gives no labels, which makes presentDialog show the spinner.
juce::StringArray GUI_AudioProcessorEditor::splitButtons(const juce::String& buttons)
{
    juce::StringArray labels;
    if (buttons.isNotEmpty()) labels.addTokens(buttons, "|", "");
    return labels;
}

juce::String GUI_AudioProcessorEditor::fillPlaceholders(juce::String text, const PlaceholderMap& values, int maxPasses)
{
    // A value such as "{name}" for the key name would otherwise be replaced forever, and "{name}{name}" would
    // double the text on every pass; both the passes and the growth are bounded.
    constexpr int maxLength = 1 << 16;
    for (int pass = 0; pass < maxPasses; ++pass)
    {
        const auto before = text;
        // Keys are replaced in map order, so a value that names an earlier key needs another pass:
        // with a = "x" and b = "{a}", the text "{b}" becomes "{a}" in the first pass and "x" in
        // the second, and the third finds no change.
        for (const auto& [key, value] : values)
            text = text.replace("{" + key + "}", value);
        text = text.replace("{plugin}", "Orvel");
        // The length is tested after a pass, so a text that has outgrown the limit is returned as
        // it is, not cut.
        if (text == before || text.length() > maxLength) break;
    }
    return text;
}

// The arguments are copied into the posted call, so the caller's strings may go away at once.
// Placeholders are filled in the body; the title and the labels are shown as given.
void GUI_AudioProcessorEditor::showDialog(const juce::String& title, const juce::String& body,
                                          const juce::String& buttons, std::function<void(int)> callback, bool skip,
                                          const PlaceholderMap& values)
{
    juce::Component::SafePointer<GUI_AudioProcessorEditor> safe(this);
    juce::MessageManager::callAsync(
        [safe, title, body, labels = splitButtons(buttons), callback = std::move(callback), skip, values]
        {
            // The editor may have closed since the call was posted: drop the dialog.
            auto* editor = safe.getComponent();
            if (editor == nullptr) return;
            if (skip)
            {
                // For "Yes|No" this is 1. Without any labels it is -1, so a callback used with
                // skip has to expect that.
                if (callback) callback(labels.size() - 1);
                return;
            }
            editor->presentDialog(title, fillPlaceholders(body, values), labels, callback);
        });
}

void GUI_AudioProcessorEditor::presentDialog(const juce::String& title, const juce::String& body,
                                             const juce::StringArray& labels, std::function<void(int)> callback)
{
    // One dialog object serves all messages, so an open one is closed and its content replaced;
    // its callback is dropped with the old handler.
    if (messageDialog.isOpen()) messageDialog.close();
    messageDialog.clearItems();
    messageDialog.removeChildComponent(&spinner);
    if (labels.isEmpty()) messageDialog.addItem(&spinner, true);
    juce::Component::SafePointer<GUI_AudioProcessorEditor> safe(this);
    messageDialog.setContent(title, body, labels,
                             [safe, callback](int index)
                             {
                                 // Copies first: the callback may open another dialog, which replaces
                                 // this handler while it runs.
                                 auto editor = safe;
                                 auto run = callback;
                                 if (editor == nullptr) return;
                                 // Closed before the callback runs, so the callback finds no open
                                 // dialog. After the callback the editor is not touched again,
                                 // since the callback may have closed it.
                                 editor->messageDialog.close();
                                 if (run) run(index);
                             });
    juce::Component* parent = skinSupport != nullptr ? static_cast<juce::Component*>(skinSupport) : this;
    messageDialog.show(*parent);
}

// The id is a stem: "x" looks up "x_h" for the title and "x_b" for the body. The button string is
// translated as a whole before it is split, so the message table has to hold the complete "A|B"
// text as its key. A key with no translation is shown as it stands.
void GUI_AudioProcessorEditor::showMessage(const juce::String& id, const juce::String& buttons,
                                           std::function<void(int)> callback, bool skip, const PlaceholderMap& values)
{
    showDialog(juce::translate(id + "_h"), juce::translate(id + "_b"), juce::translate(buttons), std::move(callback),
               skip, values);
}

// An error is kept either by id, with title and body empty, or by title and body, with the id
// empty; showLastError tells the two apart by that.
void GUI_AudioProcessorEditor::remember(const juce::String& id, const juce::String& title, const juce::String& body,
                                        const juce::String& buttons, const PlaceholderMap& values)
{
    if (skinSupport != nullptr) skinSupport->showActivity(2);
    lastError = {id, title, body, buttons, values};
}

void GUI_AudioProcessorEditor::showErrorDialog(const juce::String& title, const juce::String& body,
                                               const juce::String& buttons, std::function<void(int)> callback,
                                               bool skip, const PlaceholderMap& values)
{
    // Remembered even when skip is set, so an error that was not shown can still be called up
    // through showLastError.
    remember({}, title, body, buttons, values);
    showDialog(title, body, buttons, std::move(callback), skip, values);
}

void GUI_AudioProcessorEditor::showErrorMessage(const juce::String& id, const juce::String& buttons,
                                                std::function<void(int)> callback, bool skip,
                                                const PlaceholderMap& values)
{
    remember(id, {}, {}, buttons, values);
    showMessage(id, buttons, std::move(callback), skip, values);
}

void GUI_AudioProcessorEditor::showLastError()
{
    // A copy, because the calls below overwrite lastError through remember while they still read
    // the references passed to them. The original callback was not kept, so a repeated error runs
    // none.
    const auto e = lastError;
    if (e.id.isNotEmpty())
        showErrorMessage(e.id, e.buttons, nullptr, false, e.values);
    else if (e.title.isNotEmpty())
        showErrorDialog(e.title, e.body, e.buttons, nullptr, false, e.values);
}

void GUI_AudioProcessorEditor::clearLastError()
{
    // Errors kept by title and body are forgotten here too, but their dialog stays open.
    if (lastError.id.isNotEmpty() && messageDialog.isOpen()) messageDialog.close();
    lastError = {};
}

juce::Point<int> GUI_AudioProcessorEditor::sizeForScale(float s) const
{
    // Written this way, the test also turns NaN into 1.
    if (!(s > 0.0f)) s = 1.0f;
    const int w = skinSupport != nullptr ? skinSupport->getBaseWidth() : getWidth();
    const int h = skinSupport != nullptr ? skinSupport->getBaseHeight() : getHeight();
    // With a base of 1000 x 700, a reduction of 100 and a scale of 0.75 the result is 750 x 450.
    // The reduction is in design units, so it is taken off before scaling.
    return {juce::roundToInt(float(w) * s), juce::roundToInt(s * float(h - getHeightReduction()))};
}

void GUI_AudioProcessorEditor::resizeToScale(float s)
{
    // Set before setSize, which calls resized() before it returns; a scaleOfSize call from there
    // must already see the new request.
    requestedScale = s > 0.0f ? s : 1.0f;
    const auto size = sizeForScale(s);
    setSize(size.x, size.y);
}

float GUI_AudioProcessorEditor::scaleOfSize(float measured) const
{
    // With a base width of 1001, scale 0.75 gives 751 pixels, which would measure as about 0.7502.
    // While the size still matches the request, 0.75 itself is returned.
    if (requestedScale > 0.0f && sizeForScale(requestedScale) == juce::Point<int>(getWidth(), getHeight()))
        return requestedScale;
    return measured;
}

void GUI_AudioProcessorEditor::setUserScale(float s)
{
    // The user's own choice ends a shrink for the keyboard.
    forgetKeyboardShrink();
    resizeToScale(s);
    // Read back after the resize, so what gets stored is the scale the skin really has.
    const float now = skinSupport != nullptr ? skinSupport->getScale() : (s > 0.0f ? s : 1.0f);
    // Dividing undoes applyHostScaleFactor: with a factor of 0.85, a window at 0.85 is stored as
    // 1.0 and comes back as 0.85 in the same host.
    storeScaleSetting(now / hostScaleFactor(hostCode));
}

float GUI_AudioProcessorEditor::hostScaleFactor(int code)
{
    switch (code)
    {
        case 9:
        case 39:
        case 40: return 0.9f;
        case 21:
        case 22: return 0.85f;
        default: return 1.0f;
    }
}

float GUI_AudioProcessorEditor::applyHostScaleFactor(float s) const
{
    return s * hostScaleFactor(hostCode);
}

namespace
{
// The display under a screen rectangle less a margin at top and bottom; empty when none is under it.
juce::Rectangle<int> usableAreaUnder(juce::Rectangle<int> bounds, int margin)
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0) return {};
    // The first display in the list that overlaps the bounds wins, even if more of the window lies
    // on another. The overlap is tested against the whole display, but the result comes from its
    // user area, which leaves out taskbars and the like.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (!display.totalArea.isEmpty() && display.totalArea.intersects(bounds))
        {
            const auto u = display.userArea;
            return {u.getX(), u.getY() + margin, juce::jmax(0, u.getWidth()), juce::jmax(0, u.getHeight() - 2 * margin)};
        }
    return {};
}

// A window's bounds on the screen with the frame the window manager puts around it.
juce::Rectangle<int> framedBounds(juce::Component& window)
{
    auto bounds = window.getScreenBounds();
    // Without a peer, or while the peer does not know its frame yet, the bare window bounds are
    // returned.
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent()) bounds = frame->addedTo(bounds);
    return bounds;
}
} // namespace

juce::Rectangle<int> GUI_AudioProcessorEditor::getUsableScreenArea() const
{
    return usableAreaUnder(getScreenBounds(), hostCode == 21 ? 50 : 20);
}

juce::Component* GUI_AudioProcessorEditor::getOwnWindow() const
{
    // Only a window of this framework's own kind is ours: a host embeds the editor in a window it keeps.
    auto* top = getTopLevelComponent();
    return top != this && top->isOnDesktop() && dynamic_cast<juce::ResizableWindow*>(top) != nullptr ? top : nullptr;
}

void GUI_AudioProcessorEditor::placeOwnWindowOnScreen()
{
    auto* window = getOwnWindow();
    if (window == nullptr) return;
    const auto bounds = framedBounds(*window);
    // Our own window's bounds hold its frame: it may go up to the edges of the display's usable area.
    const auto usable = usableAreaUnder(bounds, 0);
    if (usable.isEmpty()) return;
    // Too big for the area, it keeps its title bar on the screen: the top left goes in first.
    const int x = juce::jlimit(usable.getX(), juce::jmax(usable.getX(), usable.getRight() - bounds.getWidth()), bounds.getX());
    // For an area from 0 to 1040, a window 600 high at y = 600 is moved up to 440. The inner jmax
    // keeps the upper limit from falling below the lower one when the window is taller than the
    // area.
    const int y = juce::jlimit(usable.getY(), juce::jmax(usable.getY(), usable.getBottom() - bounds.getHeight()), bounds.getY());
    // Moved by the difference, because the bounds include the frame while the window's own
    // position does not.
    if (x != bounds.getX() || y != bounds.getY())
        window->setTopLeftPosition(window->getX() + x - bounds.getX(), window->getY() + y - bounds.getY());
}

float GUI_AudioProcessorEditor::fitScale(juce::Rectangle<int> usable, int w, int h, float current)
{
    if (w <= 0 || h <= 0) return current;
    const float fitW = float(usable.getWidth()) * 0.95f / float(w);
    const float fitH = float(usable.getHeight()) * 0.95f / float(h);
    // A scale that already fits comes back unchanged, which lets parentHierarchyChanged compare
    // the two exactly.
    if (current < fitW && current < fitH) return current;
    // Rounded down, so the step stays within the limit. A 1400 x 1000 skin at scale 1.0 in a 1920
    // x 1040 area has limits of 1.30 and 0.988; 0.988 x 20 is 19.76, which gives 19 steps or 0.95.
    return std::floor(juce::jmin(fitW, fitH) * 20.0f) * 0.05f;
}

void GUI_AudioProcessorEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    auto* peer = getPeer();
    // The hierarchy changes several times while a window is built. The fit waits for a peer with a
    // size, a skin and a display, and then happens once.
    if (peer == nullptr || peer->getBounds().isEmpty() || skinSupport == nullptr || fitted) return;
    const auto usable = getUsableScreenArea();
    if (usable.getWidth() < 1 || usable.getHeight() < 1) return;
    fitted = true;
    const int w = skinSupport->getBaseWidth(), h = skinSupport->getBaseHeight() - getHeightReduction();
    const float current = skinSupport->getScale();
    const float s = fitScale(usable, w, h, current);
    // The Standalone's window placed itself at the first size, centred: after the fit it may reach off the screen.
    juce::Component::SafePointer<GUI_AudioProcessorEditor> safe(this);
    juce::MessageManager::callAsync(
        [safe, s, current]
        {
            if (safe == nullptr) return;
            // Goes through resizeToScale and not setUserScale, so the fit does not overwrite the
            // stored setting.
            if (s != current) safe->resizeToScale(s);
            safe->placeOwnWindowOnScreen();
        });
}

void GUI_AudioProcessorEditor::keepWithinScreen()
{
    if (skinSupport == nullptr) return;
    auto* window = getOwnWindow();
    const auto bounds = window != nullptr ? framedBounds(*window) : getScreenBounds();
    const auto usable = usableAreaUnder(bounds, window != nullptr ? 0 : hostCode == 21 ? 50 : 20);
    if (usable.isEmpty() || bounds.getBottom() <= usable.getBottom()) return;
    const float before = skinSupport->getScale();
    const int h = skinSupport->getBaseHeight();
    if (h <= 0 || !(before > 0.0f)) return;
    float s = before;
    if (window != nullptr)
    {
        // Moved, not shrunk, while the screen holds the whole window; the title bar and frame stay as they are.
        const int decoration = bounds.getHeight() - getHeight();
        // With 1040 usable pixels, 40 of decoration and a base height of 1250, the scale becomes
        // 1000 / 1250 = 0.8.
        if (bounds.getHeight() > usable.getHeight())
            s = float(usable.getHeight() - decoration) / float(h);
    }
    else
    {
        // A skin 1000 high at scale 1.0 with its top at y = 240 and the usable area from 20 to
        // 1040 has room for 0.8. The whole area would fit 0.95, so if the width allows it the
        // result is 0.95 and the bottom may still reach past the screen.
        const float room = float(usable.getBottom() - bounds.getY()) / float(h);
        const float floor = fitScale(usable, skinSupport->getBaseWidth(), h, before);
        s = juce::jlimit(juce::jmin(floor, before), before, room);
    }
    if (s > 0.0f && s < before)
    {
        // Kept from the first shrink, so a second one does not replace the chosen scale with an
        // already reduced one.
        if (scaleBeforeKeyboard <= 0.0f) scaleBeforeKeyboard = before;
        resizeToScale(s);
    }
    // Placed after the resize, as the position depends on the new height. It does nothing for a
    // host's window.
    placeOwnWindowOnScreen();
}

float GUI_AudioProcessorEditor::getChosenScale() const
{
    if (scaleBeforeKeyboard > 0.0f) return scaleBeforeKeyboard;
    return skinSupport != nullptr ? skinSupport->getScale() : 1.0f;
}

void GUI_AudioProcessorEditor::restoreScaleAfterKeyboard()
{
    const float chosen = scaleBeforeKeyboard;
    // Cleared before the resize, so code that runs during it no longer sees a shrunken window.
    scaleBeforeKeyboard = 0.0f;
    if (chosen > 0.0f) resizeToScale(chosen);
}

juce::String GUI_AudioProcessorEditor::zoomText(float scale)
{
    return "zoom: " + juce::String(juce::roundToInt(scale * 100.0f)) + "%";
}

void GUI_AudioProcessorEditor::updateZoomBubble()
{
    if (zoomBubble == nullptr || skinSupport == nullptr) return;
    const int w = skinSupport->getBaseWidth(), h = skinSupport->getBaseHeight() - getHeightReduction();
    // The anchor is a 30 x 30 square at the skin's lower right corner, in design units, where the
    // resize corner sits.
    zoomBubble->show({w - 30, h - 30, 30, 30}, zoomText(skinSupport->getScale()));
}

void GUI_AudioProcessorEditor::mouseEnter(const juce::MouseEvent& e)
{
    if (!isResizeCorner(e) || skinSupport == nullptr) return;
    zoomBubble = std::make_unique<PopupComponent>(skinSupport, false);
    skinSupport->addAndMakeVisible(*zoomBubble);
    zoomBubble->toFront(false);
    updateZoomBubble();
    // mouseExit compares against this to tell whether the corner was really dragged.
    scaleAtHover = skinSupport->getScale();
}

void GUI_AudioProcessorEditor::mouseExit(const juce::MouseEvent& e)
{
    if (!isResizeCorner(e)) return;
    zoomBubble.reset();
    // The scale is stored once, when the pointer leaves the corner, and not during the drag.
    // Merely passing over the corner stores nothing and leaves a keyboard shrink in place.
    if (skinSupport != nullptr && skinSupport->getScale() != scaleAtHover)
    {
        forgetKeyboardShrink();
        storeScaleSetting(skinSupport->getScale() / hostScaleFactor(hostCode));
    }
}

void GUI_AudioProcessorEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (!isResizeCorner(e)) return;
    // Shift snaps the size to 5 % steps of the design size.
    if (e.mods.isShiftDown() && skinSupport != nullptr)
    {
        // The width alone sets the scale: 937 pixels on a base of 1000 is 18.74 steps, rounded to
        // 19, so 0.95 and a width of 950. The height follows from sizeForScale.
        const float s = juce::jlimit(0.2f, 2.0f, std::round(float(getWidth()) / float(skinSupport->getBaseWidth()) * 20.0f) / 20.0f);
        const auto size = sizeForScale(s);
        if (size.x != getWidth()) setSize(size.x, size.y);
    }
}

void GUI_AudioProcessorEditor::showValueBubble(juce::Rectangle<int> area, const juce::String& text)
{
    if (skinSupport == nullptr) return;
    // One bubble is reused until hideValueBubble drops it, so an edit updates its text and place.
    if (valueBubble == nullptr)
    {
        valueBubble = std::make_unique<PopupComponent>(skinSupport, false);
        valueBubble->setAllowedPlacement(juce::BubbleComponent::above | juce::BubbleComponent::below);
        // The pointer keeps dragging the point underneath.
        valueBubble->setInterceptsMouseClicks(false, false);
        skinSupport->addAndMakeVisible(*valueBubble);
    }
    valueBubble->toFront(false);
    valueBubble->show(skinSupport->getLocalArea(this, area), text);
}

void GUI_AudioProcessorEditor::resized()
{
    juce::AudioProcessorEditor::resized();
    updateZoomBubble();
}

void GUI_AudioProcessorEditor::broughtToFront()
{
    // The reference is weak, so a widget deleted in the meantime reads as null. One that is no
    // longer visible does not get the focus back.
    if (auto* c = lastFocused.get(); c != nullptr && (c->isShowing() || c->isOnDesktop()))
        c->grabKeyboardFocus();
}

void GUI_AudioProcessorEditor::globalFocusChanged(juce::Component* focused)
{
    // Focus that goes to nothing or to another window is ignored, so the last widget in this
    // editor is still known when the window comes to the front again.
    if (focused != nullptr && (focused == this || isParentOf(focused))) lastFocused = focused;
}
} // namespace Tarq
