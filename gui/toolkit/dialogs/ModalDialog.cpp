/*
 * Lays out, shows and answers a modal dialog made of a title, a message, stacked items and a row
 * of buttons. Content is stored first; showing then borrows the owner's look-and-feel, measures
 * the content into a size and opens the base modal, and the change of size places the items. A
 * click runs through the button's handler to deliver, which calls the stored result callback.
 * Labels and items are the lasting state: layout rebuilds children and button wiring from them, on
 * showing and again when the owner is resized.
 */
#include "gui/toolkit/dialogs/ModalDialog.h"

#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <cmath>
#include <utility>

namespace Tarq
{
void ModalDialog::DialogButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // Nothing is drawn under any other look-and-feel class, as drawModalButton belongs to this
    // toolkit's own.
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) lf->drawModalButton(g, *this, highlighted, down, iconName);
}

ModalDialog::ModalDialog()
{
    dialogButtons[0].setSize(0, 29);
    for (int i = 0; i < 4; ++i)
        dialogButtons[size_t(i)].onClick = [this, i] { deliver(i); };
}

ModalDialog::ModalDialog(const juce::String& t, const juce::String& body, const juce::StringArray& labels) : ModalDialog()
{
    setContent(t, body, labels, nullptr);
}

// The item list holds raw pointers, so owned items have to be deleted explicitly; the borrowed
// look-and-feel is let go before that.
ModalDialog::~ModalDialog()
{
    if (isOpen()) Modal::close();
    setLookAndFeel(nullptr);
    clearItems();
}

// Stores trimmed content without laying it out; that waits for show or layout. With a null
// callback, deliver ignores clicks.
void ModalDialog::setContent(const juce::String& t, const juce::String& body, const juce::StringArray& labels,
                             std::function<void(int)> callback)
{
    title = t.trim();
    text = body.trim();
    buttonLabels.clear();
    for (auto& l : labels)
        buttonLabels.add(l.trim());
    resultCallback = std::move(callback);
    setTitle(title + " " + text);
}

void ModalDialog::deliver(int index)
{
    if (!resultCallback) return;
    // The callback may close, clear or release this dialog: run a copy and let that copy (with whatever it
    // keeps alive) go only after the click has been handled completely.
    auto running = resultCallback;
    running(index);
    juce::MessageManager::callAsync([keep = std::move(running)] {});
}

void ModalDialog::show(juce::Component& o, std::function<void(int)> callback)
{
    // The wrapper closes first, so the caller's callback runs with this dialog already closed. It
    // may empty the member at the end because deliver runs a copy; emptying it also breaks the
    // cycle when the callback holds the dialog.
    resultCallback = [this, callback](int r)
    {
        close();
        if (callback) callback(r);
        resultCallback = nullptr;
    };
    show(o);
}

// A callback given to setContent is used as it stands here, without the closing wrapper of the
// other overload.
void ModalDialog::show(juce::Component& o)
{
    setName(title);
    setDescription(text);
    // Owner and look-and-feel must be set before layout, which takes the text limits from the one
    // and the fonts from the other.
    owner = &o;
    setLookAndFeel(&o.getLookAndFeel());
    // Enabled once per showing: a later layout (the owner resized) keeps what the dialog's user disabled.
    for (auto& b : dialogButtons)
        b.setEnabled(true);
    layout();
    Modal::show(o);
    // The first item that wants the keyboard settles the search: if it is not showing, no later
    // item is tried.
    for (auto& [item, owned] : items)
        if (item->getWantsKeyboardFocus())
        {
            if (item->isShowing()) item->grabKeyboardFocus();
            break;
        }
}

// The member is empty at once, so deliver ignores later clicks; only the destruction of the
// callback waits.
void ModalDialog::releaseResultCallback()
{
    juce::MessageManager::callAsync([keep = std::exchange(resultCallback, nullptr)] {});
}

void ModalDialog::close()
{
    Modal::close();
    setLookAndFeel(nullptr);
}

void ModalDialog::componentMovedOrResized(juce::Component& c, bool moved, bool resized)
{
    Modal::componentMovedOrResized(c, moved, resized);
    if (!resized || owner == nullptr) return;
    // layout takes out all children, and a focused child loses the keyboard with that. The weak
    // reference allows focus to be given back afterwards and reads null if the component has been
    // deleted in between.
    juce::WeakReference<juce::Component> focused(juce::Component::getCurrentlyFocusedComponent());
    layout();
    centreInWrapper();
    if (auto* f = focused.get(); f != nullptr && f->isShowing()) f->grabKeyboardFocus();
}

// Each unquoted asterisk ends a run, even an empty one, so that odd and even keep their meaning:
// "a *b* c" gives "a ", "b", " c", and "*b*" gives "", "b", "". Quotes stay in the text. An
// asterisk without a partner highlights the rest, and empty text gives one empty run.
juce::StringArray ModalDialog::highlightRuns(const juce::String& t)
{
    juce::StringArray runs;
    juce::String current;
    bool quoted = false;
    for (auto p = t.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"') quoted = !quoted;
        if (c == '*' && !quoted)
        {
            runs.add(current);
            current.clear();
        }
        else
            current += juce::String::charToString(c);
    }
    runs.add(current);
    return runs;
}

void ModalDialog::layout()
{
    buttons.clear();
    // Detaches the children without deleting them; the items stay in the list and the buttons in
    // their array.
    removeAllChildren();
    for (auto& [item, owned] : items)
        addAndMakeVisible(item);
    const int n = getNumButtons();
    for (int i = 0; i < n; ++i)
    {
        auto& b = dialogButtons[size_t(i)];
        b.setButtonText(buttonLabels[i]);
        addAndMakeVisible(b);
        // With a callback present, the buttonClicked hook runs before deliver, since the callback
        // may release the dialog.
        if (resultCallback)
            b.onClick = [this, i]
            {
                buttonClicked(i);
                deliver(i);
            };
        buttons.push_back(&b);
    }
    setName(title);
    const int ownerW = owner != nullptr ? owner->getWidth() : 0, ownerH = owner != nullptr ? owner->getHeight() : 0;
    auto* lf = &getLookAndFeel();
    textLayout = {};
    if (text.isNotEmpty())
    {
        juce::AttributedString as;
        as.setJustification(juce::Justification::left);
        as.setWordWrap(juce::AttributedString::byWord);
        as.setLineSpacing(0.0f);
        const auto font = lf->getPopupMenuFont().withHeight(28.0f);
        const auto runs = highlightRuns(text);
        for (int k = 0; k < runs.size(); ++k)
            as.append(runs[k], font, k % 2 == 0 ? juce::Colour(0xfff5f5f5) : juce::Colour(0xff1ab188));
        // The message may take the owner's size less margins, but never less than 1, even for a
        // tiny or absent owner. An owner 800 wide with side borders of 20 leaves 800 - 2 * 40 =
        // 720.
        const float maxW = float(juce::jmax(1, ownerW - 2 * (border.getLeft() + border.getRight())));
        const float maxH = float(juce::jmax(1, ownerH - (n > 0 ? 69 : 40) - 4 * border.getBottom()));
        textLayout.createLayout(as, maxW, maxH);
    }
    int totalHeight = 0, widest = 0;
    for (auto& [item, owned] : items)
    {
        totalHeight += item->getHeight();
        widest = juce::jmax(widest, item->getWidth());
    }
    juce::GlyphArrangement ga;
    ga.addLineOfText(lf->getPopupMenuFont().withHeight(35.0f), title, 0.0f, 0.0f);
    const int titleWidth = int(std::ceil(ga.getBoundingBox(0, -1, true).getWidth())) + 50;
    const int textW = text.isNotEmpty() ? int(textLayout.getWidth()) : 0;
    const int textH = text.isNotEmpty() ? int(textLayout.getHeight()) : 0;
    // The widest of items, title and text sets the width. For the height, borders of 110 and 10,
    // text of 56, one item of 32 and buttons give 120 + 56 + 32 + 89 = 297.
    const int width = border.getLeft() + border.getRight() + juce::jmax(widest, titleWidth, textW);
    const int height = border.getTop() + border.getBottom() + textH + totalHeight + (n > 0 ? 89 : 60);
    setSize(width, height);
}

// Hands out the inner height from the top: text plus 40 first, then the items in list order. In
// the 297 example the inner 177 loses 96 and 32, which leaves 49 below the items.
void ModalDialog::resized()
{
    Modal::resized();
    const int x = border.getLeft();
    int y = border.getTop();
    const int W = getWidth() - border.getLeft() - border.getRight();
    int H = getHeight() - border.getTop() - border.getBottom();
    if (text.isNotEmpty())
    {
        const int d = juce::jmin(H, int(textLayout.getHeight()) + 40);
        y += d;
        H -= d;
    }
    for (auto& [item, owned] : items)
    {
        const int iw = item->getWidth(), ih = item->getHeight();
        const int take = juce::jmin(H, ih);
        // An item keeps its own size even when space runs out; it is then centred on what is left,
        // so 32 in a rest of 20 starts 6 higher.
        item->setBounds(x + (W - iw) / 2, y + (take - ih) / 2, iw, ih);
        y += take;
        H -= take;
    }
}

void ModalDialog::paint(juce::Graphics& g)
{
    Modal::paint(g);
    if (text.isEmpty()) return;
    const float W = float(getWidth() - border.getLeft() - border.getRight());
    const float H = float(getHeight() - border.getTop() - border.getBottom());
    const float lw = textLayout.getWidth();
    // The block is centred as a whole, while its lines stay left-aligned within it.
    textLayout.draw(g, juce::Rectangle<float>(float(border.getLeft()) + (W - lw) * 0.5f, float(border.getTop()), lw,
                                              juce::jmax(0.0f, getNumButtons() > 0 ? H - 29.0f : H)));
}

// Plain Return clicks the last button, index 2 of three. Held mouse buttons are masked out, but
// Shift, Ctrl or Alt stop the match.
bool ModalDialog::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
    {
        const int n = getNumButtons();
        if (n < 1) return false;
        dialogButtons[size_t(n - 1)].triggerClick();
        return true;
    }
    return false;
}

void ModalDialog::addItem(juce::Component* item, bool keepOwnership)
{
    if (item == nullptr) return;
    // The flag is the inverse of the parameter: true means that clearItems deletes the component.
    items.emplace_back(item, !keepOwnership);
    addAndMakeVisible(item);
}

ProgressBarEx* ModalDialog::addProgressBar(const juce::String& name)
{
    auto* bar = new ProgressBarEx();
    bar->setName(name);
    bar->setSize(268, 32);
    addItem(bar, false);
    return bar;
}

// Returns the first match by type and name, so a combo box of the same name is passed over; null
// if there is none.
ProgressBarEx* ModalDialog::getProgressBar(const juce::String& name)
{
    for (auto& [item, owned] : items)
        if (auto* bar = dynamic_cast<ProgressBarEx*>(item); bar != nullptr && bar->getName() == name) return bar;
    return nullptr;
}

juce::ComboBox* ModalDialog::addComboBox(const juce::String& name, const juce::StringArray& choices, int width,
                                         int height)
{
    auto* box = new juce::ComboBox(name);
    // Item ids start at 1 because JUCE reserves 0 for "nothing selected". The first choice is
    // preselected without notifying listeners.
    box->addItemList(choices, 1);
    box->setSelectedItemIndex(0, juce::dontSendNotification);
    box->setSize(width, height);
    addItem(box, false);
    return box;
}

juce::ComboBox* ModalDialog::getComboBox(const juce::String& name)
{
    for (auto& [item, owned] : items)
        if (auto* box = dynamic_cast<juce::ComboBox*>(item); box != nullptr && box->getName() == name) return box;
    return nullptr;
}

void ModalDialog::addSpacer(int height)
{
    auto* spacer = new juce::Component();
    spacer->setSize(268, juce::jmax(0, height));
    addItem(spacer, false);
}

// Deletes owned items, newest first. Pointers handed out by addProgressBar and addComboBox are
// invalid afterwards.
void ModalDialog::clearItems()
{
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->second) delete it->first;
    items.clear();
}

std::shared_ptr<ModalDialog> makeSharedModalDialog(const juce::String& title, const juce::String& text,
                                                  const juce::StringArray& buttonLabels)
{
    return std::make_shared<ModalDialog>(title, text, buttonLabels);
}

// The order is top, left, bottom, right, with 100 extra on top: setBorder(20, 10) gives 110, 20,
// 10, 20.
void ModalDialog::setBorder(int horizontal, int vertical) { border = {vertical + 100, horizontal, vertical, horizontal}; }
} // namespace Tarq
