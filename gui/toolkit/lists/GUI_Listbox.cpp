#include "gui/toolkit/lists/GUI_Listbox.h"

#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

namespace Tarq
{
namespace
{
const int backgroundIds[3] = {0x2000005, 0x2000049, 0x2000048};
const int textIds[3] = {0x2000006, 0x200004d, 0x200004c};
const int iconIds[3] = {0x200004e, 0x2000050, 0x200004f};
const int numberIds[3] = {0x2000051, 0x2000053, 0x2000052};

int stateIndex(bool selected, bool hovered) { return selected ? 1 : (hovered ? 2 : 0); }

juce::Font defaultFont(juce::Component& c, float height)
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&c.getLookAndFeel())) return lf->getDefaultFont(height);
    return juce::Font(height);
}

juce::Font weightFont(juce::Component& c, int weight, float height)
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&c.getLookAndFeel())) return lf->getFont(weight, height);
    return juce::Font(height);
}

float cornerEntry0(juce::Component& c)
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&c.getLookAndFeel())) return lf->cornerSizes[0];
    return 0.0f;
}
} // namespace

GUI_ListBox_header::GUI_ListBox_header()
{
    setName("header");
    setInterceptsMouseClicks(false, false);
    setSize(0, 0);
}

void GUI_ListBox_header::setText(const juce::String& newText)
{
    if (text == newText) return;
    text = newText;
    setTitle(text);
    repaint();
}

void GUI_ListBox_header::paint(juce::Graphics& g)
{
    if (text.isEmpty() || getWidth() <= 0 || getHeight() <= 0) return;
    if (auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel()))
    {
        lf->drawListBoxHeader(g, getLocalBounds(), text, *this);
        return;
    }
    g.setColour(findColour(juce::ListBox::textColourId, true));
    g.drawText(text, getLocalBounds().reduced(4, 0), juce::Justification::centredLeft, true);
}

void GUI_ListBoxMouseMoveHover::update(const juce::MouseEvent& e)
{
    int row = -1;
    if (e.eventComponent != &list)
    {
        const auto p = e.getEventRelativeTo(&list).getPosition();
        auto* viewport = list.getViewport();
        const int rowWidth = viewport != nullptr ? viewport->getViewWidth() : list.getWidth();
        if (p.x >= 0 && p.x < rowWidth && p.y >= 0 && p.y < list.getHeight())
            row = list.getRowContainingPosition(p.x, p.y);
        auto* model = list.getModel();
        if (model == nullptr || row >= model->getNumRows()) row = -1;
    }
    if (row != hoveredRow)
    {
        hoveredRow = row;
        sendChangeMessage();
    }
}

GUI_Listbox::GUI_Listbox() : juce::ListBox({}, nullptr)
{
    addMouseListener(&hover, true);
    hover.addChangeListener(this);
    setOutlineThickness(8);
    setRowHeight(20);
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    getViewport()->setScrollBarThickness(8);
}

GUI_Listbox::~GUI_Listbox()
{
    hover.removeChangeListener(this);
    removeMouseListener(&hover);
}

void GUI_Listbox::addListener(GUI_ListboxListener* l)
{
    if (l != nullptr) listeners.add(l);
}

std::pair<juce::Colour, juce::Colour> GUI_Listbox::getRowColours(bool s, bool h) const
{
    const int i = stateIndex(s, h);
    return {findColour(backgroundIds[i], true), findColour(textIds[i], true)};
}

std::pair<juce::Colour, juce::Colour> GUI_Listbox::getRowIconColours(bool s, bool h) const
{
    const int i = stateIndex(s, h);
    return {findColour(backgroundIds[i], true), findColour(iconIds[i], true)};
}

std::pair<juce::Colour, juce::Colour> GUI_Listbox::getRowNumberColours(bool s, bool h) const
{
    const int i = stateIndex(s, h);
    return {findColour(backgroundIds[i], true), findColour(numberIds[i], true)};
}

void GUI_Listbox::paintRowBackground(juce::Graphics& g, int width, int height, bool rowIsSelected, bool hovered)
{
    if ((!rowIsSelected && !hovered) || !isEnabled() || width <= 0 || height <= 0) return;
    g.setColour(findColour(rowIsSelected ? 0x2000010 : 0x2000011, true));
    g.fillRoundedRectangle(0.0f, 0.0f, float(width), float(height), 1.5f);
}

void GUI_Listbox::paintRowText(const juce::String& text, juce::Graphics& g, int x, int width, int height,
                               bool rowIsSelected, bool dimmed, bool hovered, int split, int n, int colourId)
{
    const float h = float(getRowHeight());
    const float alpha = (rowIsSelected ? 1.0f : 0.5f) * (dimmed ? 0.3f : 1.0f);
    const auto colour = findColour(colourId, false).withMultipliedAlpha(alpha);
    g.setFont(defaultFont(*this, 0.82f * h));
    float w = 0.0f;
    n = juce::jlimit(0, text.length() + 1, n);
    if (n > 0)
    {
        w = float(g.getCurrentFont().getStringWidthFloat(juce::String::repeatedString("W", n - 1)));
        const juce::Rectangle<float> badge(float(x), 2.0f, juce::jmax(0.0f, 1.2f * w), juce::jmax(0.0f, float(height) - 4.0f));
        g.setColour(colour);
        g.fillRoundedRectangle(badge, 0.125f * badge.getHeight());
        g.setColour(findColour(0x200000d, true));
        g.setFont(weightFont(*this, 500, 12.0f));
        g.drawText(text.substring(0, n - 1).toUpperCase(), badge, juce::Justification::centred, true);
    }
    g.setFont(weightFont(*this, 500, 12.0f));
    g.setColour(colour);
    const float textX = float(x) + 1.125f * 1.2f * w;
    const float textW = juce::jmax(0.0f, float(width - 2) - 1.2f * w);
    const juce::Rectangle<float> area(textX, 0.0f, textW, float(height));
    if (split < 0)
    {
        g.drawText(text.substring(n), area, juce::Justification::centredLeft, true);
        return;
    }
    const auto head = text.substring(n, juce::jmax(n, split));
    const auto tail = text.substring(juce::jmax(n, split));
    g.drawText(head, area, juce::Justification::centredLeft, true);
    const float hw = g.getCurrentFont().getStringWidthFloat(head);
    g.setFont(defaultFont(*this, 0.82f * h));
    g.setColour(getRowNumberColours(rowIsSelected, hovered).second.withMultipliedAlpha(dimmed ? 0.3f : 1.0f));
    g.drawText(tail, area.withTrimmedLeft(juce::jmin(hw, area.getWidth())), juce::Justification::centredRight, true);
}

void GUI_Listbox::useTextHeader()
{
    setHeaderComponent(std::make_unique<GUI_ListBox_header>());
    resized();
}

void GUI_Listbox::setHeaderText(const juce::String& text)
{
    auto* header = dynamic_cast<GUI_ListBox_header*>(getHeaderComponent());
    if (header == nullptr) return;
    header->setText(text.toUpperCase());
    resized();
}

void GUI_Listbox::fitHeader()
{
    if (auto* header = dynamic_cast<GUI_ListBox_header*>(getHeaderComponent()))
    {
        const bool shown = header->getText().isNotEmpty();
        header->setVisible(shown);
        header->setSize(header->getWidth(), shown ? getRowHeight() : 0);
    }
}

void GUI_Listbox::resized()
{
    fitHeader();
    juce::ListBox::resized();
}

int GUI_Listbox::getScrollBarOutline() const
{
    return getViewport()->getVerticalScrollBar().isVisible() ? getOutlineThickness() : 0;
}

void GUI_Listbox::enableRowHover()
{
    updateContent();
    auto* rows = getViewport()->getViewedComponent();
    if (rows == nullptr) return;
    // Only row-sized children: anything taller laid over the list is not a row.
    for (auto* row : rows->getChildren())
        if (row->getHeight() > 0 && row->getHeight() < 2 * getRowHeight())
        {
            row->setRepaintsOnMouseActivity(true);
            row->repaint();
        }
}

void GUI_Listbox::repaintRows()
{
    repaint();
    for (int row = 0; row < getModel()->getNumRows(); ++row)
        if (auto* c = getComponentForRowNumber(row)) c->repaint();
}

void GUI_Listbox::repaintRowAndComponents(int row)
{
    const auto r = getRowPosition(row, true);
    if (r.isEmpty()) return;
    repaint(r);
    if (auto* c = getComponentForRowNumber(row)) c->repaint();
}

void GUI_Listbox::selectRowCentred(int row)
{
    const int rows = getModel() != nullptr ? getModel()->getNumRows() : 0;
    if (rows <= 0)
    {
        deselectAllRows();
        return;
    }
    row = juce::jlimit(0, rows - 1, row);
    selectRow(row, true, true);
    const int rowH = juce::jmax(1, getRowHeight());
    const int half = (getViewport()->getViewHeight() / rowH) / 2;
    const int middle = getViewport()->getViewPositionY() + getViewport()->getViewHeight() / 2;
    scrollToEnsureRowIsOnscreen(juce::jlimit(0, rows - 1, row * rowH < middle ? row - half : row + half));
}

void GUI_Listbox::scrollSelectedRowToCentre()
{
    const int row = getSelectedRow();
    const int rows = getModel() != nullptr ? getModel()->getNumRows() : 0;
    if (row < 0 || rows <= 0) return;
    const int rowH = juce::jmax(1, getRowHeight());
    const int half = (getViewport()->getViewHeight() / rowH) / 2;
    const int middle = getViewport()->getViewPositionY() + getViewport()->getViewHeight() / 2;
    scrollToEnsureRowIsOnscreen(juce::jlimit(0, rows - 1, row * rowH < middle ? row - half : row + half));
}

void GUI_Listbox::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isCtrlDown() && wheel.deltaY != 0.0f && isEnabled())
    {
        const int step = wheel.deltaY > 0.0f ? 1 : -1;
        listeners.call([&](GUI_ListboxListener& l) { l.listboxStep(*this, step); });
        return;
    }
    juce::ListBox::mouseWheelMove(e, wheel);
}

void GUI_Listbox::paint(juce::Graphics& g)
{
    juce::ListBox::paint(g);
    const auto c = findColour(0x3000400, true);
    if (c.isTransparent()) return;
    g.setColour(c);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerEntry0(*this));
}

void GUI_Listbox::paintOverChildren(juce::Graphics& g)
{
    const int t = getOutlineThickness();
    if (t < 1) return;
    const auto b = getLocalBounds().toFloat();
    const float ft = float(t);
    const auto inner = juce::Rectangle<float>(b.getX() + ft / 2.0f, b.getY() + ft / 2.0f, juce::jmax(0.0f, b.getWidth() - ft),
                                              juce::jmax(0.0f, b.getHeight() - ft));
    g.setColour(findColour(0x3000401, true));
    g.drawRoundedRectangle(inner, cornerEntry0(*this), float(t));
}

bool GUI_Listbox::keyPressed(const juce::KeyPress& key)
{
    if (!isEnabled()) return false;
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (mods.isCommandDown() && (code == '=' || code == '+' || key.getTextCharacter() == '+'))
    {
        listeners.call([&](GUI_ListboxListener& l) { l.listboxStep(*this, 1); });
        return true;
    }
    if (mods.isCommandDown() && code == '-')
    {
        listeners.call([&](GUI_ListboxListener& l) { l.listboxStep(*this, -1); });
        return true;
    }
    if (code == juce::KeyPress::rightKey)
    {
        const int row = getSelectedRow();
        listeners.call([&](GUI_ListboxListener& l) { l.listboxActivated(*this, row); });
        return true;
    }
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return false;
    if (dynamic_cast<GUI_ListBoxModel*>(getModel()) != nullptr) return navigate(key);
    return juce::ListBox::keyPressed(key);
}

bool GUI_Listbox::navigate(const juce::KeyPress& key)
{
    auto* listModel = dynamic_cast<GUI_ListBoxModel*>(getModel());
    const int rows = listModel->getNumRows();
    const int last = rows - 1;
    const int current = getSelectedRow();
    const int page = getViewport()->getViewHeight() / juce::jmax(1, getRowHeight());
    const bool shift = key.getModifiers().isShiftDown() && isMultipleSelectionEnabled() && current >= 0;
    const int code = key.getKeyCode();
    auto selectable = [&](int r) { return r >= 0 && r <= last && listModel->isRowSelectable(r); };
    auto searchDown = [&](int from)
    {
        for (int r = juce::jmax(0, from); r <= last; ++r)
            if (selectable(r)) return r;
        return -1;
    };
    auto searchUp = [&](int from)
    {
        for (int r = juce::jmin(last, from); r >= 0; --r)
            if (selectable(r)) return r;
        return -1;
    };
    int target = -2;
    if (code == juce::KeyPress::upKey) target = current > 0 ? searchUp(current - 1) : -1;
    else if (code == juce::KeyPress::downKey) target = searchDown(current < 0 ? 0 : current + 1);
    else if (code == juce::KeyPress::pageUpKey) target = searchDown(juce::jmax(0, current - page));
    else if (code == juce::KeyPress::pageDownKey) target = searchUp(juce::jmin(current + page, last));
    else if (code == juce::KeyPress::homeKey) target = searchDown(0);
    else if (code == juce::KeyPress::endKey) target = searchUp(last);
    else
    {
        if (isMultipleSelectionEnabled() && key.getModifiers().isCommandDown() && (code == 'a' || code == 'A'))
        {
            selectRangeOfRows(0, juce::jmax(0, last));
            return true;
        }
        return false;
    }
    if (target < 0) return true;
    if (shift) selectRangeOfRows(current, target);
    else selectRow(target);
    return true;
}

bool GUI_Listbox::keyStateChanged(bool isKeyDown)
{
    using K = juce::KeyPress;
    return isKeyDown && (K::isKeyCurrentlyDown(K::upKey) || K::isKeyCurrentlyDown(K::downKey) ||
                         K::isKeyCurrentlyDown(K::pageUpKey) || K::isKeyCurrentlyDown(K::pageDownKey) ||
                         K::isKeyCurrentlyDown(K::homeKey) || K::isKeyCurrentlyDown(K::endKey));
}

void GUI_Listbox::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    listeners.call([&](GUI_ListboxListener& l) { l.listboxClicked(*this, row, e); });
}

void GUI_Listbox::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    listeners.call([&](GUI_ListboxListener& l) { l.listboxActivated(*this, row); });
}

void GUI_Listbox::listWasScrolled()
{
    const auto pos = getViewport()->getViewPosition();
    listeners.call([&](GUI_ListboxListener& l) { l.listboxScrolled(*this, pos); });
}

void GUI_Listbox::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const int previous = hoveredRow;
    hoveredRow = hover.hoveredRow;
    if (previous >= 0) repaintRowAndComponents(previous);
    repaintRowAndComponents(hoveredRow);
}
} // namespace Tarq
