/*
 * Lets the user pick an impulse response from a popup and shows the current one in a field. The
 * selector holds the name as text; a click on its transparent button creates the browser, whose
 * choice comes back through onSelect, is stored and is announced with notifyTextChanged(). Closing
 * takes a detour through an async update, because onClose makes the selector delete the browser.
 */
#include "gui/pages/oscillator/GUI_ImpulseBrowser.h"

#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/oscillator/ContentField.h"
#include "gui/toolkit/drawing/ExpansionIcons.h"
#include "gui/skin/PopupPlacement.h"
#include "state/records/EffectRecords.h"

namespace
{
juce::String impulseNameOf(const IMPULSE_PRESET& impulse)
{
    return Tarq::EditorText::readField(impulse.name, sizeof(impulse.name));
}
} // namespace

// ---- browser ----

GUI_ImpulseBrowser::GUI_ImpulseBrowser(OrvelEditor& e, IMPULSE_PRESET& record)
    : GUI_SampleBrowser(
          e, Tarq::SampleBrowserLists::Kind::impulse, [&record] { return impulseNameOf(record); },
          [this](const juce::String& value)
          {
              // Choosing the impulse already in use is ignored, so it is not set a second time.
              if (value != currentImpulse() && onSelect) onSelect(value);
          }),
      impulse(record)
{
    setName("samples");
    setTitle("samples");
    setDescription("samples");
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    setWantsKeyboardFocus(false);
    setSize(540, 540);
    refresh();
}

GUI_ImpulseBrowser::~GUI_ImpulseBrowser()
{
    // Drops a close that is still pending, so it cannot arrive at a browser being deleted.
    cancelPendingUpdate();
}

juce::String GUI_ImpulseBrowser::currentImpulse() const
{
    return impulseNameOf(impulse);
}

void GUI_ImpulseBrowser::showAt(juce::Component& anchorComponent, bool above)
{
    closeOnPressOutside(anchorComponent);
    auto& root = Tarq::PopupPlacement::hostFor(anchorComponent);
    // The bounds include a margin of 20 on each side. For an anchor from 400 to 600 the popup
    // spans 380 to 620, which puts its content right under the anchor.
    const int width = anchorComponent.getWidth() + 40, height = 500 + 40;
    const auto a = root.getLocalArea(&anchorComponent, anchorComponent.getLocalBounds());
    const int x = a.getRight() - width + 20;
    const int y = above ? a.getY() - height + 20 : a.getBottom() - 20;
    setBounds(Tarq::PopupPlacement::keepInside(root, a, {x, y, width, height}, 20));
    root.addAndMakeVisible(*this);
    toFront(false);
}

void GUI_ImpulseBrowser::handleAsyncUpdate()
{
    // The handler may delete this browser, so nothing may touch a member after the call.
    if (onClose) onClose();
}

// ---- selector ----

GUI_ImpulseSelector::GUI_ImpulseSelector(OrvelEditor& e, IMPULSE_PRESET& record)
    : editor(e), impulse(record), icons(SharedInstance<Tarq::ExpansionIcons>::get())
{
    addAndMakeVisible(surface);
    // The button is invisible but still takes the clicks, while the field's look comes from
    // paint().
    surface.setAlpha(0.0f);
    surface.onClick = [this] { openBrowser(); };
}

GUI_ImpulseSelector::~GUI_ImpulseSelector()
{
    // The browser goes first, because its callbacks point back to this selector.
    popup.reset();
}

void GUI_ImpulseSelector::setText(const juce::String& newText)
{
    value = newText;
    repaint();
}

juce::String GUI_ImpulseSelector::getLabel() const
{
    // Only the first slash separates folder and name; later ones stay in the name. An empty value
    // reads "---".
    const bool hasFolder = value.containsChar('/');
    const auto folder = hasFolder ? value.upToFirstOccurrenceOf("/", false, false) : juce::String();
    auto name = hasFolder ? value.fromFirstOccurrenceOf("/", false, false) : value;
    if (name.isEmpty()) name = "---";
    if (folder.isEmpty()) return name;
    // The first character of a sample impulse is its "#".
    return Tarq::OSHelpers::Samples::getContentNameFromSampleFolder(folder) + " / " + name.substring(1);
}

void GUI_ImpulseSelector::paint(juce::Graphics& g)
{
    // A bare name is a factory impulse, shown with the factory folder's icon.
    const auto folder = value.containsChar('/') ? value.upToFirstOccurrenceOf("/", false, false) : juce::String("Rom");
    paintContentField(g, *this, getLabel(), folder, *icons);
}

void GUI_ImpulseSelector::resized()
{
    surface.setBounds(getLocalBounds());
}

void GUI_ImpulseSelector::openBrowser()
{
    popup = std::make_unique<GUI_ImpulseBrowser>(editor, impulse);
    popup->onSelect = [this](const juce::String& chosen)
    {
        value = chosen;
        notifyTextChanged();
        repaint();
    };
    popup->onClose = [this] { popup.reset(); };
    auto& root = Tarq::PopupPlacement::hostFor(*this);
    // Opens upwards when the field's top lies below the middle of the host: at 500 in a host 800
    // high, since 400 < 500.
    popup->showAt(*this, root.getHeight() / 2 < root.getLocalPoint(this, juce::Point<int>()).y);
}
