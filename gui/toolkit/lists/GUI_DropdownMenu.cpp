/*
 * Fills a combo box from a token string or a value list, translates between shown and stored
 * texts, and runs its own popup. Parsing hands out item ids in token order, across sub-menus and
 * filtered items alike. showPopup lets its hook change the menu first, then ticks the path to the
 * current choice and shows the menu asynchronously; the result callback clears the open state and
 * sets the selection. The accessibility handler at the end opens the same popup and reads that
 * open state.
 */
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include "gui/skin/PopupPlacement.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
namespace
{
// Searches sub-menus too. An empty menu gives 0, so the first id handed out is 1.
int highestId(const juce::PopupMenu& menu)
{
    int n = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        n = juce::jmax(n, it.getItem().itemID);
    return n;
}

int countItems(const juce::PopupMenu& menu)
{
    int n = 0;
    // Headings and separators have id 0 and aren't counted.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID != 0) ++n;
    return n;
}

// Ticks items by id; returns true when the menu leads to the ticked item, ticking the way there.
bool tickPath(juce::PopupMenu& menu, int selectedId, bool& found)
{
    bool here = false;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            // If an id occurs twice, both items are ticked but only the first marks its parent
            // menus.
            const bool before = found;
            const bool inside = tickPath(*item.subMenu, selectedId, found);
            item.isTicked = inside && !before;
            here = here || item.isTicked;
        }
        else if (item.itemID >= 1)
        {
            item.isTicked = item.itemID == selectedId;
            if (item.isTicked && !found)
            {
                found = true;
                here = true;
            }
        }
    }
    return here;
}
} // namespace

GUI_DropdownMenu::GUI_DropdownMenu(const juce::String& name) : juce::ComboBox(name)
{
    setWantsKeyboardFocus(false);
    setJustificationType(juce::Justification::centred);
}

void GUI_DropdownMenu::addItems(const juce::String& text, int idToSelect, Filter filter)
{
    if (!filter) filter = [](int, const juce::String&) { return Options{}; };
    auto tokens = juce::StringArray::fromTokens(text, "|", "");
    tokens.trim();
    // After the highest id present rather than the item count: items hidden by a filter used up ids
    // that a count would hand out twice.
    int index = 0, nextId = highestId(*getRootMenu()) + 1;
    if (text.isNotEmpty()) addMenuFromTokens(getRootMenu(), tokens, index, nextId, filter);
    // 0 leaves the selection as it is.
    if (idToSelect != 0) setSelectedId(idToSelect, juce::dontSendNotification);
}

// index and nextId are shared by the whole recursion, so a sub-menu consumes its tokens and its
// caller resumes after the closing brace. In "A|B|{|C|}|D" A gets 1, C 2 and D 3; B is only a
// title, for which the filter is asked with id -1.
void GUI_DropdownMenu::addMenuFromTokens(juce::PopupMenu* menu, const juce::StringArray& tokens, int& index,
                                         int& nextId, const Filter& filter)
{
    static const Filter hidden = [](int, const juce::String&) { return Options{false, true, false}; };
    while (index < tokens.size())
    {
        const auto token = tokens[index];
        const auto lookAhead = index + 1 < tokens.size() ? tokens[index + 1] : juce::String();
        ++index;
        if (token.startsWithChar('#')) menu->addSectionHeader(token.substring(1).trim());
        else if (token == "-") menu->addSeparator();
        else if (token == "^") menu->addColumnBreak();
        else if (token == "}") return;
        else if (lookAhead == "{")
        {
            ++index;
            const auto answer = filter(-1, token);
            juce::PopupMenu sub;
            // A hidden sub-menu is still parsed, with a filter that hides everything, so that its
            // tokens are used up and later items keep the ids they'd have with it shown.
            addMenuFromTokens(&sub, tokens, index, nextId, answer.visible ? filter : hidden);
            if (answer.visible) menu->addSubMenu(token, sub, true);
        }
        else if (token.isEmpty())
            continue;
        else
        {
            const auto answer = filter(nextId, token);
            if (answer.visible) menu->addItem(nextId, token, answer.enabled, answer.ticked);
            // Counted even for a hidden item, which keeps the numbering in one call independent of
            // the filter.
            ++nextId;
        }
    }
}

void GUI_DropdownMenu::addItemList(std::initializer_list<std::pair<const char*, int>> items)
{
    auto* menu = getRootMenu();
    for (auto [text, value] : items)
    {
        const juce::String t(text);
        if (t.startsWithChar('#')) menu->addSectionHeader(t.substring(1));
        else if (t == "^") menu->addColumnBreak();
        else if (t == "-") menu->addSeparator();
        else menu->addItem(value + 1, t, true, false);
    }
}

void GUI_DropdownMenu::addTextMapping(const juce::String& display, const juce::String& value)
{
    const bool first = toDisplayMap.empty();
    // Values are matched without regard to case, display texts exactly.
    toDisplayMap[value.toLowerCase()] = display;
    fromDisplayMap[display] = value;
    // Once is enough: the functions read the maps through the drop-down at each call.
    if (first) addNativeFuncs();
}

// The maps aren't copied: they must stay alive while set, and the keys of toDisplay must be lower
// case to be found. Either may be null.
void GUI_DropdownMenu::setDisplayMaps(const TextMap* toDisplay, const TextMap* fromDisplay)
{
    externalToDisplay = toDisplay;
    externalFromDisplay = fromDisplay;
    addNativeFuncs();
}

// Own mappings win over the external map. A value with no mapping comes back in lower case: with
// LP mapped to Low Pass, "lp" gives "Low Pass" and "HP" gives "hp".
juce::String GUI_DropdownMenu::mapToDisplay(const juce::String& value) const
{
    const auto key = value.toLowerCase();
    if (auto it = toDisplayMap.find(key); it != toDisplayMap.end()) return it->second;
    if (externalToDisplay != nullptr)
        if (auto it = externalToDisplay->find(key); it != externalToDisplay->end()) return it->second;
    return key;
}

juce::String GUI_DropdownMenu::mapFromDisplay(const juce::String& display) const
{
    if (auto it = fromDisplayMap.find(display); it != fromDisplayMap.end()) return it->second;
    if (externalFromDisplay != nullptr)
        if (auto it = externalFromDisplay->find(display); it != externalFromDisplay->end()) return it->second;
    return display;
}

void GUI_DropdownMenu::addNativeFuncs()
{
    // The functions hold a safe pointer: a property copied elsewhere may outlive the drop-down.
    juce::Component::SafePointer<GUI_DropdownMenu> self(this);
    getProperties().set("mapFromDisplay", juce::var(juce::var::NativeFunction(
                                              [self](const juce::var::NativeFunctionArgs& a) -> juce::var
                                              {
                                                  const auto text = a.numArguments > 0 ? a.arguments[0].toString() : juce::String();
                                                  // Once the drop-down is gone, both functions answer
                                                  // as if nothing were mapped.
                                                  return self != nullptr ? self->mapFromDisplay(text) : text;
                                              })));
    getProperties().set("mapToDisplay", juce::var(juce::var::NativeFunction(
                                            [self](const juce::var::NativeFunctionArgs& a) -> juce::var
                                            {
                                                const auto text = a.numArguments > 0 ? a.arguments[0].toString() : juce::String();
                                                return self != nullptr ? self->mapToDisplay(text) : text.toLowerCase();
                                            })));
}

juce::String GUI_DropdownMenu::getValueText() const
{
    const auto text = getText();
    // Looks only at mappings added with addTextMapping, not at the external map.
    if (!fromDisplayMap.empty())
        if (auto it = fromDisplayMap.find(text); it != fromDisplayMap.end()) return it->second;
    return text;
}

void GUI_DropdownMenu::setDrawArrow(bool b)
{
    getProperties().set("drawArrow", b);
    resized();
}

void GUI_DropdownMenu::prepareTicks()
{
    auto* root = getRootMenu();
    if (countItems(*root) == 0) return;
    bool found = false;
    tickPath(*root, getSelectedId(), found);
}

void GUI_DropdownMenu::showPopup()
{
    // Runs first, so that a hook that refills the menu gets its new items ticked and shown.
    if (onShowPopup) onShowPopup();
    prepareTicks();
    auto* root = getRootMenu();
    root->setLookAndFeel(&getLookAndFeel());
    // A single column passes 0, which sets no maximum here; other counts fix both minimum and
    // maximum.
    const auto options = PopupPlacement::menuOptions(*this)
                             .withDeletionCheck(*this)
                             .withItemThatMustBeVisible(getSelectedId())
                             .withMinimumWidth(getWidth())
                             .withMinimumNumColumns(numColumns)
                             .withMaximumNumColumns(numColumns == 1 ? 0 : numColumns);
    juce::Component::SafePointer<GUI_DropdownMenu> self(this);
    menuShowing = true;
    root->showMenuAsync(options,
                        [self](int result)
                        {
                            // The drop-down can be deleted while its menu is open.
                            if (self == nullptr) return;
                            self->menuShowing = false;
                            // Clears the base class's own active flag, without which a click
                            // wouldn't open the popup again.
                            self->hidePopup();
                            // 0 means the menu was dismissed, and the old choice stays.
                            if (result != 0) self->setSelectedId(result, juce::sendNotificationAsync);
                        });
}

void GUI_DropdownMenu::mouseUp(const juce::MouseEvent& e)
{
    juce::ComboBox::mouseUp(e);
    if (!e.mouseWasDraggedSinceMouseDown() && e.mods.isPopupMenu() && showMidiLearnMenu)
        showMidiLearnMenu(*this, midiLearnOwner, midiLearnSlot);
}

void GUI_DropdownMenu::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!wheelEnabled)
    {
        // Passes the wheel on to the parent, so a surrounding view can scroll.
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    const int count = getNumItems();
    if (wheel.isInertial || count == 0) return;
    const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    if (std::abs(delta) <= 0.001f) return;
    // Measured from the last step taken, not the last event: with events at 0, 20, 40 and 60 ms
    // only the first and last make a step.
    if ((e.eventTime - lastWheelStepTime).inMilliseconds() <= 50) return;
    lastWheelStepTime = e.eventTime;
    const int step = delta > 0.0f ? -1 : 1;
    const int current = getSelectedItemIndex();
    // Wraps at both ends: of 5 items, up from 0 gives (5 + -1) % 5 = 4 and down from 4 gives 0. An
    // empty list was turned away above, as % 0 is undefined.
    setSelectedItemIndex((count + (current + step) % count) % count, juce::sendNotificationAsync);
}

void GUI_DropdownMenu::applyFocusPolicy()
{
    // Under another kind of look and feel the current setting stays.
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) setWantsKeyboardFocus(lf->isKeyboardFocusEnabled());
}

// The look and feel is looked up through the parents, so a new parent can bring another policy.
void GUI_DropdownMenu::parentHierarchyChanged()
{
    juce::ComboBox::parentHierarchyChanged();
    applyFocusPolicy();
}

void GUI_DropdownMenu::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();
    applyFocusPolicy();
}

namespace
{
// Opens the popup on a press and announces a new choice while the menu has the keyboard focus.
class DropdownMenuAccessibilityHandler : public juce::AccessibilityHandler, private juce::ComboBox::Listener
{
  public:
    explicit DropdownMenuAccessibilityHandler(GUI_DropdownMenu& m)
        : juce::AccessibilityHandler(m, juce::AccessibilityRole::comboBox, actionsFor(m)), menu(&m)
    {
        m.addListener(this);
    }

    ~DropdownMenuAccessibilityHandler() override
    {
        // The safe pointer is null once the menu is gone.
        if (menu != nullptr) menu->removeListener(this);
    }

    juce::String getTitle() const override
    {
        return menu != nullptr ? menu->getText() + " " + juce::AccessibilityHandler::getTitle() : juce::String();
    }

    juce::AccessibleState getCurrentState() const override
    {
        const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        return menu != nullptr && menu->isMenuShowing() ? state.withExpanded() : state.withCollapsed();
    }

  private:
    // Static because it runs while the base class is being constructed, before the menu member
    // exists; the actions hold their own safe pointer.
    static juce::AccessibilityActions actionsFor(GUI_DropdownMenu& m)
    {
        juce::Component::SafePointer<GUI_DropdownMenu> safe(&m);
        const auto open = [safe]
        {
            if (safe != nullptr) safe->showPopup();
        };
        return juce::AccessibilityActions()
            .addAction(juce::AccessibilityActionType::press, open)
            .addAction(juce::AccessibilityActionType::showMenu, open);
    }

    void comboBoxChanged(juce::ComboBox*) override
    {
        // Changes that arrive while the focus is elsewhere stay unannounced.
        if (menu != nullptr && menu->hasKeyboardFocus(true))
            juce::AccessibilityHandler::postAnnouncement(menu->getText(),
                                                         juce::AccessibilityHandler::AnnouncementPriority::high);
    }

    juce::Component::SafePointer<GUI_DropdownMenu> menu;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> GUI_DropdownMenu::createAccessibilityHandler()
{
    return std::make_unique<DropdownMenuAccessibilityHandler>(*this);
}
} // namespace Tarq
