/*
 * Puts a preset list into a popup with a title, a name field and buttons, and passes the user's
 * choices to its owner through onLoad, onSave and onClose. The owner shows it with showAt beside
 * an anchor or with showInArea over a given rectangle. The frame's bounds include a margin around
 * the visible panel, so placing, painting and hit testing all have to allow for it. Presses inside
 * the content component arrive at mouseDown and can close the popup, while messages from the
 * shared pool refresh the list.
 */
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"

#include "foundation/FilenameCachePool.h"
#include "foundation/SharedInstance.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/dialogs/Modal.h"

namespace Tarq
{
GUI_PresetListboxFrame::GUI_PresetListboxFrame(FilenameCache& c, const juce::String& t, int panelHeight,
                                               juce::Component* contentComponent)
    : cache(c), pool(SharedInstance<FilenameCachePool>::get()), content(contentComponent), list(c), title(t)
{
    setName("presetsFrame");
    setTitle("presets");
    setDescription("presets");
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    setWantsKeyboardFocus(false);

    // Field and "Save" read as one control: rounded on the outside only.
    nameField.roundedCorners = 1 | 8;
    saveButton.cornerSize = 2.5f;
    saveButton.cornerMask = 2 | 4;
    saveButton.backgroundColourId = findSkinColourId("buttonsForeground");
    saveButton.onClick = [this] {
        if (onSave)
            onSave(nameField.getText());
    };
    list.addListener(this);
    closeButton.setTitle("close");
    closeButton.onClick = [this] { close(); };

    panel.setBounds(0, 0, panelWidth, panelHeight);
    panel.addAndMakeVisible(nameField);
    panel.addAndMakeVisible(saveButton);
    panel.addAndMakeVisible(list);
    addAndMakeVisible(panel);
    // Added after the panel so that it lies in front: resized stretches the panel over the whole
    // frame.
    addAndMakeVisible(closeButton);
    setSize(panelWidth + 2 * margin, panelHeight + 2 * margin);
    pool->addActionListener(this);
    // With true, presses on nested children of the content are reported as well, and
    // eventComponent names the one that was hit.
    if (content != nullptr)
        content->addMouseListener(this, true);
}

// Undoes the registrations made in the constructor. The pool and the content can outlive the frame
// and would otherwise call into a destroyed object.
GUI_PresetListboxFrame::~GUI_PresetListboxFrame()
{
    cancelPendingUpdate();
    if (content != nullptr)
        content->removeMouseListener(this);
    pool->removeActionListener(this);
    list.removeListener(this);
}

// Only reports the wish to close: the frame stays as it is until the onClose handler acts, and
// without a handler nothing happens.
void GUI_PresetListboxFrame::close()
{
    if (onClose)
        onClose();
}

void GUI_PresetListboxFrame::showAt(juce::Component& anchorComponent, bool above, bool alignLeft)
{
    auto& host = PopupPlacement::hostFor(anchorComponent);
    anchor = &anchorComponent;
    const int w = getWidth(), h = getHeight();
    const auto r = host.getLocalArea(&anchorComponent, anchorComponent.getLocalBounds());
    const int x = alignLeft ? (above ? r.getRight() : r.getX() - margin) : r.getRight() - w + margin;
    // The margin is taken off so that the panel, not the frame, touches the anchor. With an anchor
    // top of 400, a frame height of 320 and a margin of 10, y is 90: the frame ends at 410 and the
    // panel at 400. keepInside may still move the result.
    const int y = above ? r.getY() - h + margin : r.getBottom() - margin;
    setBounds(PopupPlacement::keepInside(host, r, {x, y, w, h}, margin));
    // As a child of the host the popup would inherit the host's look, so it is given the anchor's
    // explicitly.
    setLookAndFeel(&anchorComponent.getLookAndFeel());
    applyLook();
    host.addAndMakeVisible(this);
    toFront(false);
    if (list.isShowing())
        list.grabKeyboardFocus();
}

void GUI_PresetListboxFrame::showInArea(juce::Component& parent, juce::Rectangle<int> area)
{
    // Without an anchor no press is exempt as a toggle in mouseDown.
    anchor = nullptr;
    // Makes the panel cover the area exactly: an area 300 wide with a margin of 10 gives a frame
    // 320 wide that starts 10 further left.
    setBounds(area.expanded(margin).withSize(juce::jmax(0, area.getWidth() + 2 * margin),
                                             juce::jmax(0, area.getHeight() + 2 * margin)));
    setLookAndFeel(&parent.getLookAndFeel());
    applyLook();
    parent.addAndMakeVisible(this);
    toFront(false);
    if (list.isShowing())
        list.grabKeyboardFocus();
}

void GUI_PresetListboxFrame::applyLook()
{
    // The list stays transparent so that the panel drawn in paint shows through it.
    list.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour(findSkinColourId("GUI_Listbox::background"), juce::Colours::transparentBlack);
}

// Rows are compared by file name without extension, and the first match is selected and scrolled
// into view. Without a match the selection stays, but the field still takes the name.
void GUI_PresetListboxFrame::selectPreset(const juce::String& name)
{
    nameField.setText(name, juce::dontSendNotification);
    for (int row = 0; row < list.getNumRows(); ++row)
        if (list.getFile(row).getFileNameWithoutExtension() == name)
        {
            list.selectRow(row, false, true);
            return;
        }
}

void GUI_PresetListboxFrame::mouseDown(const juce::MouseEvent& e)
{
    // A menu or one of the editor's dialogs (a delete's question, a refused name) is answered, not clicked away.
    if (juce::Component::getCurrentlyModalComponent() != nullptr || Modal::isModalShowing())
        return;
    // If the popup itself sits inside the content, presses on it are reported here too and must
    // not close it.
    if (e.eventComponent == this || isParentOf(e.eventComponent))
        return;
    // A press on the anchor is its own toggle: the anchor's click closes the popup.
    if (anchor != nullptr && (e.eventComponent == anchor.getComponent() || anchor->isParentOf(e.eventComponent)))
        return;
    close();
}

void GUI_PresetListboxFrame::visibilityChanged()
{
    // Picks up the cache's current list on each showing, without scanning the folders.
    if (isVisible())
        list.refresh();
}

bool GUI_PresetListboxFrame::hitTest(int x, int y)
{
    juce::Path shape;
    // Presses in the margin go to whatever lies behind, and so do those in the corners, which are
    // rounder here than drawn. A point 2, 2 inside the panel's corner is about 28 from the arc's
    // centre at 22, 22, beyond the radius of 22, and misses.
    shape.addRoundedRectangle(getLocalBounds().reduced(margin).toFloat(), 22.0f);
    return shape.contains(float(x), float(y), 1.0f) && juce::Component::hitTest(x, y);
}

void GUI_PresetListboxFrame::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().reduced(margin).toFloat();
    const auto text = findColour(0x2000004, true);
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.fillRoundedRectangle(area.translated(0, 2).expanded(2), 5.0f);
    g.setColour(findColour(0x200000D, true));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(findColour(0x2000012, true));
    g.fillRoundedRectangle(area.withHeight(juce::jmin(area.getHeight(), 25.0f)), 3.0f);
    g.setColour(text.withMultipliedAlpha(0.1f));
    g.drawRoundedRectangle(area, 3.0f, 1.0f);
    g.fillRect(area.getX(), area.getBottom() - 45.0f, area.getWidth(), 1.0f);
    g.setColour(text);
    g.setFont(juce::Font(12.0f));
    g.drawText(title, juce::Rectangle<int>(27, 20, juce::jmax(0, getWidth() - 40), 25),
               juce::Justification::centredLeft, false);
}

void GUI_PresetListboxFrame::resized()
{
    panel.setBounds(getLocalBounds());
    // The panel starts at 0, 0, so frame coordinates hold for its children. A frame of 300 by 400
    // leaves 240 by 340 here; after the title and bottom rows of 25 each, the list gets 240 by 270
    // with a gap of 20 below it, and the bottom row splits into 171 for the name, 1 free and 68
    // for the button. The jmin and jmax calls keep sizes from going negative in a tiny frame.
    auto c = getLocalBounds().reduced(30);
    const int titleHeight = juce::jmin(25, c.getHeight());
    c.removeFromTop(titleHeight);
    auto bottom = c.removeFromBottom(juce::jmin(25, c.getHeight()));
    const int saveWidth = juce::jmin(68, bottom.getWidth());
    saveButton.setBounds(bottom.removeFromRight(saveWidth));
    nameField.setBounds(bottom.withWidth(juce::jmax(0, bottom.getWidth() - 1)));
    list.setBounds(c.withHeight(juce::jmax(0, c.getHeight() - 20)));
    closeButton.setBounds(getWidth() - 40, 24, 16, 16);
}

void GUI_PresetListboxFrame::handleAsyncUpdate()
{
    // Runs from the message loop, after the code that triggered the update has returned; the
    // destructor cancels one still pending.
    close();
}

void GUI_PresetListboxFrame::listboxActivated(GUI_Listbox&, int row)
{
    const auto file = list.getFile(row);
    if (file == juce::File())
        return;
    // The field takes the name before onLoad runs, so the handler already finds it updated.
    selectPreset(list.getDisplayName(row));
    if (onLoad)
        onLoad(file);
}

void GUI_PresetListboxFrame::actionListenerCallback(const juce::String& message)
{
    // Messages about other caches are ignored. The list takes what the cache now holds and starts
    // no scan of its own.
    if (message == FilenameCachePool::messageFor(cache.name))
        list.refresh();
}
} // namespace Tarq
